// The Repeater: what it makes of Word's last action, the names of its targets, the selection
// it widens over tables, and what its command puts back on every way out.
#include "wordtools/formatting/repeater.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "platform/word/application/browser.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/range.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/formatting/repeater_actions.h"
#include "wordtools/formatting/repeater_dialog.h"
#include "wordtools/formatting/space_tools.h"
#include "wordtools/framework/class1.h"
#include "wordtools/framework/run_frame.h"

namespace wordtools::formatting {
namespace {

using wordtools::testing::FormattingTest;

TEST(RepeaterActions, TipTextGivesTheKindOrARefusal) {
  struct Case {
    std::u16string tip;
    std::u16string text;
    std::u16string kind;
    bool refused;
    bool fieldaction;
  };
  const std::vector<Case> cases{
      {u"&Repeat Bold", u"Repeat Bold", u"", false, false},
      {u"Repeat Distribute Columns Evenly", u"Repeat Distribute Columns Evenly", u"distribute",
       false, false},
      {u"REPEAT distribute ROWS", u"REPEAT distribute ROWS", u"distribute", false, false},
      {u"Repeat Fill Color", u"Repeat Fill Color", u"fill color", true, false},
      {u"&Repeat Merge Cells", u"Repeat Merge Cells", u"merge cell", true, false},
      {u"Repeat Delete Table", u"Repeat Delete Table", u"delete table", false, false},
      {u"Repeat Insert Table", u"Repeat Insert Table", u"insert table", false, false},
      {u"Repeat Auto Format", u"Repeat Auto Format", u"auto format", false, false},
      {u"Repeat AutoFormat Begin", u"Repeat AutoFormat Begin", u"autoformat begin", true, false},
      {u"Repeat Doc Close", u"Repeat Doc Close", u"doc close", true, false},
      // Two names: the one earlier in the list wins, not the one earlier in the text.
      {u"Repeat Sort, Repeat Insert Rows", u"Repeat Sort, Repeat Insert Rows", u"insert row", false,
       false},
      // A name without "repeat " before it names nothing.
      {u"Repeat Typing sort", u"Repeat Typing sort", u"", false, false},
      {u"Repeat Update Fields", u"Repeat Update Fields", u"", false, true},
      {u"Repeat Insert Field", u"Repeat Insert Field", u"", false, false},
      {u"&&Repeat Caption", u"&Repeat Caption", u"caption", false, false},
  };
  for (const Case& c : cases) {
    const RepeatAction a = readrepeataction(c.tip);
    SCOPED_TRACE(std::string(c.tip.begin(), c.tip.end()));
    EXPECT_EQ(a.text, c.text);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.refused, c.refused);
    EXPECT_EQ(a.fieldaction, c.fieldaction);
  }
}

// Checks four helpers: the object-action test, the text kinds, the story ranges by name, and the
// kind of a field by its result text.
TEST(RepeaterActions, ObjectActionsTextKindsStoriesAndFieldKinds) {
  // With an empty kind, a picture or text-wrapping word in the text makes an object action.
  EXPECT_TRUE(isobjectaction(u"", u"Repeat Format Picture"));
  EXPECT_TRUE(isobjectaction(u"", u"Repeat Bring In Front of Text"));
  // A kind such as "sort" is not an object action, even when the text also holds an object word
  // like "Rotate".
  EXPECT_FALSE(isobjectaction(u"sort", u"Repeat Sort Rotate"));
  EXPECT_FALSE(isobjectaction(u"", u"Repeat Bold"));
  // An empty kind counts as a text kind, so plain formatting actions such as Bold take text
  // targets.
  for (auto kind : {u"", u"insert table", u"caption"}) EXPECT_TRUE(istextkind(kind));
  for (auto kind : {u"sort", u"formula", u"distribute"}) EXPECT_FALSE(istextkind(kind));

  // storyrange turns a story name from the combo into the first and last story numbers it covers:
  // "All" spans 1 to 4, and each single story maps to its own number twice. The match is exact, so
  // "main text" in lower case and the empty name both give 0, 0.
  const std::vector<std::pair<std::u16string, std::pair<int, int>>> stories{
      {u"All", {1, 4}},      {u"Main Text", {1, 1}}, {u"Footnotes", {2, 2}}, {u"Endnotes", {3, 3}},
      {u"Comments", {4, 4}}, {u"main text", {0, 0}}, {u"", {0, 0}}};
  for (const auto& [name, range] : stories) {
    EXPECT_EQ(storyrange(name), range);
  }

  // fieldkind sorts a field by its result: any result with characters, tabs and paragraph marks
  // included, is "text"; a result holding \x01 or \x07 is "picture"; an empty result has no kind,
  // which keeps it out of the dialog's field lists.
  const std::vector<std::pair<std::u16string, std::u16string>> fields{{u"12", u"text"},
                                                                      {u"a\tb\rc", u"text"},
                                                                      {u"", u""},
                                                                      {u"\x01", u"picture"},
                                                                      {u"x\x07", u"picture"}};
  for (const auto& [result, kind] : fields) EXPECT_EQ(fieldkind(result), kind);
}

// ObjectNamer gives each inline shape a list entry "name number (In story)". The number counts per
// name within one namer, so separate namers start again at 1.
TEST(RepeaterActions, InlineShapesAreNumberedByNameAndStory) {
  // Type 3 is named "Shape Picture" and the place (1, 0) is the main text; a second call with the
  // same type takes the next number.
  ObjectNamer main;
  EXPECT_EQ(main.name(3, objectplace(1, 0)), u"Shape Picture 1 (In Main Text)");
  EXPECT_EQ(main.name(3, objectplace(1, 0)), u"Shape Picture 2 (In Main Text)");
  // A Type without a name takes the one before it.
  EXPECT_EQ(main.name(12, objectplace(1, 0)), u"Shape Picture 3 (In Main Text)");
  // A fresh namer starts counting again; place (2, 2) reads as "Footnotes 2", so the story kind
  // and the note's number both come from objectplace.
  ObjectNamer notes;
  EXPECT_EQ(notes.name(3, objectplace(2, 2)), u"Shape Picture 1 (In Footnotes 2)");

  // The numbers follow a plain text search: a longer name that ends in this one takes its
  // numbers, and "1" is found in "12".
  ObjectNamer lines;
  // Traced: the first entry counts "Linked Picture Horizontal Line" as 1. Type 7's name is found
  // inside it and continues at 2, and type 6's shorter name is found in both and continues at 3.
  EXPECT_EQ(lines.name(8, objectplace(1, 0)), u"Linked Picture Horizontal Line 1 (In Main Text)");
  EXPECT_EQ(lines.name(7, objectplace(1, 0)), u"Picture Horizontal Line 2 (In Main Text)");
  EXPECT_EQ(lines.name(6, objectplace(1, 0)), u"Horizontal Line 3 (In Main Text)");

  ObjectNamer many;
  std::u16string last;
  // Twelve calls with type 1 end on 12, so the search that finds "1" inside "12" has not pushed
  // the count past it.
  for (int i = 0; i < 12; ++i) last = many.name(1, objectplace(1, 0));
  EXPECT_EQ(last, u"Embedded OLE Object 12 (In Main Text)");
  // No name yet: the entry is a blank and the number, and every number after a blank counts,
  // the note's too.
  ObjectNamer unnamed;
  EXPECT_EQ(unnamed.name(0, objectplace(3, 3)), u" 1 (In Endnotes 3)");
  EXPECT_EQ(unnamed.name(0, objectplace(3, 3)), u" 2 (In Endnotes 3)");
  // The third blank entry gets 4, not 3, which is the counting the comment above describes.
  EXPECT_EQ(unnamed.name(0, objectplace(3, 3)), u" 4 (In Endnotes 3)");
}

// Each test gets a fresh two-paragraph document; class1 runs tools against the fixture's shared
// fctx, whose state and host the helpers below read back.
class RepeaterTest : public FormattingTest {
 protected:
  Class1 class1{fctx};
  std::shared_ptr<word::Document> doc;

