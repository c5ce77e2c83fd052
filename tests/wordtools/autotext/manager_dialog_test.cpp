/*
 * Checks the AutoText Manager dialog (UserForm13) against a Src template: its lists and layout,
 * deleting, renaming and copying recorded rows, the Other Tasks options, search mode, folding, and
 * the Esc and close-box exits. The selection record is a string of row numbers, each followed by
 * \x01, built by rowlist. Delete acts on that record rather than on the marks in ListBox1. run()
 * stands in for the command loop, showing the dialog again while state.showagain stays true. Tests
 * queue one host.whenShown handler per showing they expect, plus the message box answers.
 */
#include "wordtools/autotext/manager_dialog.h"

#include <gtest/gtest.h>

#include "platform/forms/constants.h"
#include "platform/forms/user.h"
#include "wordtools/autotext/autotext_fixture.h"
#include "wordtools/autotext/autotext_tools.h"
#include "wordtools/framework/class1.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext::testing {
namespace {

// The fake subsystems, but with the real Manager for the command frame.
class ManagerTools : public wordtools::testing::FakeTools {
 public:
  // Notes the call and then returns the real Manager, so Class1's command in the close-box test
  // opens a real ManagerDialog while the rest of FakeTools stays fake.
  std::shared_ptr<forms::Form> loadautotextmanager(ToolContext& ctx) override {
    note(ctx, u"loadautotextmanager");
    return autotext::loadautotextmanager(ctx);
  }
};

// A RowIndexList of the rows.
std::u16string rowlist(std::initializer_list<int> rows) {
  // Rows keep their given order, with a separator after the last one too; for example, rowlist({6,
  // 2}) gives u"6\x012\x01".
  std::u16string out;
  for (int r : rows) out += base::fromUtf8(std::to_string(r)) + u'\x01';
  return out;
}

class ManagerTest : public AutoTextTest {
 protected:
  std::shared_ptr<word::Template> src;

