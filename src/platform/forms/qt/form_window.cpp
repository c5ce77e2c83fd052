#include "platform/forms/qt/form_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <cmath>

#include "platform/forms/containers.h"
#include "platform/forms/qt/input_router.h"
#include "platform/forms/qt/model_calls.h"

namespace forms::qt {
namespace {

// The frame a picture of the form gets, in points: as the model's inside size counts it.
constexpr float kBorderPoints = 3.0f;
constexpr float kTitlePoints = 18.0f;

Qt::CursorShape cursorOf(MousePointer pointer) {
  switch (pointer) {
    case MousePointer::cross:
      return Qt::CrossCursor;
    case MousePointer::iBeam:
      return Qt::IBeamCursor;
    case MousePointer::hourglass:
      return Qt::WaitCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace

FormWindow::FormWindow(Form& form, const Scale& scale, InputRouter& router)
    : form_(form), scale_(scale), router_(router) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  area_ = new QScrollArea(this);
  area_->setFrameShape(QFrame::NoFrame);
  area_->setFocusPolicy(Qt::NoFocus);
  area_->setWidgetResizable(false);
  canvas_ = new QWidget;
  canvas_->setAutoFillBackground(true);
  canvas_->setMouseTracking(static_cast<bool>(form_.onMouseMove));
  area_->setWidget(canvas_);
  QObject::connect(area_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
    if (!applying_ && attached_) callModel([&] { form_.setScrollLeft(scale_.points(v)); });
  });
  QObject::connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
    if (!applying_ && attached_) callModel([&] { form_.setScrollTop(scale_.points(v)); });
  });
  flushTimer_.setSingleShot(true);
  flushTimer_.setInterval(0);
  QObject::connect(&flushTimer_, &QTimer::timeout, this, [this] { callModel([&] { flush(); }); });

  router_.addWindow(*this);
  form_.observer = [this](Form&, Property p) { formChanged(p); };
  for (Control* c : form_.controls()) adopt(*c);
  for (Property p : {Property::caption, Property::geometry, Property::backColor, Property::style,
                     Property::enabled, Property::mousePointer}) {
    formChanged(p);
  }
}

FormWindow::~FormWindow() {
  detach();
  router_.removeWindow(*this);
  adapters_.clear();
}

void FormWindow::detach() {
  if (!attached_) return;
  attached_ = false;
  flushTimer_.stop();
  form_.observer = nullptr;
  for (auto& [control, adapter] : byControl_) const_cast<Control*>(control)->observer = nullptr;
  for (auto& a : adapters_) router_.removeAdapter(*a);
  dirty_.clear();
}

ControlAdapter* FormWindow::adapterOf(const Control& control) const {
  auto it = byControl_.find(&control);
  return it == byControl_.end() ? nullptr : it->second;
}

QWidget* FormWindow::hostFor(const Container& container) const {
  if (&container == static_cast<const Container*>(&form_)) return canvas_;
  const Control* owner = dynamic_cast<const Frame*>(&container);
  if (auto* page = dynamic_cast<const Page*>(&container)) owner = &page->multiPage();
  ControlAdapter* adapter = owner ? adapterOf(*owner) : nullptr;
  QWidget* host = adapter ? adapter->childHost(container) : nullptr;
  return host ? host : canvas_;
}

void FormWindow::adopt(Control& control) {
  byControl_[&control] = nullptr;
  auto adapter = makeAdapter(control, *this);
  if (!adapter) return;
  ControlAdapter* a = adapter.get();
  adapters_.push_back(std::move(adapter));
  byControl_[&control] = a;
  control.observer = [this, a](Control& c, Property p) {
    if (!attached_) return;
    if (p == Property::focus && lastFocus_ != &c) {
      // The control that lost the focus hides its selection.
      ControlAdapter* before = lastFocus_ ? adapterOf(*lastFocus_) : nullptr;
      lastFocus_ = &c;
      if (before && !dirty_.count(before)) before->apply(Property::focus);
    }
    if (a->defers(p) || dirty_.count(a)) {
      markDirty(*a);
    } else {
      a->apply(p);
    }
  };
  a->applyAll();
  a->widget()->show();
  a->apply(Property::visible);
}

void FormWindow::markDirty(ControlAdapter& adapter) {
  dirty_.insert(&adapter);
  if (!flushTimer_.isActive()) flushTimer_.start();
}

