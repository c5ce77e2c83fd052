/*
 * The main window of the word program: it holds the active document's panes in a vertical
 * splitter, builds menus and toolbars from the model's bar store, and keeps the model's frame in
 * step with the window's position, size and state. Commands from menus, bars and fonts go through
 * act(), which runs the model call, reports any std::exception through the forms host, then calls
 * refresh(). refresh() rebuilds the panes only when the document or its pane count changed, and
 * the bars only when what they show changed. It then resets the title, check marks, status bar and
 * Window menu. An application-wide event filter follows model changes made by other windows, and
 * the constructor installs the macro-break and redraw hooks that the destructor removes.
 */
#include "platform/word/qt/word_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "platform/forms/host.h"
#include "platform/forms/qt/model_calls.h"
#include "platform/word/application/application.h"
#include "platform/word/application/bar_controls.h"
#include "platform/word/application/builtin_commands.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/selection.h"
#include "platform/word/qt/pane_view.h"
#include "platform/word/text/error.h"
#include "platform/word/text/story.h"

namespace word::qt {

namespace {

// While a macro runs, input waits unseen except for Ctrl+Break, which stops the macro: the
// model must not change under a running macro.
class BreakWatch : public QObject {
 public:
  // Set during one event pass when Ctrl+Pause or Ctrl+Cancel arrives; the interrupt check returns
  // it.
  bool pressed = false;

 protected:
  // Swallows key, shortcut, mouse and wheel events by returning true, so no widget sees them;
  // paint, timer and other events pass on, so the windows keep drawing while a macro runs.
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::ControlModifier) &&
            (key->key() == Qt::Key_Pause || key->key() == Qt::Key_Cancel)) {
          pressed = true;
        }
        // Every key press is eaten, the break included, so it never reaches the document either.
        return true;
      }
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        return true;
      default:
        return false;
    }
  }
};

// Turns a model UTF-16 string into a QString.
QString q(const std::u16string& s) { return QString::fromStdU16String(s); }

// Removes every '&' mnemonic marker, so "&Bold" becomes "Bold"; action texts are built this way,
// which lets clickBarControl compare captions with them.
std::u16string withoutAmpersands(std::u16string s) {
  std::erase(s, u'&');
  return s;
}

// A face is what was copied onto the button, drawn small: its text, a picture as a framed
// square.
QIcon faceIcon(const ButtonFace& face) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  QString text = q(face.data).trimmed();
  // The picture anchor character has no glyph of its own, so it is drawn as the framed-square
  // sign.
  text.replace(QChar(ch::pictureAnchor), QChar(0x25A3));
  QFont font = painter.font();
  // One or two characters, such as "B", fill the square at 22 pixels; longer text drops to 10
  // pixels and wraps at any character.
  font.setPixelSize(text.size() <= 2 ? 22 : 10);
  painter.setFont(font);
  painter.drawText(pixmap.rect(), Qt::AlignCenter | Qt::TextWrapAnywhere, text);
  painter.setPen(Qt::gray);
  // Shrunk by one pixel so that the right and bottom edges of the frame fall inside the 32-pixel
  // square.
  painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
  return QIcon(pixmap);
}

// A control with no face data is always text only; otherwise icon and icon-with-caption map to
// Qt's styles, and every other style shows text only.
Qt::ToolButtonStyle buttonStyleOf(const ControlData& control) {
  if (control.face.data.empty()) return Qt::ToolButtonTextOnly;
  switch (control.style) {
    case ButtonStyle::icon:
      return Qt::ToolButtonIconOnly;
    case ButtonStyle::iconAndCaption:
      return Qt::ToolButtonTextBesideIcon;
    default:
      return Qt::ToolButtonTextOnly;
  }
}

// Popup and menu-bar positions fall to the top area, though rebuildBars skips such bars before
// asking.
Qt::ToolBarArea areaOf(BarPosition position) {
  switch (position) {
    case BarPosition::left:
      return Qt::LeftToolBarArea;
    case BarPosition::right:
      return Qt::RightToolBarArea;
    case BarPosition::bottom:
      return Qt::BottomToolBarArea;
    default:
      return Qt::TopToolBarArea;
  }
}

}  // namespace

