#include "platform/desktop/key_description.h"

#include <cstdio>
#include <string_view>

namespace desktop {

namespace {

struct VkName {
  std::uint16_t vk;
  std::u16string_view name;
};

constexpr VkName kNames[] = {
    {0x08, u"BS"},       {0x09, u"TAB"},        {0x0D, u"ENTER"}, {0x13, u"BREAK"},
    {0x14, u"CAPSLOCK"}, {0x1B, u"ESC"},        {0x21, u"PGUP"},  {0x22, u"PGDN"},
    {0x23, u"END"},      {0x24, u"HOME"},       {0x25, u"LEFT"},  {0x26, u"UP"},
    {0x27, u"RIGHT"},    {0x28, u"DOWN"},       {0x2D, u"INS"},   {0x2E, u"DEL"},
    {0x90, u"NUMLOCK"},  {0x91, u"SCROLLLOCK"},
};

std::u16string namedKey(std::uint16_t vk) {
  if (vk >= 0x70 && vk <= 0x7F) {
    std::u16string name = u"{F";
    int n = vk - 0x70 + 1;
    if (n >= 10) name += static_cast<char16_t>(u'0' + n / 10);
    name += static_cast<char16_t>(u'0' + n % 10);
    return name + u"}";
  }
  for (const VkName& entry : kNames) {
    if (entry.vk == vk) return u"{" + std::u16string(entry.name) + u"}";
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "{VK 0x%02X}", static_cast<unsigned>(vk));
  return std::u16string(buffer, buffer + std::string_view(buffer).size());
}

}  // namespace

std::u16string describeKeys(const std::vector<KeyEvent>& keys) {
  std::u16string text;
  for (const KeyEvent& key : keys) {
    if (key.isPause()) continue;
    std::u16string one;
    if (key.modifiers & kCtrl) one += u'^';
    if (key.modifiers & kAlt) one += u'%';
    if (key.character != 0) {
      one += key.character;
    } else {
      if (key.modifiers & kShift) one += u'+';
      one += namedKey(key.virtualKey);
    }
    for (std::uint32_t i = 0; i < key.repeat; ++i) text += one;
  }
  return text;
}

}  // namespace desktop
