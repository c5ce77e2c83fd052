// The Space Checker command: its options dialog, the documents chosen, protected documents,
// Stop, and what it puts back on every way out.
#include "wordtools/formatting/space_checker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/document_files.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/space_checker_dialog.h"
#include "wordtools/formatting/space_tools.h"
#include "wordtools/framework/class1.h"
#include "wordtools/framework/list_timers.h"

namespace wordtools::formatting {
namespace {

using wordtools::testing::FormattingTest;

// Saving only renames: enough to give documents paths.
class RenamingFiles : public word::DocumentFiles {
 public:
  // Every open throws word::Error 53, so any attempt by the command to load a file from disk fails
  // instead of reaching real storage.
  std::shared_ptr<word::Document> open(const std::u16string&) override {
    throw word::Error(53, "File not found");
  }
  // Writes nothing, yet saveAs in document() still gives each document the full name that the
  // chooser lists and the protection message quotes.
  void save(word::Document&, const std::u16string&) override {}
};

// class1 is built over fctx, the context whose tools are the formatting ones, so
// class1.run(Tool::spaceChecker) runs the real command against the scripted host.
class SpaceCheckerTest : public FormattingTest {
 protected:
  // word keeps this member's address, so it must last as long as the documents do; as a fixture
  // member it lives for the whole test.
  RenamingFiles docfiles;
  Class1 class1{fctx};