  RepeaterTest() {
    doc = word.documents().add();
    doc->content().setText(u"one two three four\rfive six\r");
  }
  // Makes `name` Word's last repeatable action.
  void lastaction(const std::u16string& name) {
    word::Document::Action act(*doc, name, [](word::Range&) {});
    doc->range(0, 3).setBold(1);
  }
  // The view the command changes and must restore is the one in the first pane of the active
  // window.
  word::View view() { return doc->activeWindow().panes().item(1).view(); }
  // Looks for any command bar whose name starts with "Temporary Bar"; one still listed after the
  // command means it was not removed on that way out.
  bool barleft() {
    for (const auto& bar : word.commandBars().list()) {
      if (bar.name().starts_with(u"Temporary Bar")) return true;
    }
    return false;
  }
  // Checks everything a way out must leave behind: no temporary bar, the view type and zoom passed
  // in, placeholders shown and drawings hidden as setview left them, the run frame no longer
  // running, and every scripted host answer used.
  void expectputback(word::ViewType type, std::int32_t zoom) {
    EXPECT_FALSE(barleft());
    EXPECT_EQ(view().type(), type);
    EXPECT_EQ(view().zoom().percentage(), zoom);
    EXPECT_TRUE(view().showPicturePlaceHolders());
    EXPECT_FALSE(view().showDrawings());
    EXPECT_FALSE(state.frame.running);
    EXPECT_TRUE(host.verifyDone());
  }
  // Puts the view into a known state, print view at 50% with placeholders on and drawings off, so
  // expectputback can tell a restored view from a changed one.
  void setview() {
    view().setType(word::ViewType::printView);
    view().zoom().setPercentage(50);
    view().setShowPicturePlaceHolders(true);
    view().setShowDrawings(false);
  }
};

// Each way the command ends before its dialog: its message, and the bar and view put back.
TEST_F(RepeaterTest, EndsWithItsMessageAndPutsEverythingBack) {
  // An action of "" means no last action at all; the answers are the message boxes the command
  // must show, in order, each with the button pressed.
  struct Case {
    std::u16string action;  // "" for none
    std::vector<std::pair<std::int32_t, std::u16string>> answers;
  };
  // Merge Cells and Fill Color are refused kinds and end on an OK message. No action ends on a
  // hint to start in a table, and No to the repeat prompt ends quietly.
  const std::vector<Case> cases{
      {u"Merge Cells", {{forms::vbOK, u"Can NOT Repeat Merge Cells"}}},
      {u"Fill Color", {{forms::vbOK, u"Can NOT Repeat Fill Color"}}},
      {u"", {{forms::vbOK, u"No Action To Repeat. Try Starting a Selection IN Table"}}},
      {u"Bold", {{forms::vbNo, u"Repeat Bold ?"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action.begin(), c.action.end()));
    // A new document gets no last action, so the "no action" case needs one; the other cases reuse
    // the fixture's document.
    if (c.action.empty()) {
      doc = word.documents().add();
      doc->content().setText(u"plain text\r");
    } else {
      lastaction(c.action);
    }
    setview();
    // A collapsed selection at 4 is checked after the run, so each early exit must also leave the
    // selection where it was.
    doc->range(4, 4).select();
    for (const auto& [answer, text] : c.answers) host.answerMsgBox(answer, text);
    class1.run(Tool::repeater);
    expectputback(word::ViewType::printView, 50);
    EXPECT_EQ(word.selection().start(), 4);
  }
}

// A selection in a header is refused with its own message before anything else, and the bar and
// view are still put back.
TEST_F(RepeaterTest, ASelectionInAHeaderIsRefused) {
  lastaction(u"Bold");
  setview();
  // Selects the header story of the first section, which is outside the main text the command
  // accepts.
  doc->sections().item(1).header().select();
  host.answerMsgBox(forms::vbOK, u"Start Selection In Main Text Area");
  class1.run(Tool::repeater);
  expectputback(word::ViewType::printView, 50);
}

// Yes to the action with nothing selected: the selection maker asks for a selection; its
// close box ends the command as its Cancel does, rather than showing it again.
TEST_F(RepeaterTest, TheSelectionMakersCloseBoxEndsTheCommand) {
  // Yes with a collapsed selection leads to the selection maker, UserForm20. The count below shows
  // it is shown exactly once before the command ends.
  lastaction(u"Bold");
  setview();
  doc->range(4, 4).select();
  host.answerMsgBox(forms::vbYes, u"Repeat Bold ?");
  host.whenShown(u"UserForm20", [](forms::User& u) { u.closeBox(); });
  class1.run(Tool::repeater);
  int makers = 0;
  for (const auto& s : host.shownForms()) makers += s.form == u"UserForm20";
  EXPECT_EQ(makers, 1);
  expectputback(word::ViewType::printView, 50);
}

// An error after the bar is made still leaves no bar and the view as it was.
TEST_F(RepeaterTest, AnErrorAfterTheBarIsMadePutsEverythingBack) {
  lastaction(u"Bold");
  setview();
  doc->range(4, 4).select();
  host.answerMsgBox(forms::vbYes, u"Repeat Bold ?");
  // The selection maker's handler throws a word::Error after the bar is made. The command must
  // report it in a "Repeater" message box and still restore the bar and the view.
  host.whenShown(u"UserForm20", [](forms::User&) { throw word::Error(5, "failed"); });
  host.answerMsgBox(forms::vbOK, u"Repeater");
  class1.run(Tool::repeater);
  expectputback(word::ViewType::printView, 50);
}

// selectwholetables widens the selection so that each table it starts or ends in is wholly inside
// it; a selection touching no table is left as it is.
TEST_F(RepeaterTest, SelectWholeTablesWidensOverTheTablesTouched) {
  doc = word.documents().add();
  doc->content().setText(u"before\rafter\rend\r");
  // The first table goes in at 7, the start of "after"; its bounds are read back because inserting
  // a table shifts the positions after it.
  word::Table first = doc->tables().add(doc->range(7, 7), 2, 2);
  const std::int64_t firstStart = first.range().start();
  const std::int64_t firstEnd = first.range().end();
  // The second table is placed six characters past the first table's end, with its own bounds read
  // back after insertion.
  word::Table second = doc->tables().add(doc->range(firstEnd + 6, firstEnd + 6), 2, 2);
  const std::int64_t secondStart = second.range().start();
  const std::int64_t secondEnd = second.range().end();
  struct Case {
    std::int64_t start, end, wantStart, wantEnd;
  };
  const std::vector<Case> cases{
      {firstStart + 1, firstStart + 1, firstStart, firstEnd},    // inside one table
      {firstStart + 1, firstEnd + 2, firstStart, firstEnd + 2},  // starts in a table
      {2, firstStart + 1, 2, firstEnd},                          // ends in a table
      {firstStart + 1, secondStart + 1, firstStart, secondEnd},  // from table to table
      {0, 3, 0, 3},                                              // no table
  };
  for (const Case& c : cases) {
    // Cases are told apart by their start position.
    SCOPED_TRACE(c.start);
    doc->range(c.start, c.end).select();
    selectwholetables(fctx);
    EXPECT_EQ(word.selection().start(), c.wantStart);
    EXPECT_EQ(word.selection().end(), c.wantEnd);
  }
}

}  // namespace
}  // namespace wordtools::formatting

