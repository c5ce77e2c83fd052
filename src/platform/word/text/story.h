// One story of a document: its text, the character and paragraph runs beside it, and the
// anchors that follow its edits. The story knows nothing of undo or of the structure kept
// over it; the document edits it through these primitives.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/text/anchor_set.h"
#include "platform/word/text/constants.h"
#include "platform/word/text/run_list.h"
#include "platform/word/text/text_chunks.h"

namespace word {

// Word's special characters as they stand in a story.
namespace ch {
inline constexpr char16_t pictureAnchor = 1;
inline constexpr char16_t noteReference = 2;
inline constexpr char16_t commentMark = 5;
inline constexpr char16_t cellEnd = 7;  // end of cell and end of row; reads as CR + 7
inline constexpr char16_t tab = 9;
inline constexpr char16_t lineBreak = 11;
inline constexpr char16_t pageBreak = 12;  // also the section break
inline constexpr char16_t paragraph = 13;
inline constexpr char16_t columnBreak = 14;
inline constexpr char16_t fieldBegin = 19;
inline constexpr char16_t fieldSeparator = 20;
inline constexpr char16_t fieldEnd = 21;
inline constexpr char16_t nonBreakingHyphen = 30;
inline constexpr char16_t optionalHyphen = 31;
inline constexpr char16_t nonBreakingSpace = 160;
}  // namespace ch

// What the edits to a story changed since a view last read it, gathered into one stretch:
// [start, oldEnd) of the story as the view read it became [start, newEnd) of the story now.
// A format changed alone is a stretch whose ends stay. A view holds it; the story tells it of
// each edit for as long as the view keeps it.
struct StoryChanges {
  bool any = false;
  std::int64_t start = 0, oldEnd = 0, newEnd = 0;
  // Runs at the first edit after the view last read the story (any turns true).
  std::function<void()> first;

  void add(std::int64_t pos, std::int64_t removed, std::int64_t inserted);
  void clear() { any = false; }
};

class Story {
 public:
  explicit Story(StoryType type) : type_(type) {}

  StoryType type() const { return type_; }
  std::int64_t length() const { return text_.size(); }
  char16_t at(std::int64_t pos) const { return text_.at(pos); }
  std::u16string substr(std::int64_t pos, std::int64_t length) const {
    return text_.substr(pos, length);
  }
  // pos..pos+length read by index, without copying.
  TextChunks::Piece piece(std::int64_t pos, std::int64_t length) const {
    return TextChunks::Piece(text_, pos, length);
  }
  // The paragraph and cell marks: how many lie before pos, where the n-th (0-based) is.
  std::int64_t marksBefore(std::int64_t pos) const { return text_.marksBefore(pos); }
  std::int64_t markPosition(std::int64_t n) const { return text_.markPosition(n); }

  std::uint32_t charFormatAt(std::int64_t pos) const { return charRuns_.at(pos); }
  std::uint32_t paraFormatAt(std::int64_t pos) const { return paraRuns_.at(pos); }
  RunList& charRuns() { return charRuns_; }
  RunList& paraRuns() { return paraRuns_; }
  const RunList& charRuns() const { return charRuns_; }
  const RunList& paraRuns() const { return paraRuns_; }
  AnchorSet& anchors() { return anchors_; }
  const AnchorSet& anchors() const { return anchors_; }

  // Raw edits: text, runs and anchors together.
  void insert(std::int64_t pos, std::u16string_view text, std::uint32_t charId,
              std::uint32_t paraId);
  void erase(std::int64_t pos, std::int64_t length);
  // Puts text[i] after the i-th of the text.size() characters from pos, with the ids
  // charIds[i] and paraIds[i], as inserting each from the last would, in one edit; the old
  // characters take the runs oldChars (as long as the text).
  void interleave(std::int64_t pos, std::u16string_view text,
                  const std::vector<RunList::Run>& oldChars,
                  const std::vector<std::uint32_t>& charIds,
                  const std::vector<std::uint32_t>& paraIds);
  // Puts text over as many characters at pos: no anchor moves and the runs stay (the caller
  // gives the new characters their formats).
  void overwrite(std::int64_t pos, std::u16string_view text);
  // Inserts the pieces of text, one after the other, at the start with the runs chars() and
  // paras() give (their lengths add up to the text's): a read document's whole text at once.
  // forEach runs the jobs that make them, perhaps on several threads.
  using MakeRuns = std::function<std::vector<RunList::Run>()>;
  void fill(const std::vector<std::u16string_view>& text, const MakeRuns& chars,
            const MakeRuns& paras, const TextChunks::ForEach& forEach);

  // Counts edits, so that cached answers know when to recompute.
  std::uint64_t version() const { return version_; }
  // Counts the edits that can move text on the page: what the layout follows.
  std::uint64_t layoutVersion() const { return layoutVersion_; }
  // Formatting changed beside the text; `moves` false when no character changed size and no
  // paragraph its format, so that every line stays where it was; else the lines before
  // `from` stay.
  void touch(bool moves = true, std::int64_t from = 0);
  // The same for a format changed over [start, end) alone.
  void touch(std::int64_t start, std::int64_t end, bool moves);
  // Tells changes of each edit from now on, while the caller keeps it.
  void watch(const std::shared_ptr<StoryChanges>& changes);
  // No edit since version `since` reached before pos (false once too many edits passed to
  // tell): what was worked out about the text before pos still holds.
  bool unchangedBefore(std::int64_t pos, std::uint64_t since) const {
    return editedFrom(since) >= pos;
  }
  // The first position an edit reached since version `since` (0 once too many edits passed
  // to tell; INT64_MAX when none did).
  std::int64_t editedFrom(std::uint64_t since) const;
  // The first position that an edit moving text on the page reached since layout version
  // `since` (0 once too many edits passed to tell; INT64_MAX when none did).
  std::int64_t layoutEditedFrom(std::uint64_t since) const;

  // Where a walk by index over the units of this story last stopped: item `index` of the
  // units of kind `unit` counted from `from` starts at `start`, as of `version`; and an
  // earlier item that starts at least two characters before it, which still holds when
  // the walk edits the item it stopped at.
  struct UnitCursor {
    Unit unit = Unit::character;
    std::int64_t from = -1;
    std::int32_t index = 0;
    std::int64_t start = 0;
    std::int32_t backIndex = 0;
    std::int64_t backStart = 0;
    std::uint64_t version = 0;
  };
  UnitCursor& unitCursor() { return cursor_; }

 private:
  StoryType type_;
  TextChunks text_;
  RunList charRuns_;
  RunList paraRuns_;
  AnchorSet anchors_;
  void edited(std::int64_t pos, bool moves = true, std::int64_t from = -1);
  void tell(std::int64_t pos, std::int64_t removed, std::int64_t inserted);
  std::vector<std::weak_ptr<StoryChanges>> watchers_;
  std::uint64_t version_ = 0;
  std::uint64_t layoutVersion_ = 0;
  // Where the latest edits were, by version.
  static constexpr std::size_t kEditLog = 64;
  std::array<std::int64_t, kEditLog> editLog_{};
  std::array<std::int64_t, kEditLog> layoutLog_{};  // by layout version
  UnitCursor cursor_;
};

}  // namespace word
