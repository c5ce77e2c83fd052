/*
 * Tests for the shared pieces that tools run through: the document chooser UserForm16, the story
 * chooser UserForm29, the progress runner UserForm24, the repeat prompt UserForm5, the
 * open-document listing and the elapsed-time text. Each form is answered by a script queued with
 * host.whenShown before the call that shows it, and host.verifyDone closes most tests.
 * SteppingTools stands in for the engines: it records each engine call and moves the progress bar
 * step by step, giving the host a doEvents between steps so a scripted Stop or close box can clear
 * state.enginerunning. state is the shared tool state, and tests reset its flags such as
 * abortflag, showagain and repeatposition before each case because the code under test reads and
 * writes them.
 */
#include "wordtools/framework/choosers.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "platform/forms/forms.h"
#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/document_files.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "tool_fixture.h"
#include "wordtools/framework/progress_runner.h"

namespace wordtools {
namespace {

using testing::ToolTest;

// Saving only renames: enough to give documents folders.
class RenamingFiles : public word::DocumentFiles {
 public:
  // Every open throws word::Error 53, so nothing is ever loaded from disk.
  std::shared_ptr<word::Document> open(const std::u16string&) override {
    throw word::Error(53, "File not found");
  }
  void save(word::Document&, const std::u16string&) override {}
};

// An engine that steps until told to stop, doing what the user scripted at each step.
class SteppingTools : public testing::FakeTools {
 public:
  // One entry per engine call, as name, colon and the runner's message caption, for example "Space
  // Checker:/a/one.docx" when runengine is given that document.
  std::vector<std::u16string> processed;
  // Counts steps across calls; the test resets it by hand between passes.
  int steps = 0;
  void runtoolengine(ToolContext& ctx, std::u16string_view name, ProgressRunner& runner) override {
    processed.push_back(std::u16string(name) + u":" + runner.message.caption());
    // At most five steps, leaving as soon as state.enginerunning is cleared; a Stop scripted for
    // the runner's first showing ends the loop after one step.
    for (int i = 0; i < 5 && ctx.state.enginerunning; ++i) {
      ++steps;
      // Progress values run 0, 20, 40, 60, 80.
      runner.progress.setValue(static_cast<float>(i * 20));
      // After the first doEvents the scripted Stop or close box has been seen, which is why steps
      // ends at 1 in the first test.
      ctx.host.doEvents();
    }
  }
};

class ChoosersTest : public ToolTest {
 protected:
  RenamingFiles docfiles;
  SteppingTools engines;
  // Same as the base ctx except that its tools are the stepping engine.
  ToolContext runctx{word, host, registry, files, units, state, engines, keyboard};

