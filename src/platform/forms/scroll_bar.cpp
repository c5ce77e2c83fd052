#include "platform/forms/scroll_bar.h"

#include <algorithm>

namespace forms {

std::int32_t ScrollBar::clamp(std::int32_t v) const {
  return std::clamp(v, std::min(min_, max_), std::max(min_, max_));
}

void ScrollBar::setMin(std::int32_t v) {
  if (!assign(min_, v, Property::style)) return;
  setValue(value_);
}

void ScrollBar::setMax(std::int32_t v) {
  if (!assign(max_, v, Property::style)) return;
  setValue(value_);
}

void ScrollBar::setValue(std::int32_t v) {
  v = clamp(v);
  if (v == value_) return;
  auto keep = lifeline();
  value_ = v;
  notify(Property::value);
  raiseChange();
}

void ScrollBar::setOrientation(Orientation v) { assign(orientation_, v, Property::style); }

bool ScrollBar::isHorizontal() const {
  if (orientation_ == Orientation::automatic) return width() > height();
  return orientation_ == Orientation::horizontal;
}

bool ScrollBar::handleKey(std::int16_t& keyCode, std::int16_t shift) {
  if (shift != 0) return false;
  switch (keyCode) {
    case vkUp:
    case vkLeft:
      stepSmall(-1);
      return true;
    case vkDown:
    case vkRight:
      stepSmall(1);
      return true;
    case vkPrior:
      stepLarge(-1);
      return true;
    case vkNext:
      stepLarge(1);
      return true;
    case vkHome:
      setValue(min_);
      return true;
    case vkEnd:
      setValue(max_);
      return true;
    default:
      return false;
  }
}

}  // namespace forms
