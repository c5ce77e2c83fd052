#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "common/row_index_list.h"
#include "common/units.h"
#include "keystroke/engine/key_names.h"
#include "keystroke/engine/setup_fixture.h"
#include "keystroke/engine/target_windows.h"
#include "keystroke/engine/word_fixture.h"
#include "keystroke/engine/word_session.h"
#include "keystroke/setup/key_editor.h"
#include "keystroke/setup/main_setup_dialog.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/forms/constants.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/user.h"
#include "platform/system/clock.h"
#include "platform/system/keyboard_layout.h"
#include "platform/system/memory_registry.h"
#include "platform/system/platform_info.h"
#include "setup_world.h"

namespace keystroke {
namespace {

using testing::keyLine;
using testing::textLine;

// A key field as the editor leaves it: one readable line and its key code.
KeyField keys(std::u16string line) { return {line + u'\0', keyLine(line)}; }

constexpr char16_t kDocument[] = u"/docs/Keys.docx";

class TaskPagesTest : public ::testing::Test, public testing::SetupWorld {
 protected:
  TaskPagesTest() : SetupWorld(true) {
    host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
    connector.app->setVisible(true);
    ledger = desk.addWindow({.text = u"Ledger"});
    desk.addChild(ledger, {.text = u"Bold", .className = u"Button"});
    desk.addChild(ledger, {.text = u"Italic", .className = u"button"});
    desk.addChild(ledger, {.text = u"Name", .className = u"Edit"});
    editor = desk.addWindow({.text = u"Editor"});
  }

  // A source document with five tables, the largest four rows by four columns.
  void addSourceDocument() {
    const std::vector<std::vector<std::u16string>> square(4, std::vector<std::u16string>(4, u"x"));
    testing::addDocument(*connector.app, kDocument,
                         {square, {{u"a"}}, {{u"b"}}, {{u"c"}}, {{u"d"}}});
  }

  std::shared_ptr<UserForm30> start() {
    auto form = forms::load<UserForm30>(host, services);
    form->show(forms::ShowMode::modeless);
    return form;
  }

  // Shows control `n` (1-based) of the current application.
  static void showControl(UserForm30& form, std::int32_t n) { form.ComboBox7.setListIndex(n - 1); }

  static void chooseTarget(UserForm30& form, std::u16string_view title) {
    form.ComboBox4.setListIndex(form.ComboBox4.findExact(title));
  }

  ControlTask& control(std::int32_t n = 1) { return state.tables.task(1, n); }

