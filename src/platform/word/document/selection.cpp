/*
 * Selection is a Range that starts as a caret at the start of the main text and adds Word's
 * keyboard, typing, clipboard and navigation behaviour on top of it. It also holds a list of
 * selected floating shapes, which are pruned of deleted ones whenever they are read. typeText
 * keeps typed_, typedStory_ and typedEnd_ so that typing at the place the last typing ended
 * continues the same undo run. Any other caret position, or a non-empty selection, breaks that run
 * first. The key moves find unit bounds through Document::unitAt, and the field moves and goTo
 * rebind the selection to whatever range they find.
 */
#include "platform/word/document/selection.h"

#include <algorithm>

#include "platform/word/document/clipboard.h"
#include "platform/word/document/document.h"
#include "platform/word/document/document_services.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/error.h"
#include "platform/word/text/text_units.h"

namespace word {

Selection::Selection(std::shared_ptr<Document> doc)
    : Range(std::move(doc), StoryType::mainText, 0, 0) {}

// The caret stops before a story's closing paragraph mark: for "ab\r" (length 3) this gives 2, and
// an empty story gives 0.
std::int64_t Selection::maxCollapsed() const {
  Story& s = storyRef();
  std::int64_t n = s.length();
  if (n > 0 && units::endsParagraph(s.at(n - 1))) return n - 1;
  return n;
}

const std::vector<std::shared_ptr<ShapeData>>& Selection::heldShapes() const {
  // Deleted shapes are dropped here as they are read; shapes_ is mutable so that const callers can
  // prune it.
  std::erase_if(shapes_, [](const std::shared_ptr<ShapeData>& s) { return s->deleted; });
  return shapes_;
}

void Selection::selectShapes(const std::vector<std::shared_ptr<ShapeData>>& shapes, bool replace) {
  if (shapes.empty()) return;
  Story* story = shapes.front()->story;
  std::vector<std::shared_ptr<ShapeData>> held;
  // The held shapes are kept only when adding to shapes in the same story; otherwise the list
  // starts fresh.
  if (!replace && &storyRef() == story) held = heldShapes();
  for (auto& s : shapes) {
    // Shapes from other stories and duplicates are skipped. held is never empty afterwards,
    // because the first shape belongs to story and is either already held or added here.
    if (s->story == story && std::find(held.begin(), held.end(), s) == held.end())
      held.push_back(s);
  }
  std::int64_t p = held.front()->anchor->position();
  rebind(story->type(), p, p);
  shapes_ = std::move(held);
}

Shapes Selection::shapeRange() const {
  if (!heldShapes().empty()) return Shapes(documentPtr(), shapes_);
  return Range::shapeRange();
}

// The cases are tested in order: held shapes win over everything, then a caret, then a single
// picture anchor character, then whole table rows.
SelectionType Selection::type() const {
  if (!heldShapes().empty()) return SelectionType::shape;
  std::int64_t a = start(), b = end();
  if (a == b) return SelectionType::insertionPoint;
  if (b == a + 1 && storyRef().at(a) == ch::pictureAnchor) return SelectionType::inlineShape;
  // Whole rows of one table, from a row's first cell to a row's end mark.
  Document& d = document();
  if (auto t = d.tableOf(storyRef(), a, b)) {
    const auto& m = d.mapTable(*t);
    bool startsRow = false;
    for (std::size_t r = 0; r < m.rows.size(); ++r) {
      // A row with no cells starts at its own end mark. Once some row starts at a, any later row
      // whose end mark is the last selected character makes it a row selection. Example: row 0
      // starts at 0 and row 1 ends at 20, so 0..21 is a row selection.
      std::int64_t rowStart = m.rows[r].empty() ? m.rowEnds[r] : m.rows[r].front().start;
      if (rowStart == a) startsRow = true;
      if (startsRow && m.rowEnds[r] + 1 == b) return SelectionType::row;
    }
  }
  return SelectionType::normal;
}

void Selection::setFrom(const Range& r) { rebind(r.storyType(), r.start(), r.end()); }

namespace {

// Repeat types the text again as an action of its own, which later typing does not join.
UndoHistory::RepeatFn repeatTyping(std::u16string text) {
  // The repeat builds its own repeat function, so a repeated typing can itself be repeated. Only a
  // Selection types through typeText, which honours overtype and style switching; any other range
  // just gets the text set.
  return [text](Range& r) {
    Document::Action again(r.document(), u"Typing", repeatTyping(text));
    if (auto* s = dynamic_cast<Selection*>(&r)) {
      s->typeText(text);
    } else {
      r.setText(text);
    }
  };
}

}  // namespace

void Selection::typeText(std::u16string_view text) {
  Document& d = document();
  // Typing joins the last typing only where that ended, as Word's does: typing after the caret
  // moved is undone on its own.
  if (typedStory_ != &storyRef() || typedEnd_ != start() || end() != start())
    d.undoHistory().breakTyping();
  // Repeat types the whole run of typing that this text joins.
  typed_ = d.undoHistory().typingContinues() ? typed_ + std::u16string(text) : std::u16string(text);
  Document::Action act(d, u"Typing", repeatTyping(typed_), true);
  std::int64_t a = start(), b = end();
  Story& s = storyRef();
  // With ReplaceSelection off, the text goes in before the selection instead of replacing it.
  if (b > a && !d.editingOptions().replaceSelection) {
    b = a;
  } else if (b == a && d.editingOptions().overtype) {
    // Overtype replaces what follows, up to the paragraph's end.
    std::int64_t e = a;
    // Overtype covers at most one character per typed character and stops at the paragraph mark.
    // Typing "xy" at the start of "abc\r" replaces "ab".
    while (e < s.length() && e - a < static_cast<std::int64_t>(text.size()) &&
           !units::endsParagraph(s.at(e)))
      ++e;
    b = e;
  }
  // Enter at a paragraph's end starts a paragraph of the style's next style.
  bool atEnd =
      !text.empty() && text.back() == ch::paragraph && b < s.length() && s.at(b) == ch::paragraph;
  std::int64_t endNew = d.editText(s, a, b, text).second;
  place(endNew, endNew);
  typedStory_ = &s;
  typedEnd_ = endNew;
  if (!atEnd) return;
  const StyleData* style = d.styleSheet().find(Range(*this).style());
  // The next style is applied only if it is named, differs from the current style and exists in
  // the style sheet.
  if (style && !style->nextStyle.empty() && style->nextStyle != style->name &&
      d.styleSheet().find(style->nextStyle)) {
    Range(*this).setStyle(style->nextStyle);
  }
}

void Selection::typeBackspace() {
  if (end() > start()) {
    delete_();
  } else {
    delete_(Unit::character, -1);
  }
}

std::int32_t Selection::homeKey(Unit unit, MovementType extend) {
  extend = moveKind(extend);
  std::int64_t a = start(), b = end();
  Story& s = storyRef();
  std::int64_t p = 0;
  if (unit != Unit::story && s.length() > 0) {
    // The unit containing the selection's start is used, with the start clamped to the last
    // character so that a caret at the story's end still finds its line.
    p = document().unitAt(s, unit, std::min(a, s.length() - 1)).first;
  }
  if (extend == MovementType::extend) {
    place(p, b);
  } else {
    place(p, p);
  }
  // The result is the number of characters moved left: a caret at 15 on a line starting at 10
  // returns 5.
  return static_cast<std::int32_t>(a - p);
}

std::int32_t Selection::endKey(Unit unit, MovementType extend) {
  extend = moveKind(extend);
  std::int64_t a = start(), b = end();
  Story& s = storyRef();
  std::int64_t p = maxCollapsed();
  if (unit != Unit::story && s.length() > 0) {
    // When text is selected, its last character (b - 1) decides which unit ends it.
    auto u = document().unitAt(s, unit, std::min(b > a ? b - 1 : b, s.length() - 1));
    p = u.second;
    // The insertion point stops before the line's closing mark.
    if (p > u.first && (units::endsParagraph(s.at(p - 1)) || s.at(p - 1) == ch::lineBreak)) --p;
  }
  // Extending may take in the final mark; a plain move stops at maxCollapsed.
  p = std::min(p, extend == MovementType::extend ? s.length() : maxCollapsed());
  if (extend == MovementType::extend) {
    place(a, p);
  } else {
    place(p, p);
  }
  return static_cast<std::int32_t>(p - b);
}

std::int32_t Selection::moveRight(Unit unit, std::int32_t count, MovementType extend) {
  extend = moveKind(extend);
  if (extend == MovementType::extend) return moveEnd(unit, count);
  return move(unit, count);
}

std::int32_t Selection::moveLeft(Unit unit, std::int32_t count, MovementType extend) {
  extend = moveKind(extend);
  // The count and the result are negated so that leftward moves report positive counts.
  if (extend == MovementType::extend) return -moveStart(unit, -count);
  return -move(unit, -count);
}

void Selection::insertRowsBelow(std::int32_t count) { word::insertRowsBelow(*this, count); }

void Selection::cut() {
  DocumentServices* services = document().services();
  if (end() == start() || services == nullptr) Error::notAvailable();
  // Copy and delete form one undo step, and the copy is made before the text goes.
  Document::Action act(document(), u"Cut");
  copyRange(services->clipboard(), *this);
  delete_();
}

void Selection::copyAsPicture() {
  DocumentServices* services = document().services();
  if (end() == start() || services == nullptr) Error::notAvailable();
  word::copyAsPicture(services->clipboard(), *this);
}

Range Selection::goTo(GoToItem what, GoToDirection which, std::int32_t count,
                      const std::u16string& name) {
  Range r = Range::goTo(what, which, count, name);
  // The selection is rebound only when the found range differs from it.
  if (!r.isEqual(*this)) setFrom(r);
  return r;
}

std::optional<Field> Selection::nextField() {
  Document& d = document();
  Story& s = storyRef();
  auto& list = d.fieldList();
  // The search starts after start() so that a field beginning exactly at the selection's start,
  // such as the one just selected, is passed over.
  auto it = firstAtOrAfter(list, s, start() + 1, [](const FieldData& f) { return f.begin; });
  if (it == list.end() || (*it)->story != &s) return std::nullopt;
  auto f = *it;
  // The field's end mark is included in the selection.
  setRange(f->begin->position(), f->end->position() + 1);
  return Field(documentPtr(), f);
}

std::optional<Field> Selection::previousField() {
  Document& d = document();
  Story& s = storyRef();
  auto& list = d.fieldList();
  // The field just before the first one beginning at or after start() is the closest field that
  // begins before the selection.
  auto it = firstAtOrAfter(list, s, start(), [](const FieldData& f) { return f.begin; });
  if (it == list.begin() || (*std::prev(it))->story != &s) return std::nullopt;
  auto best = *std::prev(it);
  setRange(best->begin->position(), best->end->position() + 1);
  return Field(documentPtr(), best);
}

}  // namespace word