  ChoosersTest() { word.setDocumentFiles(&docfiles); }
  std::shared_ptr<word::Document> document(const std::u16string& fullName) {
    auto doc = word.documents().add();
    doc->saveAs(fullName);
    return doc;
  }
  // Runs a tool's loop over documents the way the tools do.
  void runOver(const std::vector<std::u16string>& names) {
    // Set before the loop and tested after each document, so a stop during one document skips
    // every later one.
    state.enginerunning = true;
    for (const auto& name : names) {
      runengine(runctx, u"Space Checker", name);
      if (!state.enginerunning) break;
    }
  }
};

TEST_F(ChoosersTest, StopOrCloseBoxEndsTheRunAfterTheCurrentDocument) {
  // Stop (CommandButton1) and the close box must end the run the same way: after the current
  // document, with abortflag left at none.
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox);
    engines.processed.clear();
    host.whenShown(u"UserForm24", [closeBox](forms::User& u) {
      if (closeBox) {
        u.closeBox();
      } else {
        u.click(u"CommandButton1");
      }
    });
    runOver({u"/a/one.docx", u"/a/two.docx", u"/a/three.docx"});
    EXPECT_EQ(engines.processed, std::vector<std::u16string>{u"Space Checker:/a/one.docx"});
    EXPECT_EQ(engines.steps, 1);  // the first step, then the stop is read
    // Reset here because the next pass checks the count again.
    engines.steps = 0;
    EXPECT_EQ(state.abortflag, AbortFlag::none);
    EXPECT_EQ(host.loadedForm(u"UserForm24"), nullptr);  // unloaded once, by the runner
  }
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(ChoosersTest, RunnerLayoutAndASecondActivation) {
  // The script runs while the runner is shown; its layout is checked before any step.
  host.whenShown(u"UserForm24", [](forms::User& u) {
    auto& runner = dynamic_cast<ProgressRunner&>(u.form());
    EXPECT_FALSE(runner.progress.visible());
    EXPECT_EQ(runner.elapsed.caption(), u"Elapsed Time : 00:00:00");
    // Forty lines of message would be taller than 254; the label is capped there, and Stop sits
    // below it inside the form.
    EXPECT_EQ(runner.message.height(), 254);  // a message of many lines stops growing
    EXPECT_GE(runner.stop.top(), runner.message.top() + 254);
    EXPECT_GE(runner.insideHeight(), runner.stop.top() + runner.stop.height());
    // Showing the runner again while it is up must not start the engine a second time: processed
    // stays at one entry.
    runner.show(forms::ShowMode::modeless);  // activates again: no second engine
  });
  engines.during = nullptr;
  // Set as the tools' loop would, so the engine does not stop at once.
  state.enginerunning = true;
  std::u16string lines;
  for (int i = 0; i < 40; ++i) lines += u"line\r\n";
  runengine(runctx, u"Data Collector", lines);
  EXPECT_EQ(engines.processed.size(), 1u);
  EXPECT_EQ(state.enginename, u"Data Collector");
  EXPECT_TRUE(host.verifyDone());
}

// A person tells the chooser by the tool's title and the runner by the engine's name: each is
// its window's caption, shown whole however long.
TEST_F(ChoosersTest, ChooserAndRunnerAreCaptionedWithTheToolAndTheEngine) {
  // The third title is wider than either window would be by design; both must widen to fit it.
  for (const std::u16string title :
       {u"Space Checker", u"Letter And Number Changer",
        u"Rivuzerud Orididor Under A Title Much Wider Than The Window Is"}) {
    SCOPED_TRACE(base::toUtf8(title));
    auto chooser = loaddocumentchooser(ctx, title);
    EXPECT_EQ(chooser->caption(), title);
    // Width is kept in twips, so it is divided by kTwipsPerPoint before comparing with the title's
    // width in points.
    EXPECT_GE(chooser->width() / forms::kTwipsPerPoint, host.titleWidth(title));
    chooser->unload();
    auto runner = preparerunner(runctx, title, u"/a/one.docx");
    EXPECT_EQ(runner->caption(), title);
    EXPECT_GE(runner->width() / forms::kTwipsPerPoint, host.titleWidth(title));
    runner->unload();
  }
}

// Times are shown as hh:mm:ss, with a day count and colon in front only from a full day on: 26
// hours gives "1:02:00:00", while 86,399,000 ms is still "23:59:59".
TEST_F(ChoosersTest, ElapsedTime) {
  struct Case {
    std::int64_t ms;
    std::u16string text;
  } cases[] = {
      {0, u"00:00:00"},
      {70'000, u"00:01:10"},              // 23:59:30 to 00:00:40: no day count
      {26 * 3'600'000LL, u"1:02:00:00"},  // beyond a day
      {86'400'000LL - 1000, u"23:59:59"},
      {3 * 86'400'000LL + 61'000, u"3:00:01:01"},
  };
  for (const auto& c : cases) EXPECT_EQ(elapsedtimetext(c.ms), c.text) << c.ms;
  // The runner reads the monotonic clock, so a wall clock set back changes nothing.
  auto runner = forms::load<ProgressRunner>(host, ctx);
  // start is read from the monotonic clock and the virtual clock advanced by 90,000 ms, so the
  // runner reports 00:01:30.
  const std::int64_t start = host.clock().monotonicMs();
  host.virtualClock().advanceMs(90'000);
  runner->showelapsedtime(start);
  EXPECT_EQ(runner->elapsed.caption(), u"Elapsed Time : 00:01:30");
  runner->unload();
}

TEST_F(ChoosersTest, ChooserListsByNameOrFullNameSortedWithTheActivePreselected) {
  // The two Report documents differ only in case, so both are listed by full name; the notes ones
  // keep bare names.
  document(u"/x/Report.docx");
  document(u"/y/report.docx");
  document(u"/z/notes_b.docx");
  document(u"/z/notesab.docx");
  word.documents().item(u"/y/report.docx")->activate();
  host.whenShown(u"UserForm16", [](forms::User& u) {
    auto& list = u.get<forms::ListBox>(u"ListBox1");
    // notesab.docx sorts before notes_b.docx, the reverse of plain UTF-16 code-unit order, in
    // which '_' comes before 'a'.
    EXPECT_EQ(list.items(), (std::vector<std::u16string>{u"/x/Report.docx", u"/y/report.docx",
                                                         u"notesab.docx", u"notes_b.docx"}));
    // Row 1 is the active /y/report.docx.
    EXPECT_EQ(list.selectedRows(), std::vector<std::int32_t>{1});
    EXPECT_EQ(u.get<forms::Label>(u"Label1").caption(), u"Run Formatter To :");
    // Modifier 2 is the Ctrl+click used elsewhere here, adding row 3 to the selection.
    u.clickRow(u"ListBox1", 3, 2);
    u.click(u"CommandButton1");
  });
  state.showagain = false;
  std::int32_t count = 0;
  auto chooser = choosedocuments(ctx, count, u"Formatter");
  // count ends equal to the rows in the list, four here, not to the two selected.
  EXPECT_EQ(count, 4);
  // OK sets showagain even though the test cleared it first.
  EXPECT_TRUE(state.showagain);
  EXPECT_EQ(state.abortflag, AbortFlag::none);
  EXPECT_EQ(chooser->list.list(3), u"/z/notes_b.docx");  // full names after OK
  EXPECT_EQ(chooser->list.selectedRows(), (std::vector<std::int32_t>{1, 3}));
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(ChoosersTest, ListingForCombosAndNamesTooLongToList) {
  // Only a document with a table is offered in the combo, so Table.docx alone is listed.
  auto withTable = document(u"/x/Table.docx");
  withTable->tables().add(withTable->content(), 2, 2);
  document(u"/x/plain.docx");
  // The long name's bare name same.docx collides with /y/same.docx, so it would need its full
  // name, which is too long to list.
  const std::u16string longName = u"/" + std::u16string(2050, u'd') + u"/same.docx";
  document(longName);
  document(u"/y/same.docx");
  auto form = forms::load<forms::Form>(host, u"Lists");
  auto& combo = form->add<forms::ComboBox>(u"ComboBox1");
  auto& list = form->add<forms::ListBox>(u"ListBox1");
  auto& ok = form->add<forms::CommandButton>(u"OK");
  std::int32_t index = -1;
  std::u16string selection;
  // The combo kind leaves index at -1 and OK enabled once anything is listed.
  listopendocuments(ctx, combo, ok, index, selection, DocumentListKind::combo, u"Collector");
  EXPECT_EQ(combo.items(), std::vector<std::u16string>{u"Table.docx"});
  EXPECT_EQ(index, -1);  // no preselection in a combo
  EXPECT_TRUE(ok.enabled());

  // The long name must be listed by its full name, which is too long: told once, left out.
  host.answerMsgBox(forms::vbOK, u"Into Document List.");
  // Making the long-named document active leaves it out of the list, so no row is preselected from
  // it.
  word.documents().item(longName)->activate();
  listopendocuments(ctx, list, ok, index, selection, DocumentListKind::list, u"Formatter");
  EXPECT_EQ(list.items(),
            (std::vector<std::u16string>{u"/y/same.docx", u"plain.docx", u"Table.docx"}));
  EXPECT_EQ(index, 0);  // the active document is not listed: the first row
  EXPECT_EQ(list.controlTipText(), u"File Name List.");
  ASSERT_EQ(host.messageBoxes().size(), 1u);
  EXPECT_EQ(host.messageBoxes()[0].title, u"Formatter");
  EXPECT_EQ(host.messageBoxes()[0].icon(), forms::vbExclamation);

  // Nothing to list: OK disabled.
  for (auto& d : {u"/x/Table.docx", u"/x/plain.docx", u"/y/same.docx"}) {
    word.documents().item(d)->close();
  }
  word.documents().item(1)->close();
  listopendocuments(ctx, list, ok, index, selection, DocumentListKind::list, u"Formatter");
  // With nothing to list, OK is disabled.
  EXPECT_FALSE(ok.enabled());
  form->unload();
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(ChoosersTest, ChooserAnswers) {
  document(u"/x/one.docx");
  struct Case {
    const char* name;
    std::function<void(forms::User&)> act;
    bool showagain;
    AbortFlag abort;
    bool loaded;
  } cases[] = {
      {"cancel", [](forms::User& u) { u.click(u"CommandButton2"); }, false, AbortFlag::none, false},
      {"esc", [](forms::User& u) { u.pressIn(u"ListBox1", 27); }, false, AbortFlag::none, false},
      {"close box", [](forms::User& u) { u.closeBox(); }, false, AbortFlag::closed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    state.abortflag = AbortFlag::none;
    // count starts at 7 and showagain at true so each case proves that a refusal clears both.
    state.showagain = true;  // left from an earlier question: not this one's answer
    host.whenShown(u"UserForm16", c.act);
    std::int32_t count = 7;
    choosedocuments(ctx, count, u"Formatter");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(state.showagain, c.showagain);
    EXPECT_EQ(state.abortflag, c.abort);
    EXPECT_EQ(host.loadedForm(u"UserForm16") != nullptr, c.loaded);
  }
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(ChoosersTest, ChooserOkNeedsASelectionAndSurvivesAClosedDocument) {
  document(u"/x/one.docx");
  document(u"/x/two.docx");
  host.whenShown(u"UserForm16", [this](forms::User& u) {
    auto& list = u.get<forms::ListBox>(u"ListBox1");
    EXPECT_EQ(list.selectedRows(), std::vector<std::int32_t>{1});
    // The only selected row cannot be deselected by Ctrl+click; setSelected below clears it
    // directly.
    u.clickRow(u"ListBox1", 1, 2);  // Ctrl+click: the last selected row stays selected
    EXPECT_EQ(list.selectedRows(), std::vector<std::int32_t>{1});
    list.setSelected(1, false);
    // With no row selected OK is disabled, and pressing it leaves the chooser open.
    EXPECT_FALSE(u.get<forms::CommandButton>(u"CommandButton1").enabled());
    u.get<forms::CommandButton>(u"CommandButton1").press();  // still nothing happens
    EXPECT_TRUE(u.form().visible());
    list.setSelected(0, true);
    list.setSelected(1, true);
    // one.docx is closed after being selected, so OK drops it: count becomes 1 and only two.docx
    // is left in the list.
    word.documents().item(u"/x/one.docx")->close();
    u.click(u"CommandButton1");
  });
  std::int32_t count = 0;
  auto chooser = choosedocuments(ctx, count, u"Space Checker");
  EXPECT_TRUE(state.showagain);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(chooser->list.items(), std::vector<std::u16string>{u"/x/two.docx"});
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(ChoosersTest, ChooserLettersAndOtherFile) {
  document(u"/x/one.docx");
  // Two Open dialogs are expected and each answered with nothing opened: one from 'O' on
  // CommandButton2, one from the double click.
  host.answerOpenFile(std::nullopt);  // O: the Open dialog, nothing opened
  host.answerOpenFile(std::nullopt);  // double click in the list
  host.whenShown(u"UserForm16", [](forms::User& u) {
    u.pressIn(u"ListBox1", 'O');  // the list's own letter, not a shortcut
    u.pressIn(u"CommandButton2", 'O');
  });
  // Each Open dialog is followed by a new showing of the chooser, so three scripts are queued in
  // turn.
  host.whenShown(u"UserForm16", [](forms::User& u) {
    EXPECT_EQ(u.get<forms::ListBox>(u"ListBox1").listCount(), 1);
    u.doubleClickRow(u"ListBox1", 0);
  });
  host.whenShown(u"UserForm16", [](forms::User& u) {
    // 'R' moves focus to the list before Cancel ends the chooser.
    u.pressIn(u"CommandButton2", 'R');
    EXPECT_TRUE(u.get<forms::ListBox>(u"ListBox1").hasFocus());
    u.click(u"CommandButton2");
  });
  std::int32_t count = 0;
  choosedocuments(ctx, count, u"Formatter");
  EXPECT_EQ(host.dialogs().size(), 2u);
  EXPECT_EQ(host.dialogs()[0].kind, forms::DialogKind::openFile);
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(ChoosersTest, ChooserHelpAndEscClosingItFirst) {
  document(u"/x/one.docx");
  host.whenShown(u"UserForm16", [](forms::User& u) {
    auto& panel = u.get<forms::RichTextBox>(u"HelpTeks");
    // Right-clicking a control shows the panel with that control's help text; rfind(text, 0) == 0
    // checks a prefix.
    u.rightClick(u"CommandButton3");
    EXPECT_TRUE(panel.visible());
    EXPECT_EQ(panel.text().rfind(
                  u"Other File\r\nAfter clicking Other File, Open dialog box will appear. Select "
                  u"a document to open then click Open.\r\n\r\nMost controls' shortcut key",
                  0),
              0u);
    u.rightClick(u"Label1");  // the list's help
    EXPECT_EQ(panel.text().rfind(u"Run Space Checker To\r\nTo select documents to where Space "
                                 u"Checker will be working. To multi select, use Ctrl",
                                 0),
              0u);
    u.pressIn(u"ListBox1", 27);  // Esc closes the help first
    EXPECT_FALSE(panel.visible());
    EXPECT_TRUE(u.form().visible());
    u.pressIn(u"ListBox1", 93);  // the context-menu key
    EXPECT_TRUE(panel.visible());
    // Two Esc presses from one control: the first closes the help, the second cancels, so
    // showagain ends false and count 0.
    u.pressIn(u"CommandButton1", 27);
    u.pressIn(u"CommandButton1", 27);  // then cancels
  });
  std::int32_t count = 0;
  choosedocuments(ctx, count, u"Space Checker");
  EXPECT_FALSE(state.showagain);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(host.verifyDone());
}

// The shared dialog keys reach every shared dialog: Alt+minus folds it to a strip, Alt+plus
// unfolds it.
TEST_F(ChoosersTest, SharedDialogsFoldAndUnfold) {
  auto doc = word.documents().add();
  doc->content().setText(u"start middle end");
  doc->footnotes().add(doc->range(5, 5), u"first note");
  // Builds a script per control: fold to a strip of 20 points, measured in twips with a tolerance
  // of 1, unfold back to the exact height, then close.
  auto folds = [this](std::u16string_view control) {
    return [this, control = std::u16string(control)](forms::User& u) {
      const float height = u.form().height();
      u.pressIn(control, 189, 4);
      EXPECT_NEAR(u.form().height(), units.twipsofpoints(20, true), 1);
      u.pressIn(control, 107, 4);
      EXPECT_EQ(u.form().height(), height);
      u.closeBox();
    };
  };
  host.whenShown(u"UserForm16", folds(u"ListBox1"));
  std::int32_t count = 0;
  choosedocuments(ctx, count, u"Formatter");
  // The same keys are tried on the story chooser and on the repeat prompt.
  host.whenShown(u"UserForm29", folds(u"CommandButton1"));
  choosestory(ctx, u"Formatter");
  host.whenShown(u"UserForm5", folds(u"CommandButton1"));
  forms::load<RepeatPrompt>(host, ctx)->show();
  // The prompt's close box sets AbortFlag::closed, as RepeatPromptAnswers shows; it is reset so it
  // does not carry over.
  state.abortflag = AbortFlag::none;
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(ChoosersTest, StoryChooserListsStoryTypesAndOpensTheChosenOne) {
  auto doc = word.documents().add();
  doc->content().setText(u"start middle end");
  doc->footnotes().add(doc->range(5, 5), u"first note");
  doc->sections().item(1).footer().setText(u"page foot");
  for (const auto& [title, asked] :
       {std::pair<std::u16string, bool>{u"Word(s) Counter", false}, {u"Formatter", true}}) {
    SCOPED_TRACE(std::string(title.begin(), title.end()));
    if (asked) {
      host.whenShown(u"UserForm29", [](forms::User& u) {
        auto& list = u.get<forms::ListBox>(u"ListBox1");
        // Only stories the document holds are listed: main text, the footnote and the page footer.
        EXPECT_EQ(list.items(), (std::vector<std::u16string>{u"Main Text Story", u"Footnotes Story",
                                                             u"Primary Footer Story"}));
        EXPECT_EQ(list.listIndex(), 0);
        list.setListIndex(1);
        // Esc keeps row 1, so the selection moves into the footnotes story as a collapsed point.
        u.pressIn(u"ListBox1", 27);  // Esc acts as OK
      });
    }
    choosestory(ctx, title);
  }
  EXPECT_EQ(word.selection().storyType(), word::StoryType::footnotes);
  EXPECT_EQ(word.selection().start(), word.selection().end());
  // The view opened for the story has zoom of at least 75, and any split keeps the new pane within
  // 20.
  EXPECT_GE(word.activeWindow().activePane().view().zoom().percentage(), 75);
  if (word.activeWindow().panes().count() >= 2) {
    EXPECT_LE(word.activeWindow().splitVertical(), 20);
  }
  EXPECT_TRUE(host.verifyDone());
}

// The prompt's scroll bars start where the pane is and scroll it.
TEST_F(ChoosersTest, RepeatPromptScrollBarsFollowThePane) {
  auto doc = word.documents().add();
  std::u16string text;
  // 400 lines of about 50 characters, so offset 12000 lies far down the document and the pane must
  // scroll to show it.
  for (int i = 0; i < 400; ++i) text += u"A line of the document that goes on for a while.\r";
  doc->content().setText(text);
  doc->range(12000, 12005).select();
  // An empty repeat position gives the compact prompt, as in RepeatPromptAnswers.
  state.repeatposition = u"";
  host.whenShown(u"UserForm5", [this](forms::User& u) {
    word::Pane pane = word.activeWindow().activePane();
    auto& vertical = u.get<forms::ScrollBar>(u"ScrollBar1");
    EXPECT_TRUE(vertical.enabled());
    EXPECT_GT(vertical.value(), 0);  // the selection was scrolled into view
    // The vertical bar starts at the pane's percentage scrolled, and moving it to 0 scrolls the
    // pane to the top.
    EXPECT_EQ(vertical.value(), pane.verticalPercentScrolled());
    u.scrollTo(u"ScrollBar1", 0);
    EXPECT_EQ(pane.verticalPercentScrolled(), 0);
    u.click(u"CommandButton1");
  });
  auto prompt = forms::load<RepeatPrompt>(host, ctx);
  prompt->show();
  prompt->unload();
  // OK leaves state.selectionattop set.
  EXPECT_TRUE(state.selectionattop);
  EXPECT_TRUE(host.verifyDone());
}

// A caption longer than the prompt widens it, the scroll bars at its right edge; a short one
// leaves it as designed.
TEST_F(ChoosersTest, RepeatPromptIsWideEnoughForItsCaption) {
  word.documents().add();
  auto prompt = forms::load<RepeatPrompt>(host, ctx);
  const float designed = prompt->width();
  // The right edge of the vertical bar, in points, before any fitting.
  const float right = prompt->vertical.left() + prompt->vertical.width();
  prompt->setCaption(u"Repeater");
  // A caption that fits leaves the designed width.
  prompt->fitcaption();
  EXPECT_EQ(prompt->width(), designed);
  prompt->setCaption(
      u"Repeater (Repeat Font: Bold, Italic, Double Underline, Small Caps, "
      u"Shadow, Outline, Emboss, All Caps, Hidden, Highlight)");
  prompt->fitcaption();
  auto bold = prompt->font();
  bold.bold = true;
  // The caption is measured in bold, and the widened prompt must exceed it in points.
  const float caption = host.measureText(bold, prompt->caption()).width;
  EXPECT_GT(prompt->width() / forms::kTwipsPerPoint, caption);
  const float more = (prompt->width() - designed) / forms::kTwipsPerPoint;
  EXPECT_GT(more, 0);
  // The vertical bar moves right by exactly the width added, and the horizontal bar ends where the
  // vertical one begins.
  EXPECT_FLOAT_EQ(prompt->vertical.left() + prompt->vertical.width(), right + more);
  EXPECT_FLOAT_EQ(prompt->horizontal.left() + prompt->horizontal.width(), prompt->vertical.left());
  prompt->unload();
}

TEST_F(ChoosersTest, RepeatPromptAnswers) {
  word.documents().add();
  struct Case {
    const char* name;
    std::u16string position;
    std::function<void(forms::User&)> act;
    std::u16string answer;
    std::u16string positionAfter;
    AbortFlag abort;
  } cases[] = {
      {"B then Yes", u"ganti",
       [](forms::User& u) {
         // With position "ganti" OptionButton2 starts checked; 'B' changes the position to "depan"
         // before 'Y' answers yes.
         EXPECT_TRUE(u.get<forms::OptionButton>(u"OptionButton2").value());
         u.press('B');
         u.press('Y');
       },
       u"yes", u"depan", AbortFlag::none},
      {"compact: S does nothing, A answers", u"",
       [](forms::User& u) {
         // An empty position hides the option buttons, so 'S' does nothing and 'A' answers yes to
         // all.
         EXPECT_FALSE(u.get<forms::OptionButton>(u"OptionButton2").visible());
         u.press('S');
         EXPECT_TRUE(u.form().visible());
         u.press('A');
       },
       u"yes to all", u"", AbortFlag::none},
      {"N", u"depan", [](forms::User& u) { u.press('N'); }, u"no", u"depan", AbortFlag::none},
      {"R then Cancel", u"depan",
       [](forms::User& u) {
         // 'R' changes the position to "belakang", and Cancel still keeps it.
         u.press('R');
         u.click(u"CommandButton4");
       },
       u"cancel", u"belakang", AbortFlag::none},
      {"Esc", u"ganti", [](forms::User& u) { u.press(27); }, u"no", u"ganti", AbortFlag::none},
      {"close box", u"ganti", [](forms::User& u) { u.closeBox(); }, u"preset", u"ganti",
       AbortFlag::closed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    state.abortflag = AbortFlag::none;
    state.repeatposition = c.position;
    state.repeatanswer = c.answer == u"preset" ? u"preset" : u"no";
    host.whenShown(u"UserForm5", c.act);
    auto prompt = forms::load<RepeatPrompt>(host, ctx);
    prompt->show();
    // After the close box the prompt is already unloaded, so it is not unloaded again.
    if (state.abortflag != AbortFlag::closed) prompt->unload();
    EXPECT_EQ(state.abortflag, c.abort);
    EXPECT_EQ(state.repeatanswer, c.answer);
    EXPECT_EQ(state.repeatposition, c.positionAfter);
  }
  EXPECT_TRUE(host.verifyDone());
}

}  // namespace
}  // namespace wordtools
