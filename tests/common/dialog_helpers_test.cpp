#include "common/dialog_helpers.h"

#include <gtest/gtest.h>

#include "base/number.h"
#include "common/help_markup.h"
#include "platform/system/keyboard_layout.h"
#include "test_dialog.h"

namespace common::testing {
namespace {

using DialogHelpersTest = DialogTest;

TEST(IsDigitOrControlKey, LetsThroughDigitsAndEditingKeysOnly) {
  sys::FakeKeyboardLayout layout;
  struct Case {
    std::int32_t key;
    bool allowBackspace;
    bool through;
  };
  const Case cases[] = {
      {'0', false, true},  {'9', false, true},  {96, false, true},   // keypad 0 types '0'
      {'A', false, false}, {189, false, false}, {32, false, false},  // letter, '-', space
      {13, false, true},   {27, false, true},   {9, false, true},    // Enter, Esc, Tab
      {8, false, false},   {8, true, true},                          // Backspace when allowed
      {37, false, true},   {112, false, true},                       // Left, F1 type nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isdigitorcontrolkey(layout, c.key, c.allowBackspace), c.through)
        << c.key << " backspace allowed " << c.allowBackspace;
  }
}

TEST(HelpTokens, AreKeyNamesAndAPlainPlus) {
  EXPECT_EQ(helpctrl(), helpkey(u"Ctrl"));
  EXPECT_EQ(helpalt(), helpkey(u"Alt"));
  EXPECT_EQ(helpshift(), helpkey(u"Shift"));
  EXPECT_EQ(helpplus(), helpplain(u" + "));
}

TEST_F(DialogHelpersTest, FitListColumnsMeasuresWithItsOwnFont) {
  forms::ListBox& list = *dialog->ListBox2;
  forms::Font big = list.font();
  big.size = 20;
  list.setFont(big);
  list.setList({u"ab", u"A much longer item"});
  forms::ListControl& current = fitlistcolumns(host, list);
  EXPECT_EQ(&current, &list);
  // Measured at the measuring box's 8.25 points, not the list's 20.
  const double fitted = base::val(list.columnWidths());
  EXPECT_GT(fitted, host.measureText(forms::Font{u"Arial", 8.25f}, u"A much longer item").width);
  EXPECT_LT(fitted, host.measureText(big, u"A much longer item").width);
}

TEST_F(DialogHelpersTest, TrySetFocusIgnoresAControlThatCannotTakeIt) {
  dialog->ListBox2->setEnabled(false);
  trysetfocus(*dialog->ListBox2);
  EXPECT_NE(dialog->activeControl(), dialog->ListBox2);
  trysetfocus(*dialog->ListBox1);
  EXPECT_EQ(dialog->activeControl(), dialog->ListBox1);
}

}  // namespace
}  // namespace common::testing
