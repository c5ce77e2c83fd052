// How far a pane is scrolled: the scroll bars over the laid-out document, following the
// model's scroll percentages when something else scrolled it, and telling the model the pane's
// own scrolling only when it asks.
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <algorithm>

#include "platform/word/document/document.h"
#include "platform/word/document/window.h"
#include "platform/word/qt/pane_moves.h"
#include "platform/word/qt/pane_view.h"

namespace word::qt {

double PaneView::textWidth() {
  // The normal view wraps at the text width of the page, or the pane's width when smaller.
  Range sel = paneRange();
  PageSetupValues& setup = sel.document().pageSetup(1);
  double pageText = setup.pageWidth - setup.leftMargin - setup.rightMargin;
  double width = pageText * kPixelsPerPoint + 2 * kMargin;
  return std::min<double>(width, std::max(viewport()->width(), 200));
}

void PaneView::layOutAll() {
  // Laid out whole at once while shown: the layout's own steps afterwards held up each key
  // for longer than a frame, and the scroll bars and Ctrl+End need the whole height. A pane
  // not shown yet lays out only what is asked of it: it is laid out whole once shown, at the
  // width it is shown at.
  wholeDue_ = !isVisible();
  if (wholeDue_) return;
  layout_.text().documentLayout()->blockBoundingRect(layout_.text().lastBlock());
  setScrollRange(layout_.text().documentLayout()->documentSize());
}

void PaneView::layoutScroll() {
  // A new width lays out every line again: only when it changed.
  double width = textWidth();
  if (layout_.text().textWidth() != width) {
    layout_.text().setTextWidth(width);
    layOutAll();
  } else if (wholeDue_) {
    layOutAll();
  }
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setPageStep(viewport()->width());
  setScrollRange(size_);
}

void PaneView::setScrollRange(const QSizeF& size) {
  size_ = size;
  verticalScrollBar()->setRange(0, std::max(0, int(size.height()) - viewport()->height()));
  horizontalScrollBar()->setRange(0, std::max(0, int(size.width()) - viewport()->width()));
}

void PaneView::flushScroll() {
  if (!scrollPending_ || !documentOpen()) return;
  scrollPending_ = false;
  // A pane the model closed: the view goes with the next update.
  if (pane_ > window_.paneCount()) return;
  Pane pane = window_.panes().item(pane_);
  QScrollBar* v = verticalScrollBar();
  QScrollBar* h = horizontalScrollBar();
  if (v->maximum() > 0) pane.setVerticalPercentScrolled(v->value() * 100 / v->maximum());
  if (h->maximum() > 0) pane.setHorizontalPercentScrolled(h->value() * 100 / h->maximum());
  followed_ = window_.scrollMove(pane_);
}

void PaneView::followModelScroll() {
  flushScroll();
  followingModel_ = true;
  Pane pane = window_.panes().item(pane_);
  // The model keeps whole percents: a view already within the model's percent stays where it
  // is, or a long document jumps by up to a hundredth of its length.
  auto follow = [](QScrollBar* bar, std::int32_t percent) {
    if (bar->maximum() > 0 && bar->value() * 100 / bar->maximum() == percent) return;
    bar->setValue(bar->maximum() * percent / 100);
  };
  if (auto shown = window_.revealed(pane_)) {
    // Text brought to the top (bottom) goes there here too, whatever the percent: the tools
    // place their dialogs by where the model put it.
    QRectF r = caretRectAt(layout_.text(), layout_.qtAt(shown->position));
    if (r.bottom() > size_.height())
      setScrollRange(layout_.text().documentLayout()->documentSize());
    QScrollBar* v = verticalScrollBar();
    v->setValue(shown->start ? int(r.top()) : int(r.bottom()) - viewport()->height());
  } else {
    follow(verticalScrollBar(), pane.verticalPercentScrolled());
  }
  follow(horizontalScrollBar(), pane.horizontalPercentScrolled());
  followingModel_ = false;
  followed_ = window_.scrollMove(pane_);
}

void PaneView::scrollContentsBy(int, int) {
  viewport()->update();
  // The model hears of it when it needs it: it lays out the whole story to take a percent.
  if (followingModel_) return;
  scrollPending_ = true;
}

void PaneView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  layoutScroll();
  followModelScroll();
}

void PaneView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  // Shown again without a new size, what was written while hidden is laid out now.
  if (wholeDue_) layOutAll();
}

void PaneView::ensureCaretVisible() {
  applyUpdate();
  scrollToCaret();
}

void PaneView::scrollToCaret() {
  QRectF r = caretRectAt(layout_.text(), layout_.qtAt(active_));
  // A caret past what the layout has reached so far needs its whole height.
  if (r.bottom() > size_.height()) setScrollRange(layout_.text().documentLayout()->documentSize());
  QScrollBar* v = verticalScrollBar();
  if (r.top() < v->value()) {
    v->setValue(int(r.top()));
  } else if (r.bottom() > v->value() + viewport()->height()) {
    v->setValue(int(r.bottom()) - viewport()->height());
  }
}

}  // namespace word::qt
