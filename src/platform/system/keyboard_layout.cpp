#include "platform/system/keyboard_layout.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

namespace sys {
namespace {

// One row per key that types something: the key, its character alone and with Shift.
struct KeyRow {
  std::uint8_t key;
  char plain;
  char shifted;
};

constexpr std::array<KeyRow, 21> kSymbolKeys = {{
    {0x30, '0', ')'},  {0x31, '1', '!'}, {0x32, '2', '@'}, {0x33, '3', '#'},  {0x34, '4', '$'},
    {0x35, '5', '%'},  {0x36, '6', '^'}, {0x37, '7', '&'}, {0x38, '8', '*'},  {0x39, '9', '('},
    {0xBA, ';', ':'},  {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'},  {0xBE, '.', '>'},
    {0xBF, '/', '?'},  {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'}, {0xDD, ']', '}'},
    {0xDE, '\'', '"'},
}};

// Keys that type the same with or without Shift.
constexpr std::array<KeyRow, 5> kPlainKeys = {{
    {0x08, '\b', '\b'},
    {0x09, '\t', '\t'},
    {0x0D, '\r', '\r'},
    {0x1B, '\x1B', '\x1B'},
    {0x20, ' ', ' '},
}};

// The number pad. VkKeyScan finds the main keys first, so these are never its answer.
constexpr std::array<KeyRow, 5> kPadKeys = {{
    {0x6A, '*', '*'},
    {0x6B, '+', '+'},
    {0x6D, '-', '-'},
    {0x6E, '.', '.'},
    {0x6F, '/', '/'},
}};

bool isLetterKey(std::uint32_t k) { return k >= 'A' && k <= 'Z'; }
bool isNumpadDigit(std::uint32_t k) { return k >= 0x60 && k <= 0x69; }

const KeyRow* findRow(std::uint32_t k) {
  for (const auto& r : kSymbolKeys)
    if (r.key == k) return &r;
  for (const auto& r : kPlainKeys)
    if (r.key == k) return &r;
  for (const auto& r : kPadKeys)
    if (r.key == k) return &r;
  return nullptr;
}

}  // namespace

std::optional<char16_t> KeyboardLayout::toAscii(std::uint32_t key, KeyModifiers m) const {
  if (isLetterKey(key)) {
    if (m.ctrl) return static_cast<char16_t>(key - 'A' + 1);
    const bool upper = m.shift != m.capsLock;
    return static_cast<char16_t>(upper ? key : key - 'A' + 'a');
  }
  if (m.ctrl) {
    // The few Ctrl combinations that type control characters on this layout.
    switch (key) {
      case 0xDB:
        return u'\x1B';
      case 0xDC:
        return u'\x1C';
      case 0xDD:
        return u'\x1D';
      case vk::enter:
        return u'\n';
      case vk::back:
        return u'\x7F';
      default:
        return std::nullopt;
    }
  }
  if (isNumpadDigit(key)) return static_cast<char16_t>(u'0' + (key - 0x60));
  if (const KeyRow* r = findRow(key)) return static_cast<char16_t>(m.shift ? r->shifted : r->plain);
  return std::nullopt;
}

std::int16_t KeyboardLayout::vkKeyScan(char16_t c) const {
  if (c >= u'a' && c <= u'z') return static_cast<std::int16_t>(c - u'a' + 'A');
  if (c >= u'A' && c <= u'Z') return static_cast<std::int16_t>(0x100 | c);
  for (const auto& r : kPlainKeys)
    if (static_cast<unsigned char>(r.plain) == c) return r.key;
  for (const auto& r : kSymbolKeys) {
    if (static_cast<unsigned char>(r.plain) == c) return r.key;
    if (static_cast<unsigned char>(r.shifted) == c) return static_cast<std::int16_t>(0x100 | r.key);
  }
  if (c >= 1 && c <= 26) return static_cast<std::int16_t>(0x200 | (c - 1 + 'A'));  // Ctrl+letter
  return -1;
}

std::uint32_t KeyboardLayout::mapVirtualKey(std::uint32_t code, std::uint32_t mapType) const {
  if (mapType != 2 || code > 0xFF) return 0;
  if (isLetterKey(code)) return code;
  if (auto c = toAscii(code)) return *c;
  return 0;
}

std::int16_t KeyboardLayout::keyState(std::uint32_t key) {
  std::int16_t state = 0;
  if (down(key)) state = static_cast<std::int16_t>(0x8000 | state);
  if ((key == vk::capital || key == vk::numLock || key == vk::scrollLock) && toggled(key))
    state = static_cast<std::int16_t>(state | 1);
  return state;
}

bool RealKeyboardLayout::toggled(std::uint32_t key) {
  const char* suffix = key == vk::capital   ? "::capslock"
                       : key == vk::numLock ? "::numlock"
                                            : "::scrolllock";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/leds", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < std::char_traits<char>::length(suffix) ||
        name.compare(name.size() - std::char_traits<char>::length(suffix), std::string::npos,
                     suffix) != 0)
      continue;
    std::ifstream in(entry.path() / "brightness");
    int level = 0;
    if (in >> level && level > 0) return true;
  }
  return false;
}

}  // namespace sys
