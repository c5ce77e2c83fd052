// The keyboard layout the suite's key handling assumes: the US layout, answering as the
// Win32 calls ToAscii, VkKeyScan, MapVirtualKey (type 2) and GetKeyState do.
#pragma once

#include <cstdint>
#include <optional>
#include <set>

namespace sys {

namespace vk {
inline constexpr std::uint32_t back = 0x08;
inline constexpr std::uint32_t tab = 0x09;
inline constexpr std::uint32_t enter = 0x0D;
inline constexpr std::uint32_t shift = 0x10;
inline constexpr std::uint32_t control = 0x11;
inline constexpr std::uint32_t menu = 0x12;     // Alt
inline constexpr std::uint32_t capital = 0x14;  // Caps Lock
inline constexpr std::uint32_t escape = 0x1B;
inline constexpr std::uint32_t space = 0x20;
inline constexpr std::uint32_t numpad0 = 0x60;
inline constexpr std::uint32_t numLock = 0x90;
inline constexpr std::uint32_t scrollLock = 0x91;
}  // namespace vk

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool capsLock = false;  // toggled on
};

class KeyboardLayout {
 public:
  virtual ~KeyboardLayout() = default;

  // ToAscii: the character a virtual key types with these modifiers, nothing when none.
  std::optional<char16_t> toAscii(std::uint32_t virtualKey, KeyModifiers modifiers = {}) const;
  // VkKeyScan: the key that types c in its low byte and the modifiers it needs in the high
  // byte (1 Shift, 2 Ctrl); -1 when no key types it.
  std::int16_t vkKeyScan(char16_t c) const;
  // MapVirtualKey: type 2 gives the key's unshifted character (capitals for letters), 0 when
  // it has none. A code above 0xFF (a VkKeyScan answer with modifiers) is no key: 0. Other
  // map types are not kept: 0.
  std::uint32_t mapVirtualKey(std::uint32_t code, std::uint32_t mapType) const;
  // GetKeyState: bit 0x8000 when the key is down, bit 1 when a toggle key is on.
  std::int16_t keyState(std::uint32_t virtualKey);
  bool isToggled(std::uint32_t virtualKey) { return (keyState(virtualKey) & 1) != 0; }

 protected:
  virtual bool toggled(std::uint32_t virtualKey) = 0;  // Caps Lock, Num Lock, Scroll Lock
  virtual bool down(std::uint32_t virtualKey) = 0;
};

// The toggles of this machine's keyboard, read from the keyboard lights the kernel shows
// (off when there are none); which keys are down is not known outside a window: none.
class RealKeyboardLayout : public KeyboardLayout {
 protected:
  bool toggled(std::uint32_t virtualKey) override;
  bool down(std::uint32_t) override { return false; }
};

class FakeKeyboardLayout : public KeyboardLayout {
 public:
  std::set<std::uint32_t> toggledKeys;
  std::set<std::uint32_t> downKeys;

 protected:
  bool toggled(std::uint32_t virtualKey) override { return toggledKeys.count(virtualKey) != 0; }
  bool down(std::uint32_t virtualKey) override { return downKeys.count(virtualKey) != 0; }
};

}  // namespace sys
