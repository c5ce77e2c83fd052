// Repeat as the Repeat control (id 37) shows it: every action either becomes what Repeat
// offers or leaves nothing to repeat, table actions are offered only in a table, and Repeat
// does the action again at the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/number.h"
#include "platform/word/application/application.h"
#include "platform/word/application/bar_controls.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::utf8;

// A document of "Alpha beta" and a 3 x 3 table of "rc" texts, with a hidden bar that holds
// the Repeat control.
struct Fixture {
  // app must be declared before doc and repeat: their initializers use it, and members initialize
  // in declaration order.
  Application app;
  std::shared_ptr<Document> doc;
  // A control with the Repeat id on a bar that is never shown; its enabled state and tip are what
  // the tests read.
  CommandBarControl repeat;

  Fixture()
      : doc(app.documents().add()),
        repeat(app.commandBars()
                   .add(u"Temporary Bar")
                   .controls()
                   .add(ControlType::button, controlId::repeat)) {
    doc->content().setText(u"Alpha beta\r");
    // One before the story's length; the table is inserted at this position, after "Alpha beta".
    std::int64_t last = doc->mainStory().length() - 1;
    Table t = doc->tables().add(doc->range(last, last), 3, 3, DefaultTableBehavior::word9,
                                AutoFitBehavior::fixed);
    for (int r = 1; r <= 3; ++r) {
      for (int c = 1; c <= 3; ++c) {
        // Each cell gets row*10+column, so cell (2,1) reads "21" and cell (3,3) reads "33".
        t.cell(r, c).range().insertBefore(base::cstr(static_cast<std::int64_t>(r * 10 + c)));
      }
    }
    // Clearing after setup makes the case's own action the first history entry and leaves nothing
    // for Repeat to offer yet.
    doc->undoHistory().clear();
  }
  Table table() { return doc->tables().item(1); }
  Selection& sel() { return doc->selection(); }
  void inText() { sel().setRange(0, 5); }  // "Alpha"
  // Selects the range of cell (1,1), where the table cases send Repeat.
  void inTable() { table().cell(1, 1).range().select(); }
  // Counts one character across the whole main story, used here to count page breaks.
  std::int64_t count(char16_t c) {
    auto text = doc->mainStory().substr(0, doc->mainStory().length());
    return static_cast<std::int64_t>(std::count(text.begin(), text.end(), c));
  }
};

