// One adapter per control: mirrors the control's properties onto a Qt widget and hands the
// widget's mouse input to the control. Keys go to the form as a whole (see InputRouter).
#pragma once

#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/forms/control.h"

namespace forms::qt {

class FormWindow;

class ControlAdapter {
 public:
  ControlAdapter(Control& control, FormWindow& window);
  ControlAdapter(const ControlAdapter&) = delete;
  ControlAdapter& operator=(const ControlAdapter&) = delete;
  virtual ~ControlAdapter();

  Control& control() const { return control_; }
  FormWindow& window() const { return window_; }
  // The widget placed in the control's container.
  QWidget* widget() const { return widget_; }
  // Widgets whose mouse input the model handles (the router eats it there). Parts Qt
  // handles itself (scroll bars, tabs) are not among them.
  const std::vector<QWidget*>& surfaces() const { return surfaces_; }
  // Where the controls of a container inside this control go (frames and pages).
  virtual QWidget* childHost(const Container& container) {
    (void)container;
    return nullptr;
  }

  // Mirrors a change of the model onto the widget; Qt's signals are blocked meanwhile and
  // applying() is true, so that nothing comes back as user input.
  void apply(Property p);
  void applyAll();
  bool applying() const { return applying_ != 0; }
  // Heavy changes (list rows, rich text) wait for the window's next flush.
  virtual bool defers(Property p) const {
    (void)p;
    return false;
  }

  // Mouse input on a surface, at a position in the widget's pixels. By default a click is
  // delivered when the button comes up over the control; lists react on the press.
  virtual void mousePressed(std::int16_t button, std::int16_t shift, QPoint pos);
  virtual void mouseReleased(std::int16_t button, std::int16_t shift, QPoint pos);
  virtual void mouseMoved(std::int16_t buttons, std::int16_t shift, QPoint pos);
  virtual void mouseDoubleClicked(std::int16_t button, std::int16_t shift, QPoint pos);
  // A key the model had: the clipboard keys of text controls act here afterwards.
  virtual void keyDone(std::int16_t keyCode, std::int16_t shift) {
    (void)keyCode;
    (void)shift;
  }
  // Whether the mouse wheel over a surface is the model's (a combo box must not change its
  // row by itself); elsewhere Qt scrolls.
  virtual bool ownsWheel() const { return false; }
  // The widget that shows the focus.
  virtual QWidget* focusWidget() const { return widget_; }

 protected:
  // The kind's own properties; the common ones are done before it is called.
  virtual void sync(Property p) = 0;
  // Places the widget in its container; a surface unless Qt handles its mouse itself.
  void setWidget(QWidget* widget, bool surface = true);
  void addSurface(QWidget* widget);
  // A part Qt handles whose mouse input the model hears as well (a MultiPage's tab bar).
  void addWatched(QWidget* widget);
  void removeSurfaces();
  // Colours: which palette roles the back and fore colours fill.
  virtual bool usesBaseColors() const { return false; }
  virtual bool fillsBackground() const { return true; }

  float ptX(int px) const;
  float ptY(int py) const { return ptX(py); }
  int px(float pt) const;
  // Clicks (press + release over the control) go to the model's mouseClick.
  bool pressInside_ = false;
  std::int16_t pressedButton_ = 0;

 private:
  void syncCommon(Property p);
  Control& control_;
  FormWindow& window_;
  QWidget* widget_ = nullptr;
  std::vector<QWidget*> surfaces_;
  int applying_ = 0;
};

// The adapter for a control's kind; nullptr for controls without a window (timers).
std::unique_ptr<ControlAdapter> makeAdapter(Control& control, FormWindow& window);

}  // namespace forms::qt