WordWindow::WordWindow(Application& app, QWidget* parent) : QMainWindow(parent), app_(app) {
  splitter_ = new QSplitter(Qt::Vertical, this);
  // No pane may be dragged shut to zero height.
  splitter_->setChildrenCollapsible(false);
  setCentralWidget(splitter_);
  buildMenus();
  resize(1100, 760);
  // The screen's size and logical DPI go into the model before noteFrame, which converts the
  // window's pixels to points through the application.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    ScreenMetrics& metrics = app_.frame().screen();
    metrics.widthPixels = screen->geometry().width();
    metrics.heightPixels = screen->geometry().height();
    metrics.dpiX = static_cast<float>(screen->logicalDotsPerInchX());
    metrics.dpiY = static_cast<float>(screen->logicalDotsPerInchY());
  }
  // Records the starting geometry and state in the model's frame.
  noteFrame();
  // The model calls this while a macro runs: for one processEvents pass a BreakWatch on the stack
  // swallows input and watches for the break, and it is removed before the result is returned.
  app_.setMacroInterruptCheck([] {
    BreakWatch watch;
    qApp->installEventFilter(&watch);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&watch);
    return watch.pressed;
  });
  // Word's own dialogs move the selection while they are open (the spelling check selects each
  // error): they ask for a redraw, and the panes show it at once, scrolled to the selection.
  app_.setScreenRefresher([this] {
    // Unlike refresh alone, which only schedules pane updates, each pane applies its update at
    // once, so the dialog's change shows before control returns to it.
    refresh();
    for (PaneView* p : panes_) p->applyUpdate();
    if (PaneView* pane = activePaneView()) pane->ensureCaretVisible();
  });
  // Installed on the application, not the window, so that events bound for dialogs and other
  // top-level windows are seen too.
  qApp->installEventFilter(this);
  refresh();
}

bool WordWindow::eventFilter(QObject* watched, QEvent* event) {
  // Word repaints under a dialog a command opens: a question about the selection shows the
  // selection it is about, though only the selection moved since the last edit.
  if (event->type() == QEvent::Show && watched != this && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->isWindow()) {
    // Any other top-level window being shown, a dialog for example, marks every pane for an
    // update.
    for (PaneView* p : panes_) p->scheduleUpdate();
    // A tool's dialog shown again after its Save As: the title names the new file.
    forms::qt::callModel([this] { showTitle(); });
  }
  // Input and timers outside this window may change the model through another window's handlers;
  // only events for non-widgets or for widgets in other windows ask for a follow-up.
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Timer:
      if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this) {
        followModelSoon();
      }
      break;
    default:
      break;
  }
  // The filter never consumes an event itself.
  return QMainWindow::eventFilter(watched, event);
}

void WordWindow::followModelSoon() {
  // A tool's dialog moves the selection and scrolls the document from its handlers and timers
  // without asking for a redraw; Word redraws its window once the handler is done, so the
  // panes look when this event has been handled.
  if (followDue_) return;
  // followDue_ folds many events in one pass into a single queued check.
  followDue_ = true;
  // Queued, so the check runs after the event now being handled has done its work.
  QMetaObject::invokeMethod(
      this,
      [this] {
        followDue_ = false;
        followFrameState();
        for (PaneView* p : panes_) {
          // Only panes whose modelMoved reports a change redraw.
          if (p->modelMoved()) p->scheduleUpdate();
        }
      },
      Qt::QueuedConnection);
}

// The model's left, top, width and height are written only in the normal state; while the window
// is minimised or maximised they keep their last normal values.
void WordWindow::noteFrame() {
  AppWindow& frame = app_.frame();
  if (isMinimized()) {
    frame.setWindowState(WindowState::minimize);
  } else if (isMaximized()) {
    frame.setWindowState(WindowState::maximize);
  } else {
    frame.setWindowState(WindowState::normal);
    const QRect outer = frameGeometry();
    frame.setLeft(app_.pixelsToPoints(static_cast<float>(outer.x())));
    frame.setTop(app_.pixelsToPoints(static_cast<float>(outer.y()), true));
    // Width and height are at least one pixel before conversion; top and height pass true, the
    // vertical pair.
    frame.setWidth(app_.pixelsToPoints(static_cast<float>(std::max(1, outer.width()))));
    frame.setHeight(app_.pixelsToPoints(static_cast<float>(std::max(1, outer.height())), true));
  }
}