  // Src with the entries, alone with Normal, chosen in the Manager.
  std::shared_ptr<ManagerDialog> manager(const std::vector<Entry>& entries) {
    // Makes a new Src under the Templates folder, loads the Manager and picks Src in ListBox2 by
    // its exact name, which fills the entry lists.
    src = makeTemplate(u"/home/user/Templates/Src.dotx", entries);
    auto dialog = loadmanager(ctx);
    dialog->ListBox2.setListIndex(dialog->ListBox2.findExact(u"Src"));
    return dialog;
  }
  // The command's loop, as the frame runs it.
  void run(ManagerDialog& dialog) {
    // showagain is set first so the first pass shows the dialog; the loop ends once a showing
    // leaves it false.
    state.showagain = true;
    do {
      if (state.showagain) dialog.show();
    } while (state.showagain);
  }
  std::vector<std::u16string> names() {
    std::vector<std::u16string> out;
    for (const auto& [name, content] : entriesOf(*src)) out.push_back(name);
    return out;
  }
  static std::vector<std::u16string> rows(const forms::ListControl& list) {
    std::vector<std::u16string> out;
    for (std::int32_t i = 0; i < list.listCount(); ++i) out.push_back(list.list(i));
    return out;
  }
  // Search mode from Other Tasks; `during` runs in it, then Close leads back and a second
  // Close ends.
  void insearchmode(ManagerDialog& dialog, std::function<void(forms::User&)> during) {
    // Three showings in order: OptionButton5 run with CommandButton6 enters search mode; then
    // `during` runs and Close leads back to the Manager; then a second Close ends run().
    host.whenShown(u"UserForm13", [](forms::User& u) {
      u.click(u"OptionButton5");
      u.click(u"CommandButton6");
    });
    host.whenShown(u"UserForm13", [during](forms::User& u) {
      during(u);
      u.click(u"CommandButton3");
    });
    host.whenShown(u"UserForm13", [](forms::User& u) { u.click(u"CommandButton3"); });
    run(dialog);
    EXPECT_TRUE(host.verifyDone());
  }
  static void searchfor(forms::User& u, std::u16string_view text, const char16_t* option) {
    u.click(option);
    u.type(u"TextBox1", text);
    u.click(u"CommandButton7");
  }
};

// The names sort in the listed order, so row i of ListBox1 holds kEight[i], which the delete test
// relies on when it computes the survivors.
const std::vector<Entry> kEight = {{u"e1aa", u"one"},   {u"e2bb", u"two"},  {u"e3cc", u"three"},
                                   {u"e4dd", u"four"},  {u"e5ee", u"five"}, {u"e6ff", u"six"},
                                   {u"e7gg", u"seven"}, {u"e8hh", u"eight"}};

// ListBox1 shows the names sorted, with ListBox3 holding the matching contents, and row 0 is
// recorded both in the dialog and in state.pendingselection. CommandButton4 is centred on ListBox2
// as a 20-high button, and Copy sits 26 above Rename.
TEST_F(ManagerTest, ListsTheTemplatesAndTheChosenOnesEntriesWithTheFirstSelected) {
  auto dialog = manager({{u"wxyz", u"two"}, {u"abcd", u"one"}});
  EXPECT_EQ(rows(dialog->ListBox1), (std::vector<std::u16string>{u"abcd", u"wxyz"}));
  EXPECT_EQ(rows(dialog->ListBox3), (std::vector<std::u16string>{u"one", u"two"}));
  EXPECT_EQ(dialog->selectionrecord().selection, rowlist({0}));
  EXPECT_EQ(state.pendingselection, rowlist({0}));
  EXPECT_TRUE(dialog->CommandButton1.enabled());
  EXPECT_EQ(dialog->CommandButton4.top(),
            dialog->ListBox2.top() + (dialog->ListBox2.height() - 20) / 2);
  EXPECT_EQ(dialog->CommandButton1.top(), dialog->CommandButton5.top() - 26);

  // After initialise re-reads the templates, choosing the entry-less Empty leaves ListBox1 empty
  // and turns off Copy, Delete and Rename.
  makeTemplate(u"/home/user/Templates/Empty.dotx");
  dialog->initialise();
  dialog->ListBox2.setListIndex(dialog->ListBox2.findExact(u"Empty"));
  EXPECT_EQ(dialog->ListBox1.listCount(), 0);
  for (auto* b : {&dialog->CommandButton1, &dialog->CommandButton2, &dialog->CommandButton5}) {
    EXPECT_FALSE(b->enabled());
  }
}

struct DeleteCase {
  const char* what;
  std::initializer_list<int> rows;
  const char16_t* question;
};

// Each case presses Delete twice on the same record: the No answer leaves all eight entries, and
// the Yes answer deletes. The question names the entry for one row, says All when every row is
// chosen, and gives the count otherwise. For {6, 2}, e7gg and e3cc go even though the record is
// not in ascending order.
TEST_F(ManagerTest, DeleteAsksByTheSelectionAndDeletesFromTheLast) {
  for (const DeleteCase& c :
       {DeleteCase{"all", {0, 1, 2, 3, 4, 5, 6, 7}, u"Delete All Autotext Entries In Src.dotx ?"},
        DeleteCase{"one", {3}, u"Delete 'e4dd' In Src.dotx ?"},
        DeleteCase{"3 and 7", {6, 2}, u"Delete 2 Autotext Entries In Src.dotx ?"}}) {
    SCOPED_TRACE(c.what);
    auto dialog = manager(kEight);
    for (std::int16_t answer : {forms::vbNo, forms::vbYes}) {
      dialog->selectionrecord().selection = rowlist(c.rows);
      host.answerMsgBox(answer, c.question);
      dialog->CommandButton2.press();
    }
    std::vector<std::u16string> left;
    for (std::size_t i = 0; i < kEight.size(); ++i) {
      if (std::count(c.rows.begin(), c.rows.end(), static_cast<int>(i)) == 0) {
        left.push_back(kEight[i].first);
      }
    }
    EXPECT_EQ(names(), left);
    EXPECT_EQ(rows(dialog->ListBox1), left);
    EXPECT_TRUE(src->saved());
    EXPECT_TRUE(host.verifyDone());
    dialog->unload();
  }
}

// Marks on ListBox1 rows 2 and 5 play no part: with an empty record, Delete asks nothing and
// deletes nothing.
TEST_F(ManagerTest, AnEmptySelectionRecordDeletesNothingWhateverMarksTheListsKeep) {
  auto dialog = manager(kEight);
  dialog->ListBox1.setSelected(2, true);
  dialog->ListBox1.setSelected(5, true);
  dialog->selectionrecord().selection.clear();
  dialog->CommandButton2.press();
  EXPECT_EQ(names().size(), 8u);
  EXPECT_TRUE(messages().empty());
  // A row past the end of the list (left from a longer one) drops out.
  dialog->selectionrecord().selection = rowlist({1, 40});
  host.answerMsgBox(forms::vbYes, u"Delete 'e2bb' In Src.dotx ?");
  dialog->CommandButton2.press();
  EXPECT_EQ(names().size(), 7u);
  EXPECT_TRUE(host.verifyDone());
}

// Shift+Delete in ListBox1 does nothing; plain Delete asks about the first row, e1aa, recorded
// when Src was chosen, and deletes it before Close ends the loop.
TEST_F(ManagerTest, DeleteReleasedInAnEntryListDeletesOnlyWithoutModifiers) {
  auto dialog = manager(kEight);
  host.whenShown(u"UserForm13", [](forms::User& u) {
    u.pressIn(u"ListBox1", forms::vkDelete, forms::kShiftMask);
    u.pressIn(u"ListBox1", forms::vkDelete);
    u.click(u"CommandButton3");
  });
  host.answerMsgBox(forms::vbYes, u"Delete 'e1aa' In Src.dotx ?");
  run(*dialog);
  EXPECT_EQ(names().size(), 7u);
  EXPECT_TRUE(host.verifyDone());
}

// UserForm15 shows once per recorded row until stopped. The first showing renames aaaa to zzzz.
// The second presses CommandButton3, so cccc is never offered. ListBox1 is refilled in sorted
// order.
TEST_F(ManagerTest, RenameOfThreeStopsAtCancelAllOnTheSecond) {
  auto dialog = manager({{u"aaaa", u"one"}, {u"bbbb", u"two"}, {u"cccc", u"three"}});
  dialog->selectionrecord().selection = rowlist({0, 1, 2});
  host.whenShown(u"UserForm15", [](forms::User& u) {
    EXPECT_TRUE(u.form().control(u"CommandButton3")->visible());
    u.type(u"ComboBox1", u"zzzz");
    u.click(u"CommandButton1");
  });
  host.whenShown(u"UserForm15", [](forms::User& u) {
    EXPECT_TRUE(u.form().control(u"CommandButton3")->visible());
    u.click(u"CommandButton3");
  });
  dialog->CommandButton5.press();
  EXPECT_TRUE(host.verifyDone());
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"bbbb", u"cccc", u"zzzz"}));
  EXPECT_EQ(rows(dialog->ListBox1), names());
  EXPECT_EQ(host.loadedForm(u"UserForm15"), nullptr);
}

