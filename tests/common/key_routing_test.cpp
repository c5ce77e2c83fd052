#include "common/key_routing.h"

#include <gtest/gtest.h>

#include "test_dialog.h"

namespace common::testing {
namespace {

class KeyRoutingTest : public DialogTest {
 protected:
  KeyRoutingTest() {
    dialog->ComboBox1->setList(items(4));
    dialog->ListBox2->setList(items(5));
    dialog->ListBox1->setList(items(30));
  }
};

TEST_F(KeyRoutingTest, EscClosesTheDropDownThenTheHelpThenTheDialog) {
  ASSERT_NO_FATAL_FAILURE(session([this](forms::User& u) {
    dialog->helpdibuka(u"combo1", 0);
    u.focus(u"ComboBox1");
    dialog->ComboBox1->dropDown();
    ASSERT_TRUE(keys.dropDownShown);

    u.press(forms::vkEscape);  // the drop-down list closes itself
    EXPECT_FALSE(dialog->ComboBox1->droppedDown());
    EXPECT_FALSE(keys.dropDownShown);
    EXPECT_TRUE(dialog->help.shown);
    EXPECT_TRUE(dialog->visible());

    u.press(forms::vkEscape);  // the help panel
    EXPECT_FALSE(dialog->help.shown);
    EXPECT_TRUE(dialog->visible());
    EXPECT_TRUE(escape.closed.empty());

    u.press(forms::vkEscape, forms::kShiftMask);  // Shift+Esc closes nothing
    EXPECT_TRUE(dialog->visible());

    u.press(forms::vkEscape);  // the dialog
    EXPECT_FALSE(dialog->visible());
  }));
  EXPECT_EQ(escape.closed, (std::vector<std::u16string>{u"form90"}));
}

// The panel takes the focus when it shows; closing it must leave the focus on a control, so
// that the next Esc still reaches the dialog without the mouse.
TEST_F(KeyRoutingTest, EscAfterClosingTheFocusedHelpEndsTheDialog) {
  ASSERT_NO_FATAL_FAILURE(session([this](forms::User& u) {
    u.focus(u"ListBox2");
    dialog->helpdibuka(u"list2", 0);
    ASSERT_TRUE(dialog->HelpTeks->hasFocus());
    u.press(forms::vkEscape);
    EXPECT_FALSE(dialog->help.shown);
    EXPECT_EQ(dialog->activeControl(), dialog->ListBox2);  // back where it was

    // Where it was can no longer take it: the first control that can.
    dialog->helpdibuka(u"list2", 0);
    dialog->ListBox2->setEnabled(false);
    u.press(forms::vkEscape);
    EXPECT_FALSE(dialog->help.shown);
    ASSERT_NE(dialog->activeControl(), nullptr);
    EXPECT_NE(dialog->activeControl(), dialog->HelpTeks);
    u.press(forms::vkEscape);
    EXPECT_FALSE(dialog->visible());
  }));
  EXPECT_EQ(escape.closed, (std::vector<std::u16string>{u"form90"}));
}

TEST_F(KeyRoutingTest, ContextMenuKeyAsksForTheFocusedControlsHelp) {
  std::int16_t key = forms::vkApps;
  std::int16_t shift = 0;
  keys.dialogkeydown(*dialog, dialog->help, u"form90", key, shift, u"button1", ControlKind::button,
                     *dialog->CommandButton1);
  EXPECT_EQ(key, forms::vkApps);  // not swallowed
  EXPECT_EQ(dialog->asked, (std::vector<std::u16string>{u"button1/3"}));

  keys.dialogkeydown(*dialog, dialog->help, u"form90", key, shift, u"", ControlKind::button,
                     *dialog->HelpTeks);
  EXPECT_EQ(dialog->asked.size(), 1u);  // on the panel it is an ordinary key
}

TEST_F(KeyRoutingTest, SingleListKeysWrapAtTheEnds) {
  struct Case {
    const char* name;
    int rows;
    std::int32_t index;
    std::int16_t key, shift, expected;
  };
  const Case cases[] = {
      {"Down on the last row", 5, 4, forms::vkDown, 0, forms::vkHome},
      {"Page Down on the last row", 5, 4, forms::vkNext, 0, forms::vkHome},
      {"Shift+Down on the last row", 5, 4, forms::vkDown, 1, forms::vkHome},
      {"Up on the first row", 5, 0, forms::vkUp, 0, forms::vkEnd},
      {"Ctrl+Page Up on the first row", 5, 0, forms::vkPrior, 2, forms::vkEnd},
      {"Down inside the list", 5, 2, forms::vkDown, 0, forms::vkDown},
      {"Ctrl+Shift is not wrapped", 5, 4, forms::vkDown, 3, forms::vkDown},
      {"one row is never wrapped", 1, 0, forms::vkDown, 0, forms::vkDown},
  };
  for (const auto& c : cases) {
    dialog->ListBox2->setList(items(c.rows));
    dialog->ListBox2->setListIndex(c.index);
    std::int16_t key = c.key;
    std::int16_t shift = c.shift;
    keys.dialogkeydown(*dialog, dialog->help, u"form90", key, shift, u"list2", ControlKind::single,
                       *dialog->ListBox2);
    EXPECT_EQ(key, c.expected) << c.name;
  }
}

TEST_F(KeyRoutingTest, DownOnTheLastComboItemChoosesTheFirstAndDropsDown) {
  session([this](forms::User& u) {
    dialog->ComboBox1->setListIndex(3);
    u.pressIn(u"ComboBox1", forms::vkDown);
    EXPECT_EQ(dialog->ComboBox1->listIndex(), 0);
    EXPECT_TRUE(dialog->ComboBox1->droppedDown());
    EXPECT_TRUE(keys.dropDownShown);
    u.press(forms::vkEscape);
    EXPECT_FALSE(keys.dropDownShown);

    dialog->ComboBox1->setListIndex(1);
    u.pressIn(u"ComboBox1", forms::vkDown);  // opens the list and lets the box move
    EXPECT_EQ(dialog->ComboBox1->listIndex(), 2);
    EXPECT_TRUE(dialog->ComboBox1->droppedDown());

    u.press(forms::vkEscape);
    dialog->ComboBox1->setListIndex(0);
    u.pressIn(u"ComboBox1", forms::vkUp);
    EXPECT_EQ(dialog->ComboBox1->listIndex(), 3);
  });
}

TEST_F(KeyRoutingTest, ShiftArrowsInAMultiListMoveTheCaretLikeCtrl) {
  session([this](forms::User& u) {
    u.clickRow(u"ListBox1", 3);
    u.pressIn(u"ListBox1", forms::vkDown, forms::kShiftMask);
    EXPECT_EQ(dialog->ListBox1->listIndex(), 4);
    // The range is made at the key-up from the Shift the key-down stored.
    EXPECT_EQ(dialog->ListBox1->selectedRows(), (std::vector<std::int32_t>{3, 4}));
  });
}

}  // namespace
}  // namespace common::testing
