// ScrollBar: a value between Min and Max moved by small and large steps.
#pragma once

#include "platform/forms/control.h"

namespace forms {

class ScrollBar : public Control {
 public:
  std::u16string_view kind() const override { return u"ScrollBar"; }

  std::int32_t min() const { return min_; }
  void setMin(std::int32_t v);
  std::int32_t max() const { return max_; }
  void setMax(std::int32_t v);
  std::int32_t value() const { return value_; }
  // Clamped between Min and Max (either may be the larger); Change only on a real change.
  void setValue(std::int32_t v);
  std::int32_t smallChange() const { return smallChange_; }
  void setSmallChange(std::int32_t v) { assign(smallChange_, v, Property::style); }
  std::int32_t largeChange() const { return largeChange_; }
  void setLargeChange(std::int32_t v) { assign(largeChange_, v, Property::style); }
  Orientation orientation() const { return orientation_; }
  void setOrientation(Orientation v);
  // Automatic orientation follows the shape.
  bool isHorizontal() const;

  // What the arrows and the track do: by SmallChange or LargeChange, up or down.
  void stepSmall(int direction) { setValue(value_ + direction * smallChange_ * sign()); }
  void stepLarge(int direction) { setValue(value_ + direction * largeChange_ * sign()); }

 protected:
  bool handleKey(std::int16_t& keyCode, std::int16_t shift) override;

 private:
  int sign() const { return max_ >= min_ ? 1 : -1; }
  std::int32_t clamp(std::int32_t v) const;
  std::int32_t min_ = 0, max_ = 32767, value_ = 0;
  std::int32_t smallChange_ = 1, largeChange_ = 1;
  Orientation orientation_ = Orientation::automatic;
};

}  // namespace forms