TEST(Repeat, EachActionSetsWhatRepeatOffersAndRepeatDoesItAgain) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> act;
    const char* tip;                      // after the action, with the selection where Repeat goes
    bool inTable;                         // Repeat goes to a cell; elsewhere it is then not offered
    std::function<void(Fixture&)> check;  // after Repeat
  };
  const Case cases[] = {
      {"bold", [](Fixture& f) { f.doc->range(0, 5).setBold(kTrue); }, "Repeat Bold", false,
       [](Fixture& f) { EXPECT_EQ(f.sel().bold(), kTrue); }},
      {"insert table",
       [](Fixture& f) {
         f.doc->range(0, 5).setBold(kTrue);
         // Bold comes first so that the table insert is the last action. The check counts the
         // fixture table, this one and the repeated one: 3.
         f.doc->tables().add(f.doc->range(6, 10), 1, 2);
       },
       "Repeat Insert Table", false, [](Fixture& f) { EXPECT_EQ(f.doc->tables().count(), 3); }},
      {"insert field", [](Fixture& f) { f.doc->fields().add(f.doc->range(6, 6), FieldType::page); },
       "Repeat Insert Field", false,
       [](Fixture& f) {
         EXPECT_EQ(f.doc->fields().count(), 2);
         // After the repeated field, the selection is collapsed to one point.
         EXPECT_EQ(f.sel().start(), f.sel().end());
       }},
      {"footnote", [](Fixture& f) { f.doc->footnotes().add(f.doc->range(5, 5), u"Note"); },
       "Repeat Insert Footnote", false,
       [](Fixture& f) {
         EXPECT_EQ(f.doc->footnotes().count(), 2);
         EXPECT_EQ(utf8(f.doc->footnotes().item(1).range().text()), "Note");
       }},
      {"endnote", [](Fixture& f) { f.doc->endnotes().add(f.doc->range(5, 5), u"End"); },
       "Repeat Insert Endnote", false, [](Fixture& f) { EXPECT_EQ(f.doc->endnotes().count(), 2); }},
      {"comment", [](Fixture& f) { f.doc->comments().add(f.doc->range(6, 10), u"Say"); },
       "Repeat Insert Comment", false, [](Fixture& f) { EXPECT_EQ(f.doc->comments().count(), 2); }},
      {"picture",
       [](Fixture& f) { f.doc->inlineShapes().addPicture(u"/tmp/none.png", f.doc->range(6, 6)); },
       "Repeat Insert Picture", false,
       [](Fixture& f) { EXPECT_EQ(f.doc->inlineShapes().count(), 2); }},
      {"break",
       [](Fixture& f) {
         Range r = f.doc->range(6, 6);
         r.insertBreak(BreakType::page);
       },
       "Repeat Insert Break", false, [](Fixture& f) { EXPECT_EQ(f.count(ch::pageBreak), 2); }},
      {"AutoText entry",
       [](Fixture& f) {
         auto tpl = f.app.documents().add(u"", true);
         f.doc->activate();
         // The template from add(u"", true) holds the entry; activating doc again makes it the
         // active document before the insert.
         AutoTextEntries(tpl).add(u"sig", f.doc->range(0, 5)).insert(f.doc->range(6, 6));
       },
       "Repeat AutoText", false,
       [](Fixture& f) {
         // Inserting "Alpha" at 6 gives "Alpha Alphabeta". Repeat then replaces the selected
         // "Alpha" at 0 to 5 with the same entry, so the text is unchanged and the selection is
         // collapsed at 5.
         EXPECT_EQ(utf8(f.doc->range(0, 15).text()), "Alpha Alphabeta");
         EXPECT_EQ(f.sel().start(), 5);
       }},
      {"paste",
       [](Fixture& f) {
         copyRange(f.app.clipboard(), f.doc->range(0, 5));
         // As with AutoText, the repeated paste replaces the selected "Alpha" with "Alpha",
         // leaving the text as the first paste made it.
         paste(f.app.clipboard(), f.doc->range(6, 6));
       },
       "Repeat Paste", false,
       [](Fixture& f) { EXPECT_EQ(utf8(f.doc->range(0, 15).text()), "Alpha Alphabeta"); }},
      {"clear", [](Fixture& f) { f.doc->range(5, 6).delete_(); }, "Repeat Clear", false,
       [](Fixture& f) { EXPECT_EQ(utf8(f.doc->range(0, 5).text()), "beta\r"); }},
      {"rows added", [](Fixture& f) { f.table().rows().add(); }, "Repeat Insert Rows", true,
       [](Fixture& f) {
         // The first add appends a fourth row, and the repeat from cell (1,1) makes five, pushing
         // "21" to row 3.
         EXPECT_EQ(f.table().rows().count(), 5);
         // Below the selected row; the new row is then the selection.
         EXPECT_EQ(utf8(f.table().cell(2, 1).range().text()), "\r\a");
         EXPECT_EQ(utf8(f.table().cell(3, 1).range().text()), "21\r\a");
         EXPECT_EQ(f.sel().type(), SelectionType::row);
       }},
      {"rows inserted below",
       [](Fixture& f) {
         f.table().row(1).select();
         f.sel().insertRowsBelow(1);
       },
       "Repeat Insert Rows", true,
       [](Fixture& f) {
         EXPECT_EQ(f.table().rows().count(), 5);
         // The action adds a row after row 1 and the repeat adds another there, so the old row 2
         // ends up at row 4.
         EXPECT_EQ(utf8(f.table().cell(4, 1).range().text()), "21\r\a");
       }},
      {"row merged", [](Fixture& f) { f.table().row(1).cells().merge(); }, "Repeat Merge Cells",
       true,
       [](Fixture& f) {
         // Undo takes the merge back, then Repeat is tried on row 3: its three texts end up in one
         // cell, one paragraph each.
         f.doc->undo();
         f.table().row(3).select();
         EXPECT_TRUE(f.doc->repeat());
         EXPECT_EQ(f.table().row(3).cells().count(), 1);
         EXPECT_EQ(utf8(f.table().cell(3, 1).range().text()), "31\r32\r33\r\a");
       }},
      {"row deleted", [](Fixture& f) { f.table().row(1).delete_(); }, "Repeat Delete Rows", true,
       [](Fixture& f) {
         // Row 1 went with the action, and Repeat at cell (1,1) removes the row that was "21",
         // leaving only "31".
         EXPECT_EQ(f.table().rows().count(), 1);
         EXPECT_EQ(utf8(f.table().cell(1, 1).range().text()), "31\r\a");
       }},
      {"column deleted", [](Fixture& f) { f.table().columns().item(2).delete_(); },
       "Repeat Delete Columns", true,
       [](Fixture& f) {
         // Column 2 went first; Repeat deletes column 1, so the remaining column is the old third
         // one, with "23" in row 2.
         EXPECT_EQ(f.table().columns().count(), 1);
         EXPECT_EQ(utf8(f.table().cell(2, 1).range().text()), "23\r\a");
       }},
      {"table deleted",
       [](Fixture& f) {
         f.doc->tables().add(f.doc->range(0, 0), 1, 1);
         // Clearing the history keeps the inserted table from counting, so only its deletion is
         // offered; Repeat then deletes the fixture table too.
         f.doc->undoHistory().clear();
         f.doc->tables().item(1).delete_();
       },
       "Repeat Delete Table", true, [](Fixture& f) { EXPECT_EQ(f.doc->tables().count(), 0); }},
  };
  // A new fixture per case keeps earlier actions and repeats out of each history.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    c.act(f);
    // Table actions must not be offered with the selection in plain text. The tip, the control and
    // doc->repeat() all refuse before the selection moves into cell (1,1).
    if (c.inTable) {
      f.inText();
      EXPECT_EQ(utf8(f.repeat.tooltipText()), "Can't Repeat") << c.what;
      EXPECT_FALSE(f.repeat.enabled()) << c.what;
      EXPECT_FALSE(f.doc->repeat()) << c.what;
      f.inTable();
    } else {
      f.inText();
    }
    EXPECT_EQ(utf8(f.repeat.tooltipText()), c.tip) << c.what;
    EXPECT_TRUE(f.repeat.enabled()) << c.what;
    // The row merged case calls repeat() itself inside check, after undoing and selecting row 3,
    // so it is not called here.
    if (std::string(c.what) != "row merged") {
      EXPECT_TRUE(f.doc->repeat()) << c.what;
    }
    c.check(f);
  }
}

