#include "keystroke/engine/run_cycles.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "common/units.h"
#include "keystroke/engine/desktop_fixture.h"
#include "keystroke/engine/stop_window.h"
#include "keystroke/engine/word_session.h"
#include "platform/forms/forms.h"
#include "platform/forms/user.h"
#include "platform/word/macros/macro_project.h"
#include "setup_fixture.h"
#include "word_fixture.h"

namespace keystroke {
namespace {

using namespace std::string_literals;
using desktop::WindowHandle;
using testing::assigned;
using testing::fillSetup;
using testing::keyField;
using testing::keyLine;
using testing::tableReader;
using testing::textLine;

constexpr char16_t kSourceDoc[] = u"C:\\Docs\\Source.doc";

class RunTest : public testing::DesktopFixture {
 protected:
  RunTest() {
    target = desk.addWindow({.text = u"Target"});
    targetEdit = desk.addChild(target, {.text = u"", .className = u"Edit"});
    desk.window(target).focus = targetEdit;
    other = desk.addWindow({.text = u"Other"});
    otherEdit = desk.addChild(other, {.text = u"", .className = u"Edit"});
    desk.window(other).focus = otherEdit;
    desk.forceForeground(other);
  }

  // Prepares the setup (a Word source when `word`) and runs it.
  RunOutcome run(bool word = false, std::int32_t listedTables = 0) {
    if (word) state.sourceDocument = kSourceDoc;
    RunSource source{word, listedTables, 50, 50, u"Source (1)", u""};
    prepared = preparerun(state, source, session, host);
    RunCycles cycles(services, prepared);
    return cycles.runcycles(nullptr);
  }

  // The message boxes the run is to show, in order, each answered OK.
  void expectMessages(std::initializer_list<std::u16string> prompts) {
    for (const std::u16string& p : prompts) host.answerMsgBox(forms::vbOK, p);
  }

  std::u16string typed(WindowHandle edit) { return desk.window(edit).spec.text; }
  const forms::MessageBoxRecord& lastMessage() { return host.messageBoxes().back(); }

  WindowHandle target, targetEdit, other, otherEdit;
  testing::FakeConnector connector;
  WordSession session{connector, host, state};
  common::UnitConversion units;
  RunServices services{host, desk, windows, waits, session, units, state};
  PreparedRun prepared;
};

TEST_F(RunTest, TypesKeyListsAndTextEveryCycleAndReports) {
  expectMessages({u"2 Cycles Have Been Performed In "});
  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  press.keyToPress = keyField(textLine(u"k+") + keyLine(u"{TAB}"));
  ControlTask type = assigned(TaskKind::TypeAtControl);
  type.enterControl = keyField(textLine(u"["));
  type.typeText = textLine(u"Hi") + textLine(u"!");
  fillSetup(state, {{u"Target", target, {press, type}, textLine(u"<"), textLine(u">")}});
  state.cycleCount = 2;

  RunOutcome outcome = run();
  EXPECT_EQ(typed(targetEdit), u"<k+[Hi!><k+[Hi!>");
  EXPECT_EQ(typed(otherEdit), u"");
  EXPECT_EQ(outcome.end, RunEnd::Completed);
  EXPECT_EQ(outcome.cycles, 2);
  ASSERT_EQ(host.messageBoxes().size(), 1u);
  EXPECT_EQ(base::toUtf8(lastMessage().prompt),
            "2 Cycles Have Been Performed In 0:00:0" + std::to_string(outcome.elapsedMs / 1000));
  EXPECT_EQ(lastMessage().title, u"Tapster");
  EXPECT_EQ(lastMessage().icon(), forms::vbInformation);
  EXPECT_EQ(state.runState, RunState::Stop);
  EXPECT_EQ(host.loadedForm(u"Form1"), nullptr);
  EXPECT_EQ(session.application(), nullptr);  // released on the way out
  EXPECT_TRUE(host.verifyDone());
}

// The wait before the first cycle already watches the first application, not the system.
TEST_F(RunTest, TheFirstWaitWatchesTheFirstApplicationsProcess) {
  expectMessages({u"1 Cycle Has Been Performed In "});
  WindowHandle known = desk.addWindow({.text = u"Known", .processId = 4321});
  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  press.keyToPress = keyField(textLine(u"k"));
  fillSetup(state, {{u"Known", known, {press}}});
  state.cycleCount = 1;
  std::int32_t followedAtFirstSample = -1;
  sampler.setHook([&](std::int32_t taken) {
    if (taken == 1) followedAtFirstSample = sampler.followed();
  });
  run();
  EXPECT_EQ(followedAtFirstSample, 4321);
}

TEST_F(RunTest, PossibleControlIsPressedOnlyWhenFoundAsAsked) {
  expectMessages({u"1 Cycle Has Been Performed In "});
  WindowHandle box = desk.addChild(target, {.text = u"Bold", .className = u"Button"});
  ControlTask checked = assigned(TaskKind::TypeAtControl);
  checked.controlName = u"bold";
  checked.possibleControl = true;
  checked.checked = StateCondition::Yes;
  checked.typeText = textLine(u"c");
  ControlTask unchecked = checked;
  unchecked.checked = StateCondition::No;
  unchecked.typeText = textLine(u"u");
  fillSetup(state, {{u"Target", target, {checked, unchecked}}});
  state.cycleCount = 1;
  desk.window(box).spec.buttonState = 1;
  run();
  EXPECT_EQ(typed(targetEdit), u"c");
}

struct TableCase {
  const char* name;
  ReadKeyBy by;
  std::u16string tables;
  std::int32_t fromRow, toRow, fromColumn, toColumn;
  std::u16string add, where;
  std::u16string typed;
  std::int64_t cycles;
};

// Printed by name: the default printer dumps the struct's bytes, pointers and padding too.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

// Table 1 has 3 rows of 2 columns, table 2 one row of 3.
const TableCase kTableCases[] = {
    {"ByRowDownEachColumn", ReadKeyBy::Row, u"1\0"s, 2, 4, 1, 2, u"", u"", u"21312232", 4},
    {"ByColumnAlongEachRow", ReadKeyBy::Column, u"1\0"s, 2, 4, 1, 2, u"", u"", u"21223132", 4},
    {"OnToTheNextTable", ReadKeyBy::Column,
     u"1\0"
     u"2\0"s,
     1, 1, 1, 9, u"", u"", u"1112abcd", 5},
    {"TableThatDoesNotFitIsSkipped", ReadKeyBy::Row,
     u"2\0"
     u"1\0"s,
     3, 3, 1, 1, u"", u"", u"31", 1},
    {"TextAddedOnBothSides", ReadKeyBy::Row, u"1\0"s, 1, 2, 2, 2, u"-", u"keduanya", u"-12--22-",
     2},
    {"TextAddedAfter", ReadKeyBy::Row, u"1\0"s, 1, 2, 2, 2, u";", u"belakang", u"12;22;", 2},
};

class TableRunTest : public RunTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(TableRunTest, TypesOneCellPerCycle) {
  expectMessages({u" Been Performed In "});
  const TableCase& c = GetParam();
  testing::addDocument(*connector.app, kSourceDoc,
                       {{{u"11", u"12"}, {u"21", u"22"}, {u"31", u"32"}}, {{u"ab", u"", u"cd"}}});
  ControlTask reader = tableReader(c.tables, c.by, c.fromRow, c.toRow, c.fromColumn, c.toColumn);
  if (!c.add.empty()) reader.addText = textLine(c.add);
  reader.addTextWhere = c.where;
  fillSetup(state, {{u"Target", target, {reader}}});
  ASSERT_TRUE(session.connectword(false));

