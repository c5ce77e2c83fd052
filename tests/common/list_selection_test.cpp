#include "common/list_selection.h"

#include <gtest/gtest.h>

#include "common/row_index_list.h"
#include "test_dialog.h"

namespace common::testing {
namespace {

// A step of a user's session on the multi-select list.
struct Step {
  enum Kind { click, key } kind;
  std::int32_t rowOrKey;
  std::int16_t shift;
};
Step click(std::int32_t row, std::int16_t shift = 0) { return {Step::click, row, shift}; }
Step key(std::int16_t code, std::int16_t shift = 0) { return {Step::key, code, shift}; }

class ListSelectionTest : public DialogTest {
 protected:
  ListSelectionTest() { dialog->ListBox1->setList(items(30)); }

  void run(const std::vector<Step>& steps) {
    session([&](forms::User& u) {
      for (const auto& s : steps) {
        if (s.kind == Step::click) {
          u.clickRow(u"ListBox1", s.rowOrKey, s.shift);
        } else {
          u.pressIn(u"ListBox1", static_cast<std::int16_t>(s.rowOrKey), s.shift);
        }
      }
    });
  }
};

TEST_F(ListSelectionTest, SequencesKeepTheListAndTheSelectionTextInStep) {
  constexpr std::int16_t kShift = forms::kShiftMask;
  constexpr std::int16_t kCtrl = forms::kCtrlMask;
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::int32_t> selection;  // in the text's order
    std::int32_t anchor;
  };
  const Case cases[] = {
      {"a plain click selects only that row", {click(2), click(5)}, {5}, 5},
      {"Shift+click selects from the anchor", {click(2), click(5, kShift)}, {2, 3, 4, 5}, 2},
      {"Ctrl+click on the only selected row keeps it", {click(4), click(4, kCtrl)}, {4}, 4},
      {"Ctrl+click between selected rows goes after the nearest smaller",
       {click(2), click(9, kCtrl), click(5, kCtrl)},
       {2, 5, 9},
       5},
      {"Ctrl+click unselects one of several", {click(2), click(9, kCtrl), click(2, kCtrl)}, {9}, 2},
      {"Ctrl+Shift+Down grows, Ctrl+Shift+Up shrinks, earlier Ctrl rows stay",
       {click(0), click(3, kCtrl), key(forms::vkDown, kCtrl | kShift),
        key(forms::vkDown, kCtrl | kShift), key(forms::vkUp, kCtrl | kShift)},
       {0, 3, 4},
       3},
      {"plain Space toggles the caret row like Ctrl+Space",
       {click(1), key(forms::vkDown, kCtrl), key(forms::vkDown, kCtrl), key(forms::vkSpace)},
       {1, 3},
       3},
      {"Shift+Down extends from the anchor",
       {click(6), key(forms::vkDown, kShift), key(forms::vkDown, kShift)},
       {6, 7, 8},
       6},
      {"a plain arrow selects the caret row only",
       {click(6), click(8, kShift), key(forms::vkDown)},
       {9},
       9},
  };
  for (const auto& c : cases) {
    dialog->ListBox1->setMultiSelect(forms::MultiSelect::extended);  // clears
    dialog->list1 = {};
    run(c.steps);
    EXPECT_EQ(rowListRows(dialog->list1.selection), c.selection) << c.name;
    auto sorted = c.selection;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(dialog->ListBox1->selectedRows(), sorted) << c.name;
    EXPECT_EQ(dialog->list1Count, static_cast<std::int32_t>(c.selection.size())) << c.name;
    EXPECT_EQ(dialog->list1.anchor, c.anchor) << c.name;
  }
}

TEST_F(ListSelectionTest, CaretKeysWrapAroundWithCtrl) {
  struct Case {
    const char* name;
    std::int32_t from;
    std::int16_t key;
    std::int32_t to;
  };
  const Case cases[] = {
      {"Down on the last row", 29, forms::vkDown, 0},
      {"Up on the first row", 0, forms::vkUp, 29},
      {"Page Down on the last row", 29, forms::vkNext, 0},
      {"Page Up on the first row", 0, forms::vkPrior, 29},
      {"Home", 12, forms::vkHome, 0},
      {"End", 12, forms::vkEnd, 29},
  };
  for (const auto& c : cases) {
    dialog->ListBox1->setListIndex(c.from);
    std::int16_t k = c.key;
    movelistcaret(*dialog->ListBox1, k);
    EXPECT_EQ(k, 0) << c.name;
    EXPECT_EQ(dialog->ListBox1->listIndex(), c.to) << c.name;
  }
}

TEST_F(ListSelectionTest, PageKeysGoToTheOtherEndOfTheCaretsPage) {
  forms::ListBox& list = *dialog->ListBox1;
  const std::int32_t page = list.visibleRows();
  ASSERT_GT(page, 2);
  list.setTopIndex(0);
  list.setListIndex(3);
  std::int16_t k = forms::vkNext;
  movelistcaret(list, k);
  EXPECT_EQ(list.listIndex(), 3 + page - 1);
  EXPECT_EQ(list.topIndex(), 3);

  list.setListIndex(20);
  k = forms::vkPrior;
  movelistcaret(list, k);
  EXPECT_EQ(list.listIndex(), 20 - page + 1);

  list.setListIndex(2);
  k = forms::vkPrior;
  movelistcaret(list, k);
  EXPECT_EQ(list.listIndex(), 0);
}

TEST_F(ListSelectionTest, SelectionIsAppliedIncrementallyUnlessItShrankMuch) {
  int selectionChanges = 0;
  dialog->ListBox1->observer = [&](forms::Control&, forms::Property p) {
    if (p == forms::Property::selection) ++selectionChanges;
  };
  forms::ListBox& list = *dialog->ListBox1;
  MultiSelectState state;
  std::int16_t shift = 0;
  list.setListIndex(0);
  keepmultiselection(kMouseClick, shift, state, list, nullptr);

  // Shift+Down from a range of 25 rows: only the added row is written.
  state.selection = rowRange(0, 24);
  for (int r = 0; r <= 24; ++r) list.setSelected(r, true);
  list.setListIndex(25);
  selectionChanges = 0;
  shift = forms::kShiftMask;
  EXPECT_EQ(keepmultiselection(forms::vkDown, shift, state, list, nullptr), 26);
  EXPECT_EQ(selectionChanges, 1);

  // Shrinking by 20 rows or more clears the list and selects afresh.
  list.setListIndex(4);
  state.previousRow = 25;
  selectionChanges = 0;
  EXPECT_EQ(keepmultiselection(forms::vkUp, shift, state, list, nullptr), 5);
  EXPECT_LT(selectionChanges, 21);  // not row by row
  EXPECT_EQ(list.selectedRows(), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
}

TEST_F(ListSelectionTest, OneRowListAlwaysSelectsItsRow) {
  forms::ListBox& list = *dialog->ListBox1;
  list.setList(items(1));
  list.setListIndex(0);
  MultiSelectState state;
  for (std::int16_t s : {0, 1, 2, 3}) {
    std::int16_t shift = s;
    EXPECT_EQ(keepmultiselection(forms::vkSpace, shift, state, list, nullptr), 1);
    EXPECT_TRUE(list.selected(0));
    EXPECT_EQ(state.selection, rowEntry(0));
  }
}

TEST_F(ListSelectionTest, PartnerListMirrorsTheSelection) {
  forms::ListBox& partner = *dialog->ListBox2;
  partner.setMultiSelect(forms::MultiSelect::extended);
  partner.setList(items(30));
  forms::ListBox& list = *dialog->ListBox1;
  MultiSelectState state;
  list.setListIndex(2);
  std::int16_t shift = 0;
  keepmultiselection(kMouseClick, shift, state, list, &partner);
  list.setListIndex(6);
  shift = forms::kShiftMask;
  keepmultiselection(kMouseClick, shift, state, list, &partner);
  EXPECT_EQ(partner.selectedRows(), (std::vector<std::int32_t>{2, 3, 4, 5, 6}));
  EXPECT_EQ(partner.listIndex(), 6);
  EXPECT_EQ(partner.topIndex(), list.topIndex());
}

TEST_F(ListSelectionTest, AdjustListKeyTurnsSpaceAndAltKeysIntoCtrl) {
  struct Case {
    std::int16_t key, shift, expected;
  };
  const Case cases[] = {
      {forms::vkSpace, 0, 2},
      {forms::vkSpace, 1, 2},
      {forms::vkDown, 4, 2},
      {forms::vkDown, 5, 2},
      {forms::vkDown, 1, 1},
      {forms::vkDown, 3, 3},
      {65, 4, 4},
  };
  for (const auto& c : cases) {
    MultiSelectState state;
    std::int16_t shift = c.shift;
    adjustlistkey(c.key, shift, state);
    EXPECT_EQ(shift, c.expected);
    EXPECT_EQ(state.storedShift, c.expected);
    EXPECT_EQ(state.storedKey, c.key);
  }
}

TEST_F(ListSelectionTest, RightButtonAsksForHelpAndKeepsTheSelection) {
  session([](forms::User& u) {
    u.clickRow(u"ListBox1", 3);
    u.rightClick(u"ListBox1");
  });
  EXPECT_EQ(dialog->asked, (std::vector<std::u16string>{u"list1/0"}));
  EXPECT_EQ(dialog->list1.selection, rowEntry(3));
}

}  // namespace
}  // namespace common::testing