// Applies the state the model wants when it differs from the window's own; each show call comes
// back through changeEvent and noteFrame, which writes the same state again.
void WordWindow::followFrameState() {
  // Only a window on the screen can be maximised; until then the model's state stands.
  if (!isVisible()) return;
  const WindowState wanted = app_.frame().windowState();
  if (wanted == WindowState::maximize && !isMaximized()) {
    showMaximized();
  } else if (wanted == WindowState::normal && (isMaximized() || isMinimized())) {
    showNormal();
  } else if (wanted == WindowState::minimize && !isMinimized()) {
    showMinimized();
  }
}

// Moves, resizes and state changes each write the frame back into the model.
void WordWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  noteFrame();
}

void WordWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  noteFrame();
}

void WordWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) noteFrame();
}

// The screen refresher captures this window, so both hooks are cleared before it is gone.
WordWindow::~WordWindow() {
  app_.setMacroInterruptCheck(nullptr);
  app_.setScreenRefresher(nullptr);
}

// Every event this window handles runs inside forms::qt::callModel, and the base handler's result
// is returned.
bool WordWindow::event(QEvent* event) {
  bool done = false;
  forms::qt::callModel([&] { done = QMainWindow::event(event); });
  return done;
}

// Returns false when the action threw a std::exception, after reporting it; the refresh runs
// either way. Other exception types pass through and skip the refresh.
template <typename F>
bool WordWindow::act(F&& action) {
  bool ok = true;
  try {
    action();
  } catch (const std::exception& e) {
    ok = false;
    tell(e);
  }
  forms::qt::callModel([this] { refresh(); });
  return ok;
}

// Nothing is shown without a host or for an Error that is a cancel; other model Errors get an
// exclamation box and other exceptions a critical one, both titled "Word".
void WordWindow::tell(const std::exception& e) {
  const auto* error = dynamic_cast<const Error*>(&e);
  if (!app_.host() || (error && error->isCancel())) return;
  app_.host()->msgBox(QString::fromUtf8(e.what()).toStdU16String(),
                      error ? forms::vbExclamation : forms::vbCritical, u"Word");
}

