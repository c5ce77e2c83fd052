#include "common/number_box.h"

#include "common/text_helpers.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/text_box.h"

namespace common {

namespace {

template <class Box>
void limitBox(Box& box, std::optional<std::int64_t> maximum) {
  const std::u16string old = box.text();
  const std::int64_t caret = box.selStart();  // one line: the offset from the end is SelStart
  auto changed = limitnumbertext(old, caret, maximum);
  if (!changed) return;
  box.setText(changed->text);
  if (changed->selStart) box.setSelStart(*changed->selStart);
}

}  // namespace

void limitnumberbox(forms::TextBox& box, std::optional<std::int64_t> maximum) {
  limitBox(box, maximum);
}

void limitnumberbox(forms::ComboBox& box, std::optional<std::int64_t> maximum) {
  limitBox(box, maximum);
}

void refocuscontrol(forms::Control& control) {
  if (!control.enabled()) return;
  control.setEnabled(false);
  control.setEnabled(true);
  control.setFocus();
}

}  // namespace common
