#include "platform/forms/buttons.h"

#include "platform/forms/form.h"

namespace forms {

// ---- CommandButton ------------------------------------------------------------------------

void CommandButton::setCaption(std::u16string v) {
  assign(caption_, std::move(v), Property::caption);
}

void CommandButton::setDefault(bool v) {
  if (v == default_) return;
  // One Default button per form.
  if (v) {
    for (Control* c : form().controls()) {
      auto* b = dynamic_cast<CommandButton*>(c);
      if (b && b != this && b->default_) b->setDefault(false);
    }
  }
  default_ = v;
  notify(Property::style);
}

void CommandButton::setCancel(bool v) {
  if (v == cancel_) return;
  if (v) {
    for (Control* c : form().controls()) {
      auto* b = dynamic_cast<CommandButton*>(c);
      if (b && b != this && b->cancel_) b->setCancel(false);
    }
  }
  cancel_ = v;
  notify(Property::style);
}

void CommandButton::setAccelerator(char16_t v) { assign(accelerator_, v, Property::caption); }

void CommandButton::setPicture(std::u16string v) {
  assign(picture_, std::move(v), Property::style);
}

void CommandButton::press() {
  if (!effectivelyEnabled()) return;
  raiseClick();
}

void CommandButton::accelerate() {
  if (takeFocusOnClick_) setFocus();
  press();
}

bool CommandButton::handleKey(std::int16_t& keyCode, std::int16_t shift) {
  if ((keyCode == vkReturn || keyCode == vkSpace) && shift == 0) {
    press();
    return true;
  }
  return false;
}

// ---- CheckBox -----------------------------------------------------------------------------

void CheckBox::setCaption(std::u16string v) { assign(caption_, std::move(v), Property::caption); }

void CheckBox::setAccelerator(char16_t v) { assign(accelerator_, v, Property::caption); }

void CheckBox::setValue(bool v) {
  if (v == value_) return;
  auto keep = lifeline();
  value_ = v;
  notify(Property::value);
  raiseChange();
  raiseClick();
}

bool CheckBox::handleKey(std::int16_t& keyCode, std::int16_t shift) {
  if (keyCode == vkSpace && shift == 0) {
    toggle();
    return true;
  }
  return false;
}

bool CheckBox::handleClick(std::int16_t, float, float) {
  toggle();
  return false;  // setValue fired Click
}

void CheckBox::accelerate() {
  setFocus();
  toggle();
}

// ---- OptionButton -------------------------------------------------------------------------

void OptionButton::setCaption(std::u16string v) {
  assign(caption_, std::move(v), Property::caption);
}

void OptionButton::setAccelerator(char16_t v) { assign(accelerator_, v, Property::caption); }

void OptionButton::setValue(bool v) {
  if (v == value_) return;
  auto keep = lifeline();
  if (v) {
    for (Control* c : parent().children()) {
      auto* o = dynamic_cast<OptionButton*>(c);
      if (o && o != this && o->value_) o->setValue(false);
    }
    if (value_) return;  // a handler chose this one meanwhile
  }
  value_ = v;
  notify(Property::value);
  raiseChange();
  if (v) raiseClick();
}

bool OptionButton::handleKey(std::int16_t& keyCode, std::int16_t shift) {
  if (keyCode == vkSpace && shift == 0) {
    setValue(true);
    return true;
  }
  return false;
}

bool OptionButton::handleClick(std::int16_t, float, float) {
  setValue(true);
  return false;  // setValue fired Click
}

void OptionButton::accelerate() {
  setFocus();
  setValue(true);
}

}  // namespace forms
