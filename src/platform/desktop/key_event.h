// One item of a key sequence as the desktop receives it: a key press (with the modifiers held
// around it and a repeat count) or a pause.
#pragma once

#include <cstdint>

namespace desktop {

// Modifier bits, the same values as the shift mask of key events: 1 Shift, 2 Ctrl, 4 Alt.
enum KeyModifier : std::uint8_t { kShift = 1, kCtrl = 2, kAlt = 4 };

struct KeyEvent {
  // Windows virtual-key value (0x0D Enter, 0x70 F1, 0x41 'A'); 0 for a pause, and for a typed
  // character the US layout cannot produce (character then says what to type).
  std::uint16_t virtualKey = 0;
  // KeyModifier bits held down while the key is pressed.
  std::uint8_t modifiers = 0;
  // The character to type when the key stands for a character ('a', 'A', '{', ' '); 0 for a
  // named key (Enter, F1, arrows). When set, it decides what is typed: virtualKey is the
  // layout's unshifted key for it, and any Shift the character needs is not in modifiers.
  char16_t character = 0;
  // How many times the key is pressed.
  std::uint32_t repeat = 1;
  // For a pause: its length in milliseconds (may be 0).
  std::uint32_t delayMs = 0;

  // A pause presses nothing: it has neither a key nor a character.
  bool isPause() const { return virtualKey == 0 && character == 0; }
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

}  // namespace desktop
