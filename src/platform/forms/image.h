// Image and ProgressBar: controls that only show something.
#pragma once

#include "platform/forms/control.h"

namespace forms {

class Image : public Control {
 public:
  std::u16string_view kind() const override { return u"Image"; }
  bool canFocus() const override { return false; }

  // A picture by name (a resource or file the host knows how to show).
  const std::u16string& picture() const { return picture_; }
  void setPicture(std::u16string v);
  PictureSizeMode pictureSizeMode() const { return sizeMode_; }
  void setPictureSizeMode(PictureSizeMode v);

 private:
  std::u16string picture_;
  PictureSizeMode sizeMode_ = PictureSizeMode::clip;
};

class ProgressBar : public Control {
 public:
  std::u16string_view kind() const override { return u"ProgressBar"; }
  bool canFocus() const override { return false; }

  float min() const { return min_; }
  void setMin(float v);
  float max() const { return max_; }
  void setMax(float v);
  float value() const { return value_; }
  // Must lie within Min..Max: returns false (Forms' "invalid property value") otherwise.
  bool setValue(float v);

 private:
  float min_ = 0, max_ = 100, value_ = 0;
};

}  // namespace forms
