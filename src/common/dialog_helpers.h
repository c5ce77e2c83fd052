// Small dialog routines that the tools library and the stand-alone programs share.
#pragma once

#include <cstdint>
#include <string>

namespace forms {
class Control;
class Host;
class ListControl;
}  // namespace forms
namespace sys {
class KeyboardLayout;
}

namespace common {

// Sets a control's left, top, width and height in points, in the order a designer lists them.
void place(forms::Control& control, float left, float top, float width, float height);

// SetFocus on a control that may not take it (hidden, disabled, not yet shown).
void trysetfocus(forms::Control& control);

// Whether a number field lets the key through: keys that type no character, digits, Tab,
// Enter (known by the character it types), Esc and, when allowed, Backspace.
bool isdigitorcontrolkey(const sys::KeyboardLayout& layout, std::int32_t keyCode,
                         bool allowBackspace);

// Key names in the help's key style, and " + " in its plain style.
std::u16string helpctrl();
std::u16string helpalt();
std::u16string helpshift();
std::u16string helpplus();

// Fits the list's column to its widest item, measured in the hidden measuring box with the
// box's own font. Returns the list, which the caller keeps as its current list.
forms::ListControl& fitlistcolumns(forms::Host& host, forms::ListControl& list);

}  // namespace common
