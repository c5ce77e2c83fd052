// Word's Range: a stretch of one story that follows the text as it is edited. Copies are
// independent ranges (Word's Duplicate); a range keeps its document alive.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/word/text/constants.h"

namespace word {

class Anchor;
struct FieldData;
class Document;
class Story;
class Find;
class Font;
class ParagraphFormat;
class ListFormat;
class ListParagraphs;
class Shading;
class Units;
class Paragraphs;
class Sections;
class Fields;
class Notes;
class Comments;
class Bookmarks;
class Tables;
class Cells;
class InlineShapes;
class Shapes;
class Hyperlinks;
class Revisions;

class Range;
// Where a repeated insertion leaves the selection: just after what it inserted.
void afterInserted(Range& selection, const Range& inserted);

class Range {
 public:
  Range(std::shared_ptr<Document> doc, StoryType story, std::int64_t start, std::int64_t end);
  Range(const Range& other);
  Range& operator=(const Range& other);
  // A moved range takes the other's anchors; the other is left empty, fit only to be
  // assigned or destroyed.
  Range(Range&& other) noexcept;
  Range& operator=(Range&& other) noexcept;
  virtual ~Range();

  Document& document() const { return *doc_; }
  // An owning pointer to the document (the selection itself holds none).
  std::shared_ptr<Document> documentPtr() const;
  StoryType storyType() const { return story_; }
  std::int64_t storyLength() const;

  std::int64_t start() const;
  std::int64_t end() const;
  void setStart(std::int64_t pos);
  void setEnd(std::int64_t pos);
  void setRange(std::int64_t start, std::int64_t end);
  Range duplicate() const { return Range(*this); }

  // The text; a cell's end mark reads as CR + Chr(7); hidden text is left out while the
  // document does not show it.
  std::u16string text() const;
  // Replaces the range's text; the range then covers the new text.
  void setText(std::u16string_view text);
  void insertBefore(std::u16string_view text);
  void insertAfter(std::u16string_view text);
  void insertParagraph();
  void insertParagraphBefore();
  void insertParagraphAfter();
  void insertBreak(BreakType type = BreakType::page);
  // Deletes the range, or count units from a collapsed range (negative: backwards).
  // Returns the units deleted.
  std::int32_t delete_(Unit unit = Unit::character, std::int32_t count = 1);

  void collapse(Collapse direction = Collapse::start);
  // Widens to whole units; returns the characters added. Lines are the selection's
  // alone: a range raises 4120 for them.
  std::int32_t expand(Unit unit = Unit::word);
  // Collapses (counting as one unit when the range was not empty) and moves; returns the
  // units moved, negative backwards.
  virtual std::int32_t move(Unit unit = Unit::character, std::int32_t count = 1);
  std::int32_t moveStart(Unit unit = Unit::character, std::int32_t count = 1);
  std::int32_t moveEnd(Unit unit = Unit::character, std::int32_t count = 1);
  std::int32_t startOf(Unit unit = Unit::word, MovementType extend = MovementType::move);
  std::int32_t endOf(Unit unit = Unit::word, MovementType extend = MovementType::move);
  // The unit count units after (before) the range; nothing when there is none.
  std::optional<Range> next(Unit unit = Unit::character, std::int32_t count = 1) const;
  std::optional<Range> previous(Unit unit = Unit::character, std::int32_t count = 1) const;
  Range goTo(GoToItem what, GoToDirection which = GoToDirection::next, std::int32_t count = 1,
             const std::u16string& name = u"") const;

  bool isEqual(const Range& other) const;
  bool inRange(const Range& other) const;
  bool inStory(const Range& other) const { return story_ == other.story_; }
  // Word's Information; True reads as -1, False as 0.
  std::int32_t information(Information type) const;

  // Makes this range the document's selection.
  void select() const;