// Model commands run through act, and the clipboard, Undo and Redo through the active pane; Exit
// only closes the window, so closeEvent decides whether the program quits.
void WordWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&Open..."), QKeySequence::Open, [this] { openFile(); });
  file->addAction(tr("&Save"), QKeySequence::Save, [this] { save(); });
  file->addAction(tr("Save &As..."), QKeySequence(Qt::Key_F12), [this] { saveAs(); });
  file->addSeparator();
  file->addAction(tr("Page Set&up..."),
                  [this] { act([this] { app_.dialogs().item(dialogId::filePageSetup).show(); }); });
  file->addSeparator();
  file->addAction(tr("E&xit"), [this] { close(); });

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  edit->addAction(tr("&Undo"), QKeySequence::Undo, [this] { onPane(&PaneView::undo); });
  edit->addAction(tr("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y),
                  [this] { onPane(&PaneView::redo); });
  edit->addSeparator();
  edit->addAction(tr("Cu&t"), QKeySequence::Cut, [this] { onPane(&PaneView::cut); });
  edit->addAction(tr("&Copy"), QKeySequence::Copy, [this] { onPane(&PaneView::copy); });
  edit->addAction(tr("&Paste"), QKeySequence::Paste, [this] { onPane(&PaneView::paste); });
  edit->addSeparator();
  edit->addAction(tr("Select A&ll"), QKeySequence::SelectAll,
                  [this] { act([this] { app_.selection().wholeStory(); }); });

  QMenu* view = menuBar()->addMenu(tr("&View"));
  view->addAction(tr("&Normal"), [this] {
    act([this] { app_.activeWindow().view().setType(ViewType::normal); });
  });
  view->addAction(tr("&Print Layout"), [this] {
    act([this] { app_.activeWindow().view().setType(ViewType::printView); });
  });
  view->addSeparator();
  view->addAction(tr("&Header and Footer"),
                  [this] { toggleSpecialPane(static_cast<int>(SpecialPane::primaryHeader)); });
  view->addAction(tr("&Footnotes"),
                  [this] { toggleSpecialPane(static_cast<int>(SpecialPane::footnotes)); });
  view->addAction(tr("&Endnotes"),
                  [this] { toggleSpecialPane(static_cast<int>(SpecialPane::endnotes)); });
  view->addAction(tr("&Comments"),
                  [this] { toggleSpecialPane(static_cast<int>(SpecialPane::comments)); });
  // Closes one thing per use, in this order: a split special pane, then a header or footer being
  // shown in place, then a window split.
  view->addAction(tr("C&lose Pane"), [this] {
    act([this] {
      Window& w = app_.activeWindow();
      if (w.view().splitSpecial() != SpecialPane::none) {
        w.view().setSplitSpecial(SpecialPane::none);
      } else if (w.view().seekView() != SeekView::mainDocument) {
        w.view().setSeekView(SeekView::mainDocument);
      } else if (w.split()) {
        w.setSplit(false);
      }
    });
  });
  view->addSeparator();
  // A checkable action gets its new state as the argument; refresh then sets every check from the
  // model, so a refused change is undone on screen.
  hiddenText_ = view->addAction(tr("Hidden &Text"), [this](bool on) {
    act([this, on] { app_.activeWindow().view().setShowHiddenText(on); });
  });
  hiddenText_->setCheckable(true);
  fieldCodes_ = view->addAction(
      tr("Field Co&des"), QKeySequence(Qt::ALT | Qt::Key_F9),
      [this](bool on) { act([this, on] { app_.activeWindow().view().setShowFieldCodes(on); }); });
  fieldCodes_->setCheckable(true);
  // The same model-first rule holds for Show All, whose check mark refresh also resets.
  showAll_ = view->addAction(tr("Show &All"), [this](bool on) {
    act([this, on] { app_.activeWindow().view().setShowAll(on); });
  });
  showAll_->setCheckable(true);

  QMenu* format = menuBar()->addMenu(tr("F&ormat"));
  format->addAction(tr("&Bold"), QKeySequence::Bold,
                    [this] { act([this] { runBuiltInCommand(app_, u"Bold"); }); });
  format->addAction(tr("&Italic"), QKeySequence::Italic,
                    [this] { act([this] { runBuiltInCommand(app_, u"Italic"); }); });
  format->addAction(tr("&Underline"), QKeySequence::Underline,
                    [this] { act([this] { runBuiltInCommand(app_, u"Underline"); }); });

  QMenu* tools = menuBar()->addMenu(tr("&Tools"));
  tools->addAction(tr("&Spelling and Grammar..."), QKeySequence(Qt::Key_F7), [this] {
    act([this] { app_.dialogs().item(dialogId::toolsSpellingAndGrammar).show(); });
  });
  QMenu* changes = tools->addMenu(tr("&Track Changes"));
  changes->addAction(tr("&Highlight Changes..."), [this] {
    act([this] { app_.dialogs().item(dialogId::toolsRevisions).show(); });
  });
  changes->addAction(tr("&Accept or Reject Changes..."), [this] {
    act([this] { app_.dialogs().item(dialogId::toolsAcceptRejectChanges).show(); });
  });

  windowMenu_ = menuBar()->addMenu(tr("&Window"));
}

void WordWindow::toggleSpecialPane(int kind) {
  act([this, kind] {
    Window& w = app_.activeWindow();
    View v = w.view();
    auto special = static_cast<SpecialPane>(kind);
    bool notes = special == SpecialPane::footnotes || special == SpecialPane::endnotes;
    // The pane draws no page foot to show notes in: they open in the notes pane under the
    // text, in the normal view.
    if (notes && v.type() == ViewType::printView) {
      if (v.seekView() != SeekView::mainDocument) v.setSeekView(SeekView::mainDocument);
      v.setType(ViewType::normal);
    }
    // Print layout shows headers in place, through the seek view.
    if (v.type() == ViewType::printView && special != SpecialPane::comments) {
      // Only header kinds reach this line: notes switched the view above and comments are
      // excluded. Choosing the same kind a second time goes back to the main document.
      auto seek = static_cast<SeekView>(kind);  // the same numbers for these kinds
      v.setSeekView(v.seekView() == seek ? SeekView::mainDocument : seek);
      return;
    }
    // The same kind closes the special pane; any other kind replaces it.
    v.setSplitSpecial(v.splitSpecial() == special ? SpecialPane::none : special);
  });
}