// Only the recorded row 1, wxyz, is copied into Dst. Afterwards the Manager is due to show again,
// at.selectedentries is emptied and the copy dialog is unloaded.
TEST_F(ManagerTest, CopyHandsTheSelectionToTheCopyDialogAndTheManagerComesBack) {
  auto dst = makeTemplate(u"/home/user/Templates/Dst.dotx");
  auto dialog = manager({{u"abcd", u"one"}, {u"wxyz", u"two"}});
  dialog->selectionrecord().selection = rowlist({1});
  host.whenShown(u"UserForm14", [](forms::User& u) {
    u.clickRow(u"ListBox2", u.form().find<forms::ListBox>(u"ListBox2")->findExact(u"Dst"));
    u.click(u"CommandButton1");
  });
  dialog->CommandButton1.press();
  EXPECT_TRUE(host.verifyDone());
  EXPECT_EQ(entriesOf(*dst), (std::vector<Entry>{{u"wxyz", u"two"}}));
  EXPECT_TRUE(state.showagain);
  EXPECT_TRUE(at.selectedentries.empty());
  EXPECT_EQ(host.loadedForm(u"UserForm14"), nullptr);
}

// Runs the real command twice through Class1 with managertools as its tools. The first Manager is
// closed by its close box and unloaded, so the second command finds exactly one UserForm13 loaded,
// with its template list filled.
TEST_F(ManagerTest, CloseBoxThenANewCommandFindsOneFreshManager) {
  ManagerTools managertools;
  ToolContext runctx{word, host, registry, files, units, state, managertools, keyboard};
  Class1 class1{runctx};
  makeTemplate(u"/home/user/Templates/Src.dotx", {{u"abcd", u"one"}});
  host.whenShown(u"UserForm13", [](forms::User& u) { u.closeBox(); });
  class1.AutotextManager();
  EXPECT_EQ(host.loadedForm(u"UserForm13"), nullptr);
  host.whenShown(u"UserForm13", [this](forms::User& u) {
    std::int32_t managers = 0;
    for (forms::Form* f : host.loadedForms()) managers += f->name() == u"UserForm13";
    EXPECT_EQ(managers, 1);
    EXPECT_GT(static_cast<ManagerDialog&>(u.form()).ListBox2.listCount(), 0);
    u.click(u"CommandButton3");
  });
  class1.AutotextManager();
  EXPECT_TRUE(host.verifyDone());
}

