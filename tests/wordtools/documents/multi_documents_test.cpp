/*
 * Drives the multi-document tool through a scripted host. sample() builds a document with tables,
 * pictures, a shape and fields in two stories. Single actions then run through act(), and tests
 * read the effect from Word's view, selection and the log of shown forms. Answers are queued with
 * host.whenShown before the code that shows a form runs, and each queued answer serves one show,
 * in order. shows() counts only from the field mark, so a test sets mark after its setup and just
 * before acting. MultiDocumentsRunTest adds saved documents and drives the UserForm26 list through
 * run(). When the form comes back, a second queued handler takes it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/documents/multi_documents_actions.h"
#include "wordtools/documents/multi_documents_catalogue.h"
#include "wordtools/documents/multi_documents_form.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_fixture.h"

namespace wordtools::documents {
namespace {

using forms::User;

// Fixture for the catalogue and single-action tests. It owns mark, the log position that shows()
// counts from, so any setup that itself shows forms has to come before mark is taken.
class MultiDocumentsTest : public testing::ToolTest {
 protected:
  // Three tables, two pictures and a shape in the main text; a field there and one in a
  // footnote.
  std::shared_ptr<word::Document> sample() {
    auto doc = word.documents().add();
    // Carriage returns split the text into six paragraphs. A, B and C become table anchors, and
    // the trailing words mark where the pictures, the field and the notes go.
    doc->content().setText(u"A\rB\rC\rPictures \rField \rEnd");
    // at() searches the current text on each call and returns an empty range at the first match.
    // Anchors found after earlier insertions therefore still land on their words.
    auto at = [&](std::u16string_view text) {
      const auto p = static_cast<std::int64_t>(doc->content().text().find(text));
      return doc->range(p, p);
    };
    word::Note note = doc->footnotes().add(at(u"End"), u"Note ");
    word::Range inNote = note.range();
    // Collapses the note's range to a point one character before its end, so the field goes inside
    // the note's own text.
    inNote.setRange(inNote.end() - 1, inNote.end() - 1);
    // The note's field is added through the note range's own fields collection. It therefore
    // belongs to the footnote story, not the main text, which the Lock Field and Unlink Field
    // cases rely on.
    inNote.fields().add(inNote, word::FieldType::numPages);
    doc->fields().add(at(u"Field "), word::FieldType::numPages);
    doc->inlineShapes().addPicture(u"/pics/a.png", at(u"Pictures "));
    // Both pictures go at the same anchor, so that paragraph ends up with two inline pictures,
    // which the per-picture case counts.
    doc->inlineShapes().addPicture(u"/pics/b.png", at(u"Pictures "));
    word::Range anchor = at(u"End");
    doc->shapes().addShape(word::ShapeType::autoShape, 10, 10, 40, 40, &anchor);
    // Tables go in from C back to A. Each insertion then comes after the anchors still to be
    // found, and the tables end up as items 1 to 3 in text order.
    for (std::u16string_view p : {u"C", u"B", u"A"}) doc->tables().add(at(p), 2, 2);
    // Leaves the caret at the start of the main text, so every action starts from the main story
    // unless a case's prepare step moves it.
    doc->range(0, 0).select();
    return doc;
  }
  // Answers the next `times` shows of Word's dialog `number` with the button.
  void answer(std::int32_t number, int times, std::u16string button = u"Cancel") {
    for (int i = 0; i < times; ++i) {
      // The button is captured by value because the handler runs later, after answer() has
      // returned.
      host.whenShown(u"Dialog" + base::cstr(number), [button](User& u) { u.click(button); });
    }
  }
  // Shows of the form since `mark`.
  int shows(std::u16string_view name) {
    int n = 0;
    // Starts at mark, not zero, so forms shown by sample() or by a prepare step are not counted.
    for (std::size_t i = mark; i < host.shownForms().size(); ++i) {
      n += host.shownForms()[i].form == name;
    }
    return n;
  }
  std::size_t mark = 0;
  // One action on the active document, as a run does it.
  void act(std::u16string_view group, std::u16string_view caption) {
    // Makes the hidden bar, runs the action and deletes the bar in the same order as a run. Group
    // and caption are passed lower-cased.
    makeactionbar(ctx, base::lcase(caption));
    runaction(ctx, base::lcase(group), base::lcase(caption));
    deleteactionbar(ctx);
  }
  // Reads the view of the active window's active pane, because an action such as Footnotes can
  // split the window into more than one pane.
  word::View paneview() { return word.activeWindow().activePane().view(); }
  // dynamic_cast to a reference throws std::bad_cast if the form being shown is of another class.
  static MultiDocumentsForm& form(User& u) { return dynamic_cast<MultiDocumentsForm&>(u.form()); }
};

// Checks the group order, one group's action count, a tip lookup whose keys differ in case from
// the catalogue's, and that Formatter is not found under File.
TEST_F(MultiDocumentsTest, CatalogueListsEveryGroupsActionsWithTheirTips) {
  std::vector<std::u16string> groups;
  for (const auto& g : multidocumentscatalogue()) groups.emplace_back(g.name);
  EXPECT_EQ(groups, (std::vector<std::u16string>{u"File", u"Edit", u"View", u"Insert", u"Format",
                                                 u"Tools", u"Table", u"Window"}));
  EXPECT_EQ(findactiongroup(u"table")->actions.size(), 13u);
  EXPECT_EQ(base::toUtf8(findaction(u"TOOLS", u"update field")->description),
            "Update All Fields In Active Story At Once");
  EXPECT_EQ(findaction(u"file", u"formatter"), nullptr);
  // Fifteen actions need the hidden bar; "Text Direction" is one command in two groups.
  int barred = 0;
  for (const auto& g : multidocumentscatalogue()) {
    for (const auto& a : g.actions) {
      // A caption with no control id needs no hidden bar and is not counted.
      if (actioncontrolid(a.caption) == 0) continue;
      ++barred;
      // When the action's step is the bar control itself, its catalogue number must equal that
      // control id.
      if (a.step == ActionStep::barcontrol) {
        EXPECT_EQ(actioncontrolid(a.caption), a.number);
      }
    }
  }
  EXPECT_EQ(barred, 16);  // "Text Direction" twice
}

// One row of the action table. prepare runs after sample() and before mark is taken, so what it
// sets up is in place but not counted. check receives the fresh sample document.
struct CatalogueCase {
  const char* what;
  std::u16string group, action;
  std::function<void()> prepare;
  std::function<void(word::Document&)> check;
};

TEST_F(MultiDocumentsTest, EachActionDoesWhatTheCatalogueSays) {
  using D = word::Document;
  // Builds a prepare step that queues `times` Cancel answers for the numbered dialog. The number
  // is passed straight through to answer().
  auto dialog = [this](std::int32_t number, int times) {
    return [this, number, times] { answer(number, times); };
  };
  // Checks two things: that the named dialog showed exactly `times` times, and that no other form
  // showed since mark. A stray extra dialog therefore fails the case.
  auto dialogShows = [this](std::int32_t number, int times) {
    return [this, number, times](D&) {
      EXPECT_EQ(shows(u"Dialog" + base::cstr(number)), times);
      EXPECT_EQ(host.shownForms().size() - mark, static_cast<std::size_t>(times));
    };
  };
  // Expected counts follow sample(). Three tables give three caption dialogs, two inline pictures
  // give two format dialogs, and the single shape gives one dialog through its control.
  const std::vector<CatalogueCase> cases = {
      {"once per document", u"File", u"Page Setup", dialog(178, 1), dialogShows(178, 1)},
      {"once per table", u"Insert", u"Tables Caption", dialog(357, 3), dialogShows(357, 3)},
      {"once per picture", u"Format", u"Pictures, Object, Control", dialog(960, 2),
       dialogShows(960, 2)},
      {"once per shape through its control", u"Format", u"WordArt, Text Box, AutoShape",
       dialog(960, 1), dialogShows(960, 1)},
      {"table control on each table", u"Table", u"Heading Rows Repeat", nullptr,
       [](D& d) {
         // All three tables must have heading rows set, so the bar control reached each table and
         // not just the first.
         for (int i = 1; i <= 3; ++i) EXPECT_TRUE(d.tables().item(i).rows().headingFormat());
       }},
      {"gridlines once", u"Table", u"Hide Gridlines", nullptr,
       [this](D& d) {
         // Gridlines are a view setting and are switched once. The selection is left at the first
         // table's start.
         EXPECT_FALSE(paneview().tableGridlines());
         EXPECT_EQ(word.selection().start(), d.tables().item(1).range().start());
       }},
      {"view rule", u"File", u"Print Preview", nullptr,
       [this](D&) { EXPECT_EQ(paneview().type(), word::ViewType::printPreview); }},
      {"footnotes in normal view", u"View", u"Footnotes",
       [this] { paneview().setType(word::ViewType::normal); },
       [this](D&) {
         // In normal view the footnotes open as a special split pane, and the selection moves into
         // the footnote story.
         EXPECT_EQ(word.activeWindow().view().splitSpecial(), word::SpecialPane::footnotes);
         EXPECT_EQ(word.selection().storyType(), word::StoryType::footnotes);
       }},
      {"footnotes in print layout", u"View", u"Footnotes",
       [this] { paneview().setType(word::ViewType::printView); },
       [this](D&) {
         // In print layout the same action seeks the view to the footnotes instead, and the window
         // keeps a single pane.
         EXPECT_EQ(paneview().seekView(), word::SeekView::footnotes);
         EXPECT_EQ(word.activeWindow().panes().count(), 1);
       }},
      {"header through the bar's control", u"View", u"Header And Footer",
       [this] { paneview().setType(word::ViewType::normal); },
       [this](D&) { EXPECT_EQ(paneview().seekView(), word::SeekView::primaryHeader); }},
      {"story step's zoom", u"View", u"Main Text", [this] { paneview().zoom().setPercentage(74); },
       [this](D&) { EXPECT_EQ(paneview().zoom().percentage(), 75); }},
      {"fields of the active story only", u"Tools", u"Lock Field", nullptr,
       [](D& d) {
         // Only the main-text field is locked. The footnote's field is in another story and stays
         // unlocked.
         EXPECT_TRUE(d.fields().item(1).locked());
         EXPECT_FALSE(d.storyRanges(word::StoryType::footnotes).fields().item(1).locked());
       }},
      {"unlink in the footnote", u"Tools", u"Unlink Field",
       [this] { word.activeDocument()->footnotes().item(1).range().select(); },
       [](D& d) {
         // With the selection in the footnote, unlinking acts on the footnote story: its field
         // goes and the main-text field stays.
         EXPECT_EQ(d.fields().count(), 1);
         EXPECT_EQ(d.storyRanges(word::StoryType::footnotes).fields().count(), 0);
       }},
      {"split", u"Window", u"Split 40", nullptr,
       [this](D&) { EXPECT_EQ(word.activeWindow().splitVertical(), 40); }},
      {"story's end", u"Edit", u"Go To End", nullptr,
       [this](D& d) { EXPECT_EQ(word.selection().start(), d.content().end()); }},
      {"not in the catalogue", u"File", u"Formatter", nullptr,
       [this](D&) { EXPECT_EQ(host.shownForms().size(), mark); }},
  };
  // Each case gets a fresh sample document and closes it unsaved, so tables, fields and notes
  // never carry over between cases.
  for (const CatalogueCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Host-reported failures become test failures tagged with the case name. The handler captures
    // c by reference and is replaced on the next iteration.
    host.setFailureHandler([&](const std::string& m) { ADD_FAILURE() << c.what << ": " << m; });
    auto doc = sample();
    if (c.prepare) c.prepare();
    // mark is taken after prepare, so only the action's own shows are counted.
    mark = host.shownForms().size();
    act(c.group, c.action);
    c.check(*doc);
    // The stored bar name must be empty after every action, including the caption the catalogue
    // does not have.
    EXPECT_TRUE(documentsState(state).multidocuments.actionbarname.empty());
    doc->close(word::SaveOptions::doNotSave);
  }
}

// A walk takes its items before the first and visits each once, even when the action
// removes the item it stands on.
TEST_F(MultiDocumentsTest, ConvertTableToTextLeavesNoTable) {
  auto doc = sample();
  // Three OK answers are queued, one for each table in sample(). Converting a table removes it,
  // yet each table must still get its dialog once.
  answer(128, 3, u"OK");
  mark = host.shownForms().size();
  act(u"Table", u"Convert Table To Text");
  EXPECT_EQ(shows(u"Dialog128"), 3);
  // No table may remain, so the walk did not skip a table when the one before it vanished.
  EXPECT_EQ(doc->tables().count(), 0);
}

// A walk prepares the view only when the story holds something to walk.
TEST_F(MultiDocumentsTest, AWalkLeavesPrintPreviewOnlyWhenItHasItems) {
  // The same Sort action runs once with three tables and once with none.
  for (const bool tables : {true, false}) {
    SCOPED_TRACE(tables ? "tables" : "none");
    auto doc = sample();
    if (!tables) {
      // Deletes from the highest index down, so the indices still to be deleted stay valid.
      for (int i = doc->tables().count(); i >= 1; --i) doc->tables().item(i).delete_();
    }
    // 74 is chosen so that the check can tell whether the walk's view preparation, which leaves
    // 75, took place.
    paneview().zoom().setPercentage(74);
    paneview().setType(word::ViewType::printPreview);
    // With no tables no Sort dialog is expected, so zero answers are queued.
    answer(199, tables ? 3 : 0);
    act(u"Table", u"Sort");
    // With tables, print preview gives way to print view. Without them both the view type and the
    // zoom stay as set.
    EXPECT_EQ(paneview().type(), tables ? word::ViewType::printView : word::ViewType::printPreview);
    EXPECT_EQ(paneview().zoom().percentage(), tables ? 75 : 74);
    doc->close(word::SaveOptions::doNotSave);
  }
}

// The Formatter's close box ends the Formatter only; the view and the zoom's percentage come
// back as they were.
TEST_F(MultiDocumentsTest, FormatterStepClosedByItsBoxLeavesTheRunGoing) {
  auto doc = sample();
  // A one-character selection gives the Formatter something to act on.
  doc->range(0, 1).select();
  paneview().zoom().setPercentage(60);
  // showagain is set before the run, and the test checks afterwards that it is still true.
  state.showagain = true;
  // The close box ends only this show of UserForm2. abortflag must stay none so the run itself
  // goes on.
  host.whenShown(u"UserForm2", [](User& u) { u.closeBox(); });
  mark = host.shownForms().size();
  act(u"Format", u"Formatter");
  EXPECT_EQ(shows(u"UserForm2"), 1);
  EXPECT_EQ(shows(u"UserForm20"), 0);  // something was selected: no selection maker
  EXPECT_EQ(state.abortflag, AbortFlag::none);
  EXPECT_TRUE(state.showagain);
  // The zoom set before the action, 60, must be back after the Formatter closes.
  EXPECT_EQ(paneview().zoom().percentage(), 60);
}

// A tool run inside the Formatter (Fill AutoText) empties the tool state with its short
// prologue; the step still puts back the view it found.
TEST_F(MultiDocumentsTest, FormatterStepKeepsItsViewThroughAToolRunInsideIt) {
  auto doc = sample();
  doc->range(0, 1).select();
  paneview().setType(word::ViewType::printView);
  state.showagain = true;
  host.whenShown(u"UserForm2", [this](User& u) {
    // Inside the form the view is switched to web layout and a tool run begins, which empties the
    // tool state. The step must still restore the print view it found.
    paneview().setType(word::ViewType::web);
    begintoolrun(ctx, false);
    u.closeBox();
  });
  act(u"Format", u"Formatter");
  EXPECT_EQ(paneview().type(), word::ViewType::printView);
  // The view the step recorded lives in the documents state and must still read print view after
  // the inner run.
  EXPECT_EQ(documentsState(state).multidocuments.formatterview, word::ViewType::printView);
}

TEST_F(MultiDocumentsTest, ABarActionLeavesTheCustomizationContextAndNormalAsFound) {
  auto doc = sample();
  // The customization context is pointed at another document and Normal is marked saved. The test
  // can then see whether making and deleting the bar changes either of them.
  auto other = word.documents().add();
  word.setCustomizationContext(word::CustomizationContext::of(other));
  word.normalTemplate()->setSaved(true);
  doc->activate();
  for (int run = 0; run < 2; ++run) {  // each run makes its own bar and deletes it
    makeactionbar(ctx, u"table properties");
    // The bar always gets the same name. Each pass checks it is gone after deletion, so the second
    // make cannot meet a leftover bar.
    EXPECT_EQ(base::toUtf8(documentsState(state).multidocuments.actionbarname), "Temporary Bar");
    EXPECT_EQ(word.customizationContext().openDocument(), other);
    runaction(ctx, u"table", u"table properties");
    deleteactionbar(ctx);
    for (const word::CommandBar& bar : word.commandBars().list()) {
      EXPECT_NE(base::toUtf8(bar.name()), "Temporary Bar");
    }
  }
  EXPECT_EQ(word.customizationContext().openDocument(), other);
  EXPECT_TRUE(word.normalTemplate()->saved());
  // Table Properties ran on each of the three tables, twice.
  EXPECT_EQ(word.barStore().executed().size(), 6u);
}

class MultiDocumentsRunTest : public MultiDocumentsTest {
 protected:
  // Creates a one-word document and saves it under fullName, giving the documents list a named
  // file row.
  std::shared_ptr<word::Document> saved(std::u16string fullName) {
    auto doc = word.documents().add();
    doc->content().setText(u"text");
    doc->saveAs(fullName);
    return doc;
  }
  // Picks the group and action and, with Ctrl, the rows; then OK.
  static void run(User& u, std::int32_t group, std::u16string_view action,
                  const std::vector<std::int32_t>& rows) {
    // The group is chosen by row index, and the action row is looked up by its exact caption.
    u.clickRow(u"ListBox1", group);
    auto& actions = u.get<forms::ListBox>(u"ListBox2");
    u.clickRow(u"ListBox2", actions.findExact(action));
    auto& documents = u.get<forms::ListBox>(u"ListBox3");
    // Clears every document row first, since the list keeps the rows chosen on an earlier show.
    for (std::int32_t i = 0; i < documents.listCount(); ++i) documents.setSelected(i, false);
    // Adds the rows one at a time with Ctrl, so the earlier choices stay selected.
    for (std::int32_t row : rows) u.clickRow(u"ListBox3", row, 2);
    u.click(u"CommandButton1");
  }
  std::vector<std::u16string> rows(User& u) { return u.get<forms::ListBox>(u"ListBox3").items(); }
  // Reads the vertical split of the document's own window. It stays 0 where the action did not
  // run.
  std::int32_t splitOf(const std::shared_ptr<word::Document>& doc) {
    return doc->activeWindow().splitVertical();
  }
};

TEST_F(MultiDocumentsRunTest, RunsOnTheChosenRowsAndComesBackWithTheListKept) {
  auto a = saved(u"/d/a.docx");
  auto b = saved(u"/d/b.docx");
  auto c = saved(u"/d/c.docx");
  b->activate();
  std::vector<std::u16string> before, after;
  std::vector<std::int32_t> selected;
  // First show: records the rows, then runs Split 40 on rows 0 and 2, which are a and c. The form
  // then comes back for the second handler.
  host.whenShown(u"UserForm26", [&](User& u) {
    before = rows(u);
    run(u, 7, u"Split 40", {0, 2});
  });
  host.whenShown(u"UserForm26", [&](User& u) {
    after = rows(u);
    selected = u.get<forms::ListBox>(u"ListBox3").selectedRows();
    u.click(u"CommandButton2");
  });
  multidocumentsaction(ctx);
  EXPECT_EQ(before, (std::vector<std::u16string>{u"a.docx", u"b.docx", u"c.docx"}));
  EXPECT_EQ(after, before);
  // The second show keeps both the list and the chosen rows from the first.
  EXPECT_EQ(selected, (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ(splitOf(a), 40);
  // b was not chosen, so its window stays unsplit even though it was active.
  EXPECT_EQ(splitOf(b), 0);
  EXPECT_EQ(splitOf(c), 40);
  EXPECT_EQ(word.activeDocument(), b);  // the start document
}

TEST_F(MultiDocumentsRunTest, ARenamedDocumentRefillsTheList) {
  saved(u"/d/a.docx");
  auto b = saved(u"/d/b.docx");
  // The Save As file dialog is answered with z.docx, so row 1 (b.docx) is renamed, and the list
  // must show the new name when it returns.
  host.answerSaveFile(u"/d/z.docx");
  std::vector<std::u16string> after;
  host.whenShown(u"UserForm26", [&](User& u) { run(u, 0, u"Save As", {1}); });
  host.whenShown(u"UserForm26", [&](User& u) {
    after = rows(u);
    u.click(u"CommandButton2");
  });
  multidocumentsaction(ctx);
  EXPECT_EQ(after, (std::vector<std::u16string>{u"a.docx", u"z.docx"}));
  // The start document went by its old name: the first document is active.
  EXPECT_EQ(word.activeDocument(), word.documents().item(1));
}

TEST_F(MultiDocumentsRunTest, ClosingEveryDocumentEndsTheTool) {
  saved(u"/d/a.docx");
  saved(u"/d/b.docx");
  // Closing both documents leaves nothing to list, so only one show of UserForm26 is expected.
  host.whenShown(u"UserForm26", [&](User& u) { run(u, 0, u"Close", {0, 1}); });
  multidocumentsaction(ctx);
  EXPECT_EQ(word.documents().count(), 0);
  EXPECT_EQ(shows(u"UserForm26"), 1);
}

// Names that differ only in case are two files: a row acts on its own document only, and a
// row whose document went is skipped rather than taken for the other.
TEST_F(MultiDocumentsRunTest, RowsMatchTheirDocumentExactly) {
  auto upper = saved(u"/d/Report.docx");
  auto lower = saved(u"/d/report.docx");
  auto other = saved(u"/d/x.docx");
  // The list's own search ignores case.
  auto row = [](User& u, std::u16string_view name) {
    const auto items = u.get<forms::ListBox>(u"ListBox3").items();
    // std::find compares exactly, unlike the list's own search, so this matches the row whose case
    // agrees.
    return static_cast<std::int32_t>(std::find(items.begin(), items.end(), name) - items.begin());
  };
  host.whenShown(u"UserForm26", [&](User& u) {
    EXPECT_EQ(rows(u).size(), 3u);
    // Only the upper-case Report gets the split. Its lower-case twin must stay unsplit.
    run(u, 7, u"Split 40", {row(u, u"/d/Report.docx")});
  });
  host.whenShown(u"UserForm26", [&](User& u) {
    EXPECT_EQ(splitOf(upper), 40);
    EXPECT_EQ(splitOf(lower), 0);
    upper->close();  // while the list still shows it
    // The closed Report's row is skipped and must not fall to report.docx. Only x.docx gets the 60
    // split.
    run(u, 7, u"Split 60", {row(u, u"/d/Report.docx"), row(u, u"x.docx")});
  });
  host.whenShown(u"UserForm26", [](User& u) { u.click(u"CommandButton2"); });
  multidocumentsaction(ctx);
  EXPECT_EQ(splitOf(lower), 0);
  EXPECT_EQ(splitOf(other), 60);
}

TEST_F(MultiDocumentsRunTest, LettersActAtKeyUpOutsideTheDocumentsList) {
  saved(u"/d/a.docx");
  struct Case {
    char16_t letter;
    const char16_t* from;
    const char16_t* focus;
  };
  std::vector<std::u16string> focused;
  host.whenShown(u"UserForm26", [&](User& u) {
    // Each case presses a letter in one control and expects focus on the named control. M pressed
    // in ListBox3 leaves focus there, since the documents list takes letters itself.
    for (const Case& c :
         {Case{u'A', u"ListBox1", u"ListBox2"}, Case{u'D', u"ListBox2", u"ListBox3"},
          Case{u'M', u"CommandButton1", u"ListBox1"}, Case{u'M', u"ListBox3", u"ListBox3"}}) {
      u.pressIn(c.from, static_cast<std::int16_t>(c.letter));
      EXPECT_EQ(base::toUtf8(u.form().activeControl()->name()), base::toUtf8(c.focus))
          << char(c.letter);
    }
    // The Open dialog is answered with no file, so O opens it and nothing is added.
    host.answerOpenFile(std::nullopt);
    u.pressIn(u"ListBox1", 'O');  // Other File: Word's Open dialog box
  });
  host.whenShown(u"UserForm26", [](User& u) { u.click(u"CommandButton2"); });
  multidocumentsaction(ctx);
  ASSERT_FALSE(host.dialogs().empty());
  EXPECT_EQ(host.dialogs().back().kind, forms::DialogKind::openFile);
}

TEST_F(MultiDocumentsRunTest, FormHelpAndTheActionsTip) {
  saved(u"/d/a.docx");
  host.whenShown(u"UserForm26", [](User& u) {
    // Group row 6 gives its actions list a tip, and group row 0 clears it.
    u.clickRow(u"ListBox1", 6);
    auto& actions = u.get<forms::ListBox>(u"ListBox2");
    EXPECT_EQ(base::toUtf8(actions.controlTipText()), "Applied To All Tables In Active Story");
    u.clickRow(u"ListBox1", 0);
    EXPECT_EQ(base::toUtf8(actions.controlTipText()), "");
    // A right click on the form shows the help box with the form's topic.
    u.clickForm(forms::kRightButton);
    auto& help = u.get<forms::RichTextBox>(u"HelpTeks");
    EXPECT_TRUE(help.visible());
    EXPECT_NE(help.text().find(u"apply an action to several documents"), std::u16string::npos);
    u.click(u"CommandButton2");
  });
  multidocumentsaction(ctx);
}

}  // namespace
}  // namespace wordtools::documents
