#include "platform/forms/label.h"

#include "platform/forms/form.h"
#include "platform/forms/host.h"

namespace forms {
namespace {
// Space Forms leaves around an auto-sized caption, in points.
constexpr float kLabelPadding = 3.0f;
}  // namespace

void Label::setCaption(std::u16string v) {
  if (!assign(caption_, std::move(v), Property::caption)) return;
  fit();
}

void Label::setAutoSize(bool v) {
  if (!assign(autoSize_, v, Property::style)) return;
  fit();
}

void Label::setWordWrap(bool v) {
  if (!assign(wordWrap_, v, Property::style)) return;
  fit();
}

void Label::setTextAlign(TextAlign v) { assign(align_, v, Property::style); }

void Label::setSpecialEffect(SpecialEffect v) { assign(effect_, v, Property::style); }

void Label::setAccelerator(char16_t v) { assign(accelerator_, v, Property::caption); }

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
