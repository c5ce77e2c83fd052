// One pane of a Word window drawn as the normal view draws it, and the keys and mouse of a
// person editing in it. The pane keeps no text of its own: it reads the model's story and
// sends every edit through the model's selection and ranges. The story tells the pane what
// each edit changed; the pane writes those paragraphs again when the event loop next runs,
// so that a long run of edits costs one update. What the pane shows and where is the layout's
// (pane_layout.h); moves, scrolling, keys and the clipboard are in files named after them.
#pragma once

#include <QAbstractScrollArea>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/word/qt/pane_layout.h"

namespace word {
class Window;
class Range;
class Story;
class Document;
struct StoryChanges;
}  // namespace word

namespace word::qt {

class PaneView : public QAbstractScrollArea {
 public:
  // changed runs after every edit or selection change made here, so that the window redraws
  // everything the model may have changed (other panes, bars).
  PaneView(Window& window, int pane, std::function<void()> changed, QWidget* parent = nullptr);
  ~PaneView() override;

  int pane() const { return pane_; }
  // Shows the model as it is when the event loop next runs: what the story's edits changed,
  // or all of it when what the pane shows changed otherwise (the story, the view's flags).
  void scheduleUpdate();
  // The same at once. While the application's screen updating is off, nothing changes.
  void applyUpdate();
  // The shown text, for tests: what a person reads in the pane.
  QString shownText();
  // Whether a block of the shown document only holds its chunks apart, showing nothing.
  static bool isSpacer(const QTextBlock& b) { return PaneLayout::isSpacer(b); }
  // The shown document itself, for tests that watch its changes.
  QTextDocument& shownDocument() { return layout_.text(); }
  // Where a model position of the shown story stands in the viewport, in pixels.
  QRect caretRect(std::int64_t pos);
  // The stretch of the shown document drawn as the pane's selection.
  std::pair<int, int> shownSelection() const;
  // The stretches of the shown text drawn selected: the rows a selection leaving a table
  // holds there, and its text outside the table.
  std::vector<std::pair<int, int>> shownSelections() const;
  // The model position each position of the shown document stands for, for tests.
  std::vector<std::int64_t> shownPositions();
  // Scrolls the selection's active end into view, the update applied first.
  void ensureCaretVisible();
  // Whether the model's selection or scrolling moved since the pane last showed it.
  bool modelMoved() const;

  // The clipboard commands on the pane's selection. Copied text goes to the application's
  // clipboard with its formatting, and to the system's as plain text, as a package another
  // process of ours reads whole, and marked as the application's. Paste, in any pane of any
  // document, takes the application's while the system's holds that mark, else the richest
  // form the system's holds: such a package, an image, text.
  void copy();
  void cut();
  void paste();
  // Undo and Redo from the menu or a bar: the view follows the caret to the change, as after a
  // key.
  void undo();
  void redo();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  // What the pane shows besides the story: a change of any writes it all again.
  struct Shape {
    Document* doc = nullptr;
    Story* story = nullptr;
    bool hidden = false, codes = false, revisions = false;
    bool all = false, highlight = false, gridlines = false;
    bool operator==(const Shape&) const = default;
  };

  // Writes the whole story again, where the view stood.
  void build();
  void scrollToCaret();
  // Undo (Redo) with the insertion point at the change.
  void replay(bool redo);
  void scheduleApply();
  void setScrollRange(const QSizeF& size);
  double textWidth();
  void layOutAll();
  void layoutScroll();
  void followModelScroll();
  // Tells the model where the pane was scrolled, if it has not heard yet.
  void flushScroll();
  std::int64_t modelAtPoint(QPoint viewportPoint);
  // Up and Down (pixels 1), Page Up and Down (a viewport's height): moves the active end
  // (extend) or the insertion point over lines of the shown layout.
  void lineMove(bool up, double pixels, bool extend);
  // Home and End: to the start or end of the caret's shown line.
  void lineEdge(bool end, bool extend);
  // Where a character step from `from` goes, given where the model's went (to): inside a
  // field's result or a link's text, which the model steps over whole, one shown character.
  std::int64_t shownStep(std::int64_t from, std::int64_t to, bool right);
  // Moves the active end (extend) or the insertion point to a model position.
  void moveTo(std::int64_t pos, bool extend);
  void syncAnchor();
  bool activate();
  Range paneRange() const;
  void edited();
  // Whether the shown document is still open: one closed while an update waits (the quit
  // asking about Normal) has nothing left to show, and the pane is about to go.
  bool documentOpen() const;

  Window& window_;
  std::weak_ptr<Document> doc_;  // the window's, which goes with it
  int pane_;
  std::function<void()> changed_;
  PaneLayout layout_;  // the shown document
  QSizeF size_;        // of the shown document as far as it is laid out
  Shape shape_;
  Story* story_ = nullptr;
  std::shared_ptr<StoryChanges> changes_;
  bool built_ = false;
  bool updateDue_ = false;
  bool wholeDue_ = false;  // laid out in part while not shown
  bool caretDue_ = false;
  bool followDue_ = true;  // the model may have been scrolled by others
  bool ownInput_ = false;
  std::optional<std::uint64_t> followed_;  // the model's scroll move the pane last matched
  bool scrollPending_ = false;             // the model has not heard of the latest scrolling yet
  // What the model calls when it needs to know where the pane stands.
  std::shared_ptr<const std::function<void()>> reportScroll_;
  std::int64_t anchor_ = 0;  // the end of the selection that stays while extending
  std::int64_t active_ = 0;
  bool followingModel_ = false;
  bool dragging_ = false;
  // The x that successive Up and Down keep while the caret stays where the last one put it.
  double goalX_ = 0;
  std::int64_t goalAt_ = -1;
};

}  // namespace word::qt
