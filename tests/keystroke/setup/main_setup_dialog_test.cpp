/*
 * Exercises the setup dialog UserForm30 and the program entry runtapster against a scripted forms
 * host, a simulated desktop and a document connector, all supplied by SetupWorld. Each fixture
 * starts with two top-level windows, "Ledger" (with an untitled Edit child) and "Editor". It loads
 * the form through forms::load, then drives it either by direct calls such as checkreadiness and
 * marklistsnotready, or by scripted clicks through forms::User. Message-box answers are queued
 * with host.answerMsgBox in the order the boxes are expected to appear. Parameterized tables cover
 * the readiness rules and the OK button's question sequence, and the help tests check each topic's
 * title and text.
 */
#include "keystroke/setup/main_setup_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/text.h"
#include "common/units.h"
#include "keystroke/engine/idle_waits.h"
#include "keystroke/engine/setup_fixture.h"
#include "keystroke/engine/target_windows.h"
#include "keystroke/engine/word_fixture.h"
#include "keystroke/engine/word_session.h"
#include "keystroke/setup/tapster_program.h"
#include "platform/desktop/idle_sampler.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/forms/constants.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/user.h"
#include "platform/system/clock.h"
#include "platform/system/memory_registry.h"
#include "platform/system/platform_info.h"
#include "platform/system/settings.h"
#include "setup_world.h"

namespace keystroke {
namespace {

using testing::assigned;
using testing::fillSetup;
using testing::keyField;
using testing::keyLine;
using testing::tableReader;
using testing::textLine;

// Source document path. The dialog shows only its file name, "Keys.docx", and a readiness case
// expects a differently cased spelling of this path to still count as found.
constexpr char16_t kDocument[] = u"/docs/Keys.docx";

// SetupWorld provides the host, connector, desk, state, services, platform, registry, session and
// windows objects that the tests use unqualified.
class SetupDialogTest : public ::testing::Test, public testing::SetupWorld {
 protected:
  SetupDialogTest() {
    // Host failures become gtest failures, so a problem the host reports makes the test fail
    // instead of passing silently.
    host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
    connector.app->setVisible(true);
    // Ledger is added first, but the startup lists are sorted, so Editor becomes the first entry
    // and the default source application.
    ledger = desk.addWindow({.text = u"Ledger"});
    // Ledger gets an Edit child with an empty title, so the target has a control for the key tasks
    // to reach.
    desk.addChild(ledger, {.text = u"", .className = u"Edit"});
    editor = desk.addWindow({.text = u"Editor"});
  }

  void addSourceDocument() {
    // One document holding a single 2x2 table. The startup test expects it to be summarised as 1
    // table with at most 2 rows.
    testing::addDocument(*connector.app, kDocument, {{{u"a", u"b"}, {u"c", u"d"}}});
  }

  // Loading runs the dialog's startup logic, so tests can check ended(), setupActive and the lists
  // right after this returns.
  std::shared_ptr<UserForm30> start() { return forms::load<UserForm30>(host, services); }

  // A setup that can run: one control of "Ledger" pressing a key, its lists filled as the
  // pages leave them.
  void makeReady(UserForm30& form) {
    // The task gets two keys, {TAB} to enter the control and x to press. The full-program test
    // expects exactly these two keys to be sent.
    ControlTask task = assigned(TaskKind::PressKeyAtControl);
    task.enterControl = keyField(keyLine(u"{TAB}"));
    task.keyToPress = keyField(keyLine(u"x"));
    // fillSetup places this single task as control 1 of application 1, which is the task that
    // control() returns.
    fillSetup(state, {{u"Ledger", ledger, {task}}});
    // One entry per application in ComboBox3 and one per control in ComboBox7, matching the one
    // application and one control above. The two-application test fills them the same way.
    form.ComboBox3.setList({u"1"});
    form.ComboBox7.setList({u"1"});
  }

  // Tables are indexed from 1. The readiness cases mutate this entry in place before
  // checkreadiness reads it.
  ControlTask& control() { return state.tables.task(1, 1); }

