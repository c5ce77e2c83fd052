#include "platform/desktop/x11/key_symbols.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace desktop::x11 {
namespace {

TEST(KeySymbols, VirtualKeys) {
  struct Case {
    std::uint16_t vk;
    KeySym sym;
  } cases[] = {
      {0x0D, XK_Return},    {0x08, XK_BackSpace},  {0x09, XK_Tab},           {0x1B, XK_Escape},
      {0x21, XK_Prior},     {0x22, XK_Next},       {0x25, XK_Left},          {0x28, XK_Down},
      {0x2E, XK_Delete},    {0x14, XK_Caps_Lock},  {0x90, XK_Num_Lock},      {0x91, XK_Scroll_Lock},
      {0x70, XK_F1},        {0x7F, XK_F16},        {0x87, XK_F24},           {'A', XK_a},
      {'Z', XK_z},          {'0', XK_0},           {0x60, XK_KP_0},          {0x6B, XK_KP_Add},
      {0xBA, XK_semicolon}, {0xDE, XK_apostrophe}, {0xAD, XF86XK_AudioMute}, {0x07, kNoSymbol},
      {0xFF, kNoSymbol},
  };
  for (const Case& c : cases) EXPECT_EQ(keySymForVirtualKey(c.vk), c.sym) << std::hex << c.vk;
}

TEST(KeySymbols, Characters) {
  struct Case {
    char32_t c;
    KeySym sym;
  } cases[] = {
      {U'a', XK_a},
      {U'A', XK_A},
      {U'{', XK_braceleft},
      {U' ', XK_space},
      {U'\t', XK_Tab},
      {U'\r', XK_Return},
      {U'\n', XK_Return},
      {U'\b', XK_BackSpace},
      {U'\u00E9', XK_eacute},
      {U'\u20AC', 0x010020AC},      // the euro sign as a Unicode keysym
      {U'\U0001F600', 0x0101F600},  // beyond the first plane
      {U'\x01', kNoSymbol},
      {U'\x85', kNoSymbol},
      {char32_t{0xD83D}, kNoSymbol},  // half a surrogate pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keySymForCharacter(c.c), c.sym) << std::hex << static_cast<std::uint32_t>(c.c);
  }
}

}  // namespace
}  // namespace desktop::x11
