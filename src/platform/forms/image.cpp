#include "platform/forms/image.h"

namespace forms {

void Image::setPicture(std::u16string v) {
  if (v == picture_) return;
  picture_ = std::move(v);
  notify(Property::style);
}

void Image::setPictureSizeMode(PictureSizeMode v) {
  if (v == sizeMode_) return;
  sizeMode_ = v;
  notify(Property::style);
}

void ProgressBar::setMin(float v) {
  if (v == min_) return;
  min_ = v;
  notify(Property::style);
}

void ProgressBar::setMax(float v) {
  if (v == max_) return;
  max_ = v;
  notify(Property::style);
}

bool ProgressBar::setValue(float v) {
  if (v < min_ || v > max_) return false;
  if (v == value_) return true;
  value_ = v;
  notify(Property::value);
  return true;
}

}  // namespace forms
