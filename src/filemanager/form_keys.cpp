#include "filemanager/form_keys.h"

#include "platform/forms/constants.h"
#include "platform/forms/form.h"
#include "platform/forms/rich_text_box.h"

namespace filemanager {

namespace {

constexpr std::int16_t kMinusKey = 189;
constexpr std::int16_t kNumPadMinusKey = 109;

}  // namespace

void routeformkey(forms::Form& dialog, common::DialogKeys& keys, common::HelpState& help,
                  std::u16string_view formCode, std::int16_t& keyCode, std::int16_t shift,
                  std::u16string_view topic, common::ControlKind kind, forms::Control& control) {
  const bool minus = keyCode == kMinusKey || keyCode == kNumPadMinusKey;
  if (help.shown && minus && shift == forms::kAltMask) {
    common::closehelppanel(dialog, help.savedWidth, help.shown, help.topic);
  }
  std::int16_t routedShift = shift;
  keys.dialogkeydown(dialog, help, formCode, keyCode, routedShift, topic, kind, control);
}

void closehelponrightclick(forms::Form& dialog, forms::RichTextBox& panel,
                           common::HelpState& help) {
  panel.onMouseUp = [&dialog, &help](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton && help.shown) {
      common::closehelppanel(dialog, help.savedWidth, help.shown, help.topic);
    }
  };
}

}  // namespace filemanager