  RunOutcome outcome = run(true, 2);
  EXPECT_EQ(base::toUtf8(typed(targetEdit)), base::toUtf8(c.typed));
  EXPECT_EQ(outcome.cycles, c.cycles);
  EXPECT_EQ(state.cycleCount, c.cycles);
}

INSTANTIATE_TEST_SUITE_P(Cells, TableRunTest, ::testing::ValuesIn(kTableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, TwoReadersEndWithTheShorter) {
  expectMessages({u"2 Cycles Have Been Performed In "});
  testing::addDocument(*connector.app, kSourceDoc, {{{u"a", u"b"}, {u"c", u"d"}}});
  WindowHandle second = desk.addChild(target, {.text = u"", .className = u"Edit"});
  ControlTask four = tableReader(u"1\0"s, ReadKeyBy::Row, 1, 2, 1, 2);
  ControlTask two = tableReader(u"1\0"s, ReadKeyBy::Row, 1, 2, 2, 2);
  two.enterControl = keyField(keyLine(u"{TAB}"));
  fillSetup(state, {{u"Target", target, {four, two}}});
  desk.setKeyHook([&](WindowHandle, const desktop::KeyEvent& key) {
    if (key.virtualKey == 0x09) desk.window(target).focus = second;
    if (key.character == u'b' || key.character == u'd') desk.window(target).focus = targetEdit;
  });
  ASSERT_TRUE(session.connectword(false));
  RunOutcome outcome = run(true, 1);
  EXPECT_EQ(outcome.cycles, 2);
  EXPECT_EQ(typed(targetEdit), u"ac");
  EXPECT_EQ(typed(second), u"bd");
}

TEST_F(RunTest, PressesKeysAtTheSourceApplication) {
  expectMessages({u"1 Cycle Has Been Performed In "});
  WindowHandle source = desk.addWindow({.text = u"Source"});
  WindowHandle sourceEdit = desk.addChild(source, {.text = u"", .className = u"Edit"});
  desk.window(source).focus = sourceEdit;
  ControlTask task = assigned(TaskKind::PressKeyAtSourceApp);
  task.openSourceDialog = keyField(textLine(u"open."));
  task.keyAtSourceControl = keyField(textLine(u"copy."));
  task.keyAtTargetControl = keyField(textLine(u"paste."));
  task.closeSourceDialog = keyField(textLine(u"close."));
  fillSetup(state, {{u"Target", target, {task}}});
  state.sourceAppWindow = source;
  state.cycleCount = 1;
  run();
  EXPECT_EQ(typed(sourceEdit), u"open.copy.close.");
  EXPECT_EQ(typed(targetEdit), u"paste.");
  // Source, target, then source again.
  std::vector<WindowHandle> order;
  for (const desktop::SentKey& k : desk.sentKeys()) {
    if (order.empty() || order.back() != k.target) order.push_back(k.target);
  }
  EXPECT_EQ(order, (std::vector<WindowHandle>{sourceEdit, targetEdit, sourceEdit}));
}

class MacroRunTest : public RunTest {
 protected:
  MacroRunTest() {
    macros = connector.app->documents().add();
    macros->saveAs(u"C:\\Macros.doc");
    macros->vbProject().addComponent(
        word::ComponentType::standardModule, u"Module1",
        u"Sub nextKeys(cycle)\r\n"
        u"ThisDocument.Variables(\"KeyToType\").Value = \"m\" & cycle & ChrW(9650) & ChrW(13)\r\n"
        u"End Sub\r\n"
        u"Sub broken(cycle)\r\nx = 1 / 0\r\nEnd Sub\r\n");
    task = assigned(TaskKind::RunMacro);
    task.macroDocument = u"C:\\Macros.doc";
    task.moduleName = u"Module1";
    task.macroName = u"nextKeys";
    task.pressMacroResult = true;
  }
  std::shared_ptr<word::Document> macros;
  ControlTask task;
};

TEST_F(MacroRunTest, TypesTheMacroResultWithTheCycleNumber) {
  expectMessages({u"3 Cycles Have Been Performed In "});
  fillSetup(state, {{u"Target", target, {task}}});
  state.cycleCount = 3;
  EXPECT_EQ(run().end, RunEnd::Completed);
  EXPECT_EQ(typed(targetEdit), u"m1m2m3");
  EXPECT_FALSE(macros->variable(u"KeyToType").has_value());
}

TEST_F(MacroRunTest, MacroThatFailsEndsTheRunWithAMessageAndTheReport) {
  expectMessages({u"Can Not Run Macro", u"0 Cycle Has Been Performed In "});
  task.macroName = u"broken";
  fillSetup(state, {{u"Target", target, {task}}});
  state.cycleCount = 3;
  EXPECT_EQ(run().end, RunEnd::Aborted);
  ASSERT_EQ(host.messageBoxes().size(), 2u);
  EXPECT_EQ(host.messageBoxes()[0].prompt,
            u"Can Not Run Macro \"Module1.broken\" In Document \"C:\\Macros.doc\".\r\n"
            u"Tapster will Be Terminated");
  EXPECT_EQ(host.messageBoxes()[0].icon(), forms::vbCritical);
  EXPECT_TRUE(host.messageBoxes()[1].prompt.starts_with(u"0 Cycle Has Been Performed In "));
}

// A macro that runs on is ended by Stop, or by Ctrl+Break in Word's window, as one that fails.
TEST_F(MacroRunTest, StopOrCtrlBreakEndsAMacroThatRunsOn) {
  macros->vbProject().addComponent(word::ComponentType::standardModule, u"Module2",
                                   u"Sub endless(cycle)\r\nDo\r\nx = x + 1\r\nLoop\r\nEnd Sub");
  task.moduleName = u"Module2";
  task.macroName = u"endless";
  for (const bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "Stop" : "Ctrl+Break");
    const std::size_t shown = host.messageBoxes().size();
    expectMessages({u"Can Not Run Macro", u"0 Cycle Has Been Performed In "});
    fillSetup(state, {{u"Target", target, {task}}});
    state.cycleCount = 3;
    state.runState = RunState::Play;
    // Time passes on the run's clock while the macro runs; Stop is clicked a while in.
    int asked = 0;
    connector.app->setMacroInterruptCheck([&] {
      clock.advanceMs(100);
      return ++asked == 3 && !stop;
    });
    if (stop)
      host.whenShown(
          u"Form1", [](forms::User& u) { u.click(u"Command2"); }, 200);
    EXPECT_EQ(run().end, RunEnd::Aborted);
    ASSERT_EQ(host.messageBoxes().size(), shown + 2);
    EXPECT_EQ(host.messageBoxes()[shown].prompt,
              u"Can Not Run Macro \"Module2.endless\" In Document \"C:\\Macros.doc\".\r\n"
              u"Tapster will Be Terminated");
    EXPECT_LE(asked, 3);  // at once, not when the macro's time is up
    EXPECT_TRUE(host.verifyDone());
  }
}

TEST_F(MacroRunTest, WordThatCannotBeReachedEndsTheRunQuietlyWithTheReport) {
  expectMessages({u"1 Cycle Has Been Performed In "});
  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  press.keyToPress = keyField(textLine(u"p"));
  fillSetup(state, {{u"Target", target, {press, task}}});
  state.cycleCount = 3;
  std::int32_t presses = 0;
  desk.setKeyHook([&](WindowHandle, const desktop::KeyEvent& key) {
    // Word goes away during the second cycle, before its macro task.
    if (key.virtualKey == 'P' && ++presses == 2) {
      connector.runningWord = false;
      connector.canStart = false;
      connector.alive = false;
    }
  });
  EXPECT_EQ(run().end, RunEnd::Stopped);
  ASSERT_EQ(host.messageBoxes().size(), 1u);
  EXPECT_EQ(lastMessage().icon(), forms::vbInformation);
  EXPECT_EQ(typed(targetEdit), u"pm1p");
}

TEST_F(RunTest, MissingSourceDocumentRunsWithoutCells) {
  expectMessages({u"1 Cycle Has Been Performed In "});
  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  press.keyToPress = keyField(textLine(u"p"));
  fillSetup(state,
            {{u"Target", target, {tableReader(u"1\0"s, ReadKeyBy::Row, 1, 1, 1, 1), press}}});
  EXPECT_EQ(run(true, 1).end, RunEnd::Completed);
  ASSERT_EQ(host.messageBoxes().size(), 1u);
  EXPECT_EQ(typed(targetEdit), u"p");
}

TEST_F(RunTest, KeysGoOnIntoANewWindowTheTargetOpened) {
  expectMessages({u"1 Cycle Has Been Performed In "});
  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  press.keyToPress = keyField(keyLine(u"^n") + textLine(u"b") + textLine(u"c"));
  fillSetup(state, {{u"Target", target, {press}}});
  state.cycleCount = 1;
  desk.window(target).spec.processId = 4321;
  WindowHandle secondEdit = 0;
  desk.setKeyHook([&](WindowHandle, const desktop::KeyEvent& key) {
    if (key.virtualKey != 'N') return;
    // A second main window of the application, owned by nobody, takes the front.
    WindowHandle second = desk.addWindow({.text = u"Untitled", .processId = 4321});
    secondEdit = desk.addChild(second, {.text = u"", .className = u"Edit"});
    desk.setFocus(secondEdit);
  });
  EXPECT_EQ(run().end, RunEnd::Completed);
  EXPECT_EQ(typed(secondEdit), u"bc");
  EXPECT_EQ(typed(targetEdit), u"");
}

TEST_F(RunTest, KeysMayGoToADialogTheTargetOpened) {
  expectMessages({u"1 Cycle Has Been Performed In "});
  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  press.keyToPress = keyField(keyLine(u"^o") + textLine(u"name"));
  fillSetup(state, {{u"Target", target, {press}}});
  state.cycleCount = 1;
  WindowHandle dialogEdit = 0;
  desk.setKeyHook([&](WindowHandle, const desktop::KeyEvent& key) {
    if (key.virtualKey != 'O') return;
    WindowHandle dialog = desk.addWindow({.text = u"Open", .style = 0, .owner = target});
    dialogEdit = desk.addChild(dialog, {.text = u"", .className = u"Edit"});
    desk.setFocus(dialogEdit);
  });
  EXPECT_EQ(run().end, RunEnd::Completed);
  EXPECT_EQ(typed(dialogEdit), u"name");
}

TEST_F(RunTest, LostTargetWindowEndsTheRun) {
  expectMessages({u"Can Not Find \"Target\" Application.", u"0 Cycle Has"});
  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  press.keyToPress = keyField(textLine(u"a"));
  fillSetup(state, {{u"Target", target, {press}}});
  state.cycleCount = 3;
  desk.destroy(target);
  EXPECT_EQ(run().end, RunEnd::Aborted);
  ASSERT_EQ(host.messageBoxes().size(), 2u);
  EXPECT_EQ(host.messageBoxes()[0].prompt,
            u"Can Not Find \"Target\" Application.\r\nTapster will Be Terminated");
  EXPECT_EQ(host.messageBoxes()[0].icon(), forms::vbCritical);
}

// Who takes the keyboard from the target during a block.
enum class Intruder {
  None,
  NewWindowOfAnotherProcess,  // appears with the focus between the block's two lines
  NewWindowOfTheTarget,       // the same, of the target's own process
  OtherRightAfterALine,       // Other takes it as the second cycle's first line is done
};

struct FocusCase {
  const char* name;
  std::int32_t focusLandsElsewhere;  // activations after which the keyboard is in Other
  bool ownDialogGoesLate;  // the program's last box goes, handing the focus to Other, late
  Intruder intruder;
  const char16_t* firstMessage;  // the report unless the run ends early
  const char16_t* report;
  const char16_t* targetGets;
  const char16_t* intruderGets;  // the new window, or Other
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

constexpr char16_t kTwoCycles[] = u"2 Cycles Have Been Performed In ";

const FocusCase kFocusCases[] = {
    {"FocusLandsElsewhereTwice", 2, false, Intruder::None, kTwoCycles, kTwoCycles, u"abab", u""},
    {"OwnDialogHandsTheFocusOnLate", 0, true, Intruder::None, kTwoCycles, kTwoCycles, u"abab", u""},
    {"FocusNeverComes", -1, false, Intruder::None, u"Can Not Find \"Target\" Application.",
     u"0 Cycle Has", u"", u""},
    {"NewWindowOfAnotherProcessGetsNothing", 0, false, Intruder::NewWindowOfAnotherProcess,
     kTwoCycles, kTwoCycles, u"abab", u""},
    {"NewWindowOfTheTargetsProcessGetsTheNextLine", 0, false, Intruder::NewWindowOfTheTarget,
     kTwoCycles, kTwoCycles, u"aab", u"b"},
    // The line's last key went in before Other took the keyboard: Other had none of it.
    {"FocusTakenRightAfterALineIsFetchedBack", 0, false, Intruder::OtherRightAfterALine, kTwoCycles,
     kTwoCycles, u"abab", u""},
};

class FocusRunTest : public RunTest, public ::testing::WithParamInterface<FocusCase> {};

// The target may be named active while the keyboard is elsewhere, lose the focus when a box of
// this program goes after the activation, or to another window during a block: the keys wait
// until the focus is in the target, a window that appears takes them only when it is the
// target's, and a line the target may not have had all of is told and not counted.
TEST_P(FocusRunTest, KeysGoOnlyWhereTheTargetHasTheKeyboard) {
  const FocusCase& c = GetParam();
  expectMessages({c.firstMessage});
  if (c.report != std::u16string_view(c.firstMessage)) expectMessages({c.report});
  desk.window(target).spec.processId = 4321;
  desk.window(other).spec.processId = 5678;
  desk.window(target).focusLandsOn = other;
  desk.window(target).focusLandsTimes = c.focusLandsElsewhere;
  if (c.ownDialogGoesLate) {
    WindowHandle box = desk.addWindow({.text = u"Save Current Setting", .style = 0, .ours = true});
    desk.forceForeground(box);
    desk.window(box).goesAtMs = 30;
    desk.window(box).focusFallsTo = other;
    // The target settles for a while after it is brought forward.
    sampler.push(0, 2);
    sampler.push(50, 3);
  }
  WindowHandle intruderEdit = otherEdit;
  std::int32_t typedA = 0;
  bool opening = false;
  desk.setKeyHook([&](WindowHandle, const desktop::KeyEvent& key) {
    if (key.character != u'a') return;
    ++typedA;
    if (c.intruder == Intruder::OtherRightAfterALine && typedA == 2) desk.forceForeground(other);
    // The window opens while the target is waited for after the line.
    opening = typedA == 1 && (c.intruder == Intruder::NewWindowOfAnotherProcess ||
                              c.intruder == Intruder::NewWindowOfTheTarget);
  });
  sampler.setHook([&](std::int32_t) {
    if (!opening) return;
    opening = false;
    const std::int32_t process = c.intruder == Intruder::NewWindowOfTheTarget ? 4321 : 9999;
    WindowHandle popup = desk.addWindow({.text = u"Question", .processId = process});
    intruderEdit = desk.addChild(popup, {.text = u"", .className = u"Edit"});
    desk.setFocus(intruderEdit);
  });
  ControlTask type = assigned(TaskKind::TypeAtControl);
  type.typeText = textLine(u"a") + textLine(u"b");
  fillSetup(state, {{u"Target", target, {type}}});
  state.cycleCount = 2;
  const RunOutcome outcome = run();
  const bool completed = std::u16string_view(c.firstMessage) == kTwoCycles;
  EXPECT_EQ(outcome.end, completed ? RunEnd::Completed : RunEnd::Aborted);
  EXPECT_EQ(host.messageBoxes().size(), completed ? 1u : 2u);
  EXPECT_EQ(typed(targetEdit), c.targetGets);
  EXPECT_EQ(typed(intruderEdit), c.intruderGets);
}

INSTANTIATE_TEST_SUITE_P(Focus, FocusRunTest, ::testing::ValuesIn(kFocusCases),
                         [](const auto& info) { return std::string(info.param.name); });

class TargetQuitsTest : public RunTest, public ::testing::WithParamInterface<bool> {};

// A target that quits right after a key on a busy machine: told at once as gone, also when the
// keyboard falls to another window (no key went there), and the rest of its keys go nowhere.
TEST_P(TargetQuitsTest, MidBlockIsToldAtOnce) {
  const bool fallsToOther = GetParam();
  const std::u16string message = u"Can Not Find \"Target\" Application.";
  expectMessages({message, u"0 Cycle Has"});
  desk.window(target).spec.processId = 4321;
  ControlTask type = assigned(TaskKind::TypeAtControl);
  type.typeText = textLine(u"q") + textLine(u"lost") + textLine(u"too");
  fillSetup(state, {{u"Target", target, {type}}});
  state.cycleCount = 3;
  desk.setKeyHook([&](WindowHandle, const desktop::KeyEvent& key) {
    if (key.character != u'q') return;
    desk.destroy(target);
    desk.forceForeground(fallsToOther ? other : 0);
    sampler.endFollowed();
    sampler.setRest(50);
  });
  RunOutcome outcome = run();
  EXPECT_EQ(outcome.end, RunEnd::Aborted);
  EXPECT_LT(outcome.elapsedMs, 1000);
  EXPECT_EQ(typed(otherEdit), u"");
  ASSERT_EQ(host.messageBoxes().size(), 2u);
  EXPECT_EQ(host.messageBoxes()[0].prompt, message + u"\r\nTapster will Be Terminated");
}

INSTANTIATE_TEST_SUITE_P(Target, TargetQuitsTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "KeyboardFallsToOther" : "KeyboardFallsNowhere");
});

// How the window manager hands the keyboard back once the target's own dialog closed: it rests
// on no window for that many looks, then lands on the target (-1: never by itself). Or the
// dialog still holds it at the first look and goes right after, the keyboard landing on the
// target. Or the dialog, at work on its Esc, stays listed with the keyboard for a while.
struct HandOverCase {
  const char* name;
  std::int32_t noWindowLooks;
  const char16_t* firstMessage;
  const char16_t* targetGets;
  bool dialogGoesAfterALook = false;
  std::int64_t closingMs = 0;
  bool escEndsTheBlock = false;
};

void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

constexpr char16_t kThreeCycles[] = u"3 Cycles Have Been Performed In ";

const HandOverCase kHandOverCases[] = {
    {"OneLookOnNoWindow", 1, kThreeCycles, u"a^o{ENTER}a^o{ENTER}a^o{ENTER}"},
    {"SeveralLooksOnNoWindow", 5, kThreeCycles, u"a^o{ENTER}a^o{ENTER}a^o{ENTER}"},
    // The keyboard does not come back by itself: the target is brought forward again.
    {"NeverBackByItself", -1, kThreeCycles, u"a^o{ENTER}a^o{ENTER}a^o{ENTER}"},
    {"DialogGoesAsItIsAskedAbout", 0, kThreeCycles, u"a^o{ENTER}a^o{ENTER}a^o{ENTER}", true},
    // The next line waits for the dialog to go rather than lose its Enter in it; the next
    // block brings the target forward, not the dialog on its way out.
    {"DialogClosesAMomentLater", 0, kThreeCycles, u"a^o{ENTER}a^o{ENTER}a^o{ENTER}", false, 300},
    {"DialogClosesAMomentLaterAtTheBlocksEnd", 0, kThreeCycles, u"a^oa^oa^o", false, 300, true},
};

class HandOverRunTest : public RunTest, public ::testing::WithParamInterface<HandOverCase> {};

// A block opens a dialog of the target and closes it: while the manager hands the keyboard back
// the target is not taken for another window, nor named as one.
TEST_P(HandOverRunTest, AClosedDialogOfTheTargetHandsTheKeyboardBack) {
  const HandOverCase& c = GetParam();
  expectMessages({c.firstMessage});
  if (c.firstMessage != std::u16string_view(kThreeCycles)) expectMessages({u"0 Cycle Has"});
  desk.window(target).spec.processId = 4321;
  WindowHandle dialog = 0;
  desk.setKeyHook([&](WindowHandle, const desktop::KeyEvent& key) {
    if (key.virtualKey == 'O') {
      dialog = desk.addWindow({.text = u"Open", .style = 0, .owner = target, .processId = 4321});
      desk.setFocus(desk.addChild(dialog, {.text = u"", .className = u"Edit"}));
    } else if (key.virtualKey == 0x1B && c.closingMs > 0) {
      desk.window(dialog).goesAtMs = clock.monotonicMs() + c.closingMs;
      desk.window(dialog).focusFallsTo = target;
    } else if (key.virtualKey == 0x1B && c.dialogGoesAfterALook) {
      desk.afterQueries(1, [&] {
        desk.destroy(dialog);
        desk.forceForeground(target);
      });
    } else if (key.virtualKey == 0x1B) {
      desk.destroy(dialog);
      if (c.noWindowLooks > 0) {
        desk.afterQueries(c.noWindowLooks, [&] { desk.forceForeground(target); });
      }
    }
  });
  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  press.keyToPress = keyField(textLine(u"a") + keyLine(u"^o") + keyLine(u"{ESC}") +
                              (c.escEndsTheBlock ? u"" : keyLine(u"{ENTER}")));
  fillSetup(state, {{u"Target", target, {press}}});
  state.cycleCount = 3;
  const RunOutcome outcome = run();
  const bool completed = c.firstMessage == std::u16string_view(kThreeCycles);
  EXPECT_EQ(outcome.end, completed ? RunEnd::Completed : RunEnd::Aborted);
  EXPECT_EQ(outcome.cycles, completed ? 3 : 0);
  EXPECT_EQ(desk.receivedText(targetEdit), c.targetGets);
  EXPECT_EQ(desk.receivedText(other), u"");
}

INSTANTIATE_TEST_SUITE_P(HandOver, HandOverRunTest, ::testing::ValuesIn(kHandOverCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A window takes the keyboard after the look before a line: `looks` later (1: right after the
// look before the line, 2: after the one before its first key, as that key is on its way).
struct IntrusionCase {
  const char* name;
  std::int32_t looks;
  bool targetGoes;  // the target quits and the manager focuses Other; else a question pops up
  const char16_t* message;
  const char16_t* intruderGets;
  const char16_t* targetGets = u"a";  // with a question
};

void PrintTo(const IntrusionCase& c, std::ostream* os) { *os << c.name; }

const IntrusionCase kIntrusionCases[] = {
    // No key went to Other: the target is what is missing.
    {"TargetGoesBeforeTheLine", 1, true, u"Can Not Find \"Target\" Application.", u""},
    {"TargetGoesAsTheFirstKeyIsOnItsWay", 2, true,
     u"Keys For \"Target\" May Have Gone To \"Other\".", u"x"},
    // No key went to the question: the target is fetched back and gets the whole line.
    {"QuestionBeforeTheLine", 1, false, kTwoCycles, u"", u"ax yax y"},
    // The question has no title: it is named by its application.
    {"QuestionAsTheFirstKeyIsOnItsWay", 2, false,
     u"Keys For \"Target\" May Have Gone To \"Editor\".", u"x"},
};

class IntrusionRunTest : public RunTest, public ::testing::WithParamInterface<IntrusionCase> {};

// The window that took the keyboard gets at most the key that was on its way, never the space
// or Enter that would answer its question; it is named when that key went in, and is passed
// over for the target when none did.
TEST_P(IntrusionRunTest, AWindowThatTakesTheKeyboardGetsAtMostOneKey) {
  const IntrusionCase& c = GetParam();
  const bool completed = c.message == std::u16string_view(kTwoCycles);
  expectMessages({c.message});
  if (!completed) expectMessages({u"0 Cycle Has"});
  desk.window(target).spec.processId = 4321;
  desk.window(other).spec.processId = 5678;
  WindowHandle intruderEdit = otherEdit;
  bool armed = false;
  desk.setKeyHook(
      [&](WindowHandle, const desktop::KeyEvent& key) { armed = key.character == 'a'; });
  sampler.setHook([&](std::int32_t) {
    if (!armed) return;
    armed = false;
    desk.afterQueries(c.looks, [&] {
      if (c.targetGoes) {
        desk.destroy(target);
        desk.forceForeground(other);
        return;
      }
      WindowHandle question =
          desk.addWindow({.text = u"", .style = 0, .processId = 9999, .application = u"Editor"});
      intruderEdit = desk.addChild(question, {.text = u"", .className = u"Edit"});
      desk.setFocus(intruderEdit);
    });
  });
  ControlTask type = assigned(TaskKind::TypeAtControl);
  type.typeText = textLine(u"a") + textLine(u"x y");
  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  press.keyToPress = keyField(keyLine(u"{ENTER}"));
  fillSetup(state, {{u"Target", target, {type, press}}});
  state.cycleCount = 2;
  const RunOutcome outcome = run();
  EXPECT_EQ(outcome.end, completed ? RunEnd::Completed : RunEnd::Aborted);
  EXPECT_EQ(outcome.cycles, completed ? 2 : 0);
  if (!completed) {
    EXPECT_EQ(host.messageBoxes().at(0).prompt,
              c.message + std::u16string(u"\r\nTapster will Be Terminated"));
  }
  EXPECT_EQ(desk.receivedText(intruderEdit), c.intruderGets);
  if (!c.targetGoes) {
    EXPECT_EQ(typed(targetEdit), c.targetGets);
  }
}

INSTANTIATE_TEST_SUITE_P(Intrusion, IntrusionRunTest, ::testing::ValuesIn(kIntrusionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A user who leaves every message box open for an hour.
class SlowReader : public forms::ScriptedHost {
 public:
  using forms::ScriptedHost::ScriptedHost;
  std::int32_t msgBox(std::u16string_view prompt, std::int32_t style,
                      std::u16string_view title) override {
    virtualClock().advanceMs(3'600'000);
    return forms::ScriptedHost::msgBox(prompt, style, title);
  }
};

TEST_F(RunTest, ElapsedTimeEndsWithTheKeysNotWithTheMessage) {
  SlowReader slowHost(clock);
  slowHost.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
  IdleWaits slowWaits(sampler, slowHost, state, windows);
  RunServices slow{slowHost, desk, windows, slowWaits, session, units, state};
  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  press.keyToPress = keyField(textLine(u"a"));
  fillSetup(state, {{u"Target", target, {press}}});
  state.cycleCount = 2;
  prepared = preparerun(state, {}, session, slowHost);
  desk.setKeyHook([&](WindowHandle, const desktop::KeyEvent&) { desk.destroy(target); });
  slowHost.answerMsgBox(forms::vbOK, u"Can Not Find \"Target\" Application.");
  // The first cycle's key reached the target before it quit: that cycle is whole.
  slowHost.answerMsgBox(forms::vbOK, u"1 Cycle Has Been Performed In 0:00:0");
  RunOutcome outcome = RunCycles(slow, prepared).runcycles(nullptr);
  EXPECT_EQ(outcome.cycles, 1);
  EXPECT_LT(outcome.elapsedMs, 10'000);
}

TEST_F(RunTest, StopDuringALongDelayEndsWithinAQuarterSecond) {
  expectMessages({u"0 Cycle Has Been Performed In "});
  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  press.keyToPress = keyField(keyLine(u"{DELAY 100}"));
  fillSetup(state, {{u"Target", target, {press}}});
  state.cycleCount = 10;
  std::int64_t clickedAt = 0;
  host.whenShown(
      u"Form1",
      [&](forms::User& u) {
        clickedAt = clock.monotonicMs();
        u.click(u"Command2");
      },
      1000);
  RunOutcome outcome = run();
  EXPECT_EQ(outcome.end, RunEnd::Stopped);
  EXPECT_EQ(outcome.cycles, 0);
  EXPECT_GT(clickedAt, 0);
  EXPECT_LE(outcome.elapsedMs, clickedAt + 250);
  EXPECT_TRUE(host.messageBoxes().at(0).prompt.starts_with(u"0 Cycle Has Been Performed In "));
}

TEST_F(RunTest, StopWindowCountsCyclesAndStopsOnlyOnAClick) {
  expectMessages({u"2 Cycles Have Been Performed In "});
  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  press.keyToPress = keyField(keyLine(u"{DELAY 20}"));  // a second per cycle
  fillSetup(state, {{u"Target", target, {press}}});
  state.cycleCount = 100;
  host.whenShown(
      u"Form1",
      [&](forms::User& u) {
        auto& stop = static_cast<Form1&>(u.form());
        EXPECT_EQ(stop.Label1->caption(), u"2");
        u.pressIn(u"Command2", forms::vkReturn);
        u.press(forms::vkSpace);
        EXPECT_EQ(state.runState, RunState::Play);
        u.click(u"Command2");
      },
      2500);
  RunOutcome outcome = run();
  EXPECT_EQ(outcome.end, RunEnd::Stopped);
  EXPECT_EQ(outcome.cycles, 2);
  EXPECT_TRUE(host.messageBoxes().at(0).prompt.starts_with(u"2 Cycles Have Been Performed In "));
}

TEST_F(RunTest, StopWindowSitsTopRightWithTheCursorOnStop) {
  host.setScreen(19200, 14400, 12);  // 1600 x 1200 pixels at 12 twips per pixel
  auto stop = forms::load<Form1>(host, desk, state);
  stop->show(forms::ShowMode::modeless);
  EXPECT_TRUE(stop->alwaysOnTop());
  EXPECT_FALSE(stop->showInTaskbar());
  EXPECT_FALSE(stop->takesFocus());  // keys meant for the target must not land on it
  EXPECT_EQ(stop->left(), 19200 - 1950);
  EXPECT_EQ(stop->top(), 0);
  EXPECT_EQ(desk.cursorX(), static_cast<int>((19200 - 1950 + 1446 + 247.5) / 12 + 0.5));
  EXPECT_EQ(desk.cursorY(), static_cast<int>(247.5 / 12 + 0.5));
  stop->unload();
}

// The setup dialog's OK hides the dialog and runs from inside its own handler.
class SetupDialog : public forms::Form {
 public:
  SetupDialog(forms::Host& h, std::function<RunOutcome(forms::Form*)> runner)
      : forms::Form(h, u"UserForm30") {
    auto& ok = add<forms::CommandButton>(u"CommandButton1");
    ok.onClick = [this, runner] {
      hide();
      outcome = runner(this);
      returned = true;
    };
  }
  RunOutcome outcome;
  bool returned = false;
};

TEST_F(RunTest, RunFromAClickHandlerReturnsThroughIt) {
  expectMessages({u"1 Cycle Has Been Performed In "});
  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  press.keyToPress = keyField(textLine(u"x"));
  fillSetup(state, {{u"Target", target, {press}}});
  state.cycleCount = 1;
  auto setup = forms::load<SetupDialog>(host, [this](forms::Form* dialog) {
    prepared = preparerun(state, {}, session, host);
    return RunCycles(services, prepared).runcycles(dialog);
  });
  host.whenShown(u"UserForm30", [](forms::User& u) { u.click(u"CommandButton1"); });
  setup->show();
  EXPECT_TRUE(setup->returned);
  EXPECT_EQ(setup->outcome.end, RunEnd::Completed);
  EXPECT_FALSE(setup->loaded());
  EXPECT_EQ(host.loadedForm(u"UserForm30"), nullptr);
  EXPECT_EQ(typed(targetEdit), u"x");
}

TEST(ElapsedText, CountsDaysOnlyWhenAWholeDayPassed) {
  constexpr double kHour = 1.0 / 24;
  constexpr double kDay0 = 46023;  // 1 January 2026
  struct Case {
    double start, end;
    std::u16string text;
  } cases[] = {
      {kDay0 + 9 * kHour, kDay0 + 9 * kHour, u"0:00:00"},
      {kDay0 + 9 * kHour, kDay0 + 9 * kHour + 5.0 / 86400, u"0:00:05"},
      {kDay0 + 23 * kHour, kDay0 + 1 + 1 * kHour, u"2:00:00"},  // across midnight
      {kDay0 + 1 * kHour, kDay0 + 1 + 3 * kHour + 3.0 / 1440 + 4.0 / 86400, u"1:2:03:04"},
      {kDay0 + 23 * kHour, kDay0 + 2 + 1 * kHour, u"1:2:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base::toUtf8(elapsedtext(c.start, c.end)), base::toUtf8(c.text));
  }
}

TEST_F(RunTest, ElapsedTimeAcrossMidnightHasNoDayPrefix) {
  sys::VirtualClock lateClock(46023.0 + 23.0 / 24);  // 23:00
  forms::ScriptedHost lateHost(lateClock);
  lateHost.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
  IdleWaits lateWaits(sampler, lateHost, state, windows);
  RunServices late{lateHost, desk, windows, lateWaits, session, units, state};
  ControlTask press = assigned(TaskKind::PressKeyAtControl);
  // Two hours: the longest delay a line may hold is one hour.
  press.keyToPress = keyField(keyLine(u"{DELAY 72000}") + keyLine(u"{DELAY 72000}"));
  fillSetup(state, {{u"Target", target, {press}}});
  state.cycleCount = 1;
  prepared = preparerun(state, {}, session, lateHost);
  lateHost.answerMsgBox(forms::vbOK, u"1 Cycle Has Been Performed In 2:00:0");
  RunOutcome outcome = RunCycles(late, prepared).runcycles(nullptr);
  EXPECT_EQ(outcome.cycles, 1);
  EXPECT_GE(lateClock.now(), 46024.0 + 1.0 / 24);  // the next day, past 01:00
  EXPECT_EQ(lateHost.messageBoxes().at(0).prompt.substr(0, 36),
            u"1 Cycle Has Been Performed In 2:00:0");
}

}  // namespace
}  // namespace keystroke
