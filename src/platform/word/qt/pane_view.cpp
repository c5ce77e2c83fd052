#include "platform/word/qt/pane_view.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <memory>

#include "platform/forms/qt/model_calls.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/window.h"
#include "platform/word/qt/pane_clipboard.h"
#include "platform/word/text/story.h"

// The updates that follow the model, the drawing, and the wrappers the window calls.
namespace word::qt {

PaneView::PaneView(Window& window, int pane, std::function<void()> changed, QWidget* parent)
    : QAbstractScrollArea(parent),
      window_(window),
      doc_(window.document().weak_from_this()),
      pane_(pane),
      changed_(std::move(changed)) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setAutoFillBackground(false);
  setAttribute(Qt::WA_InputMethodEnabled);
  watchSystemClipboard();
  layout_.text().setDocumentMargin(kMargin);
  reportScroll_ = std::make_shared<const std::function<void()>>([this] { flushScroll(); });
  window.watchScroll(reportScroll_);
  // The layout works through a long document in steps while the event loop runs: the scroll
  // bars follow the size it has reached.
  connect(layout_.text().documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          [this](const QSizeF& size) { setScrollRange(size); });
  applyUpdate();
}

PaneView::~PaneView() = default;

bool PaneView::documentOpen() const {
  auto doc = doc_.lock();
  return doc && !doc->closed();
}

