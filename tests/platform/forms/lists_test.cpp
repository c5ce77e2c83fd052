/*
 * Tests for the list box and combo box models, driven through a scripted session with no real
 * windows. Each test calls the model's setters, clickRow, or a User that presses keys and types.
 * It then checks rows, selection, scroll position and the events fired. ListsTest counts Change
 * and Click on one list box. ComboTest logs, in order, the combo's Change, Click and
 * DropButtonClick events and the Click of a Cancel button.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/forms/scripted_session.h"

namespace {

using forms::kCtrlMask;
using forms::kShiftMask;
using forms::User;
using Rows = std::vector<std::int32_t>;

// A plain Form subclass that gives forms::load a type to construct.
class TestForm : public forms::Form {
 public:
  explicit TestForm(forms::Host& host) : Form(host, u"TestForm") {}
};

// Members initialise in declaration order: the session must exist before the form, which needs
// s.host, and the form before the list it owns.
struct ListsTest : ::testing::Test {
  forms::testing::ScriptedSession s;
  std::shared_ptr<TestForm> form = forms::load<TestForm>(s.host);
  forms::ListBox& list = form->add<forms::ListBox>(u"ListBox1");
  int changes = 0;
  int clicks = 0;

  void SetUp() override {
    list.onChange = [this] { ++changes; };
    list.onClick = [this] { ++clicks; };
  }
  void fill(int n) {
    // Rows are named by letter: fill(3) gives itemA, itemB, itemC.
    for (int i = 0; i < n; ++i) list.addItem(u"item" + std::u16string(1, char16_t(u'A' + i)));
  }
  void show() { form->show(forms::ShowMode::modeless); }
};

// Row counts are rounded down, but never below one. For example, requesting 40 at size 8 gives (40
// - 3) / 9.75 = 3.79, so 3 rows, which is 3 × 9.75 + 3 = 32.25. Requesting 5 still keeps one row,
// giving 12.75. Requesting 78 at size 8.25 gives 75 / 10.5 = 7.14, so 7 rows and 76.5.
TEST_F(ListsTest, HeightSnapsToWholeRows) {
  struct Case {
    float requested;
    float fontSize;
    float height;
    std::int32_t rows;
  };
  // Rows of Tahoma 8 are 9.75 points, of 8.25 points 10.5; the border takes 3.
  const Case cases[] = {
      {40.0f, 8.0f, 32.25f, 3}, {42.0f, 8.0f, 42.0f, 4},  {41.9f, 8.0f, 32.25f, 3},
      {5.0f, 8.0f, 12.75f, 1},  {78.0f, 8.25f, 76.5f, 7}, {80.0f, 8.25f, 76.5f, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    list.setFontSize(c.fontSize);
    list.setHeight(c.requested);
    EXPECT_FLOAT_EQ(list.height(), c.height);
    EXPECT_EQ(list.visibleRows(), c.rows);
  }
  // With integral height off, the requested height is kept as given.
  list.setIntegralHeight(false);
  list.setHeight(40.0f);
  EXPECT_FLOAT_EQ(list.height(), 40.0f);
}

TEST_F(ListsTest, TopIndexKeepsTheLastPageFull) {
  fill(10);
  list.setHeight(3 * 9.75f + 3);  // three rows
  struct Case {
    std::int32_t set;
    std::int32_t top;
  };
  // The top index is clamped to 0 through listCount − visibleRows, here 10 − 3 = 7.
  const Case cases[] = {{0, 0}, {5, 5}, {7, 7}, {8, 7}, {99, 7}, {-3, 0}};
  for (const Case& c : cases) {
    list.setTopIndex(c.set);
    EXPECT_EQ(list.topIndex(), c.top) << c.set;
  }
  // Choosing a row scrolls it into view; removing rows pulls the top back.
  list.setListIndex(9);
  // Row 9 becomes the bottom row: 9 − 3 + 1 = 7.
  EXPECT_EQ(list.topIndex(), 7);
  list.setListIndex(2);
  EXPECT_EQ(list.topIndex(), 2);
  list.setTopIndex(7);
  list.removeItem(9);
  list.removeItem(8);
  // Eight rows remain, so the highest top is 8 − 3 = 5.
  EXPECT_EQ(list.topIndex(), 5);
  list.setHeight(100);  // everything fits: the top is row 0
  EXPECT_EQ(list.topIndex(), 0);
}

TEST_F(ListsTest, RowsMoveWithAddAndRemove) {
  fill(3);
  list.setListIndex(1);
  changes = 0;
  // Inserting above the chosen row shifts it from 1 to 2, so the text stays itemB. Neither this
  // insert nor the removal below fires Change.
  EXPECT_TRUE(list.addItem(u"first", 0));
  EXPECT_EQ(list.listIndex(), 2);
  EXPECT_EQ(list.text(), u"itemB");
  // Both calls fail: the list has 4 rows, so index 9 is past the end for an insert and 4 is past
  // the last row for a removal.
  EXPECT_FALSE(list.addItem(u"far", 9));
  EXPECT_FALSE(list.removeItem(4));
  EXPECT_TRUE(list.removeItem(2));
  // Removing the chosen row leaves no row chosen.
  EXPECT_EQ(list.listIndex(), -1);
  EXPECT_EQ(changes, 0);
  list.setColumnCount(2);
  EXPECT_TRUE(list.setList(1, 1, u"second column"));
  EXPECT_EQ(list.list(1, 1), u"second column");
  // A column past the column count reads as empty.
  EXPECT_EQ(list.list(1, 5), u"");
  list.setListIndex(0);
  changes = 0;
  list.clear();
  EXPECT_EQ(list.listCount(), 0);
  // Clearing moves ListIndex from 0 to −1, which fires one Change.
  EXPECT_EQ(changes, 1);
}

TEST_F(ListsTest, ExtendedSelectionByMouse) {
  struct Click {
    std::int32_t row;
    std::int16_t shift;
  };
  struct Case {
    const char* what;
    std::vector<Click> clicks;
    Rows selected;
  };
  // Ctrl-click moves the anchor as well. In the last case, Ctrl on 4 sets the anchor to 4, so
  // Ctrl+Shift on 6 adds rows 4 through 6 to row 0.
  const Case cases[] = {
      {"plain click selects only the row", {{2, 0}, {4, 0}}, {4}},
      {"shift extends from the anchor", {{2, 0}, {5, kShiftMask}}, {2, 3, 4, 5}},
      {"shift again keeps the anchor", {{2, 0}, {5, kShiftMask}, {1, kShiftMask}}, {1, 2}},
      {"ctrl toggles rows", {{2, 0}, {5, kCtrlMask}, {2, kCtrlMask}}, {5}},
      {"ctrl+shift adds a range",
       {{0, 0}, {4, kCtrlMask}, {6, kCtrlMask | kShiftMask}},
       {0, 4, 5, 6}},
  };
  fill(8);
  list.setMultiSelect(forms::MultiSelect::extended);
  show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.setMultiSelect(forms::MultiSelect::single);  // switching clears
    list.setMultiSelect(forms::MultiSelect::extended);
    ASSERT_EQ(list.selectedRows(), Rows{});
    for (const Click& k : c.clicks) list.clickRow(k.row, k.shift);
    EXPECT_EQ(list.selectedRows(), c.selected);
    // Whatever the modifiers, the caret ends on the row clicked last.
    EXPECT_EQ(list.listIndex(), c.clicks.back().row);
  }
}

TEST_F(ListsTest, ExtendedSelectionByKeys) {
  fill(8);
  list.setMultiSelect(forms::MultiSelect::extended);
  show();
  User user(s.host, *form);
  list.clickRow(2);
  changes = 0;
  // From {2}, Down selects {3} alone. Shift+Down twice then extends from 3 to 5, and Shift+Up
  // shrinks the range back to 3–4.
  user.press(forms::vkDown);
  EXPECT_EQ(list.selectedRows(), Rows{3});
  user.press(forms::vkDown, kShiftMask);
  user.press(forms::vkDown, kShiftMask);
  EXPECT_EQ(list.selectedRows(), (Rows{3, 4, 5}));
  user.press(forms::vkUp, kShiftMask);
  EXPECT_EQ(list.selectedRows(), (Rows{3, 4}));
  user.press(forms::vkDown, kCtrlMask);  // the caret moves alone
  // The caret goes from 4 to 5 to 6 while the selection stays put.
  user.press(forms::vkDown, kCtrlMask);
  EXPECT_EQ(list.listIndex(), 6);
  EXPECT_EQ(list.selectedRows(), (Rows{3, 4}));
  user.press(forms::vkSpace, kCtrlMask);
  EXPECT_EQ(list.selectedRows(), (Rows{3, 4, 6}));
  user.press(forms::vkEnd);
  EXPECT_EQ(list.selectedRows(), Rows{7});
  EXPECT_EQ(clicks, 0);   // multi-select lists have no Click
  // Eight keys were pressed after the counter was reset, including Ctrl+Space.
  EXPECT_EQ(changes, 8);  // one per key: each moved the caret (ListIndex)
}

TEST_F(ListsTest, SimpleSelectionTogglesAndSingleFollowsTheCaret) {
  fill(5);
  list.setMultiSelect(forms::MultiSelect::multi);
  show();
  User user(s.host, *form);
  list.clickRow(1);
  list.clickRow(3);
  // In multi mode each click toggles its row, so clicking row 1 twice leaves only row 3 selected.
  list.clickRow(1);
  EXPECT_EQ(list.selectedRows(), Rows{3});
  user.press(forms::vkDown);  // the caret moves from row 1 to row 2
  user.press(forms::vkSpace);
  EXPECT_EQ(list.selectedRows(), (Rows{2, 3}));

  // Switching mode clears the selection. The clicks and keys that follow (row 4, Up to 3, Home to
  // 0) each fire both Change and Click.
  list.setMultiSelect(forms::MultiSelect::single);
  changes = clicks = 0;
  list.clickRow(4);
  user.press(forms::vkUp);
  user.press(forms::vkHome);
  EXPECT_EQ(list.selectedRows(), Rows{0});
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(clicks, 3);
}

TEST_F(ListsTest, PageKeysAndFirstLetterMatch) {
  for (const char16_t* t : {u"apple", u"banana", u"berry", u"cherry", u"date", u"elder"}) {
    list.addItem(t);
  }
  list.setHeight(3 * 9.75f + 3);
  show();
  User user(s.host, *form);
  list.setListIndex(0);
  // Three rows are visible. The first Page Down goes to row 2. The second goes 2 rows further to
  // row 4, which puts the top at 4 − 3 + 1 = 2.
  user.press(forms::vkNext);  // to the bottom of the page
  EXPECT_EQ(list.listIndex(), 2);
  user.press(forms::vkNext);  // then a page further
  EXPECT_EQ(list.listIndex(), 4);
  EXPECT_EQ(list.topIndex(), 2);
  // From row 4, the search for "b" goes forward and wraps to banana. Typing it again goes on to
  // berry, and an uppercase B matches too, wrapping back to banana.
  user.type(u"b");
  EXPECT_EQ(list.text(), u"banana");
  user.type(u"b");
  EXPECT_EQ(list.text(), u"berry");
  user.type(u"B");  // wraps around
  EXPECT_EQ(list.text(), u"banana");
}

struct ComboTest : ::testing::Test {
  forms::testing::ScriptedSession s;
  std::shared_ptr<TestForm> form = forms::load<TestForm>(s.host);
  forms::ComboBox& combo = form->add<forms::ComboBox>(u"ComboBox1");
  forms::CommandButton& cancel = form->add<forms::CommandButton>(u"CommandButton2");
  std::vector<std::string> log;

  void SetUp() override {
    for (const char16_t* t : {u"Normal", u"Heading 1", u"Heading 2"}) combo.addItem(t);
    combo.onChange = [this] { log.push_back("Change"); };
    combo.onClick = [this] { log.push_back("Click"); };
    combo.onDropButtonClick = [this] { log.push_back("DropButtonClick"); };
    // As the Cancel button, it is what an Escape the combo doesn't use reaches.
    cancel.setCancel(true);
    cancel.onClick = [this] { log.push_back("Cancel"); };
    form->show(forms::ShowMode::modeless);
  }
};

TEST_F(ComboTest, TextMatchesARowInAnyCase) {
  // The match ignores case but keeps the text as typed. It logs Change then Click; the overwrite
  // and "Other" each log only Change, and the rejected text logs nothing.
  EXPECT_TRUE(combo.setText(u"heading 2"));
  EXPECT_EQ(combo.listIndex(), 2);
  EXPECT_EQ(combo.text(), u"heading 2");
  combo.setSelStart(0);
  combo.setSelLength(1);
  combo.setSelText(u"H");  // a character written over keeps the match
  EXPECT_EQ(combo.text(), u"Heading 2");
  EXPECT_EQ(combo.listIndex(), 2);
  EXPECT_TRUE(combo.setText(u"Other"));
  EXPECT_EQ(combo.listIndex(), -1);
  EXPECT_EQ(combo.text(), u"Other");
  // A drop-down list accepts only text that matches a row and leaves its text unchanged otherwise.
  combo.setStyle(forms::ComboStyle::dropDownList);
  EXPECT_FALSE(combo.setText(u"Unlisted"));
  EXPECT_EQ(combo.text(), u"Other");
  EXPECT_EQ(log, (std::vector<std::string>{"Change", "Click", "Change", "Change"}));
}

TEST_F(ComboTest, TypingCompletesFromTheList) {
  // Forms' combo boxes complete by default, taking the row's letter case.
  EXPECT_EQ(combo.matchEntry(), forms::MatchEntry::complete);
  User user(s.host, *form);
  user.type(u"ComboBox1", u"hea");
  // Heading 1 is the first row starting with "hea". The completed tail is selected: it starts at 3
  // and is 9 − 3 = 6 long, so the next letter typed replaces it.
  EXPECT_EQ(combo.text(), u"Heading 1");
  EXPECT_EQ(combo.selStart(), 3);
  EXPECT_EQ(combo.selLength(), 6);
  EXPECT_EQ(combo.listIndex(), 1);
  user.type(u"ding 2");
  EXPECT_EQ(combo.text(), u"Heading 2");
  EXPECT_EQ(combo.listIndex(), 2);
  user.press(forms::vkBack);
  // Backspace does not complete again, and "Heading " matches no row.
  EXPECT_EQ(combo.text(), u"Heading ");
  EXPECT_EQ(combo.listIndex(), -1);
}

// A drop-down list searches what is typed in quick succession; the same letter again, or a
// letter nothing starts with the run, goes on to the next row of that letter.
TEST(DropDownList, LettersTypedTogetherSearchTogether) {
  struct Case {
    const char* name;
    std::vector<std::u16string> bursts;  // typed with a pause between them
    std::int32_t row;
  };
  const Case cases[] = {
      {"a first letter goes past the chosen row", {u"E"}, 1},
      {"the same letter again goes on, wrapping", {u"EE"}, 0},
      {"another letter starts afresh", {u"N"}, 2},
      {"a run finds its row", {u"2023"}, 5},
      {"a pause ends the run", {u"202", u"3"}, 4},
      {"a letter no row has changes nothing", {u"x"}, 0},
  };
  // Each case builds a fresh session and form, so no run or chosen row carries over.
  for (const auto& c : cases) {
    forms::testing::ScriptedSession s;
    auto form = forms::load<TestForm>(s.host);
    auto& list = form->add<forms::ComboBox>(u"ComboBox1");
    list.setStyle(forms::ComboStyle::dropDownList);
    list.setList({u"Exist Or NOT Exist", u"Exist", u"NOT Exist", u"2000", u"2020", u"2023"});
    // Every case starts with row 0 chosen. For "2023", the run goes through 2000 (row 3) and 2020
    // (row 4) and ends on 2023 (row 5). After a pause, "3" starts no row, so the choice stays on
    // 2020.
    list.setListIndex(0);
    form->show(forms::ShowMode::modeless);
    User u(s.host, *form);
    u.focus(u"ComboBox1");
    for (const auto& burst : c.bursts) {
      u.type(burst);
      // The wait is the pause that ends a run of typing between bursts.
      u.wait(1500);
    }
    EXPECT_EQ(list.listIndex(), c.row) << c.name;
  }
}

TEST_F(ComboTest, AClickOnTheDropButtonOpensTheListUnlessTheButtonIsHidden) {
  combo.setGeometry(0, 0, 120, 18);
  const struct {
    forms::ShowDropButtonWhen when;
    float x;
    bool drops;
  } cases[] = {
      {forms::ShowDropButtonWhen::always, 115, true},
      {forms::ShowDropButtonWhen::always, 40, false},  // in the text
      {forms::ShowDropButtonWhen::never, 115, false},
  };
  for (const auto& c : cases) {
    combo.setShowDropButtonWhen(c.when);
    // The combo is 120 wide and 18 high. x = 115 lands on the drop button at the right, x = 40
    // lands in the text, and y = 9 is the middle.
    combo.mouseClick(forms::kLeftButton, 0, c.x, 9);
    EXPECT_EQ(combo.droppedDown(), c.drops) << c.x;
    // Closing the list resets it so the next case starts closed.
    combo.closeDropDown();
  }
}

TEST_F(ComboTest, DropButtonClickFiresWhenTheListOpensAndCloses) {
  User user(s.host, *form);
  combo.setFocus();
  combo.dropDown();
  // This second dropDown logs nothing.
  combo.dropDown();             // already open
  user.press(forms::vkEscape);  // closes the list only
  user.press(forms::vkEscape);  // now Esc reaches the Cancel button
  combo.dropDown();
  // Disabling the combo closes the list, which logs DropButtonClick. Re-enabling it lets chooseRow
  // open the list, choose a row and close it, logging DropButtonClick, Change, Click,
  // DropButtonClick.
  combo.setEnabled(false);  // disabling closes it
  combo.setEnabled(true);
  user.chooseRow(u"ComboBox1", 1);
  EXPECT_EQ(log, (std::vector<std::string>{"DropButtonClick", "DropButtonClick", "Cancel",
                                           "DropButtonClick", "DropButtonClick", "DropButtonClick",
                                           "Change", "Click", "DropButtonClick"}));
  EXPECT_FALSE(combo.droppedDown());
  EXPECT_EQ(combo.text(), u"Heading 1");
}

}  // namespace
