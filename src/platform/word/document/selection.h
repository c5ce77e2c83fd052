// Word's Selection: the range the user works on, with typing, the Home and End keys,
// GoTo and the field moves. An insertion point never stands after a story's last mark.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/word/document/range.h"
#include "platform/word/text/constants.h"

namespace word {

class Field;
struct ShapeData;

class Selection : public Range {
 public:
  explicit Selection(std::shared_ptr<Document> doc);
  // The selection is moved with setFrom or select, never assigned.
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  Selection& operator=(const Range&) = delete;

  // Shape (8) while it holds shapes: from Shape.Select until it is placed anew.
  SelectionType type() const;
  // The selected shapes while it holds some, else the shapes anchored in it.
  Shapes shapeRange() const override;
  // Holds the shapes (all anchored in one story), the selection standing at the first one's
  // anchor; with replace false they join the shapes held in that story.
  void selectShapes(const std::vector<std::shared_ptr<ShapeData>>& shapes, bool replace);
  // A copy of the selection's range; changing it leaves the selection alone.
  Range range() const { return Range(*this); }
  void setFrom(const Range& r);

  // Types over the selection as Word's options say (ReplaceSelection, Overtype).
  void typeText(std::u16string_view text);
  void typeParagraph() { typeText(u"\r"); }
  void typeBackspace();

  std::int32_t homeKey(Unit unit = Unit::line, MovementType extend = MovementType::move);
  std::int32_t endKey(Unit unit = Unit::line, MovementType extend = MovementType::move);
  std::int32_t moveRight(Unit unit = Unit::character, std::int32_t count = 1,
                         MovementType extend = MovementType::move);
  std::int32_t moveLeft(Unit unit = Unit::character, std::int32_t count = 1,
                        MovementType extend = MovementType::move);
  void wholeStory() { setRange(0, storyLength()); }

  // Word's extend mode: while it is on, the moves above extend the selection.
  bool extendMode() const { return extendMode_; }
  void setExtendMode(bool on) { extendMode_ = on; }

  // Word's InsertRowsBelow: count empty rows (as many as are selected when 0) below the
  // selection's last row, which then become the selection; raises 4605 outside a table.
  void insertRowsBelow(std::int32_t count = 0);

  // Moves the selected text to the application's clipboard as one undoable "Cut";
  // raises 4605 when nothing is selected.
  void cut();
  // Word's CopyAsPicture: the selection as one picture on the application's clipboard;
  // raises 4605 when nothing is selected.
  void copyAsPicture();

  // Moves the selection to the place GoTo finds (unchanged when there is none).
  Range goTo(GoToItem what, GoToDirection which = GoToDirection::next, std::int32_t count = 1,
             const std::u16string& name = u"");
  Range goToNext(GoToItem what) { return goTo(what, GoToDirection::next, 1); }
  Range goToPrevious(GoToItem what) { return goTo(what, GoToDirection::previous, 1); }
  // Selects the next (previous) field of the story; nothing when there is none.
  std::optional<Field> nextField();
  std::optional<Field> previousField();

 protected:
  std::int64_t maxCollapsed() const override;
  bool isSelection() const override { return true; }
  // A caret placed anew ends the run of typing (typeText notes where its own placing ends it).
  void placed() override {
    shapes_.clear();
    typedStory_ = nullptr;
  }

 private:
  MovementType moveKind(MovementType asked) const {
    return extendMode_ ? MovementType::extend : asked;
  }

  // The selected shapes that still exist.
  const std::vector<std::shared_ptr<ShapeData>>& heldShapes() const;

  bool extendMode_ = false;
  std::u16string typed_;  // the run of typing the last typing joined
  // Where the last typing left the caret, until it is placed anew: other typing starts an action
  // of its own.
  const Story* typedStory_ = nullptr;
  std::int64_t typedEnd_ = -1;
  mutable std::vector<std::shared_ptr<ShapeData>> shapes_;
};

}  // namespace word