// Each Other Tasks option, run with CommandButton6, produces the one call listed for it on the
// fake tools, with calls cleared per task. The Manager then shows again with ListBox2 on its first
// row, opentemplates as preset and search mode off.
TEST_F(ManagerTest, EachOtherTaskRunsAndTheManagerComesBackAfresh) {
  struct Task {
    const char16_t* option;
    std::vector<std::u16string> calls;
  };
  for (const Task& t : {Task{u"OptionButton1", {u"runfillautotext"}},
                        Task{u"OptionButton2", {u"runautotextinserter"}},
                        Task{u"OptionButton3", {u"runautotextcomparer"}},
                        Task{u"OptionButton4", {u"runautotextsorter"}}}) {
    SCOPED_TRACE(utf8(t.option));
    tools.calls.clear();
    auto dialog = manager({{u"abcd", u"one"}});
    state.opentemplates = {u"/home/user/templates/src.dotx"};
    host.whenShown(u"UserForm13", [&t](forms::User& u) {
      u.click(t.option);
      u.click(u"CommandButton6");
    });
    host.whenShown(u"UserForm13", [this, &dialog](forms::User& u) {
      // Afresh: the template list from its first template, the search ended.
      EXPECT_EQ(dialog->ListBox2.listIndex(), 0);
      EXPECT_EQ(state.opentemplates, std::vector<std::u16string>{u"/home/user/templates/src.dotx"});
      EXPECT_FALSE(dialog->searchmode());
      u.click(u"CommandButton3");
    });
    run(*dialog);
    EXPECT_EQ(tools.calls, t.calls);
    EXPECT_TRUE(host.verifyDone());
    dialog->unload();
  }
}

struct SearchCase {
  const char* what;
  std::vector<Entry> entries;
  const char16_t* option;
  std::u16string text;
  std::vector<std::u16string> hits;
};

