// Text with its formatting, fields, tables and pictures, kept apart from any document: what
// an AutoText entry and the clipboard hold. A field the piece holds whole comes whole (code
// and result); one it holds in part comes as the text it shows. A table comes as the cells
// the range covers (rows, merges, widths), as a selection over them takes whole cells, with
// the tables nested in those cells whole; text within one cell comes as text. A note
// reference comes with its note, a comment mark with its comment. A section break comes with
// the setup, headers and footers of the section it ends; the end of a document's main text
// with those of its last section. Bookmarks come when the piece holds them whole, floating
// shapes when it holds their paragraphs whole, content controls when it holds their text whole.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/word/document/document_files.h"
#include "platform/word/document/lists.h"
#include "platform/word/document/styles.h"
#include "platform/word/text/constants.h"
#include "platform/word/text/formats.h"
#include "platform/word/text/items.h"

namespace word {

class Range;

// A picture with its image and properties.
using RichPicture = PictureValues;

// A field whole in the piece: offsets of its marks in the piece's text.
using RichField = FieldSpan;

struct RichNote;
struct RichComment;

// A section the piece holds the end of: at its break, or at the last paragraph mark of its
// document's main text (the last section's, which has no break).
struct RichSection {
  std::int64_t at = 0;
  PageSetupValues setup;
  std::shared_ptr<const SectionFileLook> look;
  // What it holds, the file's look aside, as a table's.
  bool operator==(const RichSection& o) const { return at == o.at && setup == o.setup; }
};

// A floating shape anchored to a paragraph the piece holds whole: what the model holds of it,
// and what its file gave it (its element and images), aside as a table's look is.
struct RichShape {
  std::int64_t at = 0;  // the paragraph's start in the piece
  std::u16string name;
  ShapeType type = ShapeType::autoShape;
  bool visible = true;
  float left = 0, top = 0, width = 0, height = 0;
  std::shared_ptr<const ShapeFileLook> look;
  bool operator==(const RichShape& o) const {
    return at == o.at && name == o.name && type == o.type && visible == o.visible &&
           left == o.left && top == o.top && width == o.width && height == o.height;
  }
};

// A content control around text the piece holds whole.
using RichWrapper = FileWrapper;

struct RichBookmark {
  std::u16string name;
  std::int64_t start = 0, end = 0;
  bool operator==(const RichBookmark&) const = default;
};

struct RichText {
  // A stretch of one format: an index into charFormats (paraFormats).
  struct CharRun {
    std::int64_t length = 0;
    std::uint32_t format = 0;
    bool operator==(const CharRun&) const = default;
  };
  struct ParaRun {
    std::int64_t length = 0;
    std::uint32_t format = 0;
    bool operator==(const ParaRun&) const = default;
  };

  std::u16string text;  // a picture is Chr(1)
  // Lengths add up to at most the text's; text past them has no formatting of its own.
  std::vector<CharRun> charRuns;
  std::vector<ParaRun> paraRuns;
  // Each format once, however many runs name it.
  std::vector<CharacterFormat> charFormats;
  std::vector<ParagraphFormatValues> paraFormats;
  std::vector<RichPicture> pictures;  // one per Chr(1), in order
  std::vector<RichField> fields;      // in the order they begin
  std::vector<TableSpan> tables;      // the cells of each the piece holds, in order
  std::vector<RichNote> notes;        // one per note reference (Chr(2)), in order
  std::vector<RichComment> comments;  // one per comment mark (Chr(5)), in order
  std::vector<RichSection> sections;  // in order
  std::vector<RichBookmark> bookmarks;
  std::vector<RichShape> shapes;  // in the order of their paragraphs
  std::vector<RichWrapper> wrappers;
  std::vector<ListDefinition> lists;  // those the paragraphs belong to
  std::vector<StyleData> styles;      // those the formats name, with their base styles

  bool operator==(const RichText&) const = default;
  // Plain text with no formatting of its own: it takes the formatting where it goes.
  static RichText plain(std::u16string_view text);
  // The text as it shows: fields by their results, without their marks and codes, and
  // without note references and comment marks.
  std::u16string shownText() const;
  // Appends text of that format to a piece whose text is all in runs (runs of one format
  // side by side join).
  void append(std::u16string_view more, const CharacterFormat& format);
  const CharacterFormat& charFormatOf(const CharRun& run) const { return charFormats[run.format]; }
  const ParagraphFormatValues& paraFormatOf(const ParaRun& run) const {
    return paraFormats[run.format];
  }
};

// A note whose reference the piece holds: its kind (footnotes, endnotes) and its text.
struct RichNote {
  std::int64_t at = 0;  // the reference's offset in the piece
  StoryType kind = StoryType::footnotes;
  RichText body;
  // The note's own reference mark and its last paragraph, which the body leaves out.
  std::optional<CharacterFormat> mark;
  std::optional<ParagraphFormatValues> lastParagraph;
  bool operator==(const RichNote&) const = default;
};

// A comment whose mark the piece holds: where its scope starts (within the piece), who made
// it and its text.
struct RichComment {
  std::int64_t at = 0;  // the mark's offset in the piece
  std::int64_t scope = 0;
  std::u16string author;
  std::u16string initial;
  RichText body;
  bool operator==(const RichComment&) const = default;
};

// The range's text, formatting and pictures.
RichText copyRich(const Range& range);
// Leaves out the piece's final paragraph mark (with the section it ends) but not the floating
// shapes of its last paragraph: inserted, they go with the paragraph the text ends in, as a
// template's last paragraph does in a new document, whose own final mark stands in for it.
void dropFinalMark(RichText& piece);
// Replaces the range with the text as one undoable action named actionName, with the text's
// own formatting and pictures, or (formatted false) as plain text taking the formatting at
// the range without the pictures. The piece's tables nest in the cell the range is in. Its
// section breaks make sections in a main text, each with its setup, and the text around them
// keeps its own sections (a piece holding a document's end gives its last section's setup to
// the last section when it goes at the end, and to a section of its own elsewhere when it
// holds breaks); its bookmarks go in unless the document has one of the name. The range then
// covers the new text.
void insertRich(Range& range, const RichText& rich, bool formatted,
                const std::u16string& actionName);
// Makes the piece's styles and lists the document's, as a paste would, and the piece name them
// as the document does: an AutoText entry a template keeps names what its file defines.
void takeStylesAndLists(Document& doc, RichText& piece);

}  // namespace word