  Font font() const;
  void setFont(const Font& font);
  ParagraphFormat paragraphFormat() const;
  void setParagraphFormat(const ParagraphFormat& format);
  Shading shading() const;
  ListFormat listFormat() const;  // lists.cpp
  ListParagraphs listParagraphs() const;
  // Word's Style: the character style over the whole range, else the paragraphs' style ("" where
  // it varies). Setting a paragraph style restyles the paragraphs the range touches, a
  // character style the range, as one undoable action; a negative number is a WdBuiltinStyle.
  std::u16string style() const;
  void setStyle(std::u16string_view name);
  void setStyle(std::int32_t builtinStyle);
  std::int32_t bold() const;
  void setBold(std::int32_t value);
  std::int32_t italic() const;
  void setItalic(std::int32_t value);
  std::int32_t underline() const;
  void setUnderline(Underline value);
  std::int32_t highlightColorIndex() const;
  void setHighlightColorIndex(ColorIndex value);
  std::int32_t languageId() const;
  void setLanguageId(std::int32_t value);
  std::int32_t noProofing() const;
  void setNoProofing(std::int32_t value);
  void setCase(CharacterCase value);

  Find& find();

  Units characters() const;
  Units words() const;
  Units sentences() const;
  Paragraphs paragraphs() const;
  Sections sections() const;
  Fields fields() const;
  Hyperlinks hyperlinks() const;
  Notes footnotes() const;
  Notes endnotes() const;
  Comments comments() const;
  Bookmarks bookmarks() const;
  Tables tables() const;
  Cells cells() const;
  InlineShapes inlineShapes() const;
  // The tracked changes in the range, cut to it.
  Revisions revisions() const;
  // The shapes anchored in the range (the selection: the selected shapes, when it holds some).
  virtual Shapes shapeRange() const;

  // Layer internals.
  Story& storyRef() const;
  // Positions are clamped to the story; a start after the end moves the end.
  void place(std::int64_t start, std::int64_t end);

 protected:
  // The lowest and highest insertion point: the selection keeps off the story's last mark.
  virtual std::int64_t maxCollapsed() const;
  virtual bool isSelection() const { return false; }
  // Called after every placing of the range by code (not when edits shift it).
  virtual void placed() {}
  void setCollapsed(std::int64_t pos);
  // Points the range at another story (the selection moving between stories).
  void rebind(StoryType story, std::int64_t start, std::int64_t end);
  std::int32_t moveCore(Unit unit, std::int32_t count);

 private:
  std::int32_t moveBoundary(bool endSide, Unit unit, std::int32_t count);
  // The field whose begin (end) mark is at pos, while it shows its result.
  std::shared_ptr<FieldData> shownFieldAt(std::int64_t pos, bool atEnd) const;
  // The unit that holds pos, and the last unit that starts before pos.
  std::pair<std::int64_t, std::int64_t> unitFrom(Unit unit, std::int64_t pos) const;
  std::pair<std::int64_t, std::int64_t> unitBefore(Unit unit, std::int64_t pos) const;
  std::int64_t forwardBoundary(Unit unit, std::int64_t pos) const;
  std::int64_t backwardBoundary(Unit unit, std::int64_t pos) const;
  void attach(std::int64_t start, std::int64_t end);
  void detach();

  std::shared_ptr<Document> doc_;
  StoryType story_;
  Anchor* start_ = nullptr;
  Anchor* end_ = nullptr;
  std::unique_ptr<Find> find_;
};

// Where a collection of a range's items stands: the range's anchors, which follow the text as
// it is edited (unlinking an item before its end shrinks it), or the whole story.
class CollectionSpan {
 public:
  CollectionSpan(std::shared_ptr<Document> doc, StoryType story, std::int64_t start,
                 std::int64_t end)
      : story_(story), range_(Range(std::move(doc), story, start, end)) {}
  CollectionSpan(std::shared_ptr<Document> doc, StoryType story)
      : story_(story), doc_(std::move(doc)) {}
  std::pair<std::int64_t, std::int64_t> now() const;

 private:
  StoryType story_;
  std::shared_ptr<Document> doc_;  // for the whole story
  std::optional<Range> range_;
};

}  // namespace word