  // Installed before any document is added, so the saveAs in document() goes through
  // RenamingFiles.
  SpaceCheckerTest() { word.setDocumentFiles(&docfiles); }
  // Adds a document, names it by saving under fullName, then replaces its whole content with text.
  std::shared_ptr<word::Document> document(const std::u16string& fullName,
                                           const std::u16string& text) {
    auto doc = word.documents().add();
    doc->saveAs(fullName);
    doc->content().setText(text);
    return doc;
  }
  // The content's text ends with the final paragraph mark, which pop_back drops so that tests
  // compare "a  b" itself; this relies on the content never being empty.
  static std::u16string text(const std::shared_ptr<word::Document>& doc) {
    std::u16string t = doc->content().text();
    t.pop_back();
    return t;
  }
  // OK in the options dialog, then the chooser's rows of those documents alone.
  void choose(std::vector<std::u16string> names) {
    // UserForm18 is answered with CommandButton1, its OK, which leads on to the chooser
    // UserForm16.
    host.whenShown(u"UserForm18", [](forms::User& u) { u.click(u"CommandButton1"); });
    // names is captured by value because the script runs later, after choose has returned.
    host.whenShown(u"UserForm16", [names](forms::User& u) {
      auto& list = u.get<forms::ListBox>(u"ListBox1");
      // Every row is cleared first, so the active document's preselection is kept only if it is
      // named.
      for (std::int32_t row = 0; row < list.listCount(); ++row) list.setSelected(row, false);
      // Rows are matched by their shown text, which for documents with distinct names is the bare
      // name, such as "one.docx" for /d/one.docx.
      for (std::int32_t row = 0; row < list.listCount(); ++row) {
        for (const auto& n : names) {
          if (list.list(row) == n) list.setSelected(row, true);
        }
      }
      u.click(u"CommandButton1");
    });
  }
  // Counts every showing of form recorded by the host so far, across all runs of the test, not
  // just the latest.
  int shows(std::u16string_view form) {
    int n = 0;
    // The bool comparison adds as 0 or 1.
    for (const auto& s : host.shownForms()) n += s.form == form;
    return n;
  }
  // Nothing of the command is left behind.
  void expectNothingLeft() {
    EXPECT_EQ(host.loadedForm(u"UserForm18"), nullptr);
    EXPECT_EQ(host.loadedForm(u"Form1"), nullptr);  // and with it Timer3
    EXPECT_EQ(host.loadedForm(u"UserForm16"), nullptr);
    EXPECT_EQ(host.loadedForm(u"UserForm24"), nullptr);
    // The status bar must be empty again however the command ended.
    EXPECT_EQ(word.statusBar(), u"");
    EXPECT_FALSE(state.frame.running);
  }
};

// Cancel, then the close box: each ends the command with nothing changed.
TEST_F(SpaceCheckerTest, OptionsOpenWithEveryCaseAndBothListsKeepOneSelection) {
  auto doc = document(u"/d/one.docx", u"a  b");
  // Run 0 ends with Cancel (CommandButton2), run 1 with the close box; both must leave the
  // document and the abort flag untouched.
  for (int run = 0; run < 2; ++run) {
    host.whenShown(u"UserForm18", [this, run](forms::User& u) {
      auto& dialog = dynamic_cast<SpaceCheckerDialog&>(u.form());
      // All 30 rows of both lists open selected; row 29 of before is the last case, "sentence
      // case".
      for (std::int32_t row = 0; row < 30; ++row) {
        EXPECT_TRUE(dialog.before.selected(row) && dialog.after.selected(row)) << row;
      }
      EXPECT_EQ(dialog.before.list(29), u"sentence case");
      EXPECT_EQ(dialog.after.list(0), u"Space");
      ASSERT_NE(dialog.timers(), nullptr);
      EXPECT_TRUE(dialog.timers()->timer(3).timerEnabled());
      if (run == 0) {
        // A Ctrl+click on row 3 of ListBox2 deselects it, and the same row of the other list
        // follows, so the two lists keep one selection while row 4 stays selected.
        u.clickRow(u"ListBox2", 3, forms::kCtrlMask);
        EXPECT_FALSE(dialog.before.selected(3));
        EXPECT_FALSE(dialog.after.selected(3));
        EXPECT_TRUE(dialog.before.selected(4));
        EXPECT_EQ(state.pairmaster[2], 2);  // the list entered last leads the scrolling
      }
      if (run == 0) {
        u.click(u"CommandButton2");
      } else {
        u.closeBox();
      }
    });
    // A fatal ASSERT inside a script only returns from that script; ASSERT_NO_FATAL_FAILURE makes
    // such a failure stop the test here.
    ASSERT_NO_FATAL_FAILURE(class1.run(Tool::spaceChecker));
    EXPECT_EQ(text(doc), u"a  b");
    // shows counts across both runs, so after run 0 one about box is expected and after run 1 two.
    EXPECT_EQ(shows(u"UserForm8"), run + 1);  // the epilogue's about box
    // Even the close box leaves the flag at none here, while the chooser's close box sets
    // AbortFlag::closed.
    EXPECT_EQ(state.abortflag, AbortFlag::none);
    expectNothingLeft();
  }
  EXPECT_TRUE(host.verifyDone());
}

// Cancel in the chooser is CommandButton2; because the runner UserForm24 is never shown, no
// document is checked.
TEST_F(SpaceCheckerTest, CancelInTheChooserChangesNothing) {
  auto doc = document(u"/d/one.docx", u"a  b");
  host.whenShown(u"UserForm18", [](forms::User& u) { u.click(u"CommandButton1"); });
  host.whenShown(u"UserForm16", [](forms::User& u) { u.click(u"CommandButton2"); });
  class1.run(Tool::spaceChecker);
  EXPECT_EQ(text(doc), u"a  b");
  EXPECT_EQ(shows(u"UserForm24"), 0);
  expectNothingLeft();
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(SpaceCheckerTest, ChecksTheChosenCasesAndPutsTheViewBack) {
  // With "SpaceSpace" unchosen the double space stays, while " ," becomes ", " and the first
  // letter is capitalised: "keep  this ,and that" becomes "Keep  this, and that".
  auto doc = document(u"/d/one.docx", u"keep  this ,and that");
  word::Window& window = doc->activeWindow();
  window.view().setType(word::ViewType::printView);
  window.view().zoom().setPercentage(60);
  // Offsets 6 to 10 select "this", after "keep" and its two spaces.
  doc->range(6, 10).select();
  host.whenShown(u"UserForm18", [](forms::User& u) {
    u.clickRow(u"ListBox1", 0, forms::kCtrlMask);  // not "SpaceSpace"
    u.click(u"CommandButton1");
  });
  host.whenShown(u"UserForm16", [](forms::User& u) { u.click(u"CommandButton1"); });
  class1.run(Tool::spaceChecker);
  EXPECT_EQ(text(doc), u"Keep  this, and that");
  // The print view, its 60 percent zoom and the absence of draft must all come back after the
  // check.
  EXPECT_EQ(window.view().type(), word::ViewType::printView);
  EXPECT_EQ(window.view().zoom().percentage(), 60);
  EXPECT_FALSE(window.view().draft());
  EXPECT_EQ(word.selection().start(), 6);  // an insertion point where the selection began
  EXPECT_EQ(word.selection().end(), 6);
  expectNothingLeft();
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(SpaceCheckerTest, ADocumentThatStaysProtectedIsReportedAndSkipped) {
  // With both false only locked.docx is protected; with both true the two are, and nothing is
  // checked.
  for (bool both : {false, true}) {
    SCOPED_TRACE(both);
    auto open = document(u"/d/open.docx", u"a  b");
    auto locked = document(u"/d/locked.docx", u"c  d");
    locked->protect(word::ProtectionType::allowOnlyComments, false, u"key");
    if (both) open->protect(word::ProtectionType::allowOnlyComments, false, u"key");
    choose({u"open.docx", u"locked.docx"});
    // One Dialog521 script and one message box answer is queued per protected document,
    // locked.docx first; open.docx gets them only when it is protected too.
    for (auto name : {u"/d/locked.docx", u"/d/open.docx"}) {
      if (!both && std::u16string_view(name) == u"/d/open.docx") continue;
      host.whenShown(u"Dialog521", [](forms::User& u) { u.click(u"Cancel"); });
      // The name appears twice, for example "Can NOT Run Space Checker To
      // /d/locked.docx\r/d/locked.docx Is Protected".
      host.answerMsgBox(forms::vbOK, u"Can NOT Run Space Checker To " + std::u16string(name) +
                                         u"\r" + std::u16string(name) + u" Is Protected");
    }
    // Taken before the run because shows accumulates across both loop passes.
    const int runs = shows(u"UserForm24");
    class1.run(Tool::spaceChecker);
    EXPECT_EQ(text(locked), u"c  d");
    // The unprotected document is checked as usual: "a  b" becomes "A b".
    EXPECT_EQ(text(open), both ? u"a  b" : u"A b");
    // The runner opens once for the one document checked, and never when every chosen document is
    // protected.
    EXPECT_EQ(shows(u"UserForm24") - runs, both ? 0 : 1);
    EXPECT_EQ(host.messageBoxes().back().title, u"Space Checker");
    EXPECT_EQ(host.messageBoxes().back().icon(), forms::vbExclamation);
    expectNothingLeft();
    // Both are closed so the next pass can add documents under the same paths.
    open->close();
    locked->close();
  }
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(SpaceCheckerTest, StopInTheFirstOfThreeDocumentsLeavesTheOthers) {
  auto one = document(u"/d/one.docx", u"a  b");
  auto two = document(u"/d/two.docx", u"c  d");
  auto three = document(u"/d/three.docx", u"e  f");
  choose({u"one.docx", u"two.docx", u"three.docx"});
  // CommandButton1 is Stop; the runner is shown only once, so the second and third documents are
  // never reached.
  host.whenShown(u"UserForm24", [](forms::User& u) { u.click(u"CommandButton1"); });
  class1.run(Tool::spaceChecker);
  EXPECT_EQ(shows(u"UserForm24"), 1);
  EXPECT_EQ(text(two), u"c  d");
  EXPECT_EQ(text(three), u"e  f");
  expectNothingLeft();
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(SpaceCheckerTest, OptionsKeysAndHelp) {
  auto doc = document(u"/d/one.docx", u"a  b");
  host.whenShown(u"UserForm18", [](forms::User& u) {
    // Right-clicking a label fills HelpTeks with that control's help; rfind(text, 0) == 0 tests
    // that the panel text starts with text.
    auto& panel = u.get<forms::RichTextBox>(u"HelpTeks");
    u.rightClick(u"Label3");
    EXPECT_EQ(panel.text().rfind(u"After Check\r\nTo select checking type. To multi select, use "
                                 u"Ctrl",
                                 0),
              0u);
    u.rightClick(u"Label1");
    EXPECT_EQ(panel.text().rfind(u"Space Checker is used to find accidental typed space "
                                 u"(\"double__ space\", \"(word \", \"word)\", \"word /\", \"/ "
                                 u"word\") or not typed space (\",word\", \".Word\") that contain "
                                 u"no field then delete the space or add a space.\r\n\r\nSelect "
                                 u"checking type in Before Check or After Check.",
                                 0),
              0u);
    u.pressIn(u"CommandButton1", 27);  // Esc closes the help first
    EXPECT_FALSE(panel.visible());
    // 'A' moves focus to ListBox2 and 'B' to ListBox1, whichever control had it.
    u.pressIn(u"CommandButton1", 'A');  // the letters go to the lists, Alt or not
    EXPECT_EQ(u.form().activeControl(), &u.control(u"ListBox2"));
    u.pressIn(u"ListBox2", 'B');
    EXPECT_EQ(u.form().activeControl(), &u.control(u"ListBox1"));
    u.pressIn(u"ListBox1", 27);  // then Esc cancels
  });
  class1.run(Tool::spaceChecker);
  // Because Esc cancelled the options, the chooser is never shown.
  EXPECT_EQ(shows(u"UserForm16"), 0);
  EXPECT_EQ(text(doc), u"a  b");
  expectNothingLeft();
  EXPECT_TRUE(host.verifyDone());
}

// A chosen document closed while another is checked cannot be made active: it is skipped,
// not replaced by the document that is active.
TEST_F(SpaceCheckerTest, ADocumentThatCannotBeMadeActiveIsSkipped) {
  auto one = document(u"/d/one.docx", u"a  b");
  auto two = document(u"/d/two.docx", u"c  d");
  choose({u"one.docx", u"two.docx"});
  // two is closed while one is being checked, so its turn finds it gone.
  host.whenShown(u"UserForm24", [two](forms::User&) { two->close(); });
  class1.run(Tool::spaceChecker);
  EXPECT_EQ(shows(u"UserForm24"), 1);
  // Only one was checked: "a  b" became "A b".
  EXPECT_EQ(text(one), u"A b");
  expectNothingLeft();
  EXPECT_TRUE(host.verifyDone());
}

// Two paths that differ only in case are two documents: the one chosen is the one checked.
TEST_F(SpaceCheckerTest, NamesDifferingOnlyInCaseAreTwoDocuments) {
  auto lower = document(u"/d/report.docx", u"lower  case");
  auto upper = document(u"/d/Report.docx", u"upper  case");
  // Activating lower makes it the chooser's preselected row; because the bare names collide, both
  // rows show full names.
  lower->activate();
  host.whenShown(u"UserForm18", [](forms::User& u) { u.click(u"CommandButton1"); });
  host.whenShown(u"UserForm16", [](forms::User& u) {
    auto& list = u.get<forms::ListBox>(u"ListBox1");
    // A fatal failure here only leaves the script; ASSERT_NO_FATAL_FAILURE at the run stops the
    // test.
    ASSERT_EQ(list.selectedRows().size(), 1u);
    EXPECT_EQ(list.list(list.selectedRows()[0]), u"/d/report.docx");  // the active one
    u.click(u"CommandButton1");
  });
  ASSERT_NO_FATAL_FAILURE(class1.run(Tool::spaceChecker));
  EXPECT_EQ(text(lower), u"Lower case");
  // The other document, whose path differs only in case, is left as it was.
  EXPECT_EQ(text(upper), u"upper  case");
  EXPECT_TRUE(host.verifyDone());
}

// A command that fails midway still puts the document's view, the status bar, its dialog and
// Timer3 back.
TEST_F(SpaceCheckerTest, AFailureMidwayPutsEverythingBack) {
  auto doc = document(u"/d/one.docx", u"a  b");
  // Two footnotes, at offsets 1 and 3, so the check has more than one note to visit.
  doc->footnotes().add(doc->range(1, 1), u"first");
  doc->footnotes().add(doc->range(3, 3), u"second");
  word::Window& window = doc->activeWindow();
  window.view().setType(word::ViewType::printView);
  window.view().zoom().setPercentage(60);
  choose({u"one.docx"});
  // The notes counted at the start are no longer all there when their turn comes.
  host.whenShown(u"UserForm24", [doc](forms::User&) { doc->footnotes().item(2).delete_(); });
  // The failure is reported once in this message box, answered with OK, and then every check below
  // must still hold.
  host.answerMsgBox(forms::vbOK, u"Space Checker Stopped On An Unexpected Error.");
  class1.run(Tool::spaceChecker);
  EXPECT_EQ(window.view().type(), word::ViewType::printView);
  EXPECT_EQ(window.view().zoom().percentage(), 60);
  EXPECT_FALSE(window.view().draft());
  // Any pane opened for the notes is closed again, and the selection is back in the main text.
  EXPECT_EQ(window.panes().count(), 1);
  EXPECT_EQ(word.selection().storyType(), word::StoryType::mainText);
  expectNothingLeft();
  EXPECT_TRUE(host.verifyDone());
}

}  // namespace
}  // namespace wordtools::formatting
