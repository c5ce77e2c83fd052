#include "platform/forms/control.h"

#include <algorithm>

#include "platform/forms/form.h"

namespace forms {

ClipboardAction clipboardActionOf(std::int16_t keyCode, std::int16_t shift) {
  if (shift == kCtrlMask) {
    if (keyCode == 'C' || keyCode == vkInsert) return ClipboardAction::copy;
    if (keyCode == 'X') return ClipboardAction::cut;
    if (keyCode == 'V') return ClipboardAction::paste;
  }
  if (shift == kShiftMask) {
    if (keyCode == vkDelete) return ClipboardAction::cut;
    if (keyCode == vkInsert) return ClipboardAction::paste;
  }
  return ClipboardAction::none;
}

std::u16string pastedText(std::u16string_view text, bool multiLine, std::int32_t room) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (!multiLine) break;
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += u"\r\n";
    } else {
      out += c;
    }
  }
  if (room >= 0 && out.size() > static_cast<size_t>(room)) out.resize(static_cast<size_t>(room));
  return out;
}

// ---- Container ----------------------------------------------------------------------------

void Container::adopt(std::unique_ptr<Control> control, std::u16string name) {
  Control& c = *control;
  c.name_ = std::move(name);
  c.form_ = form_;
  c.parent_ = this;
  c.tabIndex_ = static_cast<std::int16_t>(children_.size());
  c.font_ = form_->font();
  if (auto* inner = dynamic_cast<Container*>(&c)) inner->form_ = form_;  // a Frame
  children_.push_back(&c);
  form_->owned_.push_back(std::move(control));
  form_->registerControl(c);
  c.afterResize();  // lists snap their height, auto-sized controls fit
  if (form_->loaded()) form_->notify(Property::controls);
}

std::vector<Control*> Container::tabOrder() const {
  std::vector<Control*> order = children_;
  std::stable_sort(order.begin(), order.end(),
                   [](Control* a, Control* b) { return a->tabIndex() < b->tabIndex(); });
  return order;
}

// ---- Control ------------------------------------------------------------------------------

std::shared_ptr<Form> Control::lifeline() const { return form_->lifeline(); }

void Control::notify(Property p) {
  propertyChanged(p);
  if (observer) observer(*this, p);
}

void Control::storeGeometry(float left, float top, float width, float height) {
  left_ = left;
  top_ = top;
  width_ = std::max(0.0f, width);
  height_ = std::max(0.0f, height);
}

void Control::setGeometry(float left, float top, float width, float height) {
  width = std::max(0.0f, width);
  height = std::max(0.0f, height);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  storeGeometry(left, top, width, height);
  afterResize();
  notify(Property::geometry);
}

void Control::setVisible(bool v) {
  if (!assign(visible_, v, Property::visible)) return;
  if (!v) form_->settleFocus();
}

void Control::setEnabled(bool v) {
  if (!assign(enabled_, v, Property::enabled)) return;
  if (!v) form_->settleFocus();
}

bool Control::effectivelyVisible() const { return visible_ && parent_->containerVisible(); }
bool Control::effectivelyEnabled() const { return enabled_ && parent_->containerEnabled(); }

void Control::setTabIndex(std::int16_t v) {
  auto order = parent_->tabOrder();
  order.erase(std::find(order.begin(), order.end(), this));
  size_t at = std::clamp<std::int64_t>(v, 0, static_cast<std::int64_t>(order.size()));
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), this);
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i]->tabIndex_ != static_cast<std::int16_t>(i)) {
      order[i]->tabIndex_ = static_cast<std::int16_t>(i);
      order[i]->notify(Property::tabOrder);
    }
  }
}

void Control::setTabStop(bool v) { assign(tabStop_, v, Property::tabOrder); }

void Control::setControlTipText(std::u16string v) { assign(tip_, std::move(v), Property::tipText); }

void Control::setFont(const Font& v) {
  if (v == font_) return;
  font_ = v;
  afterResize();
  notify(Property::font);
}

void Control::setFontName(std::u16string v) {
  Font f = font_;
  f.name = std::move(v);
  setFont(f);
}

