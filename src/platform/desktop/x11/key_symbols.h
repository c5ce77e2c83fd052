// What an X server calls the keys tapster presses: keysyms for Windows virtual keys and for
// characters. Pure tables, so that they are tested without a display.
#pragma once

#include <cstdint>

namespace desktop::x11 {

using KeySym = std::uint32_t;
inline constexpr KeySym kNoSymbol = 0;

// The keysym of a named key (Enter, F5, the arrows, letters and digits as keys); kNoSymbol
// for a virtual key X has no key for.
KeySym keySymForVirtualKey(std::uint16_t virtualKey);

// The keysym that types a character (a code point, surrogate pairs already joined): control
// characters as the keys that type them (Tab, Enter, Backspace), Latin-1 as itself, anything
// else as a Unicode keysym; kNoSymbol for other control characters and a lone surrogate.
KeySym keySymForCharacter(char32_t character);

}  // namespace desktop::x11
