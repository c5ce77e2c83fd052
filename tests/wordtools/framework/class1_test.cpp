// Class1's commands: the launchers' loops and frames, refusals, and what a command that
// fails midway still puts back.
#include "wordtools/framework/class1.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "platform/word/text/error.h"
#include "tool_fixture.h"
#include "wordtools/framework/run_frame.h"

namespace wordtools {
namespace {

using testing::ToolTest;

// Fixture holding one Class1 bound to the shared ctx. aboutBoxes counts every showing of UserForm8
// so far. Because host.shownForms() accumulates across calls, tests compare differences, not
// absolute counts.
class Class1Test : public ToolTest {
 protected:
  Class1 class1{ctx};
  int aboutBoxes() {
    int n = 0;
    for (const auto& s : host.shownForms()) n += s.form == u"UserForm8";
    return n;
  }
};

// Each launcher case checks the exact call the tool double recorded and how many UserForm8
// showings it added. It also checks that the frame's epilogue ran: Forms is floating again and
// frame.running is false once run returns.
TEST_F(Class1Test, LaunchersRunTheirToolInsideTheCommandFrame) {
  struct Case {
    Tool tool;
    std::vector<std::u16string> calls;
    int aboutBoxes;  // the recorders show theirs themselves
  };
  const std::vector<Case> cases = {
      {Tool::fillAutotext, {u"runfillautotext(full)"}, 1},
      {Tool::autotextInserter, {u"runautotextinserter(full)"}, 1},
      {Tool::quillmate, {u"runentryrecorder(Quillmate)"}, 0},
      {Tool::automaticAutotext, {u"runentryrecorder(Rivuzerud Orididor)"}, 0},
      {Tool::autotextSorter, {u"runautotextsorter"}, 1},
      {Tool::autotextComparer, {u"runautotextcomparer"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::toUtf8(toolInfo(c.tool).method));
    // tools.calls keeps growing across iterations, so it is emptied per case for the exact-match
    // check.
    tools.calls.clear();
    const int before = aboutBoxes();
    // The full prologue has docked Word's floating bars when the sorter and comparer run.
    bool docked = false;
    // The during hook fires while the tool call is in progress, so it sees the bar's position
    // inside the frame, before the epilogue floats it again.
    tools.during = [&](ToolContext&, const std::u16string&) {
      docked = position(u"Forms") == word::BarPosition::top;
    };
    class1.run(c.tool);
    EXPECT_EQ(tools.calls, c.calls);
    EXPECT_EQ(aboutBoxes() - before, c.aboutBoxes);
    if (c.tool == Tool::autotextSorter || c.tool == Tool::autotextComparer) {
      EXPECT_TRUE(docked);
    }
    // The prologue docked the bar. The epilogue must float it again after every launcher,
    // including the recorders that show no UserForm8 here.
    EXPECT_EQ(position(u"Forms"), word::BarPosition::floating);
    EXPECT_FALSE(state.frame.running);
  }
}

// Tools without a launcher all go through the generic path, recorded as runcommand with their
// method name, e.g. WordCounter gives "runcommand(WordCounter)". None of them adds a UserForm8
// showing.
TEST_F(Class1Test, TheOtherToolsRunTheirOwnBodies) {
  for (const auto& info : kTools) {
    if (info.launcher) continue;
    tools.calls.clear();
    class1.run(info.tool);
    EXPECT_EQ(tools.calls,
              std::vector<std::u16string>{u"runcommand(" + std::u16string(info.method) + u")"});
  }
  EXPECT_EQ(aboutBoxes(), 0);
}

// The three scripted answers are consumed in order, one per showing. The two CommandButton1 clicks
// each lead to a further showing and CommandButton2 ends the loop, hence three showings and one
// UserForm8 afterwards.
TEST_F(Class1Test, AutotextManagerShowsItsDialogUntilItClosesForGood) {
  host.whenShown(u"UserForm13", [](forms::User& u) { u.click(u"CommandButton1"); });
  host.whenShown(u"UserForm13", [](forms::User& u) { u.click(u"CommandButton1"); });
  host.whenShown(u"UserForm13", [](forms::User& u) { u.click(u"CommandButton2"); });
  class1.AutotextManager();
  int shows = 0;
  for (const auto& s : host.shownForms()) shows += s.form == u"UserForm13";
  EXPECT_EQ(shows, 3);
  EXPECT_EQ(host.loadedForm(u"UserForm13"), nullptr);  // the launcher unloaded it
  // The template bookkeeping brackets the manager: open templates are remembered before it loads
  // and new ones closed after it ends.
  EXPECT_EQ(tools.calls,
            (std::vector<std::u16string>{u"rememberopentemplates", u"loadautotextmanager",
                                         u"closenewtemplates"}));
  EXPECT_EQ(aboutBoxes(), 1);
}

TEST_F(Class1Test, AutotextManagerClosedByItsCloseBoxIsUnloadedToo) {
  host.whenShown(u"UserForm13", [](forms::User& u) { u.closeBox(); });
  class1.AutotextManager();
  // The close box only hid it; the next command must find no stale dialog.
  EXPECT_EQ(host.loadedForm(u"UserForm13"), nullptr);
  EXPECT_EQ(tools.calls.back(), u"closenewtemplates");
  EXPECT_EQ(aboutBoxes(), 1);
  // The close box must leave no abort flag behind, or the next command would be refused; the
  // AutotextSorter call below proves it runs.
  EXPECT_EQ(state.abortflag, AbortFlag::none);

  // The next command runs.
  tools.calls.clear();
  class1.AutotextSorter();
  EXPECT_EQ(tools.calls, std::vector<std::u16string>{u"runautotextsorter"});
}

TEST_F(Class1Test, AStaleAbortFlagNoLongerBlocksCommands) {
  // Set by hand to the value a failed command can leave; the call below must still reach its tool.
  state.abortflag = AbortFlag::closed;  // left by a command that failed
  class1.WordCounter();
  EXPECT_EQ(tools.calls, std::vector<std::u16string>{u"runcommand(WordCounter)"});
}

TEST_F(Class1Test, RefusesToRunOnAMacintosh) {
  // Both spellings of the operating system name are refused. For each, the queued answer matches
  // the expected prompt and the box is a critical one titled Quillmate, while no tool call or
  // UserForm8 showing happens for either.
  for (const char16_t* system : {u"Macintosh", u"MAC"}) {
    word.setOperatingSystem(system);
    host.answerMsgBox(forms::vbOK, u"Can NOT Run Under Macintosh Operating System");
    class1.AutotextSorter();
    EXPECT_EQ(host.messageBoxes().back().title, u"Quillmate");
    EXPECT_EQ(host.messageBoxes().back().icon(), forms::vbCritical);
  }
  EXPECT_TRUE(tools.calls.empty());
  EXPECT_EQ(aboutBoxes(), 0);
}

TEST_F(Class1Test, ASecondCommandWhileOneRunsIsRefused) {
  // A reentrant WordCounter fired from inside the running sorter. The value written to
  // remembereditem just before must survive, showing the refused command leaves the running one's
  // state alone.
  tools.during = [&](ToolContext&, const std::u16string& call) {
    if (call != u"runautotextsorter") return;
    state.remembereditem = u"kept";
    host.answerMsgBox(forms::vbOK, u"Another Tool Is Running");
    class1.WordCounter();
    EXPECT_EQ(state.remembereditem, u"kept");  // the running command's state is untouched
  };
  class1.AutotextSorter();
  // Only the sorter's call is recorded; the refused WordCounter never reached its runcommand.
  EXPECT_EQ(tools.calls, std::vector<std::u16string>{u"runautotextsorter"});
  // The refusal box carries the refused command's title, not the running one's.
  EXPECT_EQ(host.messageBoxes().back().title, u"Word(s) Counter");
}

// The options start opposite to what the prologue sets. The hook confirms the prologue's settings
// and the docked bar, then throws a Word error mid-tool. The launcher must then report it, restore
// options and bars, drop the saved options and leave the frame.
TEST_F(Class1Test, ACommandThatFailsMidwayPutsWordBack) {
  auto doc = word.documents().add();
  // Order is AutoWordSelection, ReplaceSelection, Overtype, as options() returns them.
  setOptions(true, false, true);  // all three as the tools do not want them
  tools.during = [&](ToolContext&, const std::u16string&) {
    EXPECT_EQ(options(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(position(u"Forms"), word::BarPosition::top);
    throw word::Error(5941, "The requested member of the collection does not exist.");
  };
  host.answerMsgBox(forms::vbOK, u"Autotext Sorter Stopped On An Unexpected Error.");
  class1.AutotextSorter();
  EXPECT_EQ(host.messageBoxes().back().title, u"Autotext Sorter");
  EXPECT_EQ(host.messageBoxes().back().icon(), forms::vbCritical);
  EXPECT_EQ(options(), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(position(u"Forms"), word::BarPosition::floating);
  EXPECT_EQ(position(u"Tables and Borders"), word::BarPosition::floating);
  // Saved options are cleared once put back, so the next prologue saves afresh instead of reusing
  // stale values.
  EXPECT_FALSE(state.savedwordoptions);
  EXPECT_FALSE(state.frame.running);
  // A failed launcher shows no UserForm8.
  EXPECT_EQ(aboutBoxes(), 0);

  // The next command saves and sets the options afresh and is not refused.
  tools.during = nullptr;
  class1.AutotextComparer();
  EXPECT_EQ(tools.calls.back(), u"runautotextcomparer");
  EXPECT_EQ(options(), (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace wordtools
