// Text with its formatting and pictures, kept apart from any document: what an AutoText entry
// and the clipboard hold. Fields keep only their results, tables become paragraphs and note
// and comment marks are left out, so that the text can go into any story.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/word/document/lists.h"
#include "platform/word/document/styles.h"
#include "platform/word/text/constants.h"
#include "platform/word/text/formats.h"

namespace word {

class Range;

struct RichPicture {
  InlineShapeType type = InlineShapeType::picture;
  float width = 72;
  float height = 72;
  std::u16string source;
  float naturalWidth = 72;
  float naturalHeight = 72;
  bool lockAspectRatio = true;
  bool operator==(const RichPicture&) const = default;
};

struct RichText {
  struct CharRun {
    std::int64_t length = 0;
    CharacterFormat format;
    bool operator==(const CharRun&) const = default;
  };
  struct ParaRun {
    std::int64_t length = 0;
    ParagraphFormatValues format;
    bool operator==(const ParaRun&) const = default;
  };

  std::u16string text;                // a picture is Chr(1)
  std::vector<CharRun> charRuns;      // lengths add up to the text's
  std::vector<ParaRun> paraRuns;      // likewise
  std::vector<RichPicture> pictures;  // one per Chr(1), in order
  std::vector<ListDefinition> lists;  // those the paragraphs belong to
  std::vector<StyleData> styles;      // those the formats name, with their base styles

  bool operator==(const RichText&) const = default;
  // Plain text in the default formatting.
  static RichText plain(std::u16string_view text);
};

// The range's text, formatting and pictures.
RichText copyRich(const Range& range);
// Replaces the range with the text as one undoable action named actionName, with the text's
// own formatting and pictures, or (formatted false) as plain text taking the formatting at
// the range without the pictures. The range then covers the new text.
void insertRich(Range& range, const RichText& rich, bool formatted,
                const std::u16string& actionName);

}  // namespace word
