#include "platform/forms/image.h"

namespace forms {

void Image::setPicture(std::u16string v) { assign(picture_, std::move(v), Property::style); }

void Image::setPictureSizeMode(PictureSizeMode v) { assign(sizeMode_, v, Property::style); }

void ProgressBar::setMin(float v) { assign(min_, v, Property::style); }

void ProgressBar::setMax(float v) { assign(max_, v, Property::style); }

bool ProgressBar::setValue(float v) {
  if (v < min_ || v > max_) return false;
  if (v == value_) return true;
  value_ = v;
  notify(Property::value);
  return true;
}

}  // namespace forms
