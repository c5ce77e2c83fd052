// The keys and the mouse of a person editing in a pane, and Undo and Redo: each goes to the
// model's selection, and the view follows the caret afterwards.
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <iterator>
#include <memory>

#include "platform/word/application/application.h"
#include "platform/word/application/builtin_commands.h"
#include "platform/word/document/document.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/window.h"
#include "platform/word/qt/pane_view.h"

namespace word::qt {

namespace {

// Word's formatting commands, which check the document's protection.
void runFormatCommand(Selection& sel, std::u16string_view name) {
  if (Application* app = sel.document().application()) runBuiltInCommand(*app, name);
}

}  // namespace

void PaneView::undo() { replay(false); }

void PaneView::redo() { replay(true); }

void PaneView::replay(bool redo) {
  activate();
  caretDue_ = true;
  Selection& sel = window_.selection();
  Document& doc = sel.document();
  Story& story = sel.storyRef();
  // The stretch the whole change covers, and whether any of its edits put text in (or
  // formatted some): each edit is told alone, the record cleared after it.
  auto change = std::make_shared<StoryChanges>();
  auto each = std::make_shared<StoryChanges>();
  bool putIn = false;
  each->first = [&putIn, e = each.get()] {
    putIn = putIn || e->newEnd > e->start;
    e->clear();
  };
  story.watch(change);
  story.watch(each);
  if (!(redo ? doc.redo() : doc.undo()) || !change->any) return;
  // The insertion point goes where the change was, as Word's does: what an undo brought back
  // is selected, a redo leaves the caret after what it did. A change of the whole story (a
  // format of all of it) has no one place to go to.
  const std::int64_t end = std::min(change->newEnd, story.length());
  if (change->start == 0 && end >= story.length()) return;
  moveTo(redo ? end : change->start, false);
  if (!redo && putIn && end > change->start) moveTo(end, true);
}

void PaneView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  if (activate()) edited();
}

void PaneView::keyPressEvent(QKeyEvent* event) {
  bool shift = event->modifiers() & Qt::ShiftModifier;
  bool ctrl = event->modifiers() & Qt::ControlModifier;
  activate();
  syncAnchor();
  Selection& sel = window_.selection();
  std::shared_ptr<Document> doc = sel.documentPtr();
  Unit step = ctrl ? Unit::word : Unit::character;
  try {
    // The window's menus have these too; here they also work in a pane without its window.
    static const int kCommandKeys[] = {Qt::Key_Z, Qt::Key_Y, Qt::Key_A, Qt::Key_B, Qt::Key_I,
                                       Qt::Key_U, Qt::Key_C, Qt::Key_X, Qt::Key_V};
    bool commandKey = ctrl && std::find(std::begin(kCommandKeys), std::end(kCommandKeys),
                                        event->key()) != std::end(kCommandKeys);
    // The older keys of the clipboard: Shift+Insert, Ctrl+Insert and Shift+Delete.
    int key = commandKey ? event->key() : 0;
    if (event->key() == Qt::Key_Insert && (shift != ctrl)) key = shift ? Qt::Key_V : Qt::Key_C;
    if (event->key() == Qt::Key_Delete && shift && !ctrl) key = Qt::Key_X;
    switch (key) {
      case Qt::Key_A:
        sel.wholeStory();
        break;
      case Qt::Key_Z:
        undo();
        break;
      case Qt::Key_Y:
        redo();
        break;
      case Qt::Key_B:
        runFormatCommand(sel, u"Bold");
        break;
      case Qt::Key_I:
        runFormatCommand(sel, u"Italic");
        break;
      case Qt::Key_U:
        runFormatCommand(sel, u"Underline");
        break;
      case Qt::Key_C:
        copy();
        break;
      case Qt::Key_X:
        cut();
        break;
      case Qt::Key_V:
        paste();
        break;
    }
    switch (key != 0 ? 0 : event->key()) {
      case 0:
        break;
      case Qt::Key_Left:
      case Qt::Key_Right: {
        bool right = event->key() == Qt::Key_Right;
        const std::int64_t from = active_;
        if (shift) {
          Range r(doc, sel.storyType(), active_, active_);
          r.move(step, right ? 1 : -1);
          moveTo(step == Unit::character ? shownStep(from, r.start(), right) : r.start(), true);
        } else {
          const bool collapsed = sel.start() == sel.end();
          right ? sel.moveRight(step) : sel.moveLeft(step);
          anchor_ = active_ = sel.start();
          if (collapsed && step == Unit::character) {
            if (std::int64_t to = shownStep(from, active_, right); to != active_) moveTo(to, false);
          }
        }
        break;
      }
      case Qt::Key_Up:
      case Qt::Key_Down:
        lineMove(event->key() == Qt::Key_Up, 1, shift);
        break;
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        lineMove(event->key() == Qt::Key_PageUp, viewport()->height(), shift);
        break;
      case Qt::Key_Home:
        ctrl ? moveTo(0, shift) : lineEdge(false, shift);
        break;
      case Qt::Key_End:
        if (!ctrl) {
          lineEdge(true, shift);
        } else if (shift) {
          moveTo(sel.storyLength(), true);
        } else {
          // The insertion point stops before the story's last mark, or typing goes past it.
          sel.endKey(Unit::story);
          anchor_ = active_ = sel.start();
        }
        break;
      case Qt::Key_Backspace:
        sel.typeBackspace();
        break;
      case Qt::Key_Delete:
        if (sel.start() == sel.end()) {
          sel.delete_(Unit::character, 1);
        } else {
          sel.delete_();
        }
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        shift ? sel.typeText(u"\v") : sel.typeParagraph();
        break;
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        // In a table Tab goes from cell to cell, as Word's does; Ctrl+Tab types the tab.
        if (ctrl || !tabToCell(sel, shift || event->key() == Qt::Key_Backtab)) {
          sel.typeText(u"\t");
        }
        break;
      default: {
        QString typed = event->text();
        bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (!printable) {
          QAbstractScrollArea::keyPressEvent(event);
          return;
        }
        sel.typeText(typed.toStdU16String());
      }
    }
  } catch (const std::exception&) {
    // An edit the model refuses (protected text, a cell's end) leaves the document as it was.
  }
  edited();
}

void PaneView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  moveTo(modelAtPoint(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
  dragging_ = true;
  edited();
}

void PaneView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
    dragging_ = false;
    return;
  }
  std::int64_t pos = modelAtPoint(event->position().toPoint());
  if (pos == active_) return;
  moveTo(pos, true);
  edited();
}

void PaneView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  activate();
  Selection& sel = window_.selection();
  std::int64_t pos = modelAtPoint(event->position().toPoint());
  Range word(sel.documentPtr(), sel.storyType(), pos, pos);
  word.expand(Unit::word);
  sel.setRange(word.start(), word.end());
  anchor_ = sel.start();
  active_ = sel.end();
  dragging_ = false;
  edited();
}

}  // namespace word::qt
