/*
 * Drives the AutoText inserter and sorter dialog as a user would, through fake Word, forms and
 * host services. Each test then checks the document text, the shared counters in at.inserter and
 * the template entries. InserterTest gives every test a Letters template with two entries and a
 * document whose selection is collapsed after "Hello ". Its inserter() remembers Letters before
 * loading, so the dialog opens on that template. The key and command tests register host.whenShown
 * handlers before the dialog is shown, so those handlers act as the user, and each such test ends
 * by expecting host.verifyDone().
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/forms/constants.h"
#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "platform/word/document/selection.h"
#include "wordtools/autotext/autotext_fixture.h"
#include "wordtools/autotext/inserter_sorter_dialog.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {
namespace {

using testing::Entry;

// Key code passed to pressIn for the F11 and Shift+F11 cases in KeysActByMode.
constexpr std::int16_t kF11 = 122;

class InserterTest : public testing::AutoTextTest {
 protected:
  std::shared_ptr<word::Template> letters =
      makeTemplate(u"/t/Letters.dotx", {{u"addr", u"12 Road"}, {u"sign", u"Ann"}});
  std::shared_ptr<word::Document> doc = makeDocument();

  // The sentence is 41 characters, and range(6, 6) collapses the selection in front of "world",
  // which is why every expected insert reads "Hello 12 Roadworld".
  std::shared_ptr<word::Document> makeDocument() {
    auto d = word.documents().add();
    d->content().setText(u"Hello world, this is the text we work in.");
    d->range(6, 6).select();
    return d;
  }
  // remembereditem must be set before loadinserter for the dialog to open on Letters; rubahscroll1
  // then runs on the loaded dialog, and the scroll bar tests read the bars right after this
  // returns.
  std::shared_ptr<InserterSorterDialog> inserter() {
    state.remembereditem = u"Letters";
    auto dialog = loadinserter(ctx);
    dialog->rubahscroll1();
    return dialog;
  }
  std::u16string text() { return doc->content().text(); }
};

// Each case replays its steps on a fresh dialog and checks text, insertcount and Undo
// (CommandButton4) after every step. With CheckBox1 on, one insert adds the entry plus a space and
// counts 2, so two undos are needed to reach the start text. A refused insert adds neither text
// nor count.
TEST_F(InserterTest, InsertAndUndoCountOnlyTheActionsWordMade) {
  struct Step {
    enum Kind { insert, refusedinsert, undo } kind;
    std::u16string text;  // the document afterwards
    std::int32_t count;   // insertcount afterwards
    bool undoEnabled;
  };
  struct Case {
    const char* what;
    bool space;
    std::vector<Step> steps;
  };
  const std::u16string start = u"Hello world, this is the text we work in.\r";
  const Case cases[] = {
      {"one insert, one undo",
       false,
       {{Step::insert, u"Hello 12 Roadworld, this is the text we work in.\r", 1, true},
        {Step::undo, start, 0, false}}},
      {"with a space the first undo takes the space, the second the entry",
       true,
       {{Step::insert, u"Hello 12 Road world, this is the text we work in.\r", 2, true},
        {Step::undo, u"Hello 12 Roadworld, this is the text we work in.\r", 1, true},
        {Step::undo, start, 0, false}}},
      {"two inserts take two undos",
       false,
       {{Step::insert, u"Hello 12 Roadworld, this is the text we work in.\r", 1, true},
        {Step::insert, u"Hello 12 Road12 Roadworld, this is the text we work in.\r", 2, true},
        {Step::undo, u"Hello 12 Roadworld, this is the text we work in.\r", 1, true},
        {Step::undo, start, 0, false}}},
      {"an insert Word refuses counts nothing and types no space",
       true,
       {{Step::insert, u"Hello 12 Road world, this is the text we work in.\r", 2, true},
        {Step::refusedinsert, u"Hello 12 Road world, this is the text we work in.\r", 2, true},
        {Step::undo, u"Hello 12 Roadworld, this is the text we work in.\r", 1, true},
        {Step::undo, start, 0, false}}},
  };
  for (const Case& c : cases) {
    doc->content().setText(u"Hello world, this is the text we work in.");
    doc->range(6, 6).select();
    auto dialog = inserter();
    // insertcount lives in the fixture's shared state rather than in the dialog, so without this
    // reset a case would start from the previous case's count.
    at.inserter.insertcount = 0;
    dialog->CheckBox1.setValue(c.space);
    for (const Step& s : c.steps) {
      if (s.kind == Step::undo) {
        dialog->CommandButton4.press();
      } else {
        // A fault of 1 makes only this Insert press fail; it is cleared right after so later steps
        // and cases insert normally.
        letters->setAutoTextWriteFault(s.kind == Step::refusedinsert ? 1 : 0);
        dialog->CommandButton1.press();
        letters->setAutoTextWriteFault(0);
      }
      EXPECT_EQ(utf8(text()), utf8(s.text)) << c.what;
      EXPECT_EQ(at.inserter.insertcount, s.count) << c.what;
      EXPECT_EQ(dialog->CommandButton4.enabled(), s.undoEnabled) << c.what;
    }
    dialog->unload();
  }
}

// One real insert and one refused insert leave a count of 1, so the single undo removes only "12
// Road" and turns Undo off, while the user's "Dear " stays.
TEST_F(InserterTest, UndoNeverTakesBackTheUsersOwnTyping) {
  word.selection().typeText(u"Dear ");
  auto dialog = inserter();
  dialog->CommandButton1.press();
  letters->setAutoTextWriteFault(1);
  dialog->CommandButton1.press();
  letters->setAutoTextWriteFault(0);
  dialog->CommandButton4.press();
  EXPECT_FALSE(dialog->CommandButton4.enabled());
  EXPECT_EQ(utf8(text()), "Hello Dear world, this is the text we work in.\r");
}

// With the undo history cleared, the Undo press cannot be carried out by Word; the count still
// drops to 0 and Undo disables itself without showing a message box.
TEST_F(InserterTest, UndoThatWordCannotDoDisablesItself) {
  auto dialog = inserter();
  dialog->CommandButton1.press();
  doc->undoHistory().clear();
  dialog->CommandButton4.press();
  EXPECT_EQ(at.inserter.insertcount, 0);
  EXPECT_FALSE(dialog->CommandButton4.enabled());
  EXPECT_TRUE(host.messageBoxes().empty());
}

// Bold.dotx holds one entry, "strong", made from the bold word "Strong". ComboBox2 row 0 inserts
// it with its own formatting, so range 6..12 reads bold() -1. Row 1 inserts it as text taking the
// plain formatting at offset 6, so bold() reads 0.
TEST_F(InserterTest, InsertAsTextTakesTheFormattingAtTheInsertionPoint) {
  auto source = word.documents().add(u"", true);
  source->saveAs(u"/t/Bold.dotx");
  source->content().setText(u"Strong");
  source->range(0, 6).setBold(1);
  word::AutoTextEntries(source).add(u"strong", source->range(0, 6));
  const struct {
    const char* what;
    std::int32_t row;
    std::int32_t bold;
  } cases[] = {{"formatted text keeps its own formatting", 0, -1},
               {"text takes the formatting at the insertion point", 1, 0}};
  for (const auto& c : cases) {
    doc->activate();
    doc->content().setText(u"plain text");
    doc->range(6, 6).select();
    state.remembereditem = u"Bold";
    auto dialog = loadinserter(ctx);
    dialog->ComboBox2.setListIndex(c.row);
    dialog->CommandButton1.press();
    EXPECT_EQ(utf8(doc->range(6, 12).text()), "Strong") << c.what;
    EXPECT_EQ(doc->range(6, 12).bold(), c.bold) << c.what;
    dialog->unload();
  }
}

// Bar values are one-based, and both bars open at selection start + 1. In most cases the point
// lands collapsed at value - 1; for example, bar 2 set to 7 from 6 gives 6,6.
TEST_F(InserterTest, ScrollBarsMoveTheInsertionPoint) {
  // 41 characters and the paragraph mark: 42 in the story.
  struct Case {
    const char* what;
    std::int64_t selStart, selEnd;  // the selection before
    int bar;
    std::int32_t value;
    std::int64_t start, end;  // the selection after
  };
  const Case cases[] = {
      {"bar 1 by 20 moves from where the selection ends", 10, 15, 1, 31, 34, 34},
      {"bar 1 by 21 goes to the start of that character", 10, 15, 1, 32, 31, 31},
      {"bar 1 back by 20", 30, 30, -1, 11, 10, 10},
      {"bar 1 back by 21 from a range", 30, 35, 1, 10, 9, 9},
      {"bar 2 at Min goes in front of the first character", 5, 5, 2, 1, 0, 0},
      {"bar 2 at Max goes in front of the last character", 5, 5, 2, 42, 41, 41},
      {"bar 2 between moves one character on", 5, 5, 2, 7, 6, 6},
      {"bar 2 between moves one character back", 5, 5, 2, 5, 4, 4},
  };
  for (const Case& c : cases) {
    doc->range(c.selStart, c.selEnd).select();
    auto dialog = inserter();
    EXPECT_EQ(dialog->ScrollBar1.max(), 42);
    EXPECT_EQ(dialog->ScrollBar1.value(), c.selStart + 1) << c.what;
    EXPECT_EQ(dialog->ScrollBar2.value(), c.selStart + 1) << c.what;
    // Any bar number other than 2, including the -1 in the third case, picks ScrollBar1.
    forms::ScrollBar& bar = c.bar == 2 ? dialog->ScrollBar2 : dialog->ScrollBar1;
    bar.setValue(c.value);
    EXPECT_EQ(word.selection().start(), c.start) << c.what;
    EXPECT_EQ(word.selection().end(), c.end) << c.what;
    forms::ScrollBar& other = c.bar == 2 ? dialog->ScrollBar1 : dialog->ScrollBar2;
    // Moving one bar sets the other to the same value.
    EXPECT_EQ(other.value(), c.value) << c.what;
    dialog->unload();
  }
}

TEST_F(InserterTest, ScrollBarsFollowTheStory) {
  auto dialog = inserter();
  EXPECT_EQ(dialog->ScrollBar1.min(), 1);
  EXPECT_EQ(dialog->ScrollBar1.largeChange(), 4);  // 42 / 10
  EXPECT_EQ(dialog->ScrollBar1.smallChange(), 1);
  EXPECT_EQ(dialog->ScrollBar2.largeChange(), 1);
  EXPECT_TRUE(dialog->ScrollBar1.enabled());
  // After an insert the bars count the longer story from the new insertion point.
  dialog->CommandButton1.press();
  // The 7 characters of "12 Road" grow the story from 42 to 49, and the point moves from 6 to 13,
  // shown one-based as 14.
  EXPECT_EQ(dialog->ScrollBar1.max(), 49);
  EXPECT_EQ(dialog->ScrollBar1.value(), 14);
  dialog->unload();

  // An empty document: both bars off, Insert still works.
  doc->content().setText(u"");
  // With only the paragraph mark left, both bars are disabled, but Insert still puts the entry in
  // front of that mark.
  auto empty = inserter();
  EXPECT_FALSE(empty->ScrollBar1.enabled());
  EXPECT_FALSE(empty->ScrollBar2.enabled());
  empty->CommandButton1.press();
  EXPECT_EQ(utf8(text()), "12 Road\r");
  empty->unload();
}

// ListBox1 holds the names and ListBox2 the contents in matching rows. Switching to Other and back
// to Letters refills the lists and resets the row to 0. Raising the change again with the same
// index keeps the chosen row but still reruns the layout.
TEST_F(InserterTest, ChoosingTheListedTemplateAgainKeepsTheLists) {
  auto other = makeTemplate(u"/t/Other.dotx", {{u"zeta", u"last"}});
  auto dialog = inserter();
  EXPECT_EQ(dialog->ListBox1.items(), (std::vector<std::u16string>{u"addr", u"sign"}));
  EXPECT_EQ(dialog->ListBox2.items(), (std::vector<std::u16string>{u"12 Road", u"Ann"}));
  EXPECT_EQ(at.inserter.entrycount, 2);
  dialog->ListBox1.setListIndex(1);
  // Moving Insert to the top makes a later layout pass show up in its position against ComboBox3.
  dialog->CommandButton1.setTop(0);
  dialog->ComboBox1.setText(u"Other");
  dialog->ComboBox1.setText(u"Letters");
  EXPECT_EQ(dialog->ListBox1.listIndex(), 0);  // refilled
  dialog->ListBox1.setListIndex(1);
  dialog->CommandButton1.setTop(0);
  dialog->ComboBox1.setListIndex(dialog->ComboBox1.listIndex());
  dialog->ComboBox1.onChange();
  EXPECT_EQ(dialog->ListBox1.listIndex(), 1);                        // not refilled
  EXPECT_GT(dialog->CommandButton1.top(), dialog->ComboBox3.top());  // laid out again

  // A template without entries: empty lists and Insert off.
  auto none = makeTemplate(u"/t/None.dotx");
  dialog->unload();
  state.remembereditem = u"None";
  auto bare = loadinserter(ctx);
  EXPECT_EQ(bare->ListBox1.listCount(), 0);
  EXPECT_FALSE(bare->CommandButton1.enabled());
  EXPECT_EQ(bare->ListBox1.controlTipText(), u"");
  bare->unload();
}

class SorterTest : public testing::AutoTextTest {};

// Sorting Sign keeps the names in place and swaps the contents, so sincere ends up holding
// "Sincerely, ". The template is saved and the combo stays on Sign. A one-entry template is left
// as it was. Once Sign's save fails, the "Can NOT Save Template" box is expected and answered OK.
TEST_F(SorterTest, SortRenamesAndListsTheSameTemplateAgain) {
  auto t = makeTemplate(u"/t/Sign.dotx",
                        {{u"sincere", u"Sincerely yours, "}, {u"sincerely", u"Sincerely, "}});
  auto one = makeTemplate(u"/t/One.dotx", {{u"only", u"the only one"}});
  state.remembereditem = u"Sign";
  auto dialog = loadsorter(ctx);
  EXPECT_FALSE(dialog->ScrollBar1.visible());
  EXPECT_EQ(dialog->CommandButton1.caption(), u"Sort");
  dialog->CommandButton1.press();
  EXPECT_EQ(entriesOf(*t), (std::vector<Entry>{{u"sincere", u"Sincerely, "},
                                               {u"sincerely", u"Sincerely yours, "}}));
  EXPECT_TRUE(t->saved());
  EXPECT_EQ(dialog->ComboBox1.text(), u"Sign");
  EXPECT_EQ(dialog->ListBox2.items(),
            (std::vector<std::u16string>{u"Sincerely, ", u"Sincerely yours, "}));
  EXPECT_EQ(word.statusBar(), u"");

  // One entry: nothing to sort; a save that fails is told.
  dialog->ComboBox1.setText(u"One");
  dialog->CommandButton1.press();
  EXPECT_EQ(entriesOf(*one), (std::vector<Entry>{{u"only", u"the only one"}}));
  t->setSaveFault(true);
  dialog->ComboBox1.setText(u"Sign");
  host.answerMsgBox(forms::vbOK, u"Can NOT Save Template");
  dialog->CommandButton1.press();
  dialog->unload();
  EXPECT_TRUE(host.verifyDone());
}

// Each mode's letters and F11, pressed as the user presses them.
TEST_F(InserterTest, KeysActByMode) {
  auto sign = makeTemplate(u"/t/Sign.dotx",
                           {{u"sincere", u"Sincerely yours, "}, {u"sincerely", u"Sincerely, "}});
  struct Case {
    const char* what;
    bool sorting;
    std::int16_t key;
    std::int16_t shift;
    std::function<void(InserterSorterDialog&)> check;
  };
  const Case cases[] = {
      {"I inserts", false, 'I', 0,
       [this](InserterSorterDialog&) { EXPECT_EQ(at.inserter.insertcount, 1); }},
      {"S switches Add A Space over", false, 'S', 0,
       [](InserterSorterDialog& d) { EXPECT_TRUE(d.CheckBox1.value()); }},
      {"F11 goes to the large scroll bar", false, kF11, 0,
       [](InserterSorterDialog& d) { EXPECT_TRUE(d.ScrollBar1.hasFocus()); }},
      {"Shift+F11 to the small one", false, kF11, forms::kShiftMask,
       [](InserterSorterDialog& d) { EXPECT_TRUE(d.ScrollBar2.hasFocus()); }},
      {"I does nothing when sorting", true, 'I', 0,
       [this](InserterSorterDialog&) { EXPECT_EQ(at.inserter.insertcount, 0); }},
      {"S sorts", true, 'S', 0,
       [sign](InserterSorterDialog&) {
         EXPECT_EQ(sign->autoTextEntries().item(1).value(), u"Sincerely, ");
       }},
      {"F11 does not reach the hidden bars", true, kF11, 0,
       [](InserterSorterDialog& d) { EXPECT_TRUE(d.CommandButton2.hasFocus()); }},
  };
  for (const Case& c : cases) {
    at.inserter.insertcount = 0;
    state.remembereditem = c.sorting ? u"Sign" : u"Letters";
    auto dialog = c.sorting ? loadsorter(ctx) : loadinserter(ctx);
    // While the dialog is shown, the handler presses the key and runs the check against the loaded
    // dialog. It then hides the dialog so show returns and unload can follow.
    host.whenShown(u"UserForm21", [&](forms::User& u) {
      u.pressIn(u"CommandButton2", c.key, c.shift);
      c.check(*dialog);
      dialog->hide();
    });
    dialog->show();
    dialog->unload();
    // After each sorting case the two Sign entries trade names, passing through the spare name x
    // so that no rename takes a name another entry still holds.
    if (c.sorting) {
      sign->autoTextEntries().item(1).setName(u"x");
      sign->autoTextEntries().item(u"sincerely").setName(u"sincere");
      sign->autoTextEntries().item(u"x").setName(u"sincerely");
    }
  }
  EXPECT_TRUE(host.verifyDone());
}

// A single showing chooses ComboBox1 row 0, inserts once and closes with CommandButton2. The entry
// lands after "Hello ", showagain ends false, and both UserForm21 and Form1 are unloaded.
TEST_F(InserterTest, CommandInsertsUntilClosedAndEndsWithTheDocumentsViewBack) {
  host.whenShown(u"UserForm21", [](forms::User& u) {
    u.chooseRow(u"ComboBox1", 0);
    u.click(u"CommandButton1");
    u.click(u"CommandButton2");
  });
  insertentries(ctx, true);
  EXPECT_EQ(utf8(text()), "Hello 12 Roadworld, this is the text we work in.\r");
  EXPECT_FALSE(state.showagain);
  EXPECT_EQ(host.loadedForm(u"UserForm21"), nullptr);
  EXPECT_EQ(host.loadedForm(u"Form1"), nullptr);

  // The close box ends the command too; the dialog unloads itself.
  host.whenShown(u"UserForm21", [](forms::User& u) { u.closeBox(); });
  insertentries(ctx, true);
  EXPECT_EQ(state.abortflag, AbortFlag::closed);
  EXPECT_EQ(host.loadedForm(u"UserForm21"), nullptr);
  EXPECT_TRUE(host.verifyDone());
}

}  // namespace
}  // namespace wordtools::autotext
