// Frames and multi-page controls: controls that hold controls.
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "platform/forms/containers.h"
#include "platform/forms/qt/adapters.h"
#include "platform/forms/qt/conversions.h"
#include "platform/forms/qt/form_window.h"
#include "platform/forms/qt/model_calls.h"

namespace forms::qt {
namespace {

// A group box whose etched line runs through the middle of its caption, as on a form; the
// style's own draws the line under the caption, across controls placed just below it.
class FrameBox : public QGroupBox {
 public:
  bool etched = true;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!etched) {
      QGroupBox::paintEvent(event);
      return;
    }
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect caption =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    painter.setClipRegion(lineClip(caption));
    // An etched line: a dark one with a light one inside and below it.
    const QRect line = rect().adjusted(0, title().isEmpty() ? 0 : caption.center().y(), -2, -2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(line);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(line.translated(1, 1));
    painter.setClipping(false);
    if (title().isEmpty()) return;
    painter.drawItemText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                         palette(), isEnabled(), title(), QPalette::WindowText);
  }

 private:
  // Where the line shows: not under the caption, nor under a check box, option button or
  // label of the same parent standing across it (on a form those have an opaque back, so a
  // check box placed on the line heads the frame as its caption). Left out rather than
  // painted over, since a page's background is not the palette's.
  QRegion lineClip(const QRect& caption) const {
    QRegion clip(rect());
    if (!title().isEmpty()) clip -= caption.adjusted(-2, 0, 2, 0);
    const QWidget* parent = parentWidget();
    if (!parent) return clip;
    for (const QObject* child : parent->children()) {
      const auto* w = qobject_cast<const QWidget*>(child);
      if (!w || w == this || w->isHidden()) continue;
      if (!qobject_cast<const QCheckBox*>(w) && !qobject_cast<const QRadioButton*>(w) &&
          !qobject_cast<const QLabel*>(w)) {
        continue;
      }
      QRect shown = w->geometry();
      shown.setWidth(std::min(shown.width(), w->sizeHint().width()));
      clip -= shown.translated(-pos());
    }
    return clip;
  }
};

class FrameAdapter : public ControlAdapter {
 public:
  FrameAdapter(Frame& frame, FormWindow& window) : ControlAdapter(frame, window), frame_(frame) {
    box_ = new FrameBox;
    setWidget(box_);
  }
  QWidget* childHost(const Container& container) override {
    return &container == static_cast<const Container*>(&frame_) ? box_ : nullptr;
  }

 protected:
  void sync(Property p) override {
    if (p == Property::caption) box_->setTitle(mnemonicText(frame_.caption(), 0));
    if (p == Property::style) {
      // Etched is drawn by the box itself; the other effects draw a border of their own.
      SpecialEffect effect = frame_.specialEffect();
      box_->etched = effect == SpecialEffect::etched;
      box_->setStyleSheet(box_->etched
                              ? QString()
                              : "QGroupBox { " + specialEffectBorder(effect) +
                                    " margin-top: 1ex; } QGroupBox::title { subcontrol-origin: "
                                    "margin; left: 6px; padding: 0 2px; }");
      box_->update();
    }
  }

 private:
  Frame& frame_;
  FrameBox* box_;
};

// Qt lays out its tab row only while the widget is on the screen, and a hidden row keeps the
// tab widths of the fonts before polishing: a form drawn without being shown had a row too
// narrow, with scroll arrows over the last tab. Hidden, the widths are measured afresh and the
// row placed as Qt places it.
class PagesWidget : public QTabWidget {
 protected:
  bool event(QEvent* event) override {
    const bool done = QTabWidget::event(event);
    if (!isVisible() &&
        (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)) {
      QEvent fonts(QEvent::FontChange);
      QCoreApplication::sendEvent(tabBar(), &fonts);
      QStyleOptionTabWidgetFrame option;
      initStyleOption(&option);
      tabBar()->setGeometry(style()->subElementRect(QStyle::SE_TabWidgetTabBar, &option, this));
    }
    return done;
  }
};

class MultiPageAdapter : public ControlAdapter {
 public:
  MultiPageAdapter(MultiPage& pages, FormWindow& window)
      : ControlAdapter(pages, window), pages_(pages) {
    tabs_ = new PagesWidget;
    setWidget(tabs_, false);
    // Qt chooses the tab; the model sees the clicks on the tab bar too.
    addWatched(tabs_->tabBar());
    // A tab clicked by the user chooses the page in the model (Change fires there).
    QObject::connect(tabs_, &QTabWidget::currentChanged, tabs_, [this](int index) {
      if (applying() || !this->window().attached()) return;
      callModel([&] {
        if (index >= 0 && index < static_cast<int>(shown_.size())) pages_.setValue(index);
      });
      if (pages_.value() != index) apply(Property::value);
    });
    syncPages();
  }

  QWidget* childHost(const Container& container) override {
    for (std::int32_t i = 0; i < pages_.pageCount(); ++i) {
      if (&pages_.page(i) == &container) {
        syncPages();
        return shown_[static_cast<size_t>(i)].widget;
      }
    }
    return nullptr;
  }
  QWidget* focusWidget() const override { return tabs_->tabBar(); }

 protected:
  void sync(Property p) override {
    if (p == Property::pages) syncPages();
    if (p == Property::value || p == Property::pages) tabs_->setCurrentIndex(pages_.value());
  }

 private:
  struct Shown {
    const Page* page;
    QWidget* widget;
  };

  // One tab per page, in the model's order; a page's widget stays with its page.
  void syncPages() {
    for (std::int32_t i = 0; i < pages_.pageCount(); ++i) {
      const Page& page = pages_.page(i);
      if (i >= static_cast<std::int32_t>(shown_.size()) ||
          shown_[static_cast<size_t>(i)].page != &page) {
        auto* widget = new QWidget;
        widget->setAutoFillBackground(false);
        tabs_->insertTab(i, widget, QString());
        addSurface(widget);  // a click on an empty part of the page
        shown_.insert(shown_.begin() + i, {&page, widget});
      }
      tabs_->setTabText(i, mnemonicText(page.caption(), page.accelerator()));
      tabs_->setTabVisible(i, page.visible());
      tabs_->setTabEnabled(i, page.enabled());
      tabs_->setTabToolTip(i, toQString(page.controlTipText()));
    }
  }

  MultiPage& pages_;
  QTabWidget* tabs_;
  std::vector<Shown> shown_;
};

}  // namespace

std::unique_ptr<ControlAdapter> makeContainerAdapter(Control& control, FormWindow& window) {
  if (auto* c = dynamic_cast<Frame*>(&control)) return std::make_unique<FrameAdapter>(*c, window);
  if (auto* c = dynamic_cast<MultiPage*>(&control)) {
    return std::make_unique<MultiPageAdapter>(*c, window);
  }
  return nullptr;
}

}  // namespace forms::qt
