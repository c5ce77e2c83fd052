#include "common/list_helpers.h"

#include <gtest/gtest.h>

#include "base/number.h"
#include "common/number_box.h"
#include "test_dialog.h"

namespace common::testing {
namespace {

using ListHelpersTest = DialogTest;

TEST_F(ListHelpersTest, AddNumberRangeTreatsStepZeroAsOne) {
  forms::ListBox& list = *dialog->ListBox2;
  list.setList(items(2));
  std::int32_t step = 0;
  addnumberrange(list, 3, 6, true, step);
  EXPECT_EQ(step, 1);
  EXPECT_EQ(list.items(), (std::vector<std::u16string>{u"3", u"4", u"5", u"6"}));
  step = 5;
  addnumberrange(list, 10, 20, false, step);
  EXPECT_EQ(list.listCount(), 7);
  EXPECT_EQ(list.list(6), u"20");
}

TEST_F(ListHelpersTest, SizeListColumnsFitsTheWidestLongItem) {
  forms::ListBox& list = *dialog->ListBox2;
  list.setList({u"abc", u"A much longer item", u"short one"});
  sizelistcolumns(host, list);
  const double fitted = base::val(list.columnWidths());
  EXPECT_GT(fitted, host.measureText(list.font(), u"A much longer item").width);

  // Items of three characters or less are not measured: only a column wider than the list
  // is brought back to the list's width less 12.
  list.setList({u"ab", u"abc"});
  list.setColumnWidths(u"50 pt");
  sizelistcolumns(host, list);
  EXPECT_EQ(base::val(list.columnWidths()), 50);
  list.setColumnWidths(u"500 pt");
  sizelistcolumns(host, list);
  EXPECT_FLOAT_EQ(static_cast<float>(base::val(list.columnWidths())), list.width() - 12);
  EXPECT_EQ(host.loadedForm(u"UserForm19"), nullptr);
}

TEST_F(ListHelpersTest, SettleHeightSnapsIntoBoundsOrGivesUp) {
  forms::ListBox& list = *dialog->ListBox2;
  list.setList(items(20));
  settleheight(list, 97.65f, 100, 101);  // 97.65 snaps to 9 rows, below the bounds
  EXPECT_GE(list.height(), 100);
  EXPECT_LE(list.height(), 101);

  int attempts = 0;
  settleheight(list, 50, 50.2f, 50.3f, [&] { ++attempts; });  // no whole row fits there
  EXPECT_EQ(attempts, 50);
  EXPECT_LE(list.height(), 50.3f);

  // Given up between two whole-row heights, the list keeps below the upper bound rather than
  // growing over what lies under it.
  const float row = list.rowHeight();
  const float four = 4 * row + forms::ListBox::kBorder;
  settleheight(list, four + row / 2, four + row / 4, four + row * 3 / 4);
  EXPECT_FLOAT_EQ(list.height(), four);
}

TEST_F(ListHelpersTest, JumpToKeyListHandsOverTheFocus) {
  session([this](forms::User& u) {
    forms::ComboBox& finder = *dialog->ComboBox1;
    forms::ListBox& keyList = *dialog->ListBox1;
    finder.setList(items(5));
    keyList.setList(items(5));
    finder.setListIndex(3);
    u.focus(u"ComboBox1");
    std::int16_t key = forms::vkDown;
    jumptokeylist(key, finder, keyList, *dialog->ListBox2, *dialog->CommandButton1);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(keyList.listIndex(), 3);
    EXPECT_TRUE(keyList.hasFocus());

    keyList.clear();
    key = forms::vkUp;
    jumptokeylist(key, finder, keyList, *dialog->ListBox2, *dialog->CommandButton1);
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(dialog->CommandButton1->hasFocus());  // the first fallback is empty
  });
}

TEST_F(ListHelpersTest, NumberBoxKeepsDigitsAndTheCaret) {
  auto& box = dialog->add<forms::TextBox>(u"TextBox1");
  box.setText(u"12a34");
  box.setSelStart(3);
  limitnumberbox(box);
  EXPECT_EQ(box.text(), u"1234");
  EXPECT_EQ(box.selStart(), 2);
  box.setText(u"777");
  limitnumberbox(box, 500);
  EXPECT_EQ(box.text(), u"500");
}

}  // namespace
}  // namespace common::testing