// With no active pane the command is skipped, but act still refreshes.
void WordWindow::onPane(void (PaneView::*command)()) {
  act([this, command] {
    if (PaneView* pane = activePaneView()) (pane->*command)();
  });
}

// Null when there is no document or when no pane carries the window's active index; panes are
// numbered from 1, as rebuildPanes makes them.
PaneView* WordWindow::activePaneView() const {
  if (app_.documentList().empty()) return nullptr;
  int active = app_.activeWindow().activePaneIndex();
  for (PaneView* p : panes_) {
    if (p->pane() == active) return p;
  }
  return nullptr;
}

void WordWindow::rebuildPanes() {
  // Old panes are deleted later and hidden at once: a pane's own refresh callback can lead here
  // while it is still on the call stack.
  for (PaneView* p : panes_) p->deleteLater();
  for (PaneView* p : panes_) p->hide();
  panes_.clear();
  if (app_.documentList().empty()) return;
  Window& w = app_.activeWindow();
  for (int i = 1; i <= w.paneCount(); ++i) {
    auto* view = new PaneView(
        w, i, [this] { refresh(); }, splitter_);
    splitter_->addWidget(view);
    panes_.push_back(view);
  }
  // The split is a percentage: a height of 600 with splitVertical 30 gives 180 and 420. A splitter
  // not yet laid out is treated as 200 pixels high.
  if (w.paneCount() > 1) {
    int height = std::max(splitter_->height(), 200);
    int first = height * w.splitVertical() / 100;
    splitter_->setSizes({first, height - first});
  }
  if (PaneView* active = activePaneView()) active->setFocus();
}

