#include "common/keyboard_checks.h"

#include <gtest/gtest.h>

#include "platform/system/keyboard_layout.h"

namespace common {
namespace {

TEST(KeyboardChecks, TypeableKeysAndNumberFieldKeys) {
  sys::FakeKeyboardLayout layout;
  struct Case {
    std::int32_t key;
    bool typeable;
    bool numberField;           // Backspace not allowed
    bool numberFieldBackspace;  // Backspace allowed
  };
  const Case cases[] = {
      {'5', true, true, true},   {'A', true, false, false},
      {'a', false, true, true},   // code 97 is the key Numpad 1, which types no digit here
      {8, true, false, true},     // Backspace
      {13, true, true, true},     // Enter
      {27, true, true, true},     // Esc
      {9, true, true, true},      // Tab
      {0x25, false, true, true},  // Left arrow types nothing
      {300, false, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(istypeablekey(layout, c.key), c.typeable) << c.key;
    EXPECT_EQ(isnumberfieldkey(layout, c.key, false), c.numberField) << c.key;
    EXPECT_EQ(isnumberfieldkey(layout, c.key, true), c.numberFieldBackspace) << c.key;
  }
}

}  // namespace
}  // namespace common