void Control::setFontSize(float v) {
  Font f = font_;
  f.size = v;
  setFont(f);
}

void Control::setFontBold(bool v) {
  Font f = font_;
  f.bold = v;
  setFont(f);
}

void Control::setForeColor(std::int32_t v) { assign(foreColor_, v, Property::foreColor); }

void Control::setBackColor(std::int32_t v) { assign(backColor_, v, Property::backColor); }

bool Control::hasFocus() const { return form_->activeControl() == this; }

bool Control::setFocus() {
  if (!canFocus() || !effectivelyVisible() || !effectivelyEnabled()) return false;
  if (!form_->loaded()) return false;
  return form_->moveFocus(this);
}

void Control::raiseChange() { raise(onChange); }
void Control::raiseClick() { raise(onClick); }

bool Control::handleKey(std::int16_t& keyCode, std::int16_t shift) {
  (void)keyCode;
  (void)shift;
  return false;
}

void Control::handleChar(char16_t ch) { (void)ch; }

bool Control::handleClick(std::int16_t shift, float x, float y) {
  (void)shift;
  (void)x;
  (void)y;
  return true;
}

void Control::keyStroke(std::int16_t keyCode, std::int16_t shift, char16_t ch) {
  form_->deliverKey(this, keyCode, shift, ch);
}

void Control::mouseClick(std::int16_t button, std::int16_t shift, float x, float y) {
  if (!effectivelyVisible() || !effectivelyEnabled()) return;
  auto keep = lifeline();
  raise(onMouseDown, button, shift, x, y);
  bool fireClick = false;
  if (button == kLeftButton) {
    if (canFocus() && takesFocusOnClick() && !hasFocus()) setFocus();
    if (reactsOnMouseDown()) {
      if (handleClick(shift, x, y)) raiseClick();
    } else {
      fireClick = true;
    }
  }
  raise(onMouseUp, button, shift, x, y);
  if (fireClick && handleClick(shift, x, y)) raiseClick();
}

void Control::mouseDoubleClick(std::int16_t button, std::int16_t shift, float x, float y) {
  if (!effectivelyVisible() || !effectivelyEnabled()) return;
  auto keep = lifeline();
  mouseClick(button, shift, x, y);
  mouseSecondClick(button, shift, x, y);
}

void Control::mouseSecondClick(std::int16_t button, std::int16_t shift, float x, float y) {
  if (!effectivelyVisible() || !effectivelyEnabled()) return;
  auto keep = lifeline();
  raise(onMouseDown, button, shift, x, y);
  raise(onDblClick);
  handleDoubleClick();
  raise(onMouseUp, button, shift, x, y);
}

void Control::mouseMove(std::int16_t button, std::int16_t shift, float x, float y) {
  if (!effectivelyVisible() || !effectivelyEnabled()) return;
  raise(onMouseMove, button, shift, x, y);
}

bool Control::moveTextSelection(std::int16_t keyCode, std::int16_t shift, std::int32_t length,
                                std::int32_t& selStart, std::int32_t& selLength,
                                std::int32_t& anchor) {
  std::int32_t to = 0, from = 0;
  if (keyCode == 'A' && shift == kCtrlMask) {
    to = length;
  } else {
    bool extend = (shift & kShiftMask) != 0;
    std::int32_t end = selStart + selLength;
    from = anchor == end ? end : selStart;
    std::int32_t caret = from == selStart ? end : selStart;
    switch (keyCode) {
      case vkLeft:
        to = selLength && !extend ? selStart : caret - 1;
        break;
      case vkRight:
        to = selLength && !extend ? end : caret + 1;
        break;
      case vkHome:
        to = 0;
        break;
      case vkEnd:
        to = length;
        break;
      default:
        return false;
    }
    to = std::clamp(to, 0, length);
    if (!extend) from = to;
  }
  selStart = std::min(from, to);
  selLength = std::max(from, to) - selStart;
  anchor = from;
  notify(Property::selection);
  return true;
}

}  // namespace forms
