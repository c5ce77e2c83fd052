#include "platform/forms/label.h"

#include "platform/forms/form.h"
#include "platform/forms/host.h"

namespace forms {
namespace {
// Space Forms leaves around an auto-sized caption, in points.
constexpr float kLabelPadding = 3.0f;
}  // namespace

void Label::setCaption(std::u16string v) {
  if (v == caption_) return;
  caption_ = std::move(v);
  notify(Property::caption);
  fit();
}

void Label::setAutoSize(bool v) {
  if (v == autoSize_) return;
  autoSize_ = v;
  notify(Property::style);
  fit();
}

void Label::setWordWrap(bool v) {
  if (v == wordWrap_) return;
  wordWrap_ = v;
  notify(Property::style);
  fit();
}

void Label::setTextAlign(TextAlign v) {
  if (v == align_) return;
  align_ = v;
  notify(Property::style);
}

void Label::setAccelerator(char16_t v) {
  if (v == accelerator_) return;
  accelerator_ = v;
  notify(Property::caption);
}

void Label::accelerate() {
  if (Control* next = form().focusableAfter(*this)) next->setFocus();
}

void Label::afterResize() { fit(); }

void Label::fit() {
  if (!autoSize_ || fitting_) return;
  fitting_ = true;
  Host& host = form().host();
  float wrap = wordWrap_ ? width() - kLabelPadding : 0.0f;
  TextExtent e = host.measureText(font(), caption_, wrap > 0 ? wrap : 0.0f);
  float w = wordWrap_ ? width() : e.width + kLabelPadding;
  float h = e.height + kLabelPadding;
  if (w != width() || h != height()) {
    storeGeometry(left(), top(), w, h);
    notify(Property::geometry);
  }
  fitting_ = false;
}

}  // namespace forms