void FormWindow::flush() {
  if (!attached_) return;
  if (form_.controls().size() != byControl_.size()) {
    for (Control* c : form_.controls()) {
      if (!byControl_.count(c)) adopt(*c);
    }
  }
  while (!dirty_.empty()) {
    ControlAdapter* a = *dirty_.begin();
    dirty_.erase(dirty_.begin());
    a->applyAll();
  }
}

// ---- The form's own properties --------------------------------------------------------------

QSize FormWindow::clientSize() const {
  float w = form_.width() / kTwipsPerPoint;
  float h = form_.height() / kTwipsPerPoint;
  if (form_.borderStyle() != BorderStyle::none) {
    w -= 2 * kBorderPoints;
    h -= 2 * kBorderPoints + kTitlePoints;
  }
  return QSize(std::max(1, scale_.px(w)), std::max(1, scale_.px(h)));
}

void FormWindow::formChanged(Property p) {
  if (!attached_) return;
  ++applying_;
  switch (p) {
    case Property::caption:
      setWindowTitle(toQString(form_.caption()));
      break;
    case Property::geometry:
      applyGeometry();
      break;
    case Property::scroll:
      applyScroll();
      break;
    case Property::backColor:
    case Property::foreColor:
      applyColors();
      break;
    case Property::font:
      setFont(toQFont(form_.font()));
      break;
    case Property::enabled:
      setEnabled(form_.enabled());
      break;
    case Property::mousePointer:
      setCursor(cursorOf(form_.mousePointer()));
      break;
    case Property::style:
      applyWindowStyle();
      applyScroll();
      break;
    default:
      break;
  }
  --applying_;
}

void FormWindow::applyGeometry() {
  QSize client = clientSize();
  if (form_.borderStyle() == BorderStyle::sizable) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(client);
  } else {
    setFixedSize(client);
  }
  area_->setGeometry(0, 0, client.width(), client.height());
  if (everShown_ || form_.left() != 0 || form_.top() != 0) {
    QPoint at(static_cast<int>(std::lround(form_.left() / scale_.twipsPerPixel())),
              static_cast<int>(std::lround(form_.top() / scale_.twipsPerPixel())));
    if (pos() != at) move(at);
  }
  applyScroll();
}

void FormWindow::applyScroll() {
  ScrollBars bars = form_.scrollBars();
  bool horizontal = bars == ScrollBars::horizontal || bars == ScrollBars::both;
  bool vertical = bars == ScrollBars::vertical || bars == ScrollBars::both;
  area_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  area_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  QSize client = clientSize();
  int w = std::max(client.width(), horizontal ? scale_.px(form_.scrollWidth()) : 0);
  int h = std::max(client.height(), vertical ? scale_.px(form_.scrollHeight()) : 0);
  canvas_->resize(w, h);
  area_->horizontalScrollBar()->setValue(scale_.px(form_.scrollLeft()));
  area_->verticalScrollBar()->setValue(scale_.px(form_.scrollTop()));
}

void FormWindow::applyColors() {
  // The usual system colours are the desktop theme's own: only others are set.
  QPalette pal;
  bool ownBack = form_.backColor() != kButtonFaceColor;
  bool ownFore = form_.foreColor() != kButtonTextColor && form_.foreColor() != kWindowTextColor;
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    if (ownBack) pal.setColor(group, QPalette::Window, toQColor(form_.backColor(), pal));
    if (ownFore) pal.setColor(group, QPalette::WindowText, toQColor(form_.foreColor(), pal));
  }
  canvas_->setPalette(pal);
  setPalette(pal);
}

void FormWindow::applyWindowStyle() {
  if (isVisible()) return;  // Qt recreates a shown window for new flags: wait for the next show
  Qt::WindowFlags flags;
  switch (form_.borderStyle()) {
    case BorderStyle::none:
      flags = Qt::Window | Qt::FramelessWindowHint;
      break;
    case BorderStyle::sizable:
      flags = Qt::Window;
      break;
    case BorderStyle::toolWindow:
      flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
      break;
    default:
      flags =
          Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
      break;
  }
  if (form_.alwaysOnTop()) flags |= Qt::WindowStaysOnTopHint;
  if (!form_.takesFocus()) flags |= Qt::WindowDoesNotAcceptFocus;
  setWindowFlags(flags);
  setAttribute(Qt::WA_ShowWithoutActivating, !form_.takesFocus());
  applyGeometry();
}

