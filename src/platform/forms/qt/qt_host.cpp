#include "platform/forms/qt/qt_host.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QPointer>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/forms/form.h"
#include "platform/forms/qt/conversions.h"
#include "platform/forms/qt/form_window.h"
#include "platform/forms/qt/input_router.h"
#include "platform/forms/qt/model_calls.h"
#include "platform/forms/qt/standard_dialogs.h"
#include "platform/forms/timer.h"

namespace forms::qt {

class QtHost::Impl {
 public:
  Impl(sys::Clock& clock, int& argc, char** argv) : clock_(clock) {
    if (!QApplication::instance()) {
      int* count = &argc;
      if (argc <= 0 || argv == nullptr) {
        count = &ownArgc_;
        argv = ownArgv_;
      }
      app_ = std::make_unique<QApplication>(*count, argv);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutes();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      scale_ = Scale(screen->logicalDotsPerInch());
    }
    router_ = std::make_unique<InputRouter>();
  }

  ~Impl() {
    for (auto& [timer, slot] : timers_) slot.qtimer->stop();
    // Windows go while their forms are whole; then the forms (their timers call back).
    for (auto& [form, window] : windows_) delete window;
    windows_.clear();
    auto forms = std::move(loaded_);
    forms.clear();
    timers_.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    router_.reset();
  }

  FormWindow* window(const Form& form) const {
    auto it = windows_.find(&form);
    return it == windows_.end() ? nullptr : it->second;
  }

  void loaded(Form& form) {
    if (auto owned = form.lifeline()) loaded_.push_back(owned);
    windows_[&form] = new FormWindow(form, scale_, *router_);
  }

  void unloaded(Form& form) {
    quitLoops(form);
    if (FormWindow* w = window(form)) {
      w->detach();
      w->hide();
      w->deleteLater();  // a handler of this window may still be running
      windows_.erase(&form);
    }
    for (auto it = timers_.begin(); it != timers_.end();) {
      if (it->second.form == &form) {
        it->second.qtimer->stop();
        it->second.qtimer.release()->deleteLater();
        it = timers_.erase(it);
      } else {
        ++it;
      }
    }
    std::erase_if(loaded_, [&](const auto& f) { return f.get() == &form; });
    shownOrder_.erase(&form);
    endRunWhenIdle();
  }

  void hidden(Form& form) {
    if (FormWindow* w = window(form)) w->hideForm();
    quitLoops(form);
    endRunWhenIdle();
  }

  void runModal(Form& form) {
    QEventLoop loop;
    modalLoops_.push_back({&form, &loop});
    if (form.visible() && form.loaded()) loop.exec();
    std::erase_if(modalLoops_, [&](const auto& m) { return m.loop == &loop; });
  }

  void run() {
    if (!anyShown()) return;
    QEventLoop loop;
    runLoop_ = &loop;
    loop.exec();
    runLoop_ = nullptr;
  }

  void timerChanged(Timer& timer) {
    auto it = timers_.find(&timer);
    if (!timer.running()) {
      if (it != timers_.end()) it->second.qtimer->stop();
      return;
    }
    if (it == timers_.end()) {
      TimerSlot slot{std::make_unique<QTimer>(), &timer.form()};
      QObject::connect(slot.qtimer.get(), &QTimer::timeout, [this, t = &timer] { tick(t); });
      it = timers_.emplace(&timer, std::move(slot)).first;
    }
    it->second.qtimer->start(std::max(1, timer.interval()));
  }

  // The window message boxes and dialogs belong to: the innermost modal form's, else the
  // last one shown.
  QWidget* dialogParent() const {
    for (auto it = modalLoops_.rbegin(); it != modalLoops_.rend(); ++it) {
      if (FormWindow* w = window(*it->form); w && w->isVisible()) return w;
    }
    for (auto it = loaded_.rbegin(); it != loaded_.rend(); ++it) {
      if (FormWindow* w = window(**it); w && w->isVisible()) return w;
    }
    return nullptr;
  }