  // The sampler is declared before waits, so it is already constructed when it is passed to the
  // IdleWaits constructor.
  desktop::ScriptedIdleSampler sampler;
  IdleWaits waits{sampler, host, state, windows};
  // Both handles stay 0 until the constructor adds the windows.
  desktop::WindowHandle ledger = 0;
  desktop::WindowHandle editor = 0;
};

// Without documents the dialog falls back to the other-application source. That source is Editor,
// the first of the sorted window titles, and the cycle count starts at 1.
TEST_F(SetupDialogTest, StartUpWithoutDocumentsTakesAnotherApplicationAsSource) {
  auto form = start();
  ASSERT_FALSE(form->ended());
  EXPECT_TRUE(state.setupActive);
  EXPECT_TRUE(form->listsReady());
  EXPECT_EQ(form->ComboBox1.items(), (std::vector<std::u16string>{u"Editor", u"Ledger"}));
  EXPECT_EQ(form->ComboBox4.items(), form->ComboBox1.items());
  EXPECT_EQ(state.windowList.at(0).handle, editor);  // rows follow the sorted entries
  EXPECT_TRUE(form->OptionButton7.value());
  EXPECT_FALSE(form->OptionButton6.value());
  EXPECT_EQ(state.sourceAppName, u"Editor");
  EXPECT_EQ(state.sourceAppWindow, editor);
  EXPECT_EQ(state.cycleCount, 1);
  EXPECT_EQ(form->ComboBox5.list(2), u"Press Key At Source Application");
  // ComboBox2 offers 99 entries, and both it and ComboBox6 start on their first entry.
  EXPECT_EQ(form->ComboBox2.listCount(), 99);
  EXPECT_EQ(form->ComboBox2.listIndex(), 0);
  EXPECT_EQ(form->ComboBox6.listIndex(), 0);
  EXPECT_EQ(form->ComboBox13.text(), u"Yes No");
  EXPECT_EQ(form->TextBox4.text(), u"1");
  EXPECT_EQ(form->MultiPage1.value(), 0);
  // The buttons are OK, save, edit key and activate. Each failure message carries the control's
  // name so a failing button can be identified.
  for (forms::Control* off :
       std::initializer_list<forms::Control*>{&form->CommandButton1, &form->CommandButton7,
                                              &form->CommandButton5, &form->CommandButton8}) {
    EXPECT_FALSE(off->enabled()) << base::toUtf8(off->name());
  }
  // Initial focus is expected on the load-setting button, not on OK.
  EXPECT_EQ(form->activeControl(), &form->CommandButton6);
  EXPECT_TRUE(host.messageBoxes().empty());
}

// With a document present the document option wins. The source application name is cleared, and
// the third task kind reads keys from tables instead of pressing keys at a source application.
TEST_F(SetupDialogTest, StartUpWithADocumentTakesWord) {
  addSourceDocument();
  auto form = start();
  EXPECT_TRUE(form->OptionButton6.value());
  EXPECT_EQ(form->ComboBox8.text(), u"Keys.docx");
  EXPECT_EQ(state.sourceDocument, kDocument);
  EXPECT_FALSE(state.sourceAppName.has_value());
  EXPECT_EQ(form->ComboBox5.list(2), u"Read Key From Tables");
  ASSERT_EQ(form->documentTables().size(), 1u);
  EXPECT_EQ(form->documentTables()[0].tables, 1);
  EXPECT_EQ(form->documentTables()[0].maxRows, 2);
  EXPECT_FALSE(form->Frame4.enabled());
}

// With no running instance and no way to start one, the form ends before showing anything, shows
// no message, and the session keeps no application.
TEST_F(SetupDialogTest, StartUpWithoutWordEndsWithoutAWord) {
  connector.runningWord = false;
  connector.canStart = false;
  auto form = start();
  EXPECT_TRUE(form->ended());
  EXPECT_TRUE(host.messageBoxes().empty());
  EXPECT_EQ(session.application(), nullptr);
}

// Clearing the version answer makes the platform check fail. The form shows one information box,
// answered OK, and then ends.
TEST_F(SetupDialogTest, StartUpOnAnUnknownPlatformSaysWhereItWorks) {
  platform.versionAnswer.reset();
  host.answerMsgBox(forms::vbOK, u"Tapster Only Works Under Windows");
  auto form = start();
  EXPECT_TRUE(form->ended());
  EXPECT_EQ(host.messageBoxes().at(0).icon(), forms::vbInformation);
}

TEST_F(SetupDialogTest, StartUpReadsTheKeyListColours) {
  // Colours are written through sys::Settings under the same section and key names the form reads
  // at load time. The numbers are applied unchanged: ListBox2 gets 255 as its back colour and
  // ListBox9 gets 65280 as its fore colour.
  sys::Settings settings(registry);
  settings.save(u"Quillmate", u"Tapster", u"BackColor", u"255");
  settings.save(u"Quillmate", u"Tapster", u"TextColor", u"65280");
  auto form = start();
  EXPECT_EQ(form->ListBox2.backColor(), 255);
  EXPECT_EQ(form->ListBox9.foreColor(), 65280);
}

// A non-numeric back colour stops the colour reading. Even the valid text colour saved after it is
// not applied, yet the form still starts.
TEST_F(SetupDialogTest, AColourThatIsNoNumberLeavesTheRestAsDesigned) {
  sys::Settings settings(registry);
  settings.save(u"Quillmate", u"Tapster", u"BackColor", u"blue");
  settings.save(u"Quillmate", u"Tapster", u"TextColor", u"65280");
  auto form = start();
  EXPECT_NE(form->ListBox2.foreColor(), 65280);
  EXPECT_FALSE(form->ended());
}

// One readiness scenario. wordSource adds the document before loading, change mutates the setup
// after makeReady, ready is the expected enabled state of OK and Save, and message is the expected
// exclamation prompt.
struct ReadinessCase {
  const char* name;
  bool wordSource;
  std::function<void(SetupState&, ControlTask&)> change;
  bool ready;
  std::u16string message;  // shown when not ready
};

class ReadinessTest : public SetupDialogTest,
                      public ::testing::WithParamInterface<ReadinessCase> {};

TEST_P(ReadinessTest, EnablesOkAndSaveOnlyForACompleteSetup) {
  const ReadinessCase& c = GetParam();
  if (c.wordSource) addSourceDocument();
  auto form = start();
  makeReady(*form);
  c.change(state, control());
  // An answer is queued only when a box is expected. For the empty-message cases the test then
  // asserts that no box appeared at all.
  if (!c.message.empty()) host.answerMsgBox(forms::vbOK, c.message);
  form->checkreadiness(true);
  EXPECT_EQ(form->CommandButton1.enabled(), c.ready);
  EXPECT_EQ(form->CommandButton7.enabled(), c.ready);
  if (c.message.empty()) {
    EXPECT_TRUE(host.messageBoxes().empty());
  } else {
    ASSERT_EQ(host.messageBoxes().size(), 1u);
    EXPECT_EQ(host.messageBoxes()[0].prompt, c.message);
    EXPECT_EQ(host.messageBoxes()[0].icon(), forms::vbExclamation);
    EXPECT_EQ(host.messageBoxes()[0].title, u"");
  }
  // Without the message switched on the check says nothing.
  form->checkreadiness(false);
  EXPECT_EQ(form->CommandButton1.enabled(), c.ready);
  // The quiet second check must not add a box, so the count can stay at most the one from the loud
  // check.
  EXPECT_LE(host.messageBoxes().size(), 1u);
}

// Only the kind changes, and the other fields keep what makeReady gave them. For example,
// TypeWithoutText still has keyToPress x but no typeText, and is expected to be not ready.
void kind(ControlTask& t, TaskKind k) { t.task = k; }

const ReadinessCase kReadinessCases[] = {
    {"PressKeyComplete", false, [](SetupState&, ControlTask&) {}, true, u""},
    {"PressKeyWithoutKeys", false, [](SetupState&, ControlTask& t) { t.keyToPress = {}; }, false,
     u""},
    {"TypeComplete", false,
     [](SetupState&, ControlTask& t) {
       // A typing task needs typeText. The key to press left over from makeReady does not satisfy
       // it.
       kind(t, TaskKind::TypeAtControl);
       t.typeText = textLine(u"ab");
     },
     true, u""},
    {"TypeWithoutText", false,
     [](SetupState&, ControlTask& t) { kind(t, TaskKind::TypeAtControl); }, false, u""},
    {"TablesComplete", true,
     [](SetupState&, ControlTask& t) {
       // The explicit length 2 keeps the embedded NUL in the list string. tableReader replaces the
       // whole task, so the enter-control keys must be set again afterwards.
       t = tableReader(std::u16string(u"1\0", 2), ReadKeyBy::Row, 1, 2, 1, 2);
       t.enterControl = keyField(keyLine(u"{TAB}"));
     },
     true, u""},
    {"TablesWithoutList", true,
     [](SetupState&, ControlTask& t) {
       // Same reader with an empty list string, which the test expects to block readiness.
       t = tableReader(u"", ReadKeyBy::Row, 1, 2, 1, 2);
       t.enterControl = keyField(keyLine(u"{TAB}"));
     },
     false, u""},
    {"TablesWithoutLastRow", true,
     [](SetupState&, ControlTask& t) {
       // Differs from the complete table case only in its fourth argument being 0, and is expected
       // to be not ready.
       t = tableReader(std::u16string(u"1\0", 2), ReadKeyBy::Row, 1, 0, 1, 2);
       t.enterControl = keyField(keyLine(u"{TAB}"));
     },
     false, u""},
    {"TablesFromAnotherApplication", false,
     [](SetupState&, ControlTask& t) {
       // The complete table reader, but without a document source, so reading from tables is
       // expected to be refused.
       t = tableReader(std::u16string(u"1\0", 2), ReadKeyBy::Row, 1, 2, 1, 2);
       t.enterControl = keyField(keyLine(u"{TAB}"));
     },
     false, u""},
    {"SourceKeysComplete", false,
     [](SetupState&, ControlTask& t) {
       // A source-application task needs keys to press at the source control. Here ^c fills that
       // field.
       kind(t, TaskKind::PressKeyAtSourceApp);
       t.keyAtSourceControl = keyField(keyLine(u"^c"));
     },
     true, u""},
    {"SourceKeysMissing", false,
     [](SetupState&, ControlTask& t) { kind(t, TaskKind::PressKeyAtSourceApp); }, false, u""},
    {"SourceKeysWithAWordSource", true,
     [](SetupState&, ControlTask& t) {
       // The same complete source-key task becomes not ready once the source is a document instead
       // of an application.
       kind(t, TaskKind::PressKeyAtSourceApp);
       t.keyAtSourceControl = keyField(keyLine(u"^c"));
     },
     false, u""},
    {"MacroComplete", false,
     [](SetupState&, ControlTask& t) {
       // A macro task is ready only with document, module and macro name all set. The next case
       // leaves out just the module.
       kind(t, TaskKind::RunMacro);
       t.macroDocument = kDocument;
       t.moduleName = u"Module1";
       t.macroName = u"Next";
     },
     true, u""},
    {"MacroWithoutModule", false,
     [](SetupState&, ControlTask& t) {
       kind(t, TaskKind::RunMacro);
       t.macroDocument = kDocument;
       t.macroName = u"Next";
     },
     false, u""},
    {"NoTaskKind", false, [](SetupState&, ControlTask& t) { kind(t, TaskKind::None); }, false, u""},
    {"UnassignedNeedsNoTask", false,
     [](SetupState&, ControlTask& t) {
       // assigned is tri-state. false with no kind is ready, while a reset (never set) value is
       // not, as the next case shows.
       t.assigned = false;
       kind(t, TaskKind::None);
     },
     true, u""},
    {"NeverSetUp", false, [](SetupState&, ControlTask& t) { t.assigned.reset(); }, false, u""},
    {"NoKeysToEnterTheControl", false, [](SetupState&, ControlTask& t) { t.enterControl = {}; },
     false, u""},
    {"PossibleControlWithoutName", false,
     [](SetupState&, ControlTask& t) { t.possibleControl = true; }, false, u""},
    {"PossibleControlWithName", false,
     [](SetupState&, ControlTask& t) {
       // A possible control needs a name. Without controlName the previous case is not ready.
       t.possibleControl = true;
       t.controlName = u"Amount";
     },
     true, u""},
    {"SourceApplicationGone", false,
     [](SetupState& s, ControlTask&) {
       // The source is moved to a missing window. The expected message still names Editor, not the
       // stored name.
       s.sourceAppName = u"Gone";
       s.sourceAppWindow = 999;
     },
     false, u"Can Not Find Source Application Editor"},
    {"SourceApplicationRetitled", false,
     [](SetupState& s, ControlTask&) { s.sourceAppName = u"Editor - notes"; }, true, u""},
    {"SourceDocumentGone", true,
     [](SetupState& s, ControlTask&) { s.sourceDocument = u"/docs/Other.docx"; }, false,
     u"Can Not Find Document /docs/Other.docx"},
    {"SourceDocumentInOtherCase", true,
     [](SetupState& s, ControlTask&) { s.sourceDocument = u"/DOCS/keys.docx"; }, true, u""},
    {"TargetWindowGone", false,
     [](SetupState& s, ControlTask&) { s.tables.app(1).windowId = 4242; }, false,
     u"Can Not Find Target Application Ledger"},
    {"TargetWithoutTitle", false, [](SetupState& s, ControlTask&) { s.tables.app(1).name.clear(); },
     false, u""},
};

// Each instance is named after its case, so names in the table must be unique valid test-name
// suffixes.
INSTANTIATE_TEST_SUITE_P(Cases, ReadinessTest, ::testing::ValuesIn(kReadinessCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Ledger gets a good and a broken control, and Editor a good one. Fixing only control 2 of
// application 1 flips OK to enabled, so that control is part of the check.
TEST_F(SetupDialogTest, ReadinessChecksEveryApplicationFromTheLast) {
  auto form = start();
  ControlTask task = assigned(TaskKind::PressKeyAtControl);
  task.enterControl = keyField(keyLine(u"{TAB}"));
  task.keyToPress = keyField(keyLine(u"x"));
  ControlTask broken = task;
  broken.keyToPress = {};
  fillSetup(state, {{u"Ledger", ledger, {task, broken}}, {u"Editor", editor, {task}}});
  form->ComboBox3.setList({u"1", u"2"});
  form->ComboBox7.setList({u"1"});
  form->checkreadiness(true);
  EXPECT_FALSE(form->CommandButton1.enabled());
  state.tables.task(1, 2).keyToPress = task.keyToPress;
  form->checkreadiness(true);
  EXPECT_TRUE(form->CommandButton1.enabled());
}

// marklistsnotready disables OK and every page. A later checkreadiness does not re-enable OK while
// the lists stay not ready.
TEST_F(SetupDialogTest, NotReadyListsDisableOkAndEveryPage) {
  auto form = start();
  makeReady(*form);
  form->checkreadiness(false);
  ASSERT_TRUE(form->CommandButton1.enabled());
  form->marklistsnotready();
  EXPECT_FALSE(form->listsReady());
  EXPECT_FALSE(form->CommandButton1.enabled());
  EXPECT_FALSE(form->MultiPage1.enabled());
  form->checkreadiness(false);
  EXPECT_FALSE(form->CommandButton1.enabled());
}

// Refreshing with no windows left leaves the lists not ready and the pages disabled, and the mouse
// pointer is still restored to normal.
TEST_F(SetupDialogTest, RefreshWithNoApplicationsLeavesTheListsNotReady) {
  auto form = start();
  makeReady(*form);
  desk.destroy(ledger);
  desk.destroy(editor);
  forms::User user(host, *form);
  form->show(forms::ShowMode::modeless);
  user.click(u"CommandButton4");
  EXPECT_FALSE(form->listsReady());
  EXPECT_FALSE(form->MultiPage1.enabled());
  EXPECT_EQ(form->mousePointer(), forms::MousePointer::normal);
}

// A start without any windows disables the pages. Once a window appears, a refresh fills the lists
// and enables the pages, and Ledger is the only entry.
TEST_F(SetupDialogTest, RefreshAfterAStartWithoutApplicationsEnablesThePages) {
  desk.destroy(ledger);
  desk.destroy(editor);
  auto form = start();
  EXPECT_FALSE(form->MultiPage1.enabled());
  ledger = desk.addWindow({.text = u"Ledger"});
  form->show(forms::ShowMode::modeless);
  forms::User(host, *form).click(u"CommandButton4");
  EXPECT_TRUE(form->listsReady());
  EXPECT_TRUE(form->MultiPage1.enabled());
  EXPECT_TRUE(form->Page4.enabled());
  EXPECT_EQ(form->ComboBox1.text(), u"Ledger");
}

TEST_F(SetupDialogTest, RefreshChecksReadinessQuietly) {
  auto form = start();
  makeReady(*form);
  form->show(forms::ShowMode::modeless);
  forms::User user(host, *form);
  user.click(u"CommandButton4");
  EXPECT_TRUE(form->CommandButton1.enabled());
  EXPECT_TRUE(host.messageBoxes().empty());
  // A target gone for good: the user picks no replacement and is told what to do.
  desk.destroy(ledger);
  // The scripted user answers UserForm33 with its CommandButton2, after which the dialog tells the
  // user to run the target and refresh.
  host.whenShown(u"UserForm33", [](forms::User& u) { u.click(u"CommandButton2"); });
  host.answerMsgBox(forms::vbOK, u"Run \"Ledger\" Then Click Refresh");
  user.click(u"CommandButton4");
  EXPECT_FALSE(form->CommandButton1.enabled());
  EXPECT_FALSE(form->listsReady());
  EXPECT_TRUE(host.verifyDone());
}

// OK's questions, answered in turn; whether the run was prepared.
struct OkCase {
  // answers pairs each queued reply with the prompt it must meet, runs says whether a run is
  // prepared, and saves is the expected number of savesetting calls.
  const char* name;
  std::function<void(UserForm30&)> setUp;
  std::vector<std::pair<std::int32_t, std::u16string>> answers;
  bool runs;
  int saves;
};

class OkTest : public SetupDialogTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(OkTest, AsksBeforeTheRun) {
  const OkCase& c = GetParam();
  auto form = start();
  makeReady(*form);
  form->checkreadiness(false);
  ASSERT_TRUE(form->CommandButton1.enabled());
  int saves = 0;
  // The save hook is replaced to count calls. The two cases whose names start with SaveFails get
  // NotSaved, and every other case gets Saved.
  form->savesetting = [&saves, &c] {
    ++saves;
    return c.name == std::string("SaveFails") || c.name == std::string("SaveFailsGoOn")
               ? SaveOutcome::NotSaved
               : SaveOutcome::Saved;
  };
  if (c.setUp) c.setUp(*form);
  // Only the lost-target case needs the replacement dialog scripted, because only it sets an
  // unknown window id.
  if (c.name == std::string("LostTargetAsksForAReplacement")) {
    host.whenShown(u"UserForm33", [](forms::User& u) { u.click(u"CommandButton2"); });
  }
  // Answers are queued in the order OK asks its questions.
  for (const auto& [answer, expect] : c.answers) host.answerMsgBox(answer, expect);
  form->show(forms::ShowMode::modeless);
  forms::User user(host, *form);
  user.click(u"CommandButton1");
  EXPECT_EQ(form->preparedRun().has_value(), c.runs);
  // A prepared run hides the dialog and clears setupActive. A run that stops keeps both.
  EXPECT_EQ(form->visible(), !c.runs);
  EXPECT_EQ(state.setupActive, !c.runs);
  EXPECT_EQ(saves, c.saves);
  EXPECT_EQ(form->mousePointer(), forms::MousePointer::normal);
  EXPECT_TRUE(host.verifyDone());
  if (c.runs) {
    EXPECT_EQ(state.runState, RunState::Play);
    // The prepared run carries its own copy of the tables, with the single Ledger application and
    // its window.
    ASSERT_EQ(form->preparedRun()->tables.apps.size(), 1u);
    EXPECT_EQ(form->preparedRun()->tables.apps[0].windowId, ledger);
    EXPECT_TRUE(state.windowList.empty());  // the preparation took it over
  }
}

// Switches on the reminder, sets its text, and picks the button style by index. Index 0 gets
// Yes/No answers in the cases, and index 1 gets OK/Cancel.
void reminder(UserForm30& form, std::u16string text, int style) {
  form.CheckBox3.setValue(true);
  form.TextBox7.setText(std::move(text));
  form.ComboBox13.setListIndex(style);
}

// Cancel at the save question keeps the dialog, No runs without saving, and Yes saves once. A
// failed save asks again, and only a Yes to that continues. A reminder with empty text is skipped.
// Window id 4242 matches no window, so that case ends at the refresh instruction.
const OkCase kOkCases[] = {
    {"CancelStays",
     nullptr,
     {{forms::vbCancel, u"Save Current Setting Before Proceeding ?"}},
     false,
     0},
    {"NoRunsWithoutSaving", nullptr, {{forms::vbNo, u"Save Current Setting"}}, true, 0},
    {"YesSavesThenRuns", nullptr, {{forms::vbYes, u"Save Current Setting"}}, true, 1},
    {"SaveFails",
     nullptr,
     {{forms::vbYes, u"Save Current Setting"}, {forms::vbNo, u"Current Setting Is Not Saved"}},
     false,
     1},
    {"SaveFailsGoOn",
     nullptr,
     {{forms::vbYes, u"Save Current Setting"}, {forms::vbYes, u"Current Setting Is Not Saved"}},
     true,
     1},
    {"ReminderYesNoAnsweredNo",
     [](UserForm30& f) { reminder(f, u"Is Ledger open?", 0); },
     {{forms::vbNo, u"Save Current Setting"}, {forms::vbNo, u"Is Ledger open?"}},
     false,
     0},
    {"ReminderYesNoAnsweredYes",
     [](UserForm30& f) { reminder(f, u"Is Ledger open?", 0); },
     {{forms::vbNo, u"Save Current Setting"}, {forms::vbYes, u"Is Ledger open?"}},
     true,
     0},
    {"ReminderOkCancelAnsweredCancel",
     [](UserForm30& f) { reminder(f, u"Ready?", 1); },
     {{forms::vbNo, u"Save Current Setting"}, {forms::vbCancel, u"Ready?"}},
     false,
     0},
    {"ReminderOkCancelAnsweredOk",
     [](UserForm30& f) { reminder(f, u"Ready?", 1); },
     {{forms::vbNo, u"Save Current Setting"}, {forms::vbOK, u"Ready?"}},
     true,
     0},
    {"ReminderWithoutTextIsNotShown",
     [](UserForm30& f) { reminder(f, u"", 0); },
     {{forms::vbNo, u"Save Current Setting"}},
     true,
     0},
    {"LostTargetAsksForAReplacement",
     [](UserForm30& f) { f.state().tables.app(1).windowId = 4242; },
     {{forms::vbNo, u"Save Current Setting"}, {forms::vbOK, u"Run \"Ledger\" Then Click Refresh"}},
     false,
     0},
};

// Same naming scheme as the readiness cases.
INSTANTIATE_TEST_SUITE_P(Cases, OkTest, ::testing::ValuesIn(kOkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Yes to save, a failed save, then Yes to go on leads to the OK/Cancel reminder. The order of the
// boxes is save question, not-saved warning, reminder, each with its own icon and buttons.
TEST_F(SetupDialogTest, OkQuestionsCarryTheirIcons) {
  auto form = start();
  makeReady(*form);
  form->checkreadiness(false);
  form->savesetting = [] { return SaveOutcome::NotSaved; };
  reminder(*form, u"Ready?", 1);
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbCancel);
  form->show(forms::ShowMode::modeless);
  forms::User(host, *form).click(u"CommandButton1");
  ASSERT_EQ(host.messageBoxes().size(), 3u);
  EXPECT_EQ(host.messageBoxes()[0].icon(), forms::vbQuestion);
  EXPECT_EQ(host.messageBoxes()[0].buttons(), forms::vbYesNoCancel);
  EXPECT_EQ(host.messageBoxes()[1].icon(), forms::vbExclamation);
  EXPECT_EQ(host.messageBoxes()[1].buttons(), forms::vbYesNo);
  EXPECT_EQ(host.messageBoxes()[2].icon(), forms::vbInformation);
  EXPECT_EQ(host.messageBoxes()[2].buttons(), forms::vbOKCancel);
}

// The label routing: help on a right click only, then the focus follow-up.
class HelpRecordingForm : public UserForm30 {
 public:
  using UserForm30::UserForm30;
  // Records each requested topic instead of showing help. Every routed request is expected to pass
  // kode1 as 0.
  void helpdibuka(std::u16string_view topic, std::int16_t kode1) override {
    asked.emplace_back(topic);
    EXPECT_EQ(kode1, 0);
  }
  std::vector<std::u16string> asked;
};

// Of all the gestures, only the right clicks on ComboBox4 and CommandButton6 are expected to ask
// for help, as topics "combo4" and "button6". The left click, the right click on CommandButton2
// and a label release with an empty name ask for nothing.
TEST_F(SetupDialogTest, RightClickAsksForTheControlsHelp) {
  auto form = forms::load<HelpRecordingForm>(host, services);
  form->show(forms::ShowMode::modeless);
  forms::User user(host, *form);
  form->MultiPage1.setValue(2);
  user.rightClick(u"ComboBox4");
  user.click(u"ComboBox2");
  form->MultiPage1.setValue(0);
  user.rightClick(u"CommandButton2");
  user.rightClick(u"CommandButton6");
  form->onlabelmouseup(forms::kRightButton, u"");
  EXPECT_EQ(form->asked, (std::vector<std::u16string>{u"combo4", u"button6"}));
}

// On page 2, the key list enables edit key and records "list3" as the current list. The target
// combo enables activate instead, and ComboBox2 enables neither.
TEST_F(SetupDialogTest, FocusSwitchesEditKeyAndActivate) {
  auto form = start();
  form->show(forms::ShowMode::modeless);
  forms::User user(host, *form);
  form->MultiPage1.setValue(2);
  user.click(u"ListBox3");
  EXPECT_TRUE(form->CommandButton5.enabled());
  EXPECT_FALSE(form->CommandButton8.enabled());
  EXPECT_EQ(form->currentKeyList(), u"list3");
  user.click(u"ComboBox4");
  EXPECT_FALSE(form->CommandButton5.enabled());
  EXPECT_TRUE(form->CommandButton8.enabled());
  user.click(u"ComboBox2");
  EXPECT_FALSE(form->CommandButton5.enabled());
  EXPECT_FALSE(form->CommandButton8.enabled());
  // The source list activates only while another application is the source.
  form->MultiPage1.setValue(1);
  user.click(u"ComboBox1");
  EXPECT_TRUE(form->CommandButton8.enabled());
}

// Only plain decimal digits are accepted. Empty text, letters, a leading space and a minus sign
// all give nothing, and 20 nines exceed the int64 maximum of about 9.22e18, so they give nothing
// too.
TEST_F(SetupDialogTest, ApplicationIdFromText) {
  const std::pair<std::u16string_view, std::optional<std::int64_t>> cases[] = {
      {u"", std::nullopt},
      {u"abc", std::nullopt},
      {u"12a", std::nullopt},
      {u" 12", std::nullopt},
      {u"-5", std::nullopt},
      {u"4242", 4242},
      {u"0", 0},
      {u"99999999999999999999", std::nullopt},
  };
  for (const auto& [text, id] : cases) {
    EXPECT_EQ(applicationidfromtext(text), id) << base::toUtf8(std::u16string(text));
  }
}

// The whole program over the scripted host.
class ProgramTest : public SetupDialogTest {
 protected:
  // Builds the program's system from the fixture's own registry, platform, desktop, sampler and
  // connector, so each test script sees the same simulated world.
  int run() {
    TapsterSystem system{registry, platform, desk, sampler, connector};
    return runtapster(host, system);
  }
  // Counts every showing of the named form, so a form shown twice counts 2.
  int shown(std::u16string_view name) {
    return static_cast<int>(std::count_if(host.shownForms().begin(), host.shownForms().end(),
                                          [name](const auto& r) { return r.form == name; }));
  }
};

// Cancel unloads the dialog and leads to exactly one showing of UserForm8, with no message boxes.
TEST_F(ProgramTest, CancelEndsInTheAboutBoxOnce) {
  host.whenShown(u"UserForm30", [](forms::User& u) { u.click(u"CommandButton2"); });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(shown(u"UserForm8"), 1);
  EXPECT_EQ(host.loadedForm(u"UserForm30"), nullptr);
  EXPECT_TRUE(host.messageBoxes().empty());
}

// Refresh leaves the dialog visible, and a later Cancel still ends the same way as a plain Cancel.
TEST_F(ProgramTest, RefreshKeepsTheDialogUp) {
  host.whenShown(u"UserForm30", [](forms::User& u) {
    u.click(u"CommandButton4");
    EXPECT_TRUE(u.form().visible());
    u.click(u"CommandButton2");
  });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(shown(u"UserForm8"), 1);
  EXPECT_EQ(host.loadedForm(u"UserForm30"), nullptr);
}

TEST_F(ProgramTest, CloseBoxEndsInTheAboutBoxOnce) {
  host.whenShown(u"UserForm30", [](forms::User& u) { u.closeBox(); });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(shown(u"UserForm8"), 1);
  EXPECT_EQ(host.loadedForm(u"UserForm30"), nullptr);
}

// Without the document application no form is ever shown or left loaded, and the exit code is
// still 0.
TEST_F(ProgramTest, NoWordEndsWithoutADialog) {
  connector.runningWord = false;
  connector.canStart = false;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(shown(u"UserForm30"), 0);
  EXPECT_EQ(shown(u"UserForm8"), 0);
  EXPECT_TRUE(host.loadedForms().empty());
}

// The flag records whether Form1 had appeared before the OK click returned. It is expected to stay
// false, so the run happens only after the click handler has finished.
TEST_F(ProgramTest, OkRunsOnceTheClickHasReturned) {
  bool runDuringClick = true;
  host.whenShown(u"UserForm30", [&](forms::User& u) {
    auto& form = dynamic_cast<UserForm30&>(u.form());
    ControlTask task = assigned(TaskKind::PressKeyAtControl);
    task.enterControl = keyField(keyLine(u"{TAB}"));
    task.keyToPress = keyField(keyLine(u"x"));
    fillSetup(form.state(), {{u"Ledger", ledger, {task}}});
    form.ComboBox3.setList({u"1"});
    form.ComboBox7.setList({u"1"});
    form.checkreadiness(false);
    u.click(u"CommandButton1");
    runDuringClick = shown(u"Form1") > 0;
  });
  // No to the save question, then OK to the message reporting one finished cycle.
  host.answerMsgBox(forms::vbNo, u"Save Current Setting");
  host.answerMsgBox(forms::vbOK, u"1 Cycle Has Been Performed");
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(runDuringClick);
  EXPECT_EQ(shown(u"Form1"), 1);
  EXPECT_EQ(shown(u"UserForm8"), 1);
  EXPECT_EQ(host.loadedForm(u"UserForm30"), nullptr);
  EXPECT_EQ(desk.sentKeys().size(), 2u);  // {TAB} then x
  EXPECT_TRUE(host.verifyDone());
}

// ---- Help texts ----------------------------------------------------------------------------

class SetupHelpTest : public SetupDialogTest {
 protected:
  // Loads and shows the dialog modelessly so that help requests can show the panel.
  std::shared_ptr<UserForm30> shown() {
    auto form = start();
    form->show(forms::ShowMode::modeless);
    return form;
  }
  // The help text is converted to UTF-8 so that prefix and substring checks can use std::string.
  static std::string panel(UserForm30& form) { return base::toUtf8(form.HelpTeks.text()); }
};

TEST_F(SetupHelpTest, EveryTopicHasItsTitleAndText) {
  const struct {
    const char* topic;
    const char* title;  // "" for none
    const char* part;   // a piece of the text
  } cases[] = {
      {"form", "", "Tapster is used to press keys on keyboard virtually"},
      {"check1", "Assign Task To Control",
       "\"Press Key At Source Application\" or \"Run A Macro\"."},
      {"check2", "Close Dialog Box After Pressing Key At Source Application", "close dialog box"},
      {"check3", "Show Message Box", "give a reminder or warning"},
      {"check4", "Press Macro Result At Target Control", "converted into keys"},
      {"check5", "Possible Control", "fulfill the condition"},
      {"combo1", "Application Name", "Only visible application"},
      {"combo2", "Number Of Target Application", "use a same application"},
      {"combo3", "Current Application", "target controls will be specified"},
      {"combo4", "Target Application Name", "closed in each cycle"},
      {"combo5", "Task At Control 1", "\"Run A Macro\"\r\nA macro program"},
      {"combo6", "Number Of Target Control", "99 target controls"},
      {"combo7", "Current control", "tasks will be assigned"},
      {"combo8", "Document Name", "contain tables"},
      {"combo9", "Macro In Document", "contain macros"},
      {"combo10", "Module Name", "match requirement macros"},
      {"combo11", "From Column", "the first cell"},
      {"combo12", "To Column", "column less than"},
      {"combo13", "Button Style", "wil be back to the state"},
      {"combo14", "Macro Name", "comply with the syntax"},
      {"combo15", "Control 1 Name", "\"Fi&nd What\""},
      {"combo16", "Enabled", "can be received keys"},
      {"combo17", "Checked", "checked or selected status"},
      {"combo18", "From Row", "the first cell"},
      {"combo19", "To Row", "row less than"},
      {"list1", "Tables List", "Two line cell"},
      {"list2", "Key To Open Dialog Box", "It can be empty."},
      {"list3", "Key To Close Dialog Box", "last target control"},
      {"list4", "Key To Enter Control 1", "opened before the macro run"},
      {"list5", "Key To Press", "at the target control."},
      {"list6", "Key To Open Dialog Box", "in source application before"},
      {"list7", "Key To Close Dialog Box", "in source application after"},
      {"list8", "Key To Press At Active Control In Source Application", "Edit Key"},
      {"list9", "Key To Press At Target Control In Target Application", "It can be empty."},
      {"option4", "Read Key By Column", "next selected row"},
      {"option5", "Read Key By Row", "next selected column"},
      {"option6", "Microsoft Word", "the number of cycle will be one"},
      {"option7", "Other Application", "Number Of Cycle"},
      {"option8", "Add Text Before Key", "pressed before the keys"},
      {"option9", "Add Text After Key", "pressed after the keys"},
      {"option10", "Both", "before and after"},
      {"text1", "Key To Type Text", "the result will be \u00E2."},
      {"text2", "Key To Add Text", "Examples:"},
      {"text4", "Number Of Cycle", "closing dialog box"},
      {"text6", "File Name", "current setting is loaded"},
      {"text7", "Message Text", "right after OK is clicked."},
      {"button3", "Other File", "To open other Word document. "},
      {"button4", "Refresh", "after running other application."},
      {"button5", "Edit Key", "Specify the keys to press"},
      {"button6", "Load Setting From File", "select a document in Load Setting From"},
      {"button7", "Save Setting", "used next time."},
      {"button8", "Activate", "identified by its name."},
      {"button9", "Get Name", "visible controls name"},
  };
  auto form = shown();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.topic);
    form->helpdibuka(base::fromUtf8(c.topic), 0);
    ASSERT_TRUE(form->HelpTeks.visible());
    const std::string text = panel(*form);
    // rfind with position 0 matches only at the start, so this checks that the title is a prefix.
    // An empty title always passes.
    EXPECT_EQ(text.rfind(c.title, 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find(c.part), std::string::npos) << text;
    // The form remembers the topic now shown.
    EXPECT_EQ(form->help().topic, base::fromUtf8(c.topic));
  }
}

// All five macro-related topics are expected to include the same macro-syntax paragraph.
TEST_F(SetupHelpTest, MacroHelpFollowsTheTopicsOfMacros) {
  auto form = shown();
  for (const char* topic : {"combo5", "check4", "combo9", "combo10", "combo14"}) {
    SCOPED_TRACE(topic);
    form->helpdibuka(base::fromUtf8(topic), 0);
    EXPECT_NE(panel(*form).find("To use a macro program as a source keys, use this macro syntax"),
              std::string::npos);
  }
}

// An unknown topic hides the panel and clears the remembered topic. Requesting the shown topic
// again must keep both the text and a selection moved to 3, so the panel is not rewritten.
TEST_F(SetupHelpTest, AnUnknownTopicShowsNothingAndTheSameTopicTwiceChangesNothing) {
  auto form = shown();
  form->helpdibuka(u"nothing", 0);
  EXPECT_FALSE(form->HelpTeks.visible());
  EXPECT_TRUE(form->help().topic.empty());
  for (const char16_t* topic : {u"button6", u"text1"}) {
    form->helpdibuka(topic, 0);
    const std::u16string text = form->HelpTeks.text();
    form->HelpTeks.setSelStart(3);
    form->helpdibuka(topic, 0);
    EXPECT_EQ(form->HelpTeks.text(), text);
    EXPECT_EQ(form->HelpTeks.selStart(), 3);
  }
}

}  // namespace
}  // namespace keystroke
