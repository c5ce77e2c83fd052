// Label: a caption that can size itself to its text.
#pragma once

#include "platform/forms/control.h"

namespace forms {

class Label : public Control {
 public:
  std::u16string_view kind() const override { return u"Label"; }
  bool canFocus() const override { return false; }

  const std::u16string& caption() const { return caption_; }
  void setCaption(std::u16string v);
  // With AutoSize the label takes the size of its caption: on one line without WordWrap,
  // wrapped at its current width with it.
  bool autoSize() const { return autoSize_; }
  void setAutoSize(bool v);
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool v);
  TextAlign textAlign() const { return align_; }
  void setTextAlign(TextAlign v);
  SpecialEffect specialEffect() const { return effect_; }
  void setSpecialEffect(SpecialEffect v);
  // Alt+letter moves the focus to the next control in tab order.
  char16_t accelerator() const { return accelerator_; }
  void setAccelerator(char16_t v);

 protected:
  void afterResize() override;
  char16_t acceleratorKey() const override { return accelerator_; }
  void accelerate() override;

 private:
  void fit();
  std::u16string caption_;
  bool autoSize_ = false;
  bool wordWrap_ = true;
  TextAlign align_ = TextAlign::left;
  SpecialEffect effect_ = SpecialEffect::flat;
  char16_t accelerator_ = 0;
  bool fitting_ = false;
};

}  // namespace forms
