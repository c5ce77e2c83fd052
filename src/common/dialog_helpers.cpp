#include "common/dialog_helpers.h"

#include "common/help_markup.h"
#include "common/keyboard_checks.h"
#include "common/list_helpers.h"
#include "platform/forms/control.h"
#include "platform/system/keyboard_layout.h"

namespace common {

void place(forms::Control& control, float left, float top, float width, float height) {
  control.setGeometry(left, top, width, height);
}

void trysetfocus(forms::Control& control) { control.setFocus(); }

bool isdigitorcontrolkey(const sys::KeyboardLayout& layout, std::int32_t keyCode,
                         bool allowBackspace) {
  if (keyCode == 13) {
    // Enter counts by what it types, so a layout that gives it no CR does not pass it.
    const auto typed = layout.toAscii(13);
    return typed && (*typed & 0xFF) == 13;
  }
  return isnumberfieldkey(layout, keyCode, allowBackspace);
}

std::u16string helpctrl() { return helpkey(u"Ctrl"); }
std::u16string helpalt() { return helpkey(u"Alt"); }
std::u16string helpshift() { return helpkey(u"Shift"); }
std::u16string helpplus() { return helpplain(u" + "); }

forms::ListControl& fitlistcolumns(forms::Host& host, forms::ListControl& list) {
  sizelistcolumns(host, list, /*useListFont=*/false);
  return list;
}

}  // namespace common