  Form* owner(const Form& form) const {
    for (auto it = modalLoops_.rbegin(); it != modalLoops_.rend(); ++it) {
      if (it->form != &form && it->form->visible()) return const_cast<Form*>(it->form);
    }
    Form* last = nullptr;
    for (const auto& [f, serial] : shownOrder_) {
      if (f != &form && f->visible() && (!last || serial > shownOrder_.at(last))) {
        last = const_cast<Form*>(f);
      }
    }
    return last;
  }
  void shown(const Form& form) { shownOrder_[&form] = ++shownSerial_; }

  // Everything shown is current before a dialog takes over the loop.
  void flushAll() {
    for (auto& [form, window] : windows_) window->flush();
  }

  sys::Clock& clock_;
  std::u16string untitledBoxTitle_;
  Scale scale_;

 private:
  struct TimerSlot {
    std::unique_ptr<QTimer> qtimer;
    const Form* form = nullptr;
    bool busy = false;  // a handler that runs a loop is not entered again
  };
  struct ModalLoop {
    const Form* form;
    QEventLoop* loop;
  };

  void tick(Timer* timer) {
    auto it = timers_.find(timer);
    if (it == timers_.end() || it->second.busy) return;
    it->second.busy = true;
    auto keep = timer->form().lifeline();
    callModel([&] { timer->tick(); });
    it = timers_.find(timer);
    if (it != timers_.end()) it->second.busy = false;
  }

  void quitLoops(const Form& form) {
    for (auto& m : modalLoops_) {
      if (m.form == &form) m.loop->quit();
    }
  }

  bool anyShown() const {
    return std::any_of(windows_.begin(), windows_.end(),
                       [](const auto& kv) { return kv.first->visible(); });
  }

  void endRunWhenIdle() {
    if (runLoop_ && !anyShown()) runLoop_->quit();
  }

