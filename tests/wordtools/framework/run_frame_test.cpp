// The run prologue and epilogue, the shared state's emptying rules and the small Word
// routines the tools share.
#include "wordtools/framework/run_frame.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/window.h"
#include "tool_fixture.h"
#include "wordtools/framework/views.h"

namespace wordtools {
namespace {

using testing::ToolTest;

class RunFrameTest : public ToolTest {};

TEST_F(RunFrameTest, OptionsAreSetForTheRunAndPutBackAfterIt) {
  struct Case {
    const char* name;
    // Saved holds, per option, the value before the run where the prologue changed it, and nullopt
    // where it was already as needed.
    std::vector<bool> before;  // AutoWordSelection, ReplaceSelection, Overtype
    std::array<SavedOption, 3> saved;
  };
  const std::vector<Case> cases = {
      {"all three changed", {true, false, true}, {true, false, true}},
      {"all already as needed", {false, true, false}, {std::nullopt, std::nullopt, std::nullopt}},
      {"only ReplaceSelection", {false, false, false}, {std::nullopt, false, std::nullopt}},
  };
  // A document is open, since without one the prologue saves nothing.
  word.documents().add();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setOptions(c.before[0], c.before[1], c.before[2]);
    begintoolrun(ctx, true);
    EXPECT_EQ(options(), (std::vector<bool>{false, true, false}));
    ASSERT_TRUE(state.savedwordoptions);
    EXPECT_EQ(*state.savedwordoptions, c.saved);
    // A prologue that is not full leaves the saved options of the outer run untouched.
    begintoolrun(ctx, false);  // a sub-tool's prologue keeps what was saved
    EXPECT_EQ(*state.savedwordoptions, c.saved);
    // The epilogue restores only the saved entries and clears the saved options.
    endtoolrun(ctx);
    EXPECT_EQ(options(), c.before);
    EXPECT_FALSE(state.savedwordoptions);
  }
}

TEST_F(RunFrameTest, OptionsComeBackWhateverDocumentsAreOpenAtTheEnd) {
  // Saved with a document open, put back after it closed.
  setOptions(true, false, true);
  auto doc = word.documents().add();
  begintoolrun(ctx, true);
  doc->close();
  endtoolrun(ctx);
  EXPECT_EQ(options(), (std::vector<bool>{true, false, true}));

  // No document at the start: nothing saved, and the epilogue does not set them either.
  begintoolrun(ctx, true);
  EXPECT_FALSE(state.savedwordoptions);
  word.documents().add();
  endtoolrun(ctx);
  EXPECT_EQ(options(), (std::vector<bool>{true, false, true}));
  EXPECT_FALSE(state.savedwordoptions);
}

TEST_F(RunFrameTest, ThePrologueEmptiesTheStateButWhatLastsBetweenCommands) {
  // Fills every shared field the test checks, so the checks after each prologue show which ones it
  // empties and which it keeps.
  auto fill = [&] {
    state.abortflag = AbortFlag::answered;
    state.showagain = true;
    state.enginename = u"Space Checker";
    state.enginerunning = true;
    state.savedwordoptions = std::array<SavedOption, 3>{true, std::nullopt, std::nullopt};
    state.pairmaster = {1, 3, 2, 1, 2};
    state.contentfilled = false;
    state.recordedstart = 4;
    state.repeatanswer = u"yes";
    state.panelayout = PaneLayout{};
    // No bar named Old exists, so a fresh record of the bars cannot contain it.
    state.floatingbarlist = {FloatingBar{u"Old", {}}};
    state.opentemplates = {u"/t/normal.dot"};
    state.lastkeycode = 27;
  };
  fill();
  begintoolrun(ctx, false);
  EXPECT_EQ(state.abortflag, AbortFlag::none);
  EXPECT_FALSE(state.showagain);
  EXPECT_TRUE(state.enginename.empty());
  EXPECT_FALSE(state.enginerunning);
  EXPECT_FALSE(state.contentfilled);
  EXPECT_EQ(state.recordedstart, 0);
  EXPECT_TRUE(state.repeatanswer.empty());
  EXPECT_FALSE(state.panelayout);
  EXPECT_TRUE(state.opentemplates.empty());
  // Kept: the saved options, the paired lists' masters, the last key, the docked bars.
  EXPECT_TRUE(state.savedwordoptions);
  EXPECT_EQ(state.pairmaster, (std::array<std::int16_t, 5>{1, 3, 2, 1, 2}));
  EXPECT_EQ(state.lastkeycode, 27);
  ASSERT_EQ(state.floatingbarlist.size(), 1u);

  fill();
  // The full prologue replaces the bar list from Word's current bars, and the pair masters still
  // survive.
  begintoolrun(ctx, true);  // the full prologue records the bars afresh
  ASSERT_FALSE(state.floatingbarlist.empty());
  EXPECT_NE(state.floatingbarlist[0].name, u"Old");
  EXPECT_EQ(state.pairmaster, (std::array<std::int16_t, 5>{1, 3, 2, 1, 2}));
}

// A subsystem's values, as a tool subsystem keeps them: one that lasts between commands.
struct SampleState : SubsystemState {
  // Emptied by every prologue.
  std::u16string current;
  // Emptied only by the full prologue.
  std::u16string lasting;
  void empty(bool full) override {
    current.clear();
    if (full) lasting.clear();
  }
};

TEST_F(RunFrameTest, ThePrologueEmptiesEachSubsystemsValuesTheirOwnWay) {
  auto fill = [&] {
    // Returns the SampleState held in state.formatting, creating it on first use; the address
    // check below shows the prologue empties it in place.
    auto& values = subsystemState<SampleState>(state.formatting);
    values.current = u"Heading Look";
    values.lasting = u"kept";
    return &values;
  };
  SampleState* values = fill();
  begintoolrun(ctx, false);
  EXPECT_EQ(&subsystemState<SampleState>(state.formatting), values);  // the same object
  EXPECT_TRUE(values->current.empty());
  EXPECT_EQ(values->lasting, u"kept");
  // A subsystem slot never asked for stays unset through the prologue.
  EXPECT_FALSE(state.autotext);  // never asked for, never made

  fill();
  begintoolrun(ctx, true);
  EXPECT_TRUE(subsystemState<SampleState>(state.formatting).lasting.empty());
}

TEST_F(RunFrameTest, FloatingBarsAreDockedForTheCommandAndFloatAgainAfterIt) {
  // No document: Word's own bars.
  begintoolrun(ctx, true);
  EXPECT_EQ(position(u"Forms"), word::BarPosition::top);
  EXPECT_EQ(position(u"Standard"), word::BarPosition::top);
  endtoolrun(ctx);
  EXPECT_EQ(position(u"Forms"), word::BarPosition::floating);
  // Standard was not floating before, so the epilogue leaves it docked.
  EXPECT_EQ(position(u"Standard"), word::BarPosition::top);  // never floating: left alone

  // Two documents: docked in both; one closed meanwhile, the other gets it back.
  auto one = word.documents().add();
  auto two = word.documents().add();
  begintoolrun(ctx, true);
  EXPECT_EQ(one->commandBars().item(u"Forms").position(), word::BarPosition::top);
  EXPECT_EQ(two->commandBars().item(u"Forms").position(), word::BarPosition::top);
  // The bar list records, per bar, the documents it was docked in; Forms was docked in both.
  const auto& forms = *std::find_if(state.floatingbarlist.begin(), state.floatingbarlist.end(),
                                    [](const FloatingBar& b) { return b.name == u"Forms"; });
  EXPECT_EQ(forms.documents.size(), 2u);
  one->close();
  // With one document closed meanwhile, the epilogue floats the bar again in the one still open.
  endtoolrun(ctx);
  EXPECT_EQ(two->commandBars().item(u"Forms").position(), word::BarPosition::floating);
  EXPECT_FALSE(state.floatingbarlist.empty());  // kept until the next full prologue
}

TEST_F(RunFrameTest, UniqueBarNameCountsPastTheBarsThatExist) {
  std::u16string name = u"Temporary Bar";
  // A name that no bar uses comes back unchanged.
  uniquebarname(ctx, name, 14);
  EXPECT_EQ(name, u"Temporary Bar");
  word.commandBars().add(u"Temporary Bar");
  word.commandBars().add(u"Temporary Bar 1");
  // With the base name and " 1" taken, the next free number, " 2", is appended.
  uniquebarname(ctx, name, 14);
  EXPECT_EQ(name, u"Temporary Bar 2");
  name = u"Temporary Bar Undo";
  uniquebarname(ctx, name, 19);
  EXPECT_EQ(name, u"Temporary Bar Undo");
}

TEST_F(RunFrameTest, ActivateDocumentSaysWhetherItSucceeded) {
  auto one = word.documents().add();
  auto two = word.documents().add();
  // Matching by name ignores case, as the upper-cased name still finds the document.
  EXPECT_TRUE(activatedocument(ctx, base::ucase(one->name())));
  EXPECT_EQ(word.activeDocument(), one);
  // Index 1 is the newest document, so two is activated.
  EXPECT_TRUE(activatedocument(ctx, 1));  // Word's order: the newest first
  EXPECT_EQ(word.activeDocument(), two);
  // An unknown name or an out-of-range index returns false and leaves the active document as it
  // was.
  EXPECT_FALSE(activatedocument(ctx, u"Nowhere.docx"));
  EXPECT_FALSE(activatedocument(ctx, 3));
  EXPECT_EQ(word.activeDocument(), two);
}

TEST_F(RunFrameTest, RefreshSelectionRepaintsWithoutRunningAMacro) {
  auto doc = word.documents().add();
  doc->content().setText(u"Hello world");
  // A user macro named as Word's command must not run.
  doc->vbProject().addComponent(word::ComponentType::standardModule, u"Module1",
                                u"Sub ViewStatusBar()\r\n"
                                u"  ThisDocument.Variables(\"ran\").Value = \"yes\"\r\n"
                                u"End Sub\r\n");
  word.selection().setRange(2, 5);
  // Called twice; the status bar still ends up shown, and the selection keeps 2 to 5.
  refreshselection(ctx, true);
  refreshselection(ctx, true);
  EXPECT_FALSE(doc->variable(u"ran"));
  EXPECT_TRUE(word.displayStatusBar());
  EXPECT_EQ(word.selection().start(), 2);
  EXPECT_EQ(word.selection().end(), 5);
}

TEST_F(RunFrameTest, RecordSelectionKeepsTheMainTextSelectionAndCollapsesIt) {
  auto doc = word.documents().add();
  doc->content().setText(u"Hello world");
  word.selection().setRange(2, 5);
  recordselection(ctx);
  EXPECT_EQ(state.recordedstart, 2);
  EXPECT_EQ(state.recordedend, 5);
  // recordedchars is end minus start, 5 - 2 = 3, and the selection is then collapsed to its start.
  EXPECT_EQ(state.recordedchars, 3);
  EXPECT_EQ(word.selection().start(), 2);
  EXPECT_EQ(word.selection().end(), 2);
  EXPECT_EQ(word.windowState(), word::WindowState::maximize);
}

TEST_F(RunFrameTest, AProtectedDocumentStopsTheDocumentTool) {
  auto doc = word.documents().add();
  doc->protect(word::ProtectionType::allowOnlyComments, false, u"key");
  // The password dialog is cancelled, so the document stays protected.
  host.whenShown(u"Dialog521", [](forms::User& u) { u.click(u"Cancel"); });
  host.answerMsgBox(forms::vbOK, u"This Document Is Protected");
  std::int32_t zoom = 0;
  std::optional<word::ViewType> view;
  // The tool is stopped, with showagain false, after an exclamation box titled with the tool's
  // name.
  begindoctool(ctx, u"Formatter", zoom, view, true);
  EXPECT_FALSE(state.showagain);
  EXPECT_EQ(host.messageBoxes().back().title, u"Formatter");
  EXPECT_EQ(host.messageBoxes().back().icon(), forms::vbExclamation);

  host.whenShown(u"Dialog521", [](forms::User& u) {
    u.type(u"Password", u"key");
    u.click(u"OK");
  });
  // Even with the password typed and OK clicked, ensureunprotected reports false here.
  EXPECT_FALSE(ensureunprotected(ctx, u"Formatter"));
}

TEST_F(RunFrameTest, DocumentToolPrologueAndEpilogueKeepTheView) {
  auto doc = word.documents().add();
  doc->content().setText(u"Some text to work on.");
  word::Window& window = doc->activeWindow();
  window.view().zoom().setPercentage(60);
  window.view().setType(word::ViewType::normal);
  std::int32_t zoom = 0;
  std::optional<word::ViewType> view;
  // The prologue hands back the old zoom (60) and view (normal) and raises the zoom to 75 for the
  // run.
  begindoctool(ctx, u"Formatter", zoom, view, true);
  EXPECT_TRUE(state.showagain);
  EXPECT_EQ(zoom, 60);
  EXPECT_EQ(view, word::ViewType::normal);
  EXPECT_EQ(window.view().zoom().percentage(), 75);  // raised for the run
  EXPECT_EQ(word.windowState(), word::WindowState::maximize);
  window.view().setType(word::ViewType::printView);
  // The epilogue restores both, even though the view was changed during the run.
  enddoctool(ctx, zoom, view);
  EXPECT_EQ(window.view().zoom().percentage(), 60);
  EXPECT_EQ(window.view().type(), word::ViewType::normal);

  // No document, and none opened: the tool ends without its prologue.
  doc->close();
  host.answerOpenFile(std::nullopt);
  // No document, and the Open dialog declined: showagain stays false, so the tool does not go on.
  begindoctool(ctx, u"Formatter", zoom, view, true);
  EXPECT_FALSE(state.showagain);
}

TEST_F(RunFrameTest, PanesSavedBeforeARunAreOpenAgainAfterIt) {
  auto doc = word.documents().add();
  doc->content().setText(u"start middle end");
  doc->footnotes().add(doc->range(5, 5), u"first note");
  word::Window& window = doc->activeWindow();
  window.view().setType(word::ViewType::normal);
  window.view().setSplitSpecial(word::SpecialPane::footnotes);
  // A footnotes split at 60 with pane 1 active is the layout saved below.
  window.setSplitVertical(60);
  window.panes().item(1).activate();
  bool frames = false;
  saverestorepanes(ctx, frames, true);
  EXPECT_FALSE(frames);
  ASSERT_TRUE(state.panelayout);
  // Stories are recorded per pane, in pane order.
  EXPECT_EQ(state.panelayout->stories,
            (std::vector<std::u16string>{u"Document", u"Footnotes Story"}));

  resettomainstory(ctx);
  EXPECT_EQ(window.panes().count(), 1);
  // Restoring reopens the split with its special pane, its position and the active pane as saved.
  saverestorepanes(ctx, frames, false);
  ASSERT_EQ(window.panes().count(), 2);
  EXPECT_EQ(window.view().splitSpecial(), word::SpecialPane::footnotes);
  EXPECT_EQ(window.splitVertical(), 60);
  EXPECT_EQ(window.activePane().index(), 1);

  // The panes already as saved: nothing is closed or reopened.
  window.panes().item(2).activate();
  // With the panes already as saved, the count stays 2 and the active pane goes back to the saved
  // one.
  saverestorepanes(ctx, frames, false);
  EXPECT_EQ(window.panes().count(), 2);
  EXPECT_EQ(window.activePane().index(), 1);
}

TEST_F(RunFrameTest, SelectionMakerIsShownWithTheToolsTitle) {
  word.documents().add();
  host.whenShown(u"UserForm20", [](forms::User& u) {
    // The form's tag carries the tool's title.
    EXPECT_EQ(u.form().tag(), u"Formatter");
    u.click(u"CommandButton2");
  });
  showselectionmaker(ctx, u"Formatter");
  // Closed by CommandButton2, the form is unloaded.
  EXPECT_EQ(host.loadedForm(u"UserForm20"), nullptr);

  // Closed by its close box: left loaded, and the flag emptied for the tool.
  host.whenShown(u"UserForm20", [](forms::User& u) { u.closeBox(); });
  showselectionmaker(ctx, u"Repeater");
  EXPECT_NE(host.loadedForm(u"UserForm20"), nullptr);
  EXPECT_EQ(state.abortflag, AbortFlag::none);
  // Unloaded by hand so no loaded UserForm20 is left for later showings.
  host.loadedForm(u"UserForm20")->unload();
}

}  // namespace
}  // namespace wordtools