void WordWindow::rebuildBars() {
  std::shared_ptr<Document> doc;
  if (!app_.documentList().empty()) doc = app_.activeDocument();
  auto bars = app_.barStore().visibleFrom(doc.get());
  // Made again only when what they show changed: each making moves the panes, and a pane
  // that moves asks the model where it is scrolled, which lays out the whole document.
  QString key = QString::number(reinterpret_cast<quintptr>(doc.get()));
  for (const auto& bar : bars) {
    BarView shown = bar->defaults;
    if (auto it = bar->views.find(doc.get()); it != bar->views.end()) shown = it->second;
    key += QStringLiteral("|%1 %2 %3 %4")
               .arg(q(bar->name))
               .arg(shown.visible)
               .arg(static_cast<int>(shown.position))
               .arg(bar->controls.size());
    for (const auto& control : bar->controls) {
      key += QStringLiteral(";%1 %2 %3 %4 %5 %6 %7 %8")
                 .arg(reinterpret_cast<quintptr>(control.get()))
                 .arg(control->id)
                 .arg(q(control->caption))
                 .arg(q(control->tip))
                 .arg(control->enabled)
                 .arg(static_cast<int>(control->state))
                 .arg(static_cast<int>(control->style))
                 .arg(q(control->face.data));
      if (control->builtIn &&
          (control->id == controlId::fontName || control->id == controlId::fontSize)) {
        try {
          // Reading the text throws an Error when there is nothing to read from; "-" still marks
          // that case in the key.
          key += q(CommandBarControl(app_.barStore(), bar, control, doc).text());
        } catch (const Error&) {
          key += QStringLiteral("-");
        }
      }
    }
  }
  // With no bars built yet they are made again even for an unchanged key.
  if (key == barsKey_ && !bars_.empty()) return;
  barsKey_ = key;
  for (QToolBar* b : bars_) {
    removeToolBar(b);
    b->deleteLater();
  }
  bars_.clear();
  for (const auto& bar : bars) {
    BarView shown = bar->defaults;
    if (auto it = bar->views.find(doc.get()); it != bar->views.end()) shown = it->second;
    // Hidden bars, popups, menu-bar bars and bars without controls get no toolbar.
    if (!shown.visible || shown.position == BarPosition::popup ||
        shown.position == BarPosition::menuBar || bar->controls.empty()) {
      continue;
    }
    auto* toolbar = new QToolBar(q(bar->name), this);
    toolbar->setObjectName(q(bar->name));
    // Text only is just the bar's default; each button's own style is set as it is added.
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each bar docks on a row of its own, so that every control can be reached.
    if (!bars_.empty()) addToolBarBreak(areaOf(shown.position));
    addToolBar(areaOf(shown.position), toolbar);
    for (const auto& control : bar->controls) {
      if (control->builtIn &&
          (control->id == controlId::fontName || control->id == controlId::fontSize)) {
        toolbar->addWidget(fontBox(CommandBarControl(app_.barStore(), bar, control, doc)));
        continue;
      }
      QAction* a = toolbar->addAction(q(withoutAmpersands(control->caption)));
      if (!control->face.data.empty()) a->setIcon(faceIcon(control->face));
      if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(a))) {
        button->setToolButtonStyle(buttonStyleOf(*control));
      }
      a->setEnabled(control->enabled);
      a->setToolTip(q(control->tip.empty() ? withoutAmpersands(control->caption) : control->tip));
      // A button that is up stays a plain action; any other state is checkable and checked only
      // when down.
      if (control->state != ButtonState::up) {
        a->setCheckable(true);
        a->setChecked(control->state == ButtonState::down);
      }
      // The clipboard and Open work on the window: the model has no system clipboard or
      // file dialog of its own. Undo and Redo go through the pane so that it follows the caret.
      void (PaneView::*command)() = nullptr;
      if (control->builtIn && control->id == controlId::copy) command = &PaneView::copy;
      if (control->builtIn && control->id == controlId::cut) command = &PaneView::cut;
      if (control->builtIn && control->id == controlId::paste) command = &PaneView::paste;
      if (control->builtIn && control->id == controlId::undo) command = &PaneView::undo;
      if (control->builtIn && control->id == controlId::redo) command = &PaneView::redo;
      bool open = control->builtIn && control->id == controlId::fileOpen;
      // The pane and Open cases come first; any other control runs through a new CommandBarControl
      // over the captured bar, control and document.
      connect(a, &QAction::triggered, this, [this, bar, control, doc, command, open] {
        if (command) return onPane(command);
        if (open) return static_cast<void>(openFile());
        act([&] { CommandBarControl(app_.barStore(), bar, control, doc).execute(); });
      });
    }
    bars_.push_back(toolbar);
  }
}

QComboBox* WordWindow::fontBox(CommandBarControl control) {
  auto* box = new QComboBox;
  bool name = control.id() == controlId::fontName;
  box->setObjectName(q(withoutAmpersands(control.caption())));
  box->setEditable(true);
  // Typed text is not added to the list; it reaches the model only through textActivated.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumContentsLength(name ? 16 : 3);
  box->setToolTip(q(control.tooltipText()));
  box->setEnabled(control.enabled());
  if (name) {
    // The list of font families is read once per program run.
    static const QStringList families = QFontDatabase::families();
    box->addItems(families);
  } else {
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) {
      box->addItem(QString::number(size));
    }
  }
  try {
    box->setCurrentText(q(control.text()));
  } catch (const Error&) {
    box->setCurrentText(QString());  // no document to read from
  }
  // The control is captured by value and the lambda is mutable, so setText can run on its copy.
  connect(box, &QComboBox::textActivated, this, [this, control](const QString& text) mutable {
    act([&] { control.setText(text.toStdU16String()); });
  });
  return box;
}

// The first toolbar whose object name, the bar's name, matches; null when there is none.
QToolBar* WordWindow::toolBar(const std::u16string& name) const {
  for (QToolBar* b : bars_) {
    if (b->objectName() == q(name)) return b;
  }
  return nullptr;
}