// OptionButton7 searches contents, so an empty text finds only the entry with empty content.
// OptionButton8 needs a match in both: abcname matches in name and content, abconly only in name,
// other only in content. OptionButton6 matches names in any case and anywhere, and ignores abd's
// content.
TEST_F(ManagerTest, SearchListsTheHitsOfTheChosenTemplate) {
  for (const SearchCase& c : {
           SearchCase{"empty content",
                      {{u"full", u"text"}, {u"none", u""}},
                      u"OptionButton7",
                      u"",
                      {u"none"}},
           SearchCase{"both",
                      {{u"abcname", u"xabc"}, {u"abconly", u"zzz"}, {u"other", u"abc"}},
                      u"OptionButton8",
                      u"abc",
                      {u"abcname"}},
           SearchCase{"name, any case, anywhere",
                      {{u"ABC", u"1"}, {u"xabcx", u"2"}, {u"abd", u"abc"}},
                      u"OptionButton6",
                      u"abc",
                      {u"ABC", u"xabcx"}},
       }) {
    SCOPED_TRACE(c.what);
    auto dialog = manager(c.entries);
    insearchmode(*dialog, [&](forms::User& u) {
      searchfor(u, c.text, c.option);
      u.clickRow(u"ListBox2", dialog->ListBox2.findExact(u"Src"));
      EXPECT_EQ(rows(dialog->ListBox1), c.hits);
    });
    dialog->unload();
  }
}

// Search mode hides Frame1 and Frame2 and moves Frame3 to top 6. A content search shows Frame1
// with the hits and a tip naming the text and the count. Leaving search mode restores the dialog
// height, Close's position and Frame2.
TEST_F(ManagerTest, SearchModeLayoutTipAndReturn) {
  auto dialog = manager({{u"abcd", u"hello"}, {u"wxyz", u"bye"}});
  const float height = dialog->height();
  const float closetop = dialog->CommandButton3.top();
  insearchmode(*dialog, [&](forms::User& u) {
    EXPECT_TRUE(dialog->searchmode());
    EXPECT_FALSE(dialog->Frame1.visible());
    EXPECT_FALSE(dialog->Frame2.visible());
    EXPECT_EQ(dialog->Frame3.top(), 6);
    u.click(u"OptionButton6");
    EXPECT_FALSE(dialog->CommandButton7.enabled());  // a name search needs a text
    searchfor(u, u"ell", u"OptionButton7");
    EXPECT_TRUE(dialog->Frame1.visible());
    u.clickRow(u"ListBox2", dialog->ListBox2.findExact(u"Src"));
    EXPECT_EQ(rows(dialog->ListBox1), std::vector<std::u16string>{u"abcd"});
    EXPECT_EQ(dialog->ListBox1.controlTipText(),
              u"Search 'ell' In Content Result List. Contain 1 Autotext Entries.");
  });
  EXPECT_FALSE(dialog->searchmode());
  EXPECT_EQ(dialog->height(), height);
  EXPECT_EQ(dialog->CommandButton3.top(), closetop);
  EXPECT_TRUE(dialog->Frame2.visible());
}

// folded is 20 points in form units. In foldandunfold the first Alt key press sets that height,
// and the second restores the height read just before, which is taller the second time because of
// the result list.
TEST_F(ManagerTest, AltMinusFoldsAndAltPlusUnfoldsInSearchModeAndAfter) {
  auto dialog = manager({{u"abcd", u"hello"}});
  const float folded = static_cast<float>(pointstoformunits(ctx, 20, true));
  // Folds, then unfolds to the height it had.
  auto foldandunfold = [&](forms::User& u) {
    const float height = dialog->height();
    u.pressIn(u"TextBox1", 189, forms::kAltMask);
    EXPECT_EQ(dialog->height(), folded);
    u.pressIn(u"TextBox1", 107, forms::kAltMask);
    EXPECT_EQ(dialog->height(), height);
  };
  host.whenShown(u"UserForm13", [](forms::User& u) {
    u.click(u"OptionButton5");
    u.click(u"CommandButton6");
  });
  host.whenShown(u"UserForm13", [&](forms::User& u) {
    foldandunfold(u);
    searchfor(u, u"ell", u"OptionButton7");  // the result list makes the dialog taller
    foldandunfold(u);
    u.click(u"CommandButton3");
  });
  // Back in the normal Manager, its own height folds again.
  host.whenShown(u"UserForm13", [&](forms::User& u) {
    u.pressIn(u"CommandButton6", 189, forms::kAltMask);
    EXPECT_EQ(dialog->height(), folded);
    u.click(u"CommandButton3");
  });
  run(*dialog);
  EXPECT_TRUE(host.verifyDone());
}

