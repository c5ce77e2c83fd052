// One pane of a Word window drawn as the normal view draws it, and the keys and mouse of a
// person editing in it. The pane keeps no text of its own: it reads the model's story on
// every rebuild and sends every edit through the model's selection and ranges.
#pragma once

#include <QAbstractScrollArea>
#include <QTextDocument>
#include <cstdint>
#include <functional>
#include <vector>

namespace word {
class Window;
class Range;
}  // namespace word

namespace word::qt {

class PaneView : public QAbstractScrollArea {
 public:
  // changed runs after every edit or selection change made here, so that the window redraws
  // everything the model may have changed (other panes, bars).
  PaneView(Window& window, int pane, std::function<void()> changed, QWidget* parent = nullptr);

  int pane() const { return pane_; }
  // Reads the story, its formats and the selection from the model again.
  void rebuild();
  // The shown text, for tests: what a person reads in the pane.
  QString shownText() const { return text_.toPlainText(); }
  // The shown document itself, for tests that watch its changes.
  QTextDocument& shownDocument() { return text_; }
  // Where a model position of the shown story stands in the viewport, in pixels.
  QRect caretRect(std::int64_t pos) const;
  // Scrolls the selection's active end into view.
  void ensureCaretVisible();

  // The clipboard commands on the pane's selection. Copied text goes to the application's
  // clipboard with its formatting and to the system's as plain text; Paste takes the
  // application's while the system's still holds what was copied, else the system's text.
  void copy();
  void cut();
  void paste();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void build();
  void layoutScroll();
  void followModelScroll();
  // The model position shown at a qt text position, and back.
  std::int64_t modelAt(int qtPos) const;
  int qtAt(std::int64_t pos) const;
  std::int64_t modelAtPoint(QPoint viewportPoint) const;
  QRectF qtCaretRect(int qtPos) const;
  // Moves the active end (extend) or the insertion point to a model position.
  void moveTo(std::int64_t pos, bool extend);
  void syncAnchor();
  bool activate();
  Range paneRange() const;
  void edited();

  Window& window_;
  int pane_;
  std::function<void()> changed_;
  QTextDocument text_;
  std::vector<std::int64_t> modelAt_;  // per qt position, nondecreasing
  std::vector<bool> shown_;            // per qt position: it shows a character of the model
  std::int64_t anchor_ = 0;            // the end of the selection that stays while extending
  std::int64_t active_ = 0;
  QString copied_;  // what the system clipboard was given by the last copy
  bool followingModel_ = false;
  bool dragging_ = false;
};

}  // namespace word::qt
