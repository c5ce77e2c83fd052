#include "platform/forms/qt/control_adapter.h"

#include <QSignalBlocker>
#include <cmath>
#include <vector>

#include "platform/forms/form.h"
#include "platform/forms/qt/conversions.h"
#include "platform/forms/qt/form_window.h"
#include "platform/forms/qt/input_router.h"

namespace forms::qt {

ControlAdapter::ControlAdapter(Control& control, FormWindow& window)
    : control_(control), window_(window) {}

ControlAdapter::~ControlAdapter() { window_.router().removeAdapter(*this); }

void ControlAdapter::setWidget(QWidget* widget, bool surface) {
  widget_ = widget;
  if (!widget) return;
  widget->setParent(window_.hostFor(control_.parent()));
  widget->setAcceptDrops(false);
  widget->setFocusPolicy(control_.canFocus() ? Qt::StrongFocus : Qt::NoFocus);
  window_.router().addOwner(*widget, *this);
  if (surface) addSurface(widget);
}

void ControlAdapter::addSurface(QWidget* widget) {
  surfaces_.push_back(widget);
  window_.router().addSurface(*widget, *this);
  if (control_.onMouseMove) widget->setMouseTracking(true);
}

void ControlAdapter::addWatched(QWidget* widget) {
  window_.router().addWatched(*widget, *this);
  if (control_.onMouseMove) widget->setMouseTracking(true);
}

void ControlAdapter::removeSurfaces() {
  window_.router().removeAdapter(*this);
  surfaces_.clear();
  if (widget_) window_.router().addOwner(*widget_, *this);
}

float ControlAdapter::ptX(int px) const { return window_.scale().points(px); }
int ControlAdapter::px(float pt) const { return window_.scale().px(pt); }

void ControlAdapter::apply(Property p) {
  if (!widget_) return;
  ++applying_;
  {
    QSignalBlocker block(widget_);
    syncCommon(p);
    sync(p);
  }
  --applying_;
}

void ControlAdapter::applyAll() {
  for (Property p :
       {Property::geometry, Property::font, Property::foreColor, Property::visible,
        Property::enabled, Property::tipText, Property::caption, Property::style, Property::list,
        Property::pages, Property::text, Property::value, Property::listIndex, Property::selection,
        Property::topIndex, Property::dropDown}) {
    apply(p);
  }
}

void ControlAdapter::syncCommon(Property p) {
  Control& c = control_;
  switch (p) {
    case Property::geometry:
      widget_->setGeometry(px(c.left()), px(c.top()), std::max(0, px(c.width())),
                           std::max(0, px(c.height())));
      break;
    case Property::visible:
      widget_->setVisible(c.visible());
      break;
    case Property::enabled:
      widget_->setEnabled(c.enabled());
      break;
    case Property::font:
      widget_->setFont(toQFont(c.font()));
      break;
    case Property::foreColor:
    case Property::backColor: {
      // The kind's usual system colours are the desktop theme's own: only others are set.
      QPalette pal;
      bool ownBack = c.backColor() != (usesBaseColors() ? kWindowColor : kButtonFaceColor);
      bool ownFore = c.foreColor() != kButtonTextColor && c.foreColor() != kWindowTextColor;
      QColor back = toQColor(c.backColor(), QPalette());
      QColor fore = toQColor(c.foreColor(), QPalette());
      std::vector<QPalette::ColorRole> backRoles = {QPalette::Window, QPalette::Button};
      if (usesBaseColors()) backRoles = {QPalette::Base};
      for (auto group : {QPalette::Active, QPalette::Inactive}) {
        for (auto role : backRoles) {
          if (ownBack) pal.setColor(group, role, back);
        }
        for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
          if (ownFore) pal.setColor(group, role, fore);
        }
      }
      widget_->setPalette(pal);
      widget_->setAutoFillBackground(fillsBackground() && ownBack);
      break;
    }
    case Property::tipText:
      widget_->setToolTip(toQString(c.controlTipText()));
      break;
    case Property::focus:
      if (c.hasFocus() && window_.isVisible()) {
        if (QWidget* f = focusWidget()) f->setFocus(Qt::OtherFocusReason);
      }
      break;
    default:
      break;
  }
}

void ControlAdapter::mousePressed(std::int16_t button, std::int16_t, QPoint) {
  pressedButton_ = button;
  pressInside_ = true;
}

void ControlAdapter::mouseReleased(std::int16_t button, std::int16_t shift, QPoint pos) {
  bool click = pressInside_ && button == pressedButton_ && widget_->rect().contains(pos);
  pressInside_ = false;
  pressedButton_ = 0;
  if (click) control_.mouseClick(button, shift, ptX(pos.x()), ptY(pos.y()));
}

void ControlAdapter::mouseMoved(std::int16_t buttons, std::int16_t shift, QPoint pos) {
  control_.mouseMove(buttons, shift, ptX(pos.x()), ptY(pos.y()));
}

void ControlAdapter::mouseDoubleClicked(std::int16_t button, std::int16_t shift, QPoint pos) {
  pressInside_ = false;
  control_.mouseSecondClick(button, shift, ptX(pos.x()), ptY(pos.y()));
}

}  // namespace forms::qt