namespace {

// The events whose handlers here read the model.
bool readsModel(QEvent::Type type) {
  switch (type) {
    case QEvent::Paint:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::FocusIn:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Qt's loop calls the handlers through these two: an error of the model is told to the user
// there, as the forms do, and a pane whose document closed leaves it alone.
bool PaneView::event(QEvent* event) {
  if (readsModel(event->type()) && !documentOpen()) return true;
  bool done = false;
  forms::qt::callModel([&] { done = QAbstractScrollArea::event(event); });
  return done;
}

bool PaneView::viewportEvent(QEvent* event) {
  if (readsModel(event->type()) && !documentOpen()) return true;
  bool done = false;
  forms::qt::callModel([&] { done = QAbstractScrollArea::viewportEvent(event); });
  return done;
}

Range PaneView::paneRange() const { return window_.panes().item(pane_).selectionRange(); }

void PaneView::scheduleUpdate() {
  // What the pane's own keys and clicks change leaves the model's scrolling to the pane;
  // anything else may have scrolled the model.
  if (!ownInput_) followDue_ = true;
  scheduleApply();
}

void PaneView::scheduleApply() {
  if (updateDue_) return;
  updateDue_ = true;
  QMetaObject::invokeMethod(
      this, [this] { applyUpdate(); }, Qt::QueuedConnection);
}

void PaneView::applyUpdate() {
  updateDue_ = false;
  if (!documentOpen()) return;
  Range sel = paneRange();
  Document& doc = sel.document();
  // Word draws nothing while a macro holds the screen; what changed meanwhile waits.
  if (Application* app = doc.application(); app != nullptr && !app->screenUpdating() && built_) {
    return;
  }
  const ViewFlags& flags = window_.flags();
  Shape shape{&doc,
              &sel.storyRef(),
              doc.showHiddenText(),
              doc.showFieldCodes(),
              doc.showRevisions(),
              flags.showAll,
              flags.showHighlight,
              flags.tableGridlines};
  if (!built_ || !(shape == shape_)) {
    shape_ = shape;
    build();
  } else if (changes_->any && !layout_.rewriteChanged(sel, flags, *changes_)) {
    build();
  } else if (followDue_ && !changes_->any && !(labelsOf(doc, sel.storyRef()) == layout_.labels())) {
    // A command may number lists or notes anew, or change a section's start, without an edit.
    build();
  }
  changes_->clear();
  syncAnchor();
  layoutScroll();
  if (followDue_) {
    followDue_ = false;
    // Unless something scrolled the model since, the pane stays where it is.
    if (window_.scrollMove(pane_) != followed_) followModelScroll();
  }
  if (caretDue_) {
    caretDue_ = false;
    scrollToCaret();
  }
  viewport()->update();
}

void PaneView::build() {
  Range sel = paneRange();
  Story& story = sel.storyRef();
  if (!built_ || story_ != &story) {
    // Edits of the story from now on are gathered for the next update.
    changes_ = std::make_shared<StoryChanges>();
    changes_->first = [this] { scheduleApply(); };
    story.watch(changes_);
    story_ = &story;
  }
  built_ = true;
  // The text written anew stands where the old stood (turning hidden text on must not bring
  // the view back to the top); emptying it scrolls nothing for the model.
  const int scrolledX = horizontalScrollBar()->value(), scrolledY = verticalScrollBar()->value();
  followingModel_ = true;
  layout_.build(sel, window_.flags());
  QTextDocument& text = layout_.text();
  text.setTextWidth(textWidth());
  layOutAll();
  setScrollRange(text.documentLayout()->documentSize());
  horizontalScrollBar()->setValue(scrolledX);
  verticalScrollBar()->setValue(scrolledY);
  followingModel_ = false;
  syncAnchor();
}

QString PaneView::shownText() {
  applyUpdate();
  return layout_.shownText();
}

std::vector<std::int64_t> PaneView::shownPositions() {
  applyUpdate();
  return layout_.shownPositions();
}

std::pair<int, int> PaneView::shownSelection() const {
  Range sel = paneRange();
  return layout_.shownSelection(sel.start(), sel.end());
}

std::vector<std::pair<int, int>> PaneView::shownSelections() const {
  Range sel = paneRange();
  return layout_.shownSelections(sel.start(), sel.end());
}

void PaneView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  std::int32_t page = paneRange().document().backgroundColor();
  painter.fillRect(viewport()->rect(), page == static_cast<std::int32_t>(Color::automatic)
                                           ? QColor(Qt::white)
                                           : wordColor(page));
  QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  painter.translate(offset);
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.palette = palette();
  ctx.palette.setColor(QPalette::Text, Qt::black);
  ctx.clip = QRectF(-offset, viewport()->size());
  auto [from, to] = shownSelection();
  if (from != to) {
    for (auto [a, b] : shownSelections()) {
      QAbstractTextDocumentLayout::Selection shown;
      shown.cursor = QTextCursor(&layout_.text());
      shown.cursor.setPosition(a);
      shown.cursor.setPosition(b, QTextCursor::KeepAnchor);
      shown.format.setBackground(QColor(0, 0, 0));
      shown.format.setForeground(QColor(255, 255, 255));
      ctx.selections.append(shown);
    }
  } else if (window_.activePaneIndex() == pane_) {
    ctx.cursorPosition = from;
  }
  layout_.text().documentLayout()->draw(&painter, ctx);
}

bool PaneView::activate() {
  if (window_.activePaneIndex() == pane_) return false;
  window_.panes().item(pane_).activate();
  return true;
}

void PaneView::edited() {
  ownInput_ = true;
  changed_();
  ownInput_ = false;
  caretDue_ = true;
  scheduleApply();
}

bool PaneView::modelMoved() const {
  if (!built_ || !documentOpen()) return false;
  Range sel = paneRange();
  return &sel.storyRef() != story_ || sel.start() != std::min(anchor_, active_) ||
         sel.end() != std::max(anchor_, active_) || window_.scrollMove(pane_) != followed_;
}

void PaneView::copy() {
  activate();
  copySelection(window_.selection());
}

void PaneView::cut() {
  activate();
  Selection& sel = window_.selection();
  // Nothing goes that could not be copied first.
  if (sel.start() == sel.end() || sel.document().application() == nullptr) return;
  copy();
  Document::Action act(sel.document(), u"Cut");
  sel.delete_();
}

void PaneView::paste() {
  activate();
  // The menu's Paste comes here without a key: the view follows the caret all the same.
  caretDue_ = true;
  pasteOver(window_.selection());
}

}  // namespace word::qt