namespace wordtools::formatting {
namespace {

// Loads the Repeater dialog straight from a chosen tip text, without running the command, so its
// pages and controls can be checked alone.
class RepeaterDialogTest : public FormattingTest {
 protected:
  std::shared_ptr<word::Document> doc;
  RepeaterDialogTest() {
    doc = word.documents().add();
    doc->content().setText(u"Totals of the year.\rSigned.");
  }
  // One short of the content's end, so text, fields and tables added at end() go in before the
  // document's last paragraph mark.
  std::int64_t end() { return doc->content().end() - 1; }
  // Fills the repeater state as the command would before showing its dialog: the tip's text and
  // kind, and a story character count of zero. The whole content is selected and recorded, then
  // selected again. showagain is set true first, so the pages test can see whether loading cleared
  // it.
  std::shared_ptr<RepeaterDialog> load(const std::u16string& tip) {
    auto& values = formattingState(state).repeater;
    const RepeatAction action = readrepeataction(tip);
    values.lastactiontext = action.text;
    values.actionkind = action.kind;
    values.storycharcount = 0;
    doc->content().select();
    recordselection(fctx);
    doc->content().select();
    state.showagain = true;
    return forms::load<RepeaterDialog>(host, fctx);
  }
  // The dialog has five pages, 0 to 4; this returns the indexes of those left visible.
  static std::vector<int> visiblepages(RepeaterDialog& d) {
    std::vector<int> shown;
    for (int i = 0; i < 5; ++i) {
      if (d.pages.page(i).visible()) shown.push_back(i);
    }
    return shown;
  }
};

// What the selection holds and the last action decide the pages offered, or the message
// when there is none.
TEST_F(RepeaterDialogTest, PagesFollowTheActionAndTheContent) {
  // The flags put a table, a field or a picture in the document. pages are the visible page
  // indexes and first is the page opened, or -1 when a message replaces the dialog.
  struct Case {
    std::u16string tip;
    bool table, field, picture;
    std::vector<int> pages;
    int first;
    std::u16string message;
  };
  const std::vector<Case> cases{
      {u"Repeat Bold", true, true, true, {0, 1, 2, 3}, 0, u""},
      {u"Repeat Format Picture", true, false, true, {3}, 3, u""},
      {u"Repeat Bold", false, true, false, {1, 2}, 1, u""},
      {u"Repeat Delete Rows", false, false, false, {}, -1, u"No Table To Repeat Applied"},
      // Text alone: the page opens on Word's Find and Replace for a search.
      {u"Repeat Insert Field", false, false, false, {2}, 2, u""},
      {u"Repeat Update Fields", false, false, false, {2}, 2, u""},
      {u"Repeat Sort", false, false, false, {}, -1, u"No Table To Repeat Applied"},
      {u"Repeat Sort", false, true, false, {1}, 1, u""},
      {u"Repeat Format Picture", false, false, false, {}, -1, u"No Object To Repeat Applied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tip.begin(), c.tip.end()));
    doc = word.documents().add();
    doc->content().setText(u"Totals of the year.\rSigned.");
    // Each item is added where the case needs it: the field and the table before the final mark,
    // and the picture at 1.
    if (c.field) doc->fields().addWithResult(doc->range(end(), end()), u" PAGE ", u"1");
    if (c.picture) doc->inlineShapes().add(word::InlineShapeType::picture, doc->range(1, 1));
    if (c.table) doc->tables().add(doc->range(end(), end()), 4, 1);
    if (!c.message.empty()) host.answerMsgBox(forms::vbOK, c.message);
    // When only the text page is offered, loading opens Word's Find and Replace (Dialog112) at
    // once; the case cancels it, so no search is taken.
    if (c.pages == std::vector<int>{2}) {
      host.whenShown(u"Dialog112", [](forms::User& u) { u.click(u"Cancel"); });
    }
    auto d = load(c.tip);
    if (c.pages == std::vector<int>{2}) {
      // After that cancel, the text page's search box stays empty and OK stays disabled, since
      // there is nothing to search for.
      EXPECT_EQ(d->pagetext.text(), u"");
      EXPECT_FALSE(d->ok.enabled());
    }
    EXPECT_EQ(visiblepages(*d), c.pages);
    if (c.first >= 0) {
      EXPECT_EQ(d->pages.value(), c.first);
    }
    // showagain survives loading only when a page is offered and no message was shown; otherwise
    // the load turns it off.
    EXPECT_EQ(state.showagain, c.message.empty() && !c.pages.empty());
    d->unload();
  }
  EXPECT_TRUE(host.verifyDone());
}

// A 4 x 1 table: one column, so no "All" for columns; rows from "All", "To Row" unused.
TEST_F(RepeaterDialogTest, TheRowAndColumnCombosOfAFourByOneTable) {
  // A 4 x 1 table: with one column, the column combo offers only "1", no "All".
  doc->tables().add(doc->range(end(), end()), 4, 1);
  auto d = load(u"Repeat Bold");
  EXPECT_EQ(d->fromcolumn.items(), (std::vector<std::u16string>{u"1"}));
  EXPECT_EQ(d->fromrow.items(), (std::vector<std::u16string>{u"All", u"1", u"2", u"3", u"4"}));
  EXPECT_EQ(d->fromrow.text(), u"All");
  EXPECT_EQ(d->torow.listCount(), 0);
  EXPECT_FALSE(d->torow.enabled());
  // Choosing row 2 in From Row (list index 2, after "All" and "1") enables To Row, which then
  // offers rows 2 to 4.
  d->fromrow.setListIndex(2);
  EXPECT_EQ(d->torow.items(), (std::vector<std::u16string>{u"2", u"3", u"4"}));
  // Without a search, the apply-to combo offers only Table and Cell; "Text / Format" is added only
  // by a table search.
  EXPECT_EQ(d->applyto.items(), (std::vector<std::u16string>{u"Table", u"Cell"}));
  d->unload();

  // Kinds other than "" and "formula" act on one row: "To Row" offers the chosen one.
  auto sorted = load(u"Repeat Sort");
  // For a sort, To Row offers only the From Row chosen, and the apply-to combo offers only Table.
  sorted->fromrow.setListIndex(2);
  EXPECT_EQ(sorted->torow.items(), (std::vector<std::u16string>{u"2"}));
  EXPECT_EQ(sorted->applyto.items(), (std::vector<std::u16string>{u"Table"}));
  sorted->unload();
}

// The dialog lists text results in results and their codes in codes, with the same index for both
// lists. An overlong result is cut, and an empty one is left out.
TEST_F(RepeaterDialogTest, FieldsListTextResultsCutToTheirLength) {
  const std::u16string longresult(2500, u'x');
  doc->fields().addWithResult(doc->range(end(), end()), u" QUOTE ", longresult);
  doc->fields().addWithResult(doc->range(end(), end()), u" PAGE ", u"");
  doc->fields().addWithResult(doc->range(end(), end()), u" PAGE ", u"7");
  auto d = load(u"Repeat Bold");
  ASSERT_EQ(d->results.listCount(), 2);  // the empty result is neither text nor picture
  // A 2500-character result shows as its first 1997 characters and "...", 2000 characters in all.
  EXPECT_EQ(d->results.list(0), longresult.substr(0, 1997) + u"...");
  EXPECT_EQ(d->results.list(1), u"7");
  EXPECT_EQ(d->codes.list(1), u" PAGE ");
  // The lock combo offers keeping the field as it is, locking it, or unlocking it before each
  // repeat.
  EXPECT_EQ(d->lock.items(), (std::vector<std::u16string>{u"Original", u"Lock", u"Unlock"}));
  d->unload();
}

// The two "Other Text / Format" buttons: a search run in Word's Find and Replace belongs to
// the table frame or to the page, never both; closed without a search, the frame's is dropped.
TEST_F(RepeaterDialogTest, FindButtonsTakeTheSearchForTheirPage) {
  // A table makes the table frame, and its find button, available, alongside the page's own find
  // button.
  doc->tables().add(doc->range(end(), end()), 2, 2);
  auto d = load(u"Repeat Bold");
  const std::int64_t start = word.selection().start();
  const std::int64_t stop = word.selection().end();
  auto search = [](std::u16string text) {
    return [text](forms::User& u) {
      u.type(u"FindWhat", text);
      u.click(u"FindNext");
      u.click(u"Cancel");
    };
  };
  // Drives the loaded dialog directly, without running the command, so each button's effect can be
  // checked in turn.
  forms::User user(host, *d);
  host.whenShown(u"Dialog112", search(u"year"));
  // CommandButton4 is the table frame's find. Its search fills tabletext, adds "Text / Format" to
  // apply-to and enables the frame's clear button.
  user.click(u"CommandButton4");
  EXPECT_EQ(d->tabletext.text(), u"year");
  EXPECT_EQ(d->applyto.items(), (std::vector<std::u16string>{u"Table", u"Cell", u"Text / Format"}));
  EXPECT_TRUE(d->tableclear.enabled());
  EXPECT_EQ(word.selection().start(), start);  // the search's hit gives the selection back
  EXPECT_EQ(word.selection().end(), stop);

  d->pages.setValue(2);
  host.whenShown(u"Dialog112", search(u"Signed"));
  // CommandButton3, the page's find, takes the search for the page. It enables OK and empties the
  // table frame's search, removing "Text / Format" from apply-to again.
  user.click(u"CommandButton3");
  EXPECT_EQ(d->pagetext.text(), u"Signed");
  EXPECT_TRUE(d->ok.enabled());
  EXPECT_EQ(d->tabletext.text(), u"");
  EXPECT_EQ(d->applyto.items(), (std::vector<std::u16string>{u"Table", u"Cell"}));
  EXPECT_FALSE(d->tableclear.enabled());
  // findforformatpage records which page the last search went to; the table frame's find on page 0
  // sets it back to false.
  EXPECT_TRUE(formattingState(state).repeater.findforformatpage);

  d->pages.setValue(0);
  host.whenShown(u"Dialog112", search(u"year"));
  user.click(u"CommandButton4");
  EXPECT_FALSE(formattingState(state).repeater.findforformatpage);
  // After the table frame takes the search again, CommandButton5 empties it and disables
  // tableclear.
  user.click(u"CommandButton5");
  EXPECT_EQ(d->tabletext.text(), u"");
  EXPECT_FALSE(d->tableclear.enabled());
  d->unload();
  EXPECT_TRUE(host.verifyDone());
}

// OK is enabled while a target of the page shown is ticked.
TEST_F(RepeaterDialogTest, OkFollowsTheTickedTargets) {
  // One picture and one text box give page 3 two targets, each with its own box.
  doc->inlineShapes().add(word::InlineShapeType::picture, doc->range(1, 1));
  doc->shapes().addTextbox(10, 10, 50, 20);
  auto d = load(u"Repeat Bold");
  d->pages.setValue(3);
  EXPECT_TRUE(d->ok.enabled());
  // Unticking the pictures also hides the picture list, but the shapes still keep OK enabled.
  d->pictures.setValue(false);
  EXPECT_TRUE(d->ok.enabled());
  EXPECT_FALSE(d->picturelist.visible());
  // With both unticked, OK is disabled; ticking the shapes again enables it.
  d->shapes.setValue(false);
  EXPECT_FALSE(d->ok.enabled());
  d->shapes.setValue(true);
  EXPECT_TRUE(d->ok.enabled());
  d->unload();
}

// The command shows the dialog until Close; Timer5's form goes with it.
TEST_F(RepeaterDialogTest, CloseEndsTheCommandAndStopsTheTimer) {
  // Runs the whole command. Form1 must be loaded while the dialog shows, and both forms must be
  // unloaded once Close (CommandButton2) is pressed.
  Class1 class1{fctx};
  doc->tables().add(doc->range(end(), end()), 2, 2);
  {
    // The block ends the Action before the selection and the run, so Bold is already the last
    // action when the command reads it.
    word::Document::Action act(*doc, u"Bold", [](word::Range&) {});
    doc->range(0, 3).setBold(1);
  }
  doc->content().select();
  host.answerMsgBox(forms::vbYes, u"Repeat Bold ?");
  host.whenShown(u"UserForm4", [this](forms::User& u) {
    EXPECT_NE(host.loadedForm(u"Form1"), nullptr);
    u.click(u"CommandButton2");
  });
  class1.run(Tool::repeater);
  EXPECT_EQ(host.loadedForm(u"UserForm4"), nullptr);
  EXPECT_EQ(host.loadedForm(u"Form1"), nullptr);
  EXPECT_TRUE(host.verifyDone());
}

// A dialog with every page: two tables, fields, a picture, a text box, a bookmark, a footnote
// and a comment in the selection.
class RepeaterKeysTest : public RepeaterDialogTest {
 protected:
  // Writes a document with something for every page, then loads the dialog for Bold. Callers need
  // a fresh doc, because this adds to the content.
  std::shared_ptr<RepeaterDialog> full() {
    doc->content().setText(u"Totals of the year.\rSigned.\rEnd.");
    doc->fields().addWithResult(doc->range(20, 20), u" PAGE ", u"1");
    doc->inlineShapes().add(word::InlineShapeType::picture, doc->range(1, 1));
    doc->shapes().addTextbox(10, 10, 50, 20);
    doc->bookmarks().add(u"totals", doc->range(0, 6));
    doc->footnotes().add(doc->range(8, 8), u"A note.");
    doc->comments().add(doc->range(0, 3), u"Check.");
    doc->tables().add(doc->range(end(), end()), 4, 2);
    // The text-page tests also set Word's browse target to page before the dialog loads.
    word.browser().setTarget(word::BrowseTarget::page);
    return load(u"Repeat Bold");
  }
};

// The underlined letters act without Alt on the page shown; some letters belong to the
// control that has the focus instead.
TEST_F(RepeaterKeysTest, LettersActOnThePageShown) {
  // from is the control the key is pressed in. Shift is the modifier state, where 2 is the Ctrl
  // case here. focus is the control expected active afterwards, and prepare, when set, runs before
  // the key.
  struct Case {
    std::string name;
    int page;
    std::u16string from;
    std::int16_t key, shift;
    std::u16string focus;  // where the focus ends
    std::function<bool(RepeaterDialog&)> check;
    std::function<void(RepeaterDialog&)> prepare = nullptr;
  };
  // For keys that only move the focus, the focus check alone decides the case.
  auto none = [](RepeaterDialog&) { return true; };
  const std::vector<Case> cases{
      {"C in Tables In goes to From Column", 0, u"ComboBox12", 'C', 0, u"ComboBox2", none},
      {"M in Tables In picks Main Text", 0, u"ComboBox12", 'M', 0, u"ComboBox12",
       [](RepeaterDialog& d) { return d.tablesin.text() == u"Main Text"; }},
      {"T from the tables list", 0, u"ListBox3", 'T', 0, u"ComboBox12", none},
      {"Q in From Row is swallowed", 0, u"ComboBox4", 'Q', 0, u"ComboBox4",
       [](RepeaterDialog& d) { return d.fromrow.text() == u"All"; }},
      {"a digit in From Row picks the row", 0, u"ComboBox4", '3', 0, u"ComboBox4",
       [](RepeaterDialog& d) { return d.fromrow.text() == u"3"; }},
      {"Y toggles the table's whole words", 0, u"ComboBox12", 'Y', 0, u"ComboBox12",
       [](RepeaterDialog& d) { return d.tablewholeword.value(); }},
      {"Ctrl with a letter is never taken", 0, u"ComboBox12", 'C', 2, u"ComboBox12", none},
      {"R on the field page", 1, u"ComboBox10", 'R', 0, u"ListBox1", none},
      {"letters stay in the fields' list", 1, u"ListBox1", 'C', 0, u"ListBox1", none},
      {"F toggles In Footnotes", 2, u"CheckBox11", 'F', 0, u"CheckBox11",
       [](RepeaterDialog& d) { return !d.textnotes[0].box.value(); }},
      {"P toggles the pictures", 3, u"CheckBox5", 'P', 0, u"CheckBox5",
       [](RepeaterDialog& d) { return !d.pictures.value() && !d.picturelist.visible(); }},
      {"U with the picture list hidden does nothing", 3, u"CheckBox5", 'U', 0, u"CheckBox5",
       [](RepeaterDialog& d) { return !d.pictures.value(); },
       [](RepeaterDialog& d) { d.pictures.setValue(false); }},
      {"K on the other page", 4, u"CheckBox6", 'K', 0, u"ListBox6", none},
  };
  // Each case starts from a new document, because full() adds to the content.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc = word.documents().add();
    auto d = full();
    // Showing page 2 opens Find and Replace for a search, so that case cancels it first.
    if (c.page == 2) host.whenShown(u"Dialog112", [](forms::User& u) { u.click(u"Cancel"); });
    d->pages.setValue(c.page);
    if (c.prepare) c.prepare(*d);
    forms::User user(host, *d);
    user.pressIn(c.from, c.key, c.shift);
    ASSERT_NE(d->activeControl(), nullptr);
    EXPECT_EQ(d->activeControl()->name(), c.focus);
    EXPECT_TRUE(c.check(*d));
    // The dialog's letters object must keep nothing after any of these keys, whether the key acted
    // or was swallowed.
    EXPECT_FALSE(d->letters.kept());
    d->unload();
  }
  EXPECT_TRUE(host.verifyDone());
}

// The read-only search boxes: a key that would type opens Word's Find and Replace; moving,
// Esc and the page's letters pass.
TEST_F(RepeaterKeysTest, TheSearchBoxesTurnTypingIntoTheFindButton) {
  struct Case {
    std::int16_t key, shift;
    bool opensfind;
  };
  // Each key and modifier pair is matched with whether it opens Find: 'A' and shifted 'Q' do,
  // while 'T', a page letter, and 'Q' with modifier 4 do not.
  const std::vector<Case> cases{
      {17, 2, true},  {'A', 0, true},  {'Q', 1, true}, {9, 0, false},
      {39, 0, false}, {'T', 0, false}, {33, 0, false}, {'Q', 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    doc = word.documents().add();
    auto d = full();
    if (c.opensfind) host.whenShown(u"Dialog112", [](forms::User& u) { u.click(u"Cancel"); });
    forms::User user(host, *d);
    // Only forms shown after this count are checked, so Dialog112 shows from loading the dialog
    // are not counted.
    const std::size_t shown = host.shownForms().size();
    user.pressIn(u"TextBox1", c.key, c.shift);
    bool found = false;
    for (std::size_t i = shown; i < host.shownForms().size(); ++i) {
      found = found || host.shownForms()[i].form == u"Dialog112";
    }
    EXPECT_EQ(found, c.opensfind);
    d->unload();
  }
  EXPECT_TRUE(host.verifyDone());
}

// Right-click and the context-menu key show a control's help; the same topic again changes
// nothing, a label of a disabled control shows the dialog's own help.
TEST_F(RepeaterKeysTest, HelpFollowsTheControlAsked) {
  auto d = full();
  forms::User user(host, *d);
  // Right-clicking From Row shows its help, with the topic name on the first line of the panel.
  user.rightClick(u"ComboBox4");
  EXPECT_TRUE(d->helppanel.visible());
  const std::u16string panel = d->helppanel.text();
  EXPECT_EQ(panel.substr(0, panel.find(u"\r")), u"From Row");
  // The panel's caret is moved to 5. Asking for the same topic through its label leaves it there,
  // showing that the panel text was not set again.
  d->helppanel.setSelStart(5);
  user.rightClick(u"Label4");  // the same topic through its label
  EXPECT_EQ(d->helppanel.selStart(), 5);

  // To Column is disabled here, so its label gives the dialog's general help instead of its own.
  ASSERT_FALSE(d->tocolumn.enabled());
  user.rightClick(u"Label3");
  EXPECT_TRUE(d->helppanel.text().starts_with(u"Repeater is used to repeat the last action"));

  // Key code 93, pressed in the tables list, shows that list's help, as a right-click does.
  user.pressIn(u"ListBox3", 93);
  EXPECT_TRUE(d->helppanel.text().starts_with(u"Table List"));
  user.pressIn(u"ListBox3", 27);  // Esc closes the help, not the dialog
  EXPECT_FALSE(d->helppanel.visible());
  // Esc only closes the help, so showagain stays true and the dialog stays up.
  EXPECT_TRUE(state.showagain);
  d->unload();
}

// The help of "To Row" as the panel shows it, shortcut keys and all.
TEST_F(RepeaterKeysTest, GoldenHelpText) {
  auto d = full();
  std::int16_t code = 93;
  // helpdibuka takes the control name and the key code by reference; after showing the help it
  // sets the code to 0.
  d->helpdibuka(u"combo5", code);
  EXPECT_EQ(code, 0);
  // The text is compared whole, line breaks and spelling included, so any change to this help text
  // or its shortcut list must be made here too.
  EXPECT_EQ(d->helppanel.text(),
            u"To Row\r\n"
            u"To select row where applying the last action end. If the specified tables have "
            u"less row than the specified here, the last action will be applied to the last row "
            u"of tables.\r\n\r\nShortcut key:\r\nTo show selection:  Ctrl + \\\r\n\r\nTo end of "
            u"selection:  Alt + End\r\n\r\nTo beginning\r\n of selection:  Alt + Home\r\n\r\nTo "
            u"activate \r\nvertical scrollbar:  Alt + 8\r\n\r\nTo activate \r\nhorisontal "
            u"scrollbar:  Alt + 4\r\n\r\nMost controls' shortcut key can be activated without "
            u"pressing Alt.\r\n\r\nForm Shortcut Key:\r\nTo fold form: Alt + -\r\n\r\nTo unfold "
            u"form: Alt + +\r\n\r\nTo put form on center of screen: \r\nF12\r\n\r\nTo put form on "
            u"top of screen: \r\nShift + F12\r\n\r\nTo put form on bottom of screen: \r\nCtrl + "
            u"Shift + F12\r\n\r\nTo put form on left of screen: \r\nCtrl + F12\r\n\r\nTo put "
            u"form on right of screen: \r\nAlt + F12");
  d->unload();
}

}  // namespace
}  // namespace wordtools::formatting