// A repeat is itself the last action: Repeat goes on offering it, target after target.
TEST(Repeat, ARepeatStaysRepeatable) {
  Fixture f;
  f.sel().setRange(0, 5);
  f.sel().setBold(1);
  // Each repeat bolds the new two-character range, and Repeat keeps offering Bold.
  for (std::int64_t at : {6, 8}) {
    f.sel().setRange(at, at + 2);
    EXPECT_TRUE(f.repeat.enabled());
    EXPECT_EQ(utf8(f.repeat.tooltipText()), "Repeat Bold");
    EXPECT_TRUE(f.doc->repeat());
    EXPECT_NE(f.doc->range(at, at + 2).bold(), 0);
  }
  // The newest undo entry is named Bold, so repeats carry the action's own name.
  EXPECT_EQ(utf8(f.doc->undoHistory().undoNames().front()), "Bold");
}

TEST(Repeat, TypingRepeatsTheWholeRunOnce) {
  Fixture f;
  f.sel().setRange(0, 0);
  f.sel().typeText(u"a");
  f.sel().typeText(u"b");
  // The two typed characters form one run, so each repeat types "ab": two repeats give
  // "abababAlpha".
  EXPECT_TRUE(f.doc->repeat());
  EXPECT_TRUE(f.doc->repeat());
  EXPECT_EQ(utf8(f.doc->range(0, 11).text()), "abababAlpha");
  // Each repeat is undone on its own; the typed run is one action.
  EXPECT_EQ(f.doc->undoHistory().undoNames().size(), 3u);
  // Undo takes back only the last repeat. The three entries are the run plus two repeats, and
  // Typing is still offered.
  f.doc->undo();
  EXPECT_EQ(utf8(f.doc->range(0, 9).text()), "ababAlpha");
  EXPECT_EQ(utf8(f.repeat.tooltipText()), "Repeat Typing");
}