// Triggers the first enabled action whose text equals the caption without its ampersands; false
// when the bar or such an action is missing.
bool WordWindow::clickBarControl(const std::u16string& bar, const std::u16string& caption) {
  QToolBar* b = toolBar(bar);
  if (!b) return false;
  for (QAction* a : b->actions()) {
    if (a->text() == q(withoutAmpersands(caption)) && a->isEnabled()) {
      a->trigger();
      return true;
    }
  }
  return false;
}

void WordWindow::showTitle() {
  if (app_.documentList().empty()) {
    setWindowTitle(QStringLiteral("Word"));
    return;
  }
  // A document Save cannot write in place says so after its name, as Word's title bar does.
  std::shared_ptr<Document> doc = app_.activeDocument();
  QString title = q(doc->activeWindow().caption());
  if (doc->readOnlyInPlace()) title += QStringLiteral(" (Read-Only)");
  setWindowTitle(title + QStringLiteral(" - Word"));
}

// Holds refreshing_ for the whole pass, so nested calls return at once.
void WordWindow::refresh() {
  // A macro run from here may ask for a redraw while this one runs.
  if (refreshing_) return;
  refreshing_ = true;
  std::shared_ptr<Document> doc;
  if (!app_.documentList().empty()) doc = app_.activeDocument();
  // Panes are rebuilt when there is no document, when the active document differs from the one
  // shown, or when its pane count changed; otherwise they only schedule an update.
  if (!doc || doc != shownDoc_.lock() ||
      (doc && static_cast<int>(panes_.size()) != doc->activeWindow().paneCount())) {
    rebuildPanes();
    shownDoc_ = doc;
  } else {
    for (PaneView* p : panes_) p->scheduleUpdate();
  }
  rebuildBars();
  showTitle();
  // Applies a window state the model asked for since the last pass.
  followFrameState();
  if (doc) {
    Window& w = doc->activeWindow();
    hiddenText_->setChecked(w.view().showHiddenText());
    fieldCodes_->setChecked(w.view().showFieldCodes());
    showAll_->setChecked(w.view().showAll());
  }
  statusBar()->setVisible(app_.displayStatusBar());
  statusBar()->showMessage(q(app_.statusBar()));
  // The action that switched documents may be the one being triggered: let it finish first.
  for (QAction* old : windowMenu_->actions()) {
    windowMenu_->removeAction(old);
    old->deleteLater();
  }
  int n = 0;
  for (const auto& d : app_.documentList()) {
    // Entries are numbered with mnemonics, "&1 name", "&2 name", and the active document is
    // checked.
    QAction* a = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(++n).arg(q(d->name())));
    a->setCheckable(true);
    a->setChecked(d == doc);
    // A weak pointer, so that a menu entry does not keep a closed document alive; triggering one
    // after its document has gone does nothing.
    std::weak_ptr<Document> weak = d;
    connect(a, &QAction::triggered, this, [this, weak] {
      act([&] {
        if (auto d = weak.lock()) d->activate();
      });
    });
  }
  refreshing_ = false;
}

// True only when the dialog's show returns -1; any other result or a reported exception gives
// false.
bool WordWindow::openFile() {
  bool done = false;
  act([&] { done = app_.dialogs().item(dialogId::fileOpen).show() == -1; });
  return done;
}

bool WordWindow::saveAs() {
  bool done = false;
  act([&] { done = app_.dialogs().item(dialogId::fileSaveAs).show() == -1; });
  return done;
}

// False with no document; a document without a path goes to Save As; otherwise it is saved in
// place through act.
bool WordWindow::save() {
  if (app_.documentList().empty()) return false;
  std::shared_ptr<Document> doc = app_.activeDocument();
  if (doc->path().empty()) return saveAs();
  return act([&] { doc->save(); });
}

void WordWindow::closeEvent(QCloseEvent* event) {
  // Cancel at a save question, or a save that failed: Word keeps running.
  if (!act([this] { app_.quit(SaveOptions::promptToSaveChanges); })) {
    event->ignore();
    return;
  }
  event->accept();
  // Word has ended: the forms host keeps the program alive while dialogs come and go, so
  // the window's close ends it.
  QCoreApplication::quit();
}

}  // namespace word::qt