// Esc in TextBox1 in search mode returns to the normal Manager, which shows again with Frame2
// visible; Esc there ends run() with showagain false.
TEST_F(ManagerTest, EscInSearchModeLeadsBackToTheManagerAndEscThereEnds) {
  auto dialog = manager({{u"abcd", u"hello"}});
  host.whenShown(u"UserForm13", [](forms::User& u) {
    u.click(u"OptionButton5");
    u.click(u"CommandButton6");
  });
  host.whenShown(u"UserForm13", [](forms::User& u) { u.pressIn(u"TextBox1", forms::vkEscape); });
  host.whenShown(u"UserForm13", [&dialog](forms::User& u) {
    EXPECT_FALSE(dialog->searchmode());
    EXPECT_TRUE(dialog->Frame2.visible());
    u.pressIn(u"CommandButton6", forms::vkEscape);
  });
  run(*dialog);
  EXPECT_TRUE(host.verifyDone());
  EXPECT_FALSE(state.showagain);
}

// The name search for abc hits abc1 and abc2. Deleting both recorded rows, with the count question
// answered Yes, empties the result list and leaves only keep in Src.
TEST_F(ManagerTest, SearchModeDeleteOfAllHitsLeavesTheOtherEntries) {
  auto dialog = manager({{u"abc1", u"x"}, {u"abc2", u"y"}, {u"keep", u"z"}});
  host.answerMsgBox(forms::vbYes, u"Delete 2 Autotext Entries In Src.dotx ?");
  insearchmode(*dialog, [&](forms::User& u) {
    searchfor(u, u"abc", u"OptionButton6");
    u.clickRow(u"ListBox2", dialog->ListBox2.findExact(u"Src"));
    dialog->selectionrecord().selection = rowlist({0, 1});
    u.click(u"CommandButton2");
    EXPECT_EQ(dialog->ListBox1.listCount(), 0);
  });
  EXPECT_EQ(names(), std::vector<std::u16string>{u"keep"});
}

// The first recorded hit, abc1, becomes zabc, which still contains abc and now sorts last among
// the hits. The second rename dialog already lists abc2, abc3 and zabc and is left with
// CommandButton2, so abc2 keeps its name.
TEST_F(ManagerTest, SearchModeRenameFollowsAHitThatSortsElsewhere) {
  auto dialog = manager(
      {{u"abc1", u"x"}, {u"abc2", u"y"}, {u"abc3", u"z"}, {u"mmmm", u"w"}, {u"nnnn", u"v"}});
  std::vector<std::u16string> secondlist;
  host.whenShown(u"UserForm15", [](forms::User& u) {
    u.type(u"ComboBox1", u"zabc");
    u.click(u"CommandButton1");
  });
  host.whenShown(u"UserForm15", [&secondlist](forms::User& u) {
    secondlist = rows(*u.form().find<forms::ComboBox>(u"ComboBox1"));
    u.click(u"CommandButton2");
  });
  insearchmode(*dialog, [&](forms::User& u) {
    searchfor(u, u"abc", u"OptionButton6");
    u.clickRow(u"ListBox2", dialog->ListBox2.findExact(u"Src"));
    dialog->selectionrecord().selection = rowlist({0, 1});
    u.click(u"CommandButton5");
    EXPECT_EQ(rows(dialog->ListBox1), (std::vector<std::u16string>{u"abc2", u"abc3", u"zabc"}));
  });
  EXPECT_EQ(secondlist, (std::vector<std::u16string>{u"abc2", u"abc3", u"zabc"}));
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"abc2", u"abc3", u"mmmm", u"nnnn", u"zabc"}));
}

}  // namespace
}  // namespace wordtools::autotext::testing
