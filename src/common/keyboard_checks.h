// Whether a key types a character: for shortcut letters and number fields.
#pragma once

#include <cstdint>

namespace sys {
class KeyboardLayout;
}

namespace common {

// True when the key code, taken as a character, is what its own key types without modifiers
// (the letters' capitals, the digits, the unshifted symbols). False for codes above 255.
bool istypeablekey(const sys::KeyboardLayout& layout, std::int32_t keyCode);

// True when a number field lets the key through: Enter, Esc, keys that type no character, Tab,
// the digits, and Backspace when allowed. With `enterByCharacter` Enter is the key that types
// a carriage return rather than key code 13.
bool isnumberfieldkey(const sys::KeyboardLayout& layout, std::int32_t keyCode, bool allowBackspace,
                      bool enterByCharacter = false);

}  // namespace common
