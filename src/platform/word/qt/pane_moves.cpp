#include "platform/word/qt/pane_moves.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/word/document/document.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/window.h"
#include "platform/word/qt/pane_layout.h"
#include "platform/word/qt/pane_view.h"

namespace word::qt {

namespace {

// Where a block's lines are measured from in the document, given the block's box. Qt 6.4 puts
// the box at the layout's position, later versions around the lines, which an indent moves.
QPointF layoutOrigin(const QRectF& box, const QTextLayout& layout) {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
  return box.topLeft() - QPointF(0, layout.boundingRect().top());
#else
  return box.topLeft() - layout.boundingRect().topLeft();
#endif
}

// The shown position at the end of the table row whose right a point (in the document) is
// at, or -1.
int rowEndRightOf(const QTextDocument& text, QPointF p) {
  QAbstractTextDocumentLayout* layout = text.documentLayout();
  std::vector<QTextFrame*> frames{text.rootFrame()};
  while (!frames.empty()) {
    QTextFrame* f = frames.back();
    frames.pop_back();
    auto* t = qobject_cast<QTextTable*>(f);
    if (t == nullptr) {
      for (QTextFrame* child : f->childFrames()) frames.push_back(child);
      continue;
    }
    QRectF box = layout->frameBoundingRect(t);
    if (p.x() <= box.right() || p.y() < box.top() || p.y() >= box.bottom()) continue;
    int row = 0;
    for (int r = 1; r < t->rows(); ++r) {
      QRectF first = layout->blockBoundingRect(t->cellAt(r, 0).firstCursorPosition().block());
      if (first.top() > p.y()) break;
      row = r;
    }
    return t->cellAt(row, t->columns() - 1).lastPosition();
  }
  return -1;
}

}  // namespace

QRectF caretRectAt(const QTextDocument& text, int qtPos) {
  QTextBlock b = text.findBlock(qtPos);
  if (!b.isValid()) return QRectF(kMargin, kMargin, 1, 16);
  QTextLayout* layout = b.layout();
  QRectF box = text.documentLayout()->blockBoundingRect(b);
  int rel = qtPos - b.position();
  QTextLine line = layout->lineForTextPosition(rel);
  if (!line.isValid()) return QRectF(box.topLeft(), QSizeF(1, 16));
  QPointF origin = layoutOrigin(box, *layout);
  return QRectF(origin.x() + line.cursorToX(rel), origin.y() + line.y(), 1, line.height());
}

int lineBeside(const PaneLayout& shown, int q, double x, bool up) {
  const QTextDocument& text = shown.text();
  QAbstractTextDocumentLayout* layout = text.documentLayout();
  struct Line {
    QTextBlock block;
    int index;
    QRectF rect;  // in the document, as wide as the line's room
  };
  auto lineOf = [&](const QTextBlock& b, int i) {
    QTextLayout* lines = b.layout();
    QRectF box = layout->blockBoundingRect(b);
    return Line{b, i, lines->lineAt(i).rect().translated(layoutOrigin(box, *lines))};
  };
  // The band of a table's row, from its cells' first lines to their last.
  auto rowBand = [&](QTextTable* t, int row) {
    double top = 1e18, bottom = -1e18;
    for (int c = 0; c < t->columns(); ++c) {
      QTextTableCell cell = t->cellAt(row, c);
      if (!cell.isValid()) continue;
      top = std::min(top, layout->blockBoundingRect(cell.firstCursorPosition().block()).top());
      bottom =
          std::max(bottom, layout->blockBoundingRect(cell.lastCursorPosition().block()).bottom());
    }
    return std::pair(top, bottom);
  };
  QTextBlock block = text.findBlock(q);
  if (!block.isValid() || block.layout()->lineCount() == 0) return -1;
  QTextLine at = block.layout()->lineForTextPosition(q - block.position());
  if (!at.isValid()) return -1;
  Line from = lineOf(block, at.lineNumber());
  double edge = up ? from.rect.top() : from.rect.bottom();
  // From a cell's first (last) line the move leaves the row: lines beside it in the row's other
  // cells are no neighbours.
  if (QTextTable* t = QTextCursor(block).currentTable()) {
    QTextTableCell cell = t->cellAt(block.position());
    bool first = at.lineNumber() == 0 && cell.firstCursorPosition().block() == block;
    bool last = at.lineNumber() + 1 == block.layout()->lineCount() &&
                cell.lastCursorPosition().block() == block;
    auto [top, bottom] = rowBand(t, cell.row());
    if (up && first) edge = std::min(edge, top);
    if (!up && last) edge = std::max(edge, bottom);
  }
  constexpr double kSlack = 0.5;
  auto beyond = [&](const QRectF& r) {
    return up ? r.bottom() <= edge + kSlack : r.top() >= edge - kSlack;
  };
  auto nearer = [&](const QRectF& a, const QRectF& b) {
    return up ? a.bottom() > b.bottom() : a.top() < b.top();
  };
  auto dx = [&](const QRectF& r) {
    return x < r.left() ? r.left() - x : (x > r.right() ? x - r.right() : 0.0);
  };
  // The lines past the caret's, block by block, up to a block outside tables that has some:
  // whatever comes before it stands wholly above it.
  std::vector<Line> found;
  for (QTextBlock b = block; b.isValid(); b = up ? b.previous() : b.next()) {
    QTextLayout* lines = b.layout();
    if (PaneLayout::isSpacer(b) || lines == nullptr || lines->lineCount() == 0) continue;
    // The block that opens a table's frame shows no character: no line to land on.
    if (b.length() == 1 && !shown.showsModel(b.position())) continue;
    bool any = false;
    for (int i = 0; i < lines->lineCount(); ++i) {
      Line l = lineOf(b, i);
      if (!beyond(l.rect)) continue;
      found.push_back(l);
      any = true;
    }
    if (any && QTextCursor(b).currentTable() == nullptr) break;
  }
  if (found.empty()) return -1;
  // The nearest line under x; but lines nearer still, beside x (a narrow table's), come first,
  // unless they stand beside that line in its row.
  const Line* best = nullptr;
  for (const Line& l : found) {
    if (dx(l.rect) == 0 && (best == nullptr || nearer(l.rect, best->rect))) best = &l;
  }
  double reach = best ? (up ? best->rect.bottom() : best->rect.top()) : (up ? -1e18 : 1e18);
  if (best) {
    QTextCursor c(best->block);
    for (QTextFrame* f = c.currentTable(); f != nullptr; f = f->parentFrame()) {
      auto* t = qobject_cast<QTextTable*>(f);
      if (t == nullptr) continue;
      auto [top, bottom] = rowBand(t, t->cellAt(best->block.position()).row());
      if (!beyond(QRectF(0, top, 1, bottom - top))) break;
      reach = up ? bottom : top;
    }
  }
  const Line* pick = best;
  for (const Line& l : found) {
    bool between = up ? l.rect.top() >= reach - kSlack : l.rect.bottom() <= reach + kSlack;
    if (!between || &l == best) continue;
    if (pick == best || dx(l.rect) < dx(pick->rect) ||
        (dx(l.rect) == dx(pick->rect) && nearer(l.rect, pick->rect))) {
      pick = &l;
    }
  }
  if (pick == nullptr) return -1;
  QTextLayout* lines = pick->block.layout();
  QPointF origin = layoutOrigin(layout->blockBoundingRect(pick->block), *lines);
  return pick->block.position() + lines->lineAt(pick->index).xToCursor(x - origin.x());
}

int shownAtPoint(const QTextDocument& text, QPointF p) {
  QAbstractTextDocumentLayout* layout = text.documentLayout();
  int q = layout->hitTest(p, Qt::FuzzyHit);
  if (q < 0) q = p.y() < kMargin ? 0 : text.characterCount() - 1;
  // Right of a table's row is that row's end, as in Word, not the text under the table.
  if (int end = rowEndRightOf(text, p); end >= 0) return end;
  // A point in the space between two paragraphs hits the start of the lower one; a person
  // means the nearer line, at the point's x.
  QTextBlock below = text.findBlock(q);
  QTextBlock above = below.previous();
  if (below.isValid() && above.isValid()) {
    QRectF lower = layout->blockBoundingRect(below), upper = layout->blockBoundingRect(above);
    if (p.y() < lower.top() && p.y() >= upper.bottom()) {
      bool up = p.y() - upper.bottom() < lower.top() - p.y();
      QTextBlock nearer = up ? above : below;
      QTextLayout* lines = nearer.layout();
      if (lines && lines->lineCount() > 0) {
        QTextLine line = lines->lineAt(up ? lines->lineCount() - 1 : 0);
        QRectF box = up ? upper : lower;
        double y = box.top() - lines->boundingRect().top() + line.y() + line.height() / 2;
        int again = layout->hitTest(QPointF(p.x(), y), Qt::FuzzyHit);
        if (again >= 0 && text.findBlock(again) == nearer) q = again;
      }
    }
  }
  return q;
}

QRect PaneView::caretRect(std::int64_t pos) {
  applyUpdate();
  QRectF r = caretRectAt(layout_.text(), layout_.qtAt(pos));
  r.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  return r.toRect();
}

std::int64_t PaneView::modelAtPoint(QPoint viewportPoint) {
  if (updateDue_) applyUpdate();
  QPointF p = viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
  return layout_.modelAt(shownAtPoint(layout_.text(), p));
}

void PaneView::lineMove(bool up, double pixels, bool extend) {
  // Moves by lines read the shown layout: it must show the edits made so far. They keep the x
  // the first of them started from, as long as nothing else moved the caret.
  if (updateDue_) applyUpdate();
  const int start = layout_.qtAt(active_);
  int q = start;
  const double top = caretRectAt(layout_.text(), q).top();
  const double x = goalAt_ == active_ ? goalX_ : caretRectAt(layout_.text(), q).x();
  for (int n = 0; n < 100000; ++n) {
    int next = lineBeside(layout_, q, x, up);
    if (next < 0) break;
    q = next;
    if (std::abs(caretRectAt(layout_.text(), q).top() - top) >= pixels) break;
  }
  if (q == start) return;
  moveTo(layout_.modelAt(q), extend);
  goalX_ = x;
  goalAt_ = active_;
}

void PaneView::lineEdge(bool end, bool extend) {
  if (updateDue_) applyUpdate();
  int q = layout_.qtAt(active_);
  QTextBlock b = layout_.text().findBlock(q);
  QTextLine line = b.layout()->lineForTextPosition(q - b.position());
  if (!line.isValid()) return;
  int edge = b.position() + line.textStart() + (end ? line.textLength() : 0);
  if (end && line.lineNumber() + 1 < b.layout()->lineCount()) --edge;  // before the wrap
  moveTo(layout_.modelAt(edge), extend);
}

std::int64_t PaneView::shownStep(std::int64_t from, std::int64_t to, bool right) {
  if (from == to) return to;  // at the story's edge
  Range sel = paneRange();
  Document& doc = sel.document();
  bool overField = false;
  for (const auto& f : doc.fieldsOver(sel.storyRef(), std::min(from, to), std::max(from, to))) {
    overField = overField || (f->separator != nullptr && !f->showCodes && !doc.showFieldCodes());
  }
  if (!overField) return to;
  if (updateDue_) applyUpdate();
  const int q = layout_.qtAt(from) + (right ? 1 : -1);
  if (q < 0 || q >= layout_.text().characterCount()) return to;
  return layout_.modelAt(q);
}

void PaneView::syncAnchor() {
  Range sel = paneRange();
  if (sel.start() != std::min(anchor_, active_) || sel.end() != std::max(anchor_, active_)) {
    anchor_ = sel.start();
    active_ = sel.end();
  }
}

void PaneView::moveTo(std::int64_t pos, bool extend) {
  activate();
  syncAnchor();
  Selection& sel = window_.selection();
  active_ = pos;
  if (!extend) anchor_ = pos;
  sel.setRange(std::min(anchor_, active_), std::max(anchor_, active_));
  // The selection keeps off the story's last mark: follow where it stopped.
  if (sel.start() != std::min(anchor_, active_) || sel.end() != std::max(anchor_, active_)) {
    if (active_ >= anchor_) {
      active_ = sel.end();
      anchor_ = sel.start();
    } else {
      active_ = sel.start();
      anchor_ = sel.end();
    }
  }
}

}  // namespace word::qt