  desktop::WindowHandle ledger = 0;
  desktop::WindowHandle editor = 0;
};

TEST_F(TaskPagesTest, AControlNeverSetUpIsAssignedThePressKeyTask) {
  auto form = start();
  form->ComboBox6.setListIndex(2);  // three controls
  EXPECT_EQ(form->ComboBox7.items(), (std::vector<std::u16string>{u"1", u"2", u"3"}));
  EXPECT_EQ(form->ComboBox7.listIndex(), 0);  // control 1 was set up at start: it stays shown
  EXPECT_FALSE(control(3).assigned.has_value());
  showControl(*form, 3);
  EXPECT_EQ(control(3).assigned, true);
  EXPECT_EQ(control(3).task, TaskKind::PressKeyAtControl);
  EXPECT_TRUE(form->CheckBox1.value());
  EXPECT_TRUE(form->Page5.enabled());
  EXPECT_EQ(form->ComboBox5.text(), u"Press Key At Target Control");
  EXPECT_TRUE(form->Frame41.visible());
  EXPECT_EQ(form->Frame41.top(), 36);
  EXPECT_EQ(form->Label9.caption(), u"Key To Enter Control 3 :");
  EXPECT_EQ(form->CheckBox1.caption(), u"Assign Task To Control 3");
  EXPECT_EQ(form->Label20.caption(), u"Control 3 Name :");
  EXPECT_EQ(form->Label31.caption(), u"Task At Control 3 :");
  EXPECT_EQ(form->Page5.controlTipText(), u"Task At Control 3");

  // Unticking keeps the kind but closes the task page, also when a refresh opens the pages.
  form->CheckBox1.setValue(false);
  EXPECT_EQ(control(3).assigned, false);
  EXPECT_EQ(control(3).task, TaskKind::PressKeyAtControl);
  EXPECT_FALSE(form->Page5.enabled());
  form->marklistsnotready();
  form->refreshsetup();
  EXPECT_TRUE(form->Page4.enabled());
  EXPECT_FALSE(form->Page5.enabled());
  form->CheckBox1.setValue(true);

  // Below the shown control: the last one is shown.
  form->ComboBox6.setListIndex(1);
  EXPECT_EQ(form->ComboBox7.listCount(), 2);
  EXPECT_EQ(form->ComboBox7.listIndex(), 1);
  EXPECT_EQ(control(2).task, TaskKind::PressKeyAtControl);
  EXPECT_EQ(state.tables.app(1).controlCount, 2);
}

TEST_F(TaskPagesTest, APossibleControlAsksForACheckedStateOnlyOfAButton) {
  auto form = start();
  chooseTarget(*form, u"Ledger");
  ASSERT_EQ(form->ComboBox15.listCount(), 3);
  struct Case {
    const char* name;
    std::u16string controlName;
    bool checkedAsked;
  };
  const Case cases[] = {
      {"Button", u"Bold", true},
      {"ButtonInLowerCase", u"Italic", true},
      {"OtherClass", u"Name", false},
      {"TypedNameNotListed", u"Save", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->CheckBox5.setValue(false);
    control().enabled.reset();
    control().checked.reset();
    form->ComboBox15.setText(c.controlName);
    EXPECT_EQ(control().controlName, c.controlName);
    EXPECT_TRUE(form->CheckBox5.enabled());
    form->CheckBox5.setValue(true);
    EXPECT_TRUE(control().possibleControl);
    EXPECT_TRUE(form->ComboBox16.enabled());
    EXPECT_EQ(form->ComboBox16.text(), u"Yes");
    EXPECT_EQ(control().enabled, StateCondition::Yes);
    EXPECT_EQ(form->ComboBox17.enabled(), c.checkedAsked);
    EXPECT_EQ(form->ComboBox17.text(), c.checkedAsked ? u"Yes" : u"Any");
    EXPECT_EQ(control().checked, c.checkedAsked ? StateCondition::Yes : StateCondition::Any);
  }

  // Chosen conditions come back when the control is shown again.
  form->ComboBox15.setText(u"Bold");
  form->ComboBox16.setListIndex(1);
  form->ComboBox17.setListIndex(2);
  form->ComboBox6.setListIndex(1);
  showControl(*form, 2);
  EXPECT_FALSE(form->CheckBox5.enabled());
  showControl(*form, 1);
  EXPECT_TRUE(form->CheckBox5.value());
  EXPECT_EQ(form->ComboBox16.text(), u"No");
  EXPECT_EQ(form->ComboBox17.text(), u"Any");

  // Unticking empties the lists but keeps the stored conditions.
  form->CheckBox5.setValue(false);
  EXPECT_EQ(form->ComboBox16.listCount(), 0);
  EXPECT_FALSE(form->ComboBox17.enabled());
  EXPECT_EQ(control().enabled, StateCondition::No);

  // No name, no condition.
  form->CheckBox5.setValue(true);
  form->ComboBox15.setText(u"");
  EXPECT_FALSE(form->CheckBox5.value());
  EXPECT_FALSE(form->CheckBox5.enabled());
  EXPECT_FALSE(form->ComboBox16.enabled());
  EXPECT_EQ(form->ComboBox17.listCount(), 0);
  EXPECT_FALSE(control().possibleControl);
}

TEST_F(TaskPagesTest, AnotherApplicationsControlNamesAreNotStoredInTheShownControl) {
  auto form = start();
  chooseTarget(*form, u"Ledger");
  form->ComboBox15.setText(u"Bold");
  form->ComboBox2.setListIndex(1);  // a second application
  form->ComboBox3.setListIndex(1);
  ASSERT_EQ(form->currentApp(), 2);
  EXPECT_EQ(state.tables.task(2, 1).controlName, u"");
  EXPECT_EQ(form->ComboBox15.text(), u"");
  form->ComboBox3.setListIndex(0);
  EXPECT_EQ(form->ComboBox15.text(), u"Bold");
}

// Get Name lists the target's controls; where the desktop cannot read them, the user is told
// why in a message, as nothing else on the screen would say it.
TEST_F(TaskPagesTest, GetNameListsTheControlsOrSaysWhyItCannot) {
  const std::string noBus =
      "The controls of other applications cannot be read: the accessibility bus is not running.";
  for (const std::string& problem : {std::string(), noBus}) {
    SCOPED_TRACE(problem);
    auto form = start();
    forms::User user(host, *form);
    chooseTarget(*form, u"Ledger");
    user.choosePage(u"MultiPage1", 3);
    desk.setControlsProblem(problem);
    const std::size_t before = host.messageBoxes().size();
    if (!problem.empty()) host.answerMsgBox(forms::vbOK, base::fromUtf8(problem));
    user.click(u"CommandButton9");
    if (problem.empty()) {
      EXPECT_EQ(host.messageBoxes().size(), before);
    } else {
      ASSERT_EQ(host.messageBoxes().size(), before + 1);
      EXPECT_EQ(host.messageBoxes().back().style, forms::vbExclamation);
    }
    form->unload();
  }
}

TEST_F(TaskPagesTest, ATypedTextIsStoredCleanedAsOneTextLine) {
  auto form = start();
  forms::User user(host, *form);
  user.choosePage(u"MultiPage1", 4);
  form->ComboBox5.setListIndex(1);
  EXPECT_EQ(control().task, TaskKind::TypeAtControl);
  EXPECT_TRUE(form->Frame42.visible());
  user.focus(u"TextBox1");
  user.paste(u"a\tb");
  EXPECT_EQ(form->TextBox1.text(), u"ab");
  EXPECT_EQ(form->TextBox1.selStart(), 2);
  EXPECT_EQ(control().typeText, textLine(u"ab"));

  // Shown again, the box holds the text without its marker.
  form->ComboBox5.setListIndex(0);
  form->TextBox1.setText(u"");
  control().typeText = textLine(u"xy");
  form->ComboBox5.setListIndex(1);
  EXPECT_EQ(form->TextBox1.text(), u"xy");

  // Emptied, nothing is stored and OK is off.
  form->CommandButton1.setEnabled(true);
  form->TextBox1.setText(u"");
  EXPECT_EQ(control().typeText, u"");
  EXPECT_FALSE(form->CommandButton1.enabled());
}

TEST_F(TaskPagesTest, TheReadKindFollowsTheSourceAndKeepsTheOtherKindsFields) {
  addSourceDocument();
  auto form = start();
  ASSERT_TRUE(form->OptionButton6.value());
  form->ComboBox5.setListIndex(2);
  EXPECT_EQ(control().task, TaskKind::ReadKeyFromTables);
  EXPECT_TRUE(form->Frame43.visible());
  control().keyAtSourceControl = keys(u"x");

  form->OptionButton7.setValue(true);
  EXPECT_EQ(form->ComboBox5.text(), u"Press Key At Source Application");
  EXPECT_EQ(control().task, TaskKind::PressKeyAtSourceApp);
  EXPECT_TRUE(form->Frame44.visible());
  EXPECT_FALSE(form->Frame43.visible());
  EXPECT_EQ(control().tablesList, std::u16string(u"1\0", 2));
  EXPECT_EQ(form->ListBox8.listCount(), 1);

  form->OptionButton6.setValue(true);
  EXPECT_EQ(control().task, TaskKind::ReadKeyFromTables);
  EXPECT_TRUE(form->Frame43.visible());

  // A control stored with the other kind turns into this source's kind when shown.
  form->ComboBox6.setListIndex(1);
  control(2) = testing::assigned(TaskKind::PressKeyAtSourceApp);
  showControl(*form, 2);
  EXPECT_EQ(control(2).task, TaskKind::ReadKeyFromTables);
}

TEST_F(TaskPagesTest, TheFromListCarriesTheToList) {
  addSourceDocument();
  auto form = start();
  form->ComboBox5.setListIndex(2);
  // Shown for the first time: the whole first cell, by column, text before the key.
  EXPECT_EQ(control().readBy, ReadKeyBy::Column);
  EXPECT_TRUE(form->OptionButton4.value());
  EXPECT_EQ(control().addTextWhere, u"depan");
  struct Pair {
    const char* name;
    forms::ComboBox& from;
    forms::ComboBox& to;
    std::int32_t ControlTask::*first;
    std::int32_t ControlTask::*last;
  };
  const Pair pairs[] = {
      {"Columns", form->ComboBox11, form->ComboBox12, &ControlTask::fromColumn,
       &ControlTask::toColumn},
      {"Rows", form->ComboBox18, form->ComboBox19, &ControlTask::fromRow, &ControlTask::toRow},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(control().*p.first, 1);
    EXPECT_EQ(control().*p.last, 1);
    p.to.setListIndex(1);    // to 2
    p.from.setListIndex(2);  // from 3: to follows
    EXPECT_EQ(p.to.items(), (std::vector<std::u16string>{u"3", u"4"}));
    EXPECT_EQ(p.to.text(), u"3");
    EXPECT_EQ(control().*p.last, 3);
    p.to.setListIndex(1);    // to 4
    p.from.setListIndex(0);  // from 1: to stays
    EXPECT_EQ(p.to.text(), u"4");
    EXPECT_EQ(control().*p.first, 1);
    EXPECT_EQ(control().*p.last, 4);

    // Stored beyond the document: the last number is shown and stored.
    control().*p.first = 9;
    control().*p.last = 9;
    form->ComboBox5_Change();
    EXPECT_EQ(p.from.text(), u"4");
    EXPECT_EQ(control().*p.first, 4);
    EXPECT_EQ(control().*p.last, 4);
  }
}

TEST_F(TaskPagesTest, TheTablesListKeepsAtLeastOneTable) {
  addSourceDocument();
  auto form = start();
  forms::User user(host, *form);
  user.choosePage(u"MultiPage1", 4);
  control().task = TaskKind::ReadKeyFromTables;
  control().tablesList = std::u16string(
      u"2\0"
      u"3\0"
      u"7\0",
      6);  // table 7 is not in the document
  control().readBy = ReadKeyBy::Row;
  control().addTextWhere = u"keduanya";
  control().addText = textLine(u"!");
  form->ComboBox5.setListIndex(2);
  EXPECT_EQ(form->ListBox1.selectedRows(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(form->tablesListState().selection, common::rowEntry(1) + common::rowEntry(2));
  EXPECT_TRUE(form->OptionButton5.value());
  EXPECT_EQ(control().readBy, ReadKeyBy::Row);
  EXPECT_TRUE(form->OptionButton10.value());
  EXPECT_EQ(form->TextBox2.text(), u"!");

  // The last selected table stays selected under the mouse.
  user.clickRow(u"ListBox1", 1, forms::kCtrlMask);
  user.clickRow(u"ListBox1", 2, forms::kCtrlMask);
  EXPECT_EQ(form->ListBox1.selectedRows(), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(control().tablesList, std::u16string(u"3\0", 2));
  user.clickRow(u"ListBox1", 4, forms::kCtrlMask);
  EXPECT_EQ(control().tablesList, std::u16string(u"3\0"
                                                 u"5\0",
                                                 4));
  // Nothing selected at all: the first table is read.
  form->ListBox1.setMultiSelect(forms::MultiSelect::single);
  form->ListBox1.setMultiSelect(forms::MultiSelect::extended);
  form->savetableselection();
  EXPECT_EQ(form->ListBox1.selectedRows(), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(control().tablesList, std::u16string(u"1\0", 2));
  EXPECT_EQ(form->tablesListState().selection, common::rowEntry(0));

  form->OptionButton9.setValue(true);
  EXPECT_EQ(control().addTextWhere, u"belakang");
  form->OptionButton4.setValue(true);
  EXPECT_EQ(control().readBy, ReadKeyBy::Column);
}

TEST_F(TaskPagesTest, CloseKeysAtTheSourceTickClosingOnlyWithoutKeysAtTheTarget) {
  auto form = start();
  ASSERT_TRUE(form->OptionButton7.value());
  struct Case {
    const char* name;
    bool keysAtTarget;
    bool closeAfter;
  };
  for (const Case& c : {Case{"NoTargetKeys", false, true}, Case{"TargetKeys", true, false}}) {
    SCOPED_TRACE(c.name);
    form->ComboBox5.setListIndex(0);
    control().closeSourceDialog = keys(u"{ESC}");
    control().closeDialogAfterSourceKey.reset();
    control().keyAtTargetControl = c.keysAtTarget ? keys(u"~") : KeyField{};
    form->ComboBox5.setListIndex(2);
    EXPECT_TRUE(form->CheckBox2.enabled());
    EXPECT_EQ(form->CheckBox2.value(), c.closeAfter);
    EXPECT_EQ(control().closeDialogAfterSourceKey, c.closeAfter);
  }
  form->ListBox7.clear();
  form->ListBox7_Change();
  EXPECT_FALSE(form->CheckBox2.enabled());
  EXPECT_FALSE(form->CheckBox2.value());
  EXPECT_EQ(control().closeDialogAfterSourceKey, false);
  EXPECT_EQ(control().closeSourceDialog, KeyField{});
}

TEST_F(TaskPagesTest, TheMacroTaskTakesTheStoredNamesOrTheFirstOnes) {
  auto form = start();
  form->ComboBox5.setListIndex(3);
  // No document offers a macro: the frame shows, the kind stays.
  EXPECT_TRUE(form->Frame45.visible());
  EXPECT_EQ(control().task, TaskKind::PressKeyAtControl);

  MacroTables& tables = form->macroTables();
  tables.documents = {u"/docs/A.docx", u"/docs/B.docx"};
  tables.modules = {{u"Keys", u""}, {u"Extras", u"Keys"}};
  tables.macros = {{{u"Go", u""}, {}}, {{u"Run", u""}, {u"Go", u"Next"}}};
  form->ComboBox9.setList(tables.documents);
  control().macroDocument = u"/DOCS/b.docx";
  control().moduleName = u"keys";
  control().macroName = u"NEXT";
  form->ComboBox5.setListIndex(0);
  form->ComboBox5.setListIndex(3);
  EXPECT_EQ(control().task, TaskKind::RunMacro);
  EXPECT_EQ(form->ComboBox10.items(), (std::vector<std::u16string>{u"Extras", u"Keys"}));
  EXPECT_EQ(control().macroDocument, u"/docs/B.docx");
  EXPECT_EQ(control().moduleName, u"Keys");
  EXPECT_EQ(control().macroName, u"Next");
  EXPECT_EQ(control().pressMacroResult, true);

  // Another document: names it does not have become its first ones.
  form->ComboBox9.setListIndex(0);
  EXPECT_EQ(control().moduleName, u"Keys");
  EXPECT_EQ(control().macroName, u"Go");
  form->CheckBox4.setValue(false);
  EXPECT_EQ(control().pressMacroResult, false);
}

TEST_F(TaskPagesTest, EditKeyOpensTheEditorOnTheLastKeyList) {
  auto form = start();
  form->ComboBox6.setListIndex(2);
  showControl(*form, 3);
  forms::User(host, *form).choosePage(u"MultiPage1", 3);
  form->enableeditkeybutton(u"list4");
  host.whenShown(u"UserForm31", [&](forms::User& u) {
    auto& e = static_cast<UserForm31&>(u.form());
    EXPECT_EQ(e.Label1.caption(), u"Key To Enter Control 3 :");
    EXPECT_EQ(state.keyTextKind, 3);
    EXPECT_TRUE(form->refreshing());
    u.closeBox();
  });
  form->CommandButton5_Click();
  EXPECT_EQ(control(3).enterControl, KeyField{});
  EXPECT_EQ(form->ListBox4.listCount(), 0);
  EXPECT_FALSE(form->refreshing());
  EXPECT_EQ(state.handoverList.size(), 1u);

  host.whenShown(u"UserForm31", [](forms::User& u) {
    u.chooseRow(u"ComboBox2", 26);
    u.click(u"CommandButton3");
    u.click(u"CommandButton1");
  });
  form->CommandButton5_Click();
  EXPECT_EQ(form->ListBox4.listCount(), 1);
  EXPECT_EQ(form->ListBox4.list(0) + u'\0', control(3).enterControl.display);
  EXPECT_FALSE(control(3).enterControl.keys.empty());
  EXPECT_EQ(form->Page4.activeControl(), &form->ListBox4);
  EXPECT_TRUE(host.verifyDone());
}

}  // namespace
}  // namespace keystroke
