// CommandButton, CheckBox and OptionButton: the controls a click acts on.
#pragma once

#include "platform/forms/control.h"

namespace forms {

class CommandButton : public Control {
 public:
  std::u16string_view kind() const override { return u"CommandButton"; }

  const std::u16string& caption() const { return caption_; }
  void setCaption(std::u16string v);
  // Enter anywhere on the form (outside a button and a multi-line box taking Enter)
  // clicks the Default button; Esc clicks the Cancel button.
  bool isDefault() const { return default_; }
  void setDefault(bool v);
  bool isCancel() const { return cancel_; }
  void setCancel(bool v);
  char16_t accelerator() const { return accelerator_; }
  void setAccelerator(char16_t v);
  // A picture by name (a resource or file the host knows how to show).
  const std::u16string& picture() const { return picture_; }
  void setPicture(std::u16string v);
  bool takeFocusOnClick() const { return takeFocusOnClick_; }
  void setTakeFocusOnClick(bool v) { takeFocusOnClick_ = v; }

  // Fires Click as a press of the button does (for accelerators and Default/Cancel).
  void press();

 protected:
  bool handleKey(std::int16_t& keyCode, std::int16_t shift) override;
  bool takesFocusOnClick() const override { return takeFocusOnClick_; }
  char16_t acceleratorKey() const override { return accelerator_; }
  void accelerate() override;

 private:
  std::u16string caption_;
  bool default_ = false;
  bool cancel_ = false;
  char16_t accelerator_ = 0;
  std::u16string picture_;
  bool takeFocusOnClick_ = true;
};

class CheckBox : public Control {
 public:
  std::u16string_view kind() const override { return u"CheckBox"; }

  const std::u16string& caption() const { return caption_; }
  void setCaption(std::u16string v);
  char16_t accelerator() const { return accelerator_; }
  void setAccelerator(char16_t v);
  bool value() const { return value_; }
  // Change then Click when the value differs; nothing otherwise.
  void setValue(bool v);
  // What a click or Space does.
  void toggle() { setValue(!value_); }

 protected:
  bool handleKey(std::int16_t& keyCode, std::int16_t shift) override;
  bool handleClick(std::int16_t shift, float x, float y) override;
  char16_t acceleratorKey() const override { return accelerator_; }
  void accelerate() override;

 private:
  std::u16string caption_;
  char16_t accelerator_ = 0;
  bool value_ = false;
};

// Option buttons are exclusive within their container (form, frame or page).
class OptionButton : public Control {
 public:
  std::u16string_view kind() const override { return u"OptionButton"; }

  const std::u16string& caption() const { return caption_; }
  void setCaption(std::u16string v);
  char16_t accelerator() const { return accelerator_; }
  void setAccelerator(char16_t v);
  bool value() const { return value_; }
  // True clears the other options of the container first (each fires Change), then this
  // one fires Change and Click. False fires Change only. Nothing fires when unchanged.
  void setValue(bool v);

 protected:
  bool handleKey(std::int16_t& keyCode, std::int16_t shift) override;
  bool handleClick(std::int16_t shift, float x, float y) override;
  char16_t acceleratorKey() const override { return accelerator_; }
  void accelerate() override;

 private:
  std::u16string caption_;
  char16_t accelerator_ = 0;
  bool value_ = false;
};

}  // namespace forms
