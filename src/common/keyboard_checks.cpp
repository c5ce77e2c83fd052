#include "common/keyboard_checks.h"

#include "platform/system/keyboard_layout.h"

namespace common {

namespace {

constexpr std::uint32_t kVirtualKeyToChar = 2;

// The unshifted character of the key that types `c` (capitals for letters), 0 when no key
// types it. The shift state VkKeyScan puts in its high byte is not part of the key.
std::uint32_t unshiftedOf(const sys::KeyboardLayout& layout, char16_t c) {
  const std::int16_t scan = layout.vkKeyScan(c);
  if (scan == 0 || scan == -1) return 0;
  return layout.mapVirtualKey(static_cast<std::uint16_t>(scan) & 0xFFu, kVirtualKeyToChar);
}

}  // namespace

bool istypeablekey(const sys::KeyboardLayout& layout, std::int32_t keyCode) {
  if (keyCode < 0 || keyCode > 255) return false;
  return unshiftedOf(layout, static_cast<char16_t>(keyCode)) == static_cast<std::uint32_t>(keyCode);
}

bool isnumberfieldkey(const sys::KeyboardLayout& layout, std::int32_t keyCode, bool allowBackspace,
                      bool enterByCharacter) {
  if ((keyCode == 13 && !enterByCharacter) || keyCode == 27) return true;
  if (keyCode < 0) return true;
  const auto typed = layout.toAscii(static_cast<std::uint32_t>(keyCode));
  if (enterByCharacter && typed && (*typed & 0xFF) == 13) return true;
  std::uint32_t c = typed ? static_cast<std::uint32_t>(*typed & 0xFF) : 0;
  if (c != 0) c = unshiftedOf(layout, static_cast<char16_t>(c));
  return c == 0 || c == 9 || (c >= 48 && c <= 57) || (allowBackspace && c == 8);
}

}  // namespace common
