#include "platform/system/keyboard_layout.h"

#include <gtest/gtest.h>

namespace sys {
namespace {

// One row per key: what it types alone, with Shift, with Caps Lock, and with both, and the
// unshifted character MapVirtualKey gives (0: none).
struct KeyCase {
  std::uint32_t key;
  char16_t plain, shifted, caps, capsShifted;
  std::uint32_t mapped;
};

constexpr char16_t kNone = 0;

const KeyCase kKeys[] = {
    {'A', u'a', u'A', u'A', u'a', 'A'},
    {'Z', u'z', u'Z', u'Z', u'z', 'Z'},
    {'0', u'0', u')', u'0', u')', '0'},
    {'1', u'1', u'!', u'1', u'!', '1'},
    {'2', u'2', u'@', u'2', u'@', '2'},
    {'5', u'5', u'%', u'5', u'%', '5'},
    {'9', u'9', u'(', u'9', u'(', '9'},
    {0xBA, u';', u':', u';', u':', ';'},
    {0xBB, u'=', u'+', u'=', u'+', '='},
    {0xBC, u',', u'<', u',', u'<', ','},
    {0xBD, u'-', u'_', u'-', u'_', '-'},
    {0xBE, u'.', u'>', u'.', u'>', '.'},
    {0xBF, u'/', u'?', u'/', u'?', '/'},
    {0xC0, u'`', u'~', u'`', u'~', '`'},
    {0xDB, u'[', u'{', u'[', u'{', '['},
    {0xDC, u'\\', u'|', u'\\', u'|', '\\'},
    {0xDD, u']', u'}', u']', u'}', ']'},
    {0xDE, u'\'', u'"', u'\'', u'"', '\''},
    {vk::space, u' ', u' ', u' ', u' ', ' '},
    {vk::back, 8, 8, 8, 8, 8},
    {vk::tab, 9, 9, 9, 9, 9},
    {vk::enter, 13, 13, 13, 13, 13},
    {vk::escape, 27, 27, 27, 27, 27},
    {vk::numpad0 + 7, u'7', u'7', u'7', u'7', '7'},
    {0x6A, u'*', u'*', u'*', u'*', '*'},
    {vk::shift, kNone, kNone, kNone, kNone, 0},
    {vk::capital, kNone, kNone, kNone, kNone, 0},
    {0x70 /* F1 */, kNone, kNone, kNone, kNone, 0},
    {0x25 /* Left */, kNone, kNone, kNone, kNone, 0},
};

TEST(KeyboardLayoutTest, UsTable) {
  FakeKeyboardLayout kb;
  auto typed = [&](std::uint32_t key, bool shift, bool caps) {
    return kb.toAscii(key, {shift, false, caps}).value_or(kNone);
  };
  for (const auto& k : kKeys) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(typed(k.key, false, false), k.plain);
    EXPECT_EQ(typed(k.key, true, false), k.shifted);
    EXPECT_EQ(typed(k.key, false, true), k.caps);
    EXPECT_EQ(typed(k.key, true, true), k.capsShifted);
    EXPECT_EQ(kb.mapVirtualKey(k.key, 2), k.mapped);
    // Every character a key types leads back to that key, with Shift when it needs it.
    if (k.plain != kNone && !(k.key >= vk::numpad0 && k.key <= 0x6F)) {
      EXPECT_EQ(kb.vkKeyScan(k.plain), static_cast<std::int16_t>(k.key));
      if (k.shifted != k.plain) {
        EXPECT_EQ(kb.vkKeyScan(k.shifted), static_cast<std::int16_t>(0x100 | k.key));
      }
    }
  }
}

TEST(KeyboardLayoutTest, ScanAndMapEdges) {
  FakeKeyboardLayout kb;
  EXPECT_EQ(kb.vkKeyScan(u'\x01'), 0x241);  // Ctrl+A
  EXPECT_EQ(kb.vkKeyScan(u'\u00e9'), -1);   // not on the layout
  EXPECT_EQ(kb.vkKeyScan(u'\u25B2'), -1);
  // A scan answer that needs Shift is no key to MapVirtualKey: capitals do not map back.
  EXPECT_EQ(kb.mapVirtualKey(static_cast<std::uint16_t>(kb.vkKeyScan(u'A')), 2), 0u);
  EXPECT_EQ(kb.mapVirtualKey(static_cast<std::uint16_t>(kb.vkKeyScan(u'5')), 2), u'5');
  EXPECT_EQ(kb.mapVirtualKey('A', 0), 0u);
  EXPECT_EQ(kb.toAscii('B', {false, true, false}), u'\x02');
}

TEST(KeyboardLayoutTest, ToggleStates) {
  FakeKeyboardLayout kb;
  EXPECT_EQ(kb.keyState(vk::capital), 0);
  kb.toggledKeys = {vk::capital, vk::numLock, 'A'};
  EXPECT_TRUE(kb.isToggled(vk::capital));
  EXPECT_TRUE(kb.isToggled(vk::numLock));
  EXPECT_FALSE(kb.isToggled('A'));  // only the lock keys toggle
  kb.downKeys = {vk::shift};
  EXPECT_LT(kb.keyState(vk::shift), 0);

  RealKeyboardLayout real;  // no lights to read here, or the machine's own
  const auto s = real.keyState(vk::capital);
  EXPECT_TRUE(s == 0 || s == 1);
}

}  // namespace
}  // namespace sys