  int ownArgc_ = 1;
  char ownName_[6] = "suite";
  char* ownArgv_[2] = {ownName_, nullptr};
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<InputRouter> router_;
  std::vector<std::shared_ptr<Form>> loaded_;
  std::unordered_map<const Form*, FormWindow*> windows_;
  std::vector<ModalLoop> modalLoops_;
  std::unordered_map<Timer*, TimerSlot> timers_;
  QEventLoop* runLoop_ = nullptr;
  std::unordered_map<const Form*, std::uint64_t> shownOrder_;
  std::uint64_t shownSerial_ = 0;
};

QtHost::QtHost(sys::Clock& clock, int& argc, char** argv)
    : impl_(std::make_unique<Impl>(clock, argc, argv)) {}

QtHost::~QtHost() = default;

void QtHost::run() { impl_->run(); }

bool QtHost::renderToPng(Form& form, const std::string& path) {
  FormWindow* w = impl_->window(form);
  if (!w) return false;
  return w->picture().save(QString::fromStdString(path), "PNG");
}

QWidget* QtHost::windowOf(const Form& form) const { return impl_->window(form); }

QWidget* QtHost::widgetOf(const Control& control) const {
  FormWindow* w = impl_->window(control.form());
  if (!w) return nullptr;
  w->flush();
  ControlAdapter* a = w->adapterOf(control);
  return a ? a->widget() : nullptr;
}

void QtHost::flush(const Form& form) {
  if (FormWindow* w = impl_->window(form)) w->flush();
}

void QtHost::formLoaded(Form& form) { impl_->loaded(form); }

void QtHost::formShown(Form& form, bool modal) {
  impl_->shown(form);
  if (FormWindow* w = impl_->window(form)) w->showForm(modal);
}

void QtHost::formHidden(Form& form) { impl_->hidden(form); }
void QtHost::formUnloaded(Form& form) { impl_->unloaded(form); }
void QtHost::runModal(Form& form) { impl_->runModal(form); }

void QtHost::repaint(Form& form) {
  if (FormWindow* w = impl_->window(form)) {
    w->flush();
    w->repaint();
  }
}

void QtHost::timerChanged(Timer& timer) { impl_->timerChanged(timer); }

void QtHost::doEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

sys::Clock& QtHost::clock() { return impl_->clock_; }

void QtHost::setUntitledBoxTitle(std::u16string title) {
  setEscapedTitle(title);
  impl_->untitledBoxTitle_ = std::move(title);
}

std::int32_t QtHost::msgBox(std::u16string_view prompt, std::int32_t style,
                            std::u16string_view title) {
  impl_->flushAll();
  if (title.empty()) title = impl_->untitledBoxTitle_;
  return showMessageBox(impl_->dialogParent(), prompt, style, title);
}

std::optional<std::u16string> QtHost::inputBox(std::u16string_view prompt,
                                               std::u16string_view title,
                                               std::u16string_view defaultText) {
  impl_->flushAll();
  if (title.empty()) title = impl_->untitledBoxTitle_;
  return showInputBox(impl_->dialogParent(), prompt, title, defaultText);
}

std::optional<std::u16string> QtHost::openFileDialog(const FileDialogOptions& options) {
  impl_->flushAll();
  return showFileDialog(impl_->dialogParent(), options, false);
}

std::optional<std::u16string> QtHost::saveFileDialog(const FileDialogOptions& options) {
  impl_->flushAll();
  return showFileDialog(impl_->dialogParent(), options, true);
}

std::optional<std::int32_t> QtHost::colorDialog(std::int32_t initial) {
  impl_->flushAll();
  return showColorDialog(impl_->dialogParent(), initial);
}

std::optional<std::u16string> QtHost::browseForFolder(std::u16string_view title,
                                                      std::u16string_view initialFolder) {
  impl_->flushAll();
  return showFolderDialog(impl_->dialogParent(), title, initialFolder);
}

Form* QtHost::ownerFor(const Form& form) { return impl_->owner(form); }

void QtHost::setCursorPos(std::int32_t x, std::int32_t y) { QCursor::setPos(x, y); }

std::u16string QtHost::clipboardText() { return fromQString(QApplication::clipboard()->text()); }

void QtHost::setClipboardText(std::u16string_view text) {
  QApplication::clipboard()->setText(withNewlines(text));
}

float QtHost::screenWidth() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return static_cast<float>(screen ? screen->geometry().width() : 1024) * twipsPerPixelX();
}

float QtHost::screenHeight() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return static_cast<float>(screen ? screen->geometry().height() : 768) * twipsPerPixelY();
}

float QtHost::twipsPerPixelX() { return impl_->scale_.twipsPerPixel(); }
float QtHost::twipsPerPixelY() { return impl_->scale_.twipsPerPixel(); }

TextExtent QtHost::measureText(const Font& font, std::u16string_view text, float wrapWidth) {
  QFont qfont = toQFont(font);
  QFontMetricsF metrics(qfont);
  const Scale& scale = impl_->scale_;
  double widest = 0;
  int lines = 0;
  for (const QString& paragraph : withNewlines(text).split(QLatin1Char('\n'))) {
    if (wrapWidth <= 0 || paragraph.isEmpty()) {
      widest = std::max(widest, metrics.horizontalAdvance(paragraph));
      ++lines;
      continue;
    }
    // Words wrap at the width; a word longer than the width breaks between characters.
    QTextLayout layout(paragraph, qfont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(scale.pixelsPerPoint() * wrapWidth);
      widest = std::max(widest, line.naturalTextWidth());
      ++lines;
    }
    layout.endLayout();
  }
  return {scale.points(widest), static_cast<float>(lines) * lineHeight(font)};
}

float QtHost::lineHeight(const Font& font) {
  // Whole pixels, so that list rows line up with the widget's.
  QFontMetricsF metrics(toQFont(font));
  return impl_->scale_.points(std::ceil(metrics.lineSpacing() - 1e-6));
}

float QtHost::titleWidth(std::u16string_view caption) {
  return impl_->scale_.points(titleBarWidth(toQString(caption)));
}

}  // namespace forms::qt