// ---- Showing ----------------------------------------------------------------------------------

void FormWindow::showForm(bool modal) {
  flush();
  ++applying_;
  applyWindowStyle();
  setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
  if (!everShown_ && form_.left() == 0 && form_.top() == 0) {
    // A form that did not place itself opens in the middle of the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect free = screen->availableGeometry();
      QSize size = clientSize();
      move(free.center() - QPoint(size.width() / 2, size.height() / 2));
    }
  }
  everShown_ = true;
  show();
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
    raise();
    if (form_.takesFocus()) activateWindow();
  }
  --applying_;
  restoreFocus();
}

void FormWindow::hideForm() {
  ++applying_;
  hide();
  --applying_;
}

void FormWindow::restoreFocus() {
  if (!attached_) return;
  if (Control* c = form_.activeControl()) {
    if (ControlAdapter* a = adapterOf(*c)) a->apply(Property::focus);
  }
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // The window's close box: the model decides (QueryClose may cancel); it hides the window.
  event->ignore();
  if (!attached_) return;
  auto keep = form_.lifeline();
  callModel([&] { form_.closeBox(); });
}

void FormWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (applying_ || !attached_ || !isVisible()) return;
  float tpp = scale_.twipsPerPixel();
  QPoint at = pos();
  if (std::lround(form_.left() / tpp) == at.x() && std::lround(form_.top() / tpp) == at.y()) return;
  ++applying_;
  callModel([&] {
    form_.move(static_cast<float>(at.x()) * tpp, static_cast<float>(at.y()) * tpp, form_.width(),
               form_.height());
  });
  --applying_;
}

void FormWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  area_->setGeometry(rect());
  if (applying_ || !attached_ || !isVisible()) return;
  if (form_.borderStyle() != BorderStyle::sizable || size() == clientSize()) return;
  // The user resized the window: the form's outer size follows, and Layout fires.
  float framePoints = 2 * kBorderPoints;
  float w = (scale_.points(width()) + framePoints) * kTwipsPerPoint;
  float h = (scale_.points(height()) + framePoints + kTitlePoints) * kTwipsPerPoint;
  auto keep = form_.lifeline();
  ++applying_;
  callModel([&] { form_.move(form_.left(), form_.top(), w, h); });
  --applying_;
  applyScroll();
}

// ---- Picture ----------------------------------------------------------------------------------

QImage FormWindow::picture() {
  flush();
  float tpp = scale_.twipsPerPixel();
  QSize outer(std::max(1, static_cast<int>(std::lround(form_.width() / tpp))),
              std::max(1, static_cast<int>(std::lround(form_.height() / tpp))));
  bool framed = form_.borderStyle() != BorderStyle::none;
  int border = framed ? scale_.px(kBorderPoints) : 0;
  int title = framed ? scale_.px(kTitlePoints) : 0;

  QImage image(outer, QImage::Format_ARGB32);
  QPalette pal = QGuiApplication::palette();
  image.fill(pal.color(QPalette::Window));
  QPainter painter(&image);
  if (framed) {
    painter.setPen(pal.color(QPalette::Shadow));
    painter.drawRect(0, 0, outer.width() - 1, outer.height() - 1);
    QRect bar(border, border, outer.width() - 2 * border, title);
    painter.fillRect(bar, pal.color(QPalette::Highlight));
    QFont font = QGuiApplication::font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(pal.color(QPalette::HighlightedText));
    painter.drawText(bar.adjusted(scale_.px(3), 0, -title, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     windowTitle());
    // The close box.
    QRect box(bar.right() - title + 3, bar.top() + 3, title - 6, title - 6);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
  }
  // The client area, drawn from the widgets even when the window is not on a screen.
  ensurePolished();
  for (QWidget* w : findChildren<QWidget*>()) w->ensurePolished();
  // Polished fonts change the tabs' widths: each tab row is laid out again before it is drawn
  // (Qt posts no such request to a widget off the screen).
  for (QTabWidget* tabs : findChildren<QTabWidget*>()) {
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(tabs, &request);
  }
  render(&painter, QPoint(border, border + title), QRegion(QRect(QPoint(0, 0), clientSize())));
  painter.end();
  return image;
}

}  // namespace forms::qt