TEST(Repeat, ActionsThatCannotBeRepeatedLeaveNothingToRepeat) {
  const std::pair<const char*, std::function<void(Fixture&)>> cases[] = {
      {"table width", [](Fixture& f) { f.table().columns().item(1).setPreferredWidth(100); }},
      {"AutoFit", [](Fixture& f) { f.table().setAllowAutoFit(true); }},
      {"bookmark", [](Fixture& f) { f.doc->bookmarks().add(u"Here", f.doc->range(0, 5)); }},
      {"unlink fields",
       [](Fixture& f) {
         f.doc->fields().addWithResult(f.doc->range(0, 0), u" PAGE ", u"1");
         f.doc->fields().unlink();
       }},
      {"cut",
       [](Fixture& f) {
         f.sel().setRange(0, 2);
         f.sel().cut();
       }},
      {"comment deleted",
       [](Fixture& f) {
         f.doc->comments().add(f.doc->range(0, 5), u"x");
         f.doc->comments().item(1).delete_();
       }},
  };
  // Each case first makes Bold repeatable, so the check shows that the act itself cleared it while
  // the history still holds entries.
  for (const auto& [what, act] : cases) {
    Fixture f;
    f.inText();
    f.sel().setBold(kTrue);
    ASSERT_EQ(utf8(f.repeat.tooltipText()), "Repeat Bold");
    act(f);
    EXPECT_EQ(utf8(f.repeat.tooltipText()), "Can't Repeat") << what;
    EXPECT_FALSE(f.doc->repeat()) << what;
    EXPECT_FALSE(f.doc->undoHistory().undoNames().empty()) << what;
  }
}

// The tools find an action's kind by its name after "Repeat ": these keep the names looked for.
TEST(Repeat, TableCommandsAreNamedByTheirKind) {
  Fixture f;
  // Both table commands must leave exactly these names, since the kind is read from the name after
  // "Repeat ".
  f.table().autoFormat(1);
  EXPECT_EQ(utf8(f.doc->undoHistory().undoNames().front()), "Auto Format");
  f.table().convertToText(u'\t');
  EXPECT_EQ(utf8(f.doc->undoHistory().undoNames().front()), "Table To Text");
}

TEST(Repeat, NamedActionsRecordedForTestsAreRepeatedAsTheyAre) {
  // The table actions the model does not perform, and others Repeat can offer.
  const std::pair<const char*, bool> cases[] = {
      {"Split Cells", true},    {"Delete Cells", true}, {"Insert Cells", true},
      {"Insert Columns", true}, {"Auto Format", true},  {"Distribute Rows Evenly", true},
      {"Table To Text", true},  {"Sort", false},        {"Headings", true},
      {"Formula", false},       {"Split Table", true},  {"Distribute Columns Evenly", true},
      {"Caption", false},       {"Replace", false},     {"Close", false},
      {"Create Table", false},  {"Frame", false},       {"AutoFormat Begin", false},
      {"Theme", false},         {"Fill Color", false},  {"Page Setup", false},
      {"Doc Close", false},
  };
  for (const auto& [name, inTable] : cases) {
    Fixture f;
    // A recorded action becomes one undo entry under the given name and can be repeated without
    // the model performing it.
    f.doc->recordRepeatableAction(base::fromUtf8(name), inTable);
    EXPECT_EQ(utf8(f.doc->undoHistory().undoNames().front()), name);
    f.inText();
    // Actions marked for tables are offered only with the selection in a table; the rest are
    // offered in both places.
    EXPECT_EQ(f.repeat.enabled(), !inTable) << name;
    f.inTable();
    EXPECT_EQ(utf8(f.repeat.tooltipText()), std::string("Repeat ") + name);
    EXPECT_TRUE(f.doc->repeat()) << name;
    // The repeat adds a second entry.
    EXPECT_EQ(f.doc->undoHistory().undoNames().size(), 2u) << name;
  }
}

}  // namespace
}  // namespace word
