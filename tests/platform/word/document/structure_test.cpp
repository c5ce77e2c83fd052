/*
 * Tests the document's structure: bookmarks, tables, fields, notes, comments, sections, shapes,
 * and moves by cell, row, table and section. Most table tests start from makeTable and compare
 * cellTexts strings, in which "|" separates the cells of a row, "/" the rows, and each cell reads
 * its text without marks. Many cases clear the undo history, note the story's text, make one edit
 * and then undo it, which checks that the edit was recorded as a single action that restores the
 * text exactly. Handles such as Table, Field and PictureFormat are kept across edits, and those of
 * deleted items raise kObjectDeleted.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "base/number.h"
#include "platform/word/bookmark_edits.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/find.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/revisions.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/units.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::cellTexts;
using testing::errorOf;
using testing::expectBookmarkEdits;
using testing::makeDoc;
using testing::utf8;

// A 3 x 3 table after "Intro", cells filled with "rc".
Table makeTable(Document& doc) {
  // "Intro" is 5 characters, so the table goes in at 5, after the text and before the story's
  // final mark.
  Table t = doc.tables().add(doc.range(5, 5), 3, 3);
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 3; ++c) {
      Range cell = t.cell(r, c).range();
      // Collapsing to the cell's start puts the number before the cell's marks; row 2, column 3
      // gives "23".
      cell.collapse(Collapse::start);
      cell.insertAfter(base::cstr(static_cast<std::int64_t>(r * 10 + c)));
    }
  }
  return t;
}

TEST(Bookmarks, EditsAtItsEdgesAndInside) {
  // The factory gives the check a document with "MyMark" over "two" (4..7);
  // ASSERT_NO_FATAL_FAILURE stops here if the check failed fatally.
  ASSERT_NO_FATAL_FAILURE(expectBookmarkEdits([] {
    auto doc = makeDoc(u"one two three");
    doc->bookmarks().add(u"MyMark", doc->range(4, 7));
    return doc;
  }));
}

TEST(Tables, CellsReadWithTheirMarks) {
  auto doc = makeDoc(u"Intro");
  Table t = makeTable(*doc);
  EXPECT_EQ(t.rowCount(), 3);
  EXPECT_EQ(t.columnCount(), 3);
  // A cell's range reads its text followed by "\r\a", its end marks.
  EXPECT_EQ(utf8(t.cell(2, 3).range().text()), "23\r\a");
  EXPECT_EQ(doc->tables().count(), 1);
  Range inCell = t.cell(2, 2).range();
  inCell.collapse(Collapse::start);
  // A point collapsed to the start of cell (2,2) reports the table, row and column it is in.
  EXPECT_EQ(inCell.information(Information::withInTable), kTrue);
  EXPECT_EQ(inCell.information(Information::startOfRangeRowNumber), 2);
  EXPECT_EQ(inCell.information(Information::startOfRangeColumnNumber), 2);
  EXPECT_EQ(doc->range(0, 0).information(Information::withInTable), 0);
  // Setting a cell's text keeps its mark.
  t.cell(1, 1).range().setText(u"new");
  EXPECT_EQ(utf8(t.cell(1, 1).range().text()), "new\r\a");
  EXPECT_EQ(utf8(t.cell(1, 2).range().text()), "12\r\a");
  // A cell is a unit: moving by cells visits them in order.
  Range r = t.cell(1, 2).range();
  r.collapse(Collapse::start);
  r.expand(Unit::cell);
  EXPECT_EQ(utf8(r.text()), "12\r\a");
  // Row 4 is out of range, so cell(4, 1) raises kNoSuchMember.
  EXPECT_EQ(errorOf([&] { t.cell(4, 1); }), Error::kNoSuchMember);
}

TEST(Tables, MergedCellsRaiseAndJoinTheirText) {
  auto doc = makeDoc(u"Intro");
  Table t = makeTable(*doc);
  // A merge across joins the two cells' text as paragraphs; the cell that held "13" becomes
  // cell(1, 2), and cell(1, 3) is gone.
  t.cell(1, 1).merge(t.cell(1, 2));
  EXPECT_EQ(utf8(t.cell(1, 1).range().text()), "11\r12\r\a");
  EXPECT_EQ(utf8(t.cell(1, 2).range().text()), "13\r\a");
  EXPECT_EQ(errorOf([&] { t.cell(1, 3); }), Error::kNoSuchMember);
  // A merge down removes cell(3, 1), while cell(3, 2) still reads "32".
  t.cell(2, 1).merge(t.cell(3, 1));
  EXPECT_EQ(utf8(t.cell(2, 1).range().text()), "21\r31\r\a");
  EXPECT_EQ(errorOf([&] { t.cell(3, 1); }), Error::kNoSuchMember);
  EXPECT_EQ(utf8(t.cell(3, 2).range().text()), "32\r\a");
  // The table keeps 3 rows and 3 columns, with 2 cells in rows 1 and 3.
  EXPECT_EQ(t.rows().count(), 3);
  EXPECT_EQ(t.columns().count(), 3);
  EXPECT_EQ(t.rows().item(1).cells().count(), 2);
  EXPECT_EQ(t.row(3).cells().count(), 2);
  EXPECT_EQ(errorOf([&] { t.rows().item(4); }), Error::kNoSuchMember);
  // Merging is one undoable action.
  doc->undo();
  EXPECT_EQ(utf8(doc->tables().item(1).cell(3, 1).range().text()), "31\r\a");
}

TEST(Tables, DeletingAcrossCellsKeepsTheMarks) {
  auto doc = makeDoc(u"Intro");
  Table t = makeTable(*doc);
  // The range runs from the start of cell (1,1) to one character into cell (1,3).
  Range across(doc, StoryType::mainText, t.cell(1, 1).range().start(),
               t.cell(1, 3).range().start() + 1);
  // The ends lie in different cells, so all three cells of row 1 are emptied, not just the text
  // between the ends, and the marks stay.
  across.delete_();
  EXPECT_EQ(utf8(t.cell(1, 1).range().text()), "\r\a");
  EXPECT_EQ(utf8(t.cell(1, 2).range().text()), "\r\a");
  EXPECT_EQ(utf8(t.cell(1, 3).range().text()), "\r\a");  // whole cells
  EXPECT_EQ(t.rowCount(), 3);
  // The whole table goes as one.
  t.delete_();
  EXPECT_EQ(doc->tables().count(), 0);
  // Deleting the table leaves two paragraph marks after "Intro".
  EXPECT_EQ(utf8(doc->content().text()), "Intro\r\r");
}

// A deletion whose ends lie in different cells empties the block of cells between them (the
// rows between its ends, the grid columns between them), not the text between them in story
// order; one over whole rows takes the rows, one from outside the table works in story order.
TEST(Tables, DeletingOverCellsTakesTheBlock) {
  enum class Via { range, selection, tracked };
  // Each case gives an optional change to the table, the span to delete, how it is deleted, and
  // the cell texts and text before the table it must leave.
  struct Case {
    const char* what;
    std::function<void(Table&)> shape;
    std::function<std::pair<std::int64_t, std::int64_t>(Document&, Table&)> span;
    Via via;
    const char* cells;
    const char* before;  // the text before the table, where it changes
  };
  // Trace for cellsFrom(1, 2, 2, 3, 1): the span starts after "1" of "12" and ends after "2" of
  // "23"; the block is rows 1-2, columns 2-3, so all of "12", "13", "22" and "23" go:
  // "11||/21||/31|32|33".
  auto cellsFrom = [](int r1, int c1, int r2, int c2, std::int64_t into) {
    return [=](Document&, Table& t) {
      return std::make_pair(t.cell(r1, c1).range().start() + 1,
                            t.cell(r2, c2).range().start() + into);
    };
  };
  // none leaves the table as makeTable built it.
  auto none = [](Table&) {};
  const Case cases[] = {
      {"a block of two rows", none, cellsFrom(1, 2, 2, 3, 1), Via::range, "11||/21||/31|32|33",
       nullptr},
      {"the same from the selection", none, cellsFrom(1, 2, 2, 3, 1), Via::selection,
       "11||/21||/31|32|33", nullptr},
      {"a block over a whole row between its ends", none, cellsFrom(1, 2, 3, 3, 1), Via::range,
       "11||/21||/31||", nullptr},
      {"a block of one column, ends reversed in the grid", none, cellsFrom(1, 3, 3, 2, 1),
       Via::range, "11||/21||/31||", nullptr},
      {"a block over a merged cell", [](Table& t) { t.cell(2, 2).merge(t.cell(2, 3)); },
       cellsFrom(1, 2, 2, 2, 1), Via::range, "11||/21|/31|32|33", nullptr},
      {"whole rows", none,
       [](Document&, Table& t) {
         // Rows 1 and 2, whole, so the two rows are taken and row 3 alone is left.
         return std::make_pair(t.row(1).range().start(), t.row(2).range().end());
       },
       Via::range, "31|32|33", nullptr},
      {"from the text before the table into a cell", none,
       [](Document&, Table& t) {
         // From 2, inside "Intro", the deletion works in story order: "tro", all of "11" and the
         // "1" of "12" go, while the cell marks and a mark before the table stay.
         return std::make_pair(std::int64_t{2}, t.cell(1, 2).range().start() + 1);
       },
       Via::range, "|2|13/21|22|23/31|32|33", "In\r"},
      {"a tracked deletion marks the block", none, cellsFrom(1, 2, 2, 3, 1), Via::tracked,
       "11|12|13/21|22|23/31|32|33", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = makeDoc(u"Intro");
    Table t = makeTable(*doc);
    c.shape(t);
    // Clearing the history leaves the deletion as the one action undone at the end.
    doc->undoHistory().clear();
    const std::u16string text = doc->content().text();
    auto [start, end] = c.span(*doc, t);
    if (c.via == Via::selection) {
      doc->selection().setRange(start, end);
      // Backspace deletes the selected span, as the range's delete does.
      doc->selection().typeBackspace();
    } else {
      // Tracking is set in each range case, on only for the tracked one, so it is never left on
      // from an earlier setting.
      doc->setTrackRevisions(c.via == Via::tracked);
      doc->range(start, end).delete_();
    }
    EXPECT_EQ(cellTexts(t), c.cells);
    if (c.before) {
      // Only the story-order case expects a change before the table.
      EXPECT_EQ(utf8(doc->range(0, t.range().start()).text()), c.before);
    }
    if (c.via == Via::tracked) {
      // Only the block's text is marked: c21 is not.
      std::string marked;
      Revisions changes = doc->revisions();
      for (int i = 1; i <= changes.count(); ++i) {
        marked += utf8(changes.item(i).range().text()) + ",";
      }
      EXPECT_EQ(marked, "12,13,22,23,");
      EXPECT_EQ(utf8(t.cell(2, 1).range().text()), "21\r\a");
    }
    // One step takes it back.
    doc->undo();
    // One undo restores the text exactly as it was before the case ran.
    EXPECT_EQ(utf8(doc->content().text()), utf8(text));
  }
}

// Items that come with a character of their own are refused at an end-of-row mark as text is:
// a character before the row's mark would be mapped as the next row's first cell.
TEST(Tables, NoItemGoesInAtAnEndOfRowMark) {
  struct Case {
    const char* what;
    // Each case adds an item that brings a character of its own at the given point.
    std::function<void(Document&, const Range&)> add;
  };
  const Case cases[] = {
      {"a field", [](Document& d, const Range& r) { d.fields().add(r, FieldType::page); }},
      {"a footnote", [](Document& d, const Range& r) { d.footnotes().add(r, u"n"); }},
      {"a comment", [](Document& d, const Range& r) { d.comments().add(r, u"c"); }},
      {"a picture",
       [](Document& d, const Range& r) { d.inlineShapes().add(InlineShapeType::picture, r); }},
      {"a section break",
       [](Document&, const Range& r) { Range(r).insertBreak(BreakType::sectionNextPage); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = makeDoc(u"Intro");
    Table t = makeTable(*doc);
    doc->undoHistory().clear();
    const std::u16string text = doc->content().text();
    // The row's range ends just after its end-of-row mark, so end - 1 is the offset of that mark.
    const std::int64_t rowEnd = t.row(1).range().end() - 1;
    // Each add at that mark raises error 4605.
    EXPECT_EQ(errorOf([&] { c.add(*doc, doc->range(rowEnd, rowEnd)); }), 4605);
    EXPECT_EQ(utf8(doc->content().text()), utf8(text));
    EXPECT_EQ(cellTexts(t), "11|12|13/21|22|23/31|32|33");
    // A refused add records nothing in the undo history.
    EXPECT_FALSE(doc->undoHistory().canUndo());
  }
}

// A comment on a cell's range keeps its mark in the cell, before the cell's end mark: after
// it, the mark would open the next cell, or stand at the row's end mark.
TEST(Tables, ACommentOnACellStaysInIt) {
  // Column 1 and column 3, the last cell, whose end mark stands just before the row's end mark.
  for (int column : {1, 3}) {
    SCOPED_TRACE(column);
    auto doc = makeDoc(u"Intro");
    Table t = makeTable(*doc);
    Comment c = doc->comments().add(t.cell(1, column).range(), u"c");
    const std::string name = "1" + std::to_string(column);
    // The comment's scope is the cell's text only, "11" or "13", without the marks.
    EXPECT_EQ(utf8(c.scope().text()), name);
    Range cell = t.cell(1, column).range();
    EXPECT_GE(c.reference().start(), cell.start());
    // The reference mark ends before the cell's end, so it stays in the cell.
    EXPECT_LT(c.reference().end(), cell.end());
    EXPECT_EQ(t.row(1).cells().count(), 3);
    EXPECT_EQ(utf8(t.cell(1, 2).range().text()), "12\r\a");
    // The text from the first "/" on, rows 2 and 3, is unchanged.
    EXPECT_EQ(cellTexts(t).substr(cellTexts(t).find('/')), "/21|22|23/31|32|33");
  }
}

// Tracked text over a range that ends with a row's end mark goes in before the last cell's mark
// it covers: the marks are kept, and the text cannot land at the row's end mark.
TEST(Tables, TrackedTextOverRowEndsGoesInTheLastCell) {
  struct Case {
    const char* what;
    std::function<Range(Document&, Table&)> range;
    const char* cells;
  };
  // Each case gives the range to set to "X" and where the tracked text must land: the row's last
  // cell, or, for the table, its last cell "33".
  const Case cases[] = {
      {"a row", [](Document&, Table& t) { return t.row(1).range(); },
       "11|12|13X/21|22|23/31|32|33"},
      {"a cell to its row's end",
       [](Document& d, Table& t) {
         return d.range(t.cell(1, 2).range().start(), t.row(1).range().end());
       },
       "11|12|13X/21|22|23/31|32|33"},
      {"the table", [](Document&, Table& t) { return t.range(); }, "11|12|13/21|22|23/31|32|33X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = makeDoc(u"Intro");
    Table t = makeTable(*doc);
    doc->undoHistory().clear();
    const std::u16string text = doc->content().text();
    doc->setTrackRevisions(true);
    Range r = c.range(*doc, t);
    // setText raises no error, though the range ends with a row's end mark.
    EXPECT_EQ(errorOf([&] { r.setText(u"X"); }), 0);
    EXPECT_EQ(cellTexts(t), c.cells);
    doc->undo();
    // Undo removes the tracked insertion and restores the text as it was.
    EXPECT_EQ(utf8(doc->content().text()), utf8(text));
  }
}

TEST(Tables, AddBehavioursGiveWidthsAndAutoFit) {
  // The default page's text width is 612 - 90 - 90 = 432 points.
  struct Case {
    DefaultTableBehavior behavior;
    AutoFitBehavior fit;
    PreferredWidthType columnType;
    float columnWidth;
    bool allowAutoFit;
    PreferredWidthType tableType;
  };
  // word8 and word9 with fixed fit give a fixed 144-point preferred width and no auto fit; content
  // fit leaves the widths auto; window fit sets the table's preferred width as a percentage.
  const Case cases[] = {
      {DefaultTableBehavior::word8, AutoFitBehavior::content, PreferredWidthType::points, 144,
       false, PreferredWidthType::auto_},
      {DefaultTableBehavior::word9, AutoFitBehavior::fixed, PreferredWidthType::points, 144, false,
       PreferredWidthType::auto_},
      {DefaultTableBehavior::word9, AutoFitBehavior::content, PreferredWidthType::auto_, 0, true,
       PreferredWidthType::auto_},
      {DefaultTableBehavior::word9, AutoFitBehavior::window, PreferredWidthType::auto_, 0, true,
       PreferredWidthType::percent},
  };
  for (const Case& c : cases) {
    auto doc = makeDoc(u"Intro");
    // 2 rows of 3 columns at the end of "Intro".
    Table t = doc->tables().add(doc->range(5, 5), 2, 3, c.behavior, c.fit);
    Column first = t.columns().item(1);
    EXPECT_EQ(first.preferredWidthType(), c.columnType) << static_cast<int>(c.fit);
    EXPECT_FLOAT_EQ(first.preferredWidth(), c.columnWidth);
    EXPECT_FLOAT_EQ(first.width(), 144);
    EXPECT_EQ(t.allowAutoFit(), c.allowAutoFit);
    EXPECT_EQ(t.preferredWidthType(), c.tableType);
  }
}

TEST(Tables, ColumnWidthsAMergedRowAndUndo) {
  auto doc = makeDoc(u"Intro");
  // A 3 x 2 table with fixed widths; each width set below is its own undoable change.
  Table t = doc->tables().add(doc->range(5, 5), 3, 2, DefaultTableBehavior::word9,
                              AutoFitBehavior::fixed);
  t.columns().item(1).setPreferredWidthType(PreferredWidthType::points);
  t.columns().item(1).setPreferredWidth(141.75f);
  t.columns().item(2).setPreferredWidth(311.85f);
  t.setAllowAutoFit(false);
  EXPECT_FLOAT_EQ(t.column(1).preferredWidth(), 141.75f);
  EXPECT_FLOAT_EQ(t.column(2).width(), 311.85f);
  // A row merged across is one cell as wide as both; single columns are then out of reach.
  t.row(2).cells().merge();
  EXPECT_EQ(t.row(2).cells().count(), 1);
  // data() reads the table's stored rows: rows[1][0] is the only cell of row 2.
  EXPECT_FLOAT_EQ(t.data()->rows[1][0].width.value, 141.75f + 311.85f);
  // With a cell spanning both columns, Column 1 raises kMixedCellWidths, while the count still
  // reads 2 and item 3 raises kNoSuchMember.
  EXPECT_EQ(errorOf([&] { t.columns().item(1); }), Error::kMixedCellWidths);
  EXPECT_EQ(t.columns().count(), 2);
  EXPECT_EQ(errorOf([&] { t.columns().item(3); }), Error::kNoSuchMember);
  // Each width change is undone on its own.
  EXPECT_EQ(utf8(doc->undoHistory().undoNames().at(1)), "Table Properties");
  // Trace: three undos take back the merge, setAllowAutoFit and column 2's width, so column 2 goes
  // back to 432 / 2 = 216 while column 1 keeps 141.75.
  doc->undo(3);
  // The table is taken again from the collection after the undos.
  Table again = doc->tables().item(1);
  EXPECT_FLOAT_EQ(again.column(2).preferredWidth(), 216);
  EXPECT_FLOAT_EQ(again.column(1).preferredWidth(), 141.75f);
  // The widths come back with a table whose deletion is undone.
  again.delete_();
  doc->undo();
  EXPECT_FLOAT_EQ(doc->tables().item(1).column(1).preferredWidth(), 141.75f);
}

// Merging moves the cells' text: each character keeps its formatting, and undo gives the
// cells back as they were.
TEST(Tables, MergingKeepsTheCellsFormatting) {
  auto doc = makeDoc(u"Intro");
  Table t = doc->tables().add(doc->range(5, 5), 2, 2);
  t.cell(1, 1).range().setText(u"ab");
  t.cell(1, 2).range().setText(u"cd");
  t.cell(2, 1).range().setText(u"ef");
  Range first = t.cell(1, 1).range();
  // Only "a", the first character of cell (1,1), is made bold.
  doc->range(first.start(), first.start() + 1).setBold(1);
  Range second = t.cell(1, 2).range();
  // All of "cd" in cell (1,2) is made italic.
  doc->range(second.start(), second.start() + 2).setItalic(1);
  t.row(1).cells().merge();
  Range merged = t.cell(1, 1).range();
  std::int64_t at = merged.start();
  // Trace: the merged cell reads "ab\rcd\r\a", so "a" is at at, "b" at at + 1, and "cd" at at +
  // 3..at + 5.
  EXPECT_EQ(merged.text(), u"ab\rcd\r\a");
  EXPECT_EQ(doc->range(at, at + 1).bold(), kTrue);
  EXPECT_EQ(doc->range(at + 1, at + 2).bold(), 0);
  EXPECT_EQ(doc->range(at + 3, at + 5).italic(), kTrue);
  EXPECT_EQ(doc->range(at, at + 2).italic(), 0);
  EXPECT_EQ(t.cell(2, 1).range().text(), u"ef\r\a");
  // One undo splits the cell again, and "cd" is back in cell (1,2), still italic.
  doc->undo();
  Table back = doc->tables().item(1);
  Range cell2 = back.cell(1, 2).range();
  EXPECT_EQ(cell2.text(), u"cd\r\a");
  EXPECT_EQ(doc->range(cell2.start(), cell2.start() + 2).italic(), kTrue);
}

TEST(Tables, SelectingRowsMakesARowSelection) {
  auto doc = makeDoc(u"Intro");
  Table t = makeTable(*doc);
  Selection& s = doc->selection();
  // Selecting a whole row gives a row selection.
  t.row(2).select();
  EXPECT_EQ(s.type(), SelectionType::row);
  // A span over two whole rows is also a row selection.
  s.setRange(t.row(1).range().start(), t.row(2).range().end());
  EXPECT_EQ(s.type(), SelectionType::row);
  t.cell(2, 1).select();
  EXPECT_EQ(s.type(), SelectionType::normal);
  // A span from cell (2,2) to the row's end does not cover the whole row, so the selection is
  // normal.
  s.setRange(t.cell(2, 2).range().start(), t.row(2).range().end());
  EXPECT_EQ(s.type(), SelectionType::normal);
}

TEST(Tables, RowsAndColumnsComeAndGoWithUndoAndRedo) {
  struct Case {
    const char* what;
    // Each edit changes the table's rows or columns; after says what cellTexts must read once it
    // is done.
    std::function<void(Table&)> edit;
    const char* after;
  };
  const Case cases[] = {
      {"row before the first", [](Table& t) { t.rows().add(1); }, "||/11|12|13/21|22|23/31|32|33"},
      {"row in the middle", [](Table& t) { t.rows().add(3); }, "11|12|13/21|22|23/||/31|32|33"},
      {"row at the end", [](Table& t) { t.rows().add(); }, "11|12|13/21|22|23/31|32|33/||"},
      {"first row deleted", [](Table& t) { t.row(1).delete_(); }, "21|22|23/31|32|33"},
      {"last row deleted", [](Table& t) { t.row(3).delete_(); }, "11|12|13/21|22|23"},
      {"first column deleted", [](Table& t) { t.column(1).delete_(); }, "12|13/22|23/32|33"},
      {"last column deleted", [](Table& t) { t.column(3).delete_(); }, "11|12/21|22/31|32"},
      {"top of a merge deleted",
       [](Table& t) {
         // Cell (1,2) merged down with (2,2), then row 1 deleted: the merged cell's text goes with
         // row 1, leaving row 2's middle cell empty.
         t.cell(1, 2).merge(t.cell(2, 2));
         t.row(1).delete_();
       },
       "21||23/31|32|33"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = makeDoc(u"Intro");
    Table t = makeTable(*doc);
    // A field with result "11" replaces the text of cell (1,1), so cellTexts is unchanged while
    // the undo run below must keep the field.
    doc->fields().addWithResult(t.cell(1, 1).range(), u" PAGE ", u"11");
    // With the history cleared, undo stops once the case's edit is taken back.
    doc->undoHistory().clear();
    std::string before = utf8(doc->content().text());
    c.edit(t);
    EXPECT_EQ(cellTexts(doc->tables().item(1)), c.after);
    std::string edited = utf8(doc->content().text());
    // Undo is repeated until it reports nothing left to undo.
    while (doc->undo()) {
    }
    EXPECT_EQ(utf8(doc->content().text()), before);
    EXPECT_EQ(cellTexts(doc->tables().item(1)), "11|12|13/21|22|23/31|32|33");
    EXPECT_EQ(doc->fields().count(), 1);
    // Redo is repeated the same way, to bring the edited text back.
    while (doc->redo()) {
    }
    EXPECT_EQ(utf8(doc->content().text()), edited);
    EXPECT_EQ(cellTexts(doc->tables().item(1)), c.after);
  }
}

// The map a table keeps is mapped again only from the first row an edit reached: after each
// edit below it is the map of the text as it now stands.
TEST(Tables, TheKeptMapFollowsEveryEdit) {
  auto doc = makeDoc(u"Intro");
  makeTable(*doc);
  doc->content().insertAfter(u"\rOutro");
  // The table is fetched again for each edit, since rows and columns change under it.
  auto table = [&] { return doc->tables().item(1); };
  auto typeIn = [&](int r, int c, std::u16string_view text) {
    Range cell = table().cell(r, c).range();
    cell.collapse(Collapse::start);
    cell.insertAfter(text);
  };
  // The edits run in order, each on the document the previous one left, and the map is checked
  // after each.
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"text in the last row", [&] { typeIn(3, 3, u"abc"); }},
      {"text in the first row", [&] { typeIn(1, 2, u"x\ry"); }},
      {"a row at the end", [&] { table().rows().add(); }},
      {"text in the new row", [&] { typeIn(4, 1, u"new"); }},
      {"a row in the middle", [&] { table().rows().add(2); }},
      {"a cell emptied", [&] { table().cell(3, 2).range().setText(u""); }},
      {"text before the table", [&] { doc->range(0, 0).insertBefore(u"Title\r"); }},
      {"text after the table", [&] { doc->content().insertAfter(u" end"); }},
      {"a row deleted", [&] { table().row(2).delete_(); }},
      {"a column deleted", [&] { table().column(2).delete_(); }},
      {"cells merged", [&] { table().cell(1, 1).merge(table().cell(1, 2)); }},
      {"two undos", [&] { doc->undo(2); }},
      {"a redo", [&] { doc->redo(); }},
  };
  for (auto& [what, edit] : edits) {
    edit();
    // Each table of the document is checked against a map built from scratch.
    for (auto& t : doc->tableList()) {
      const Story& s = *t->story;
      const std::int64_t n = s.length();
      // The map from scratch locates cell ends by scanning forward from q for the next cell-end
      // character, or to the story's length n if none is left.
      const Document::TableMap fresh = Document::mapTable(*t, n, [&](std::int64_t q) {
        while (q < n && s.at(q) != ch::cellEnd) ++q;
        return q;
      });
      // The kept map must equal the fresh one after each edit.
      EXPECT_EQ(doc->mapTable(*t), fresh) << what;
    }
  }
}

TEST(Tables, TextTypedAtTheFirstCellStaysInTheTableAfterItsDeletionIsUndone) {
  auto doc = makeDoc(u"Intro");
  Table t = makeTable(*doc);
  // The handle t is kept across the deletion and its undo.
  t.delete_();
  doc->undo();
  EXPECT_FALSE(t.data()->deleted);  // the handle reaches the table again
  Range first = t.cell(1, 1).range();
  first.collapse(Collapse::start);
  // Text inserted before the first cell's start goes in that cell, not after "Intro".
  first.insertBefore(u"x");
  EXPECT_EQ(utf8(t.cell(1, 1).range().text()), "x11\r\a");
  // The story's first six characters still read "Intro\r".
  EXPECT_EQ(utf8(doc->range(0, 6).text()), "Intro\r");
}

TEST(Fields, CodeResultUnlinkAndWholeDeletion) {
  auto doc = makeDoc(u"Date: . End");
  // The field goes in at 6 with code " DATE " and result "1 May"; the story shows the result.
  Field f = doc->fields().addWithResult(doc->range(6, 6), u" DATE ", u"1 May");
  EXPECT_EQ(f.type(), FieldType::date);
  EXPECT_EQ(utf8(f.code().text()), " DATE ");
  EXPECT_EQ(utf8(f.result().text()), "1 May");
  EXPECT_EQ(utf8(doc->content().text()), "Date: 1 May. End\r");
  EXPECT_EQ(doc->fields().count(), 1);
  // A deletion that cuts into the field takes all of it.
  Range cut = f.result();
  // Trace: the cut starts two characters into "1 May" and ends one past the result's end, so it
  // runs past the result.
  cut.setStart(cut.start() + 2);
  cut.setEnd(cut.end() + 1);
  cut.delete_();
  // The whole field goes, yet nothing outside it, so the text is again "Date: . End".
  EXPECT_EQ(doc->fields().count(), 0);
  EXPECT_EQ(utf8(doc->content().text()), "Date: . End\r");
  // The kept handle then raises kObjectDeleted.
  EXPECT_EQ(errorOf([&] { f.code(); }), Error::kObjectDeleted);
  doc->undo();
  ASSERT_EQ(doc->fields().count(), 1);
  // Unlinking replaces the field with its result's text, so the story keeps "1 May".
  doc->fields().item(1).unlink();
  EXPECT_EQ(doc->fields().count(), 0);
  EXPECT_EQ(utf8(doc->content().text()), "Date: 1 May. End\r");
}

// Fields added out of story order, many at once or a few, are listed in story order.
TEST(Fields, ListedInStoryOrderWhateverOrderTheyCameIn) {
  auto doc = makeDoc(u"0123456789abcdefghij");
  auto codes = [&] {
    std::string out;
    for (int i = 1; i <= doc->fields().count(); ++i) {
      out += utf8(doc->fields().item(i).code().text()) + " ";
    }
    return out;
  };
  // Each new one goes before the others: 12 at once, then 3 more between reads.
  for (char16_t c = u'a'; c < u'a' + 12; ++c) {
    // Field i goes in at 20 - i: 20, 19, down to 9, so each new one comes before those already
    // added.
    doc->fields().addWithResult(doc->range(20 - (c - u'a'), 20 - (c - u'a')), std::u16string(1, c),
                                u"");
  }
  // Listed by position, the last one added, "l", comes first.
  EXPECT_EQ(codes(), "l k j i h g f e d c b a ");
  for (int pos : {1, 0, 2}) {
    // Codes 'y', 'x', 'z' go in at 1, 0 and 2.
    doc->fields().addWithResult(doc->range(pos, pos), std::u16string(1, u'x' + pos), u"");
    // The first listed field is read after each add, between the adds.
    EXPECT_EQ(doc->fields().item(1).code().text().size(), 1u);
  }
  // Trace: "x" at 0 comes first, "z" at 2 lies after x's start and before y's, which x pushed
  // later, so the order is x z y.
  EXPECT_EQ(codes().substr(0, 12), "x z y l k j ");
}

// ab{ OUTER |R1 {IN|i}R2} cd: a field in the result of another; ranges that begin and end
// in either field read the parts that show.
TEST(Fields, RangeTextOverNestedFields) {
  auto doc = makeDoc(u"ab cd");
  doc->fields().addWithResult(doc->range(2, 2), u" OUTER ", u"R1 R2");
  doc->fields().addWithResult(doc->range(14, 14), u" IN ", u"i");
  struct Case {
    std::int64_t start, end;
    const char* want;
  };
  // The offsets are the story's own, codes included; with codes hidden, a range reads only the
  // parts shown, so 0..29 reads "abR1 iR2 cd\r".
  for (const Case& c : {Case{0, 29, "abR1 iR2 cd\r"}, Case{12, 24, "1 iR2"}, Case{16, 23, "IN iR"},
                        Case{20, 26, "iR2 "}, Case{3, 8, " OUTE"}, Case{22, 26, "R2 "},
                        Case{15, 17, " I"}, Case{19, 22, "i"}}) {
    EXPECT_EQ(utf8(doc->range(c.start, c.end).text()), c.want) << c.start << ".." << c.end;
  }
  // With the document showing codes, the outer field reads as its code and its result drops out of
  // the whole story's text.
  doc->setShowFieldCodes(true);
  for (const Case& c :
       {Case{0, 29, "ab OUTER  cd\r"}, Case{12, 24, "1  IN R2"}, Case{20, 26, "iR2 "}}) {
    EXPECT_EQ(utf8(doc->range(c.start, c.end).text()), c.want) << c.start << ".." << c.end;
  }
}

TEST(Fields, NextAndPreviousFieldSelectWholeFields) {
  auto doc = makeDoc(u"a  b  c");
  doc->fields().addWithResult(doc->range(2, 2), u" PAGE ", u"1");
  Range second = doc->content();
  // The search moves second to the "c" it finds; collapsing it gives the point before "c".
  second.find().execute({.findText = u"c"});
  second.collapse(Collapse::start);
  doc->fields().addWithResult(second, u" HYPERLINK x ", u"x");
  Selection& sel = doc->selection();
  sel.homeKey(Unit::story);
  // nextField selects the whole field and returns it, so the selection holds one field.
  auto f1 = sel.nextField();
  ASSERT_TRUE(f1);
  EXPECT_EQ(f1->type(), FieldType::page);
  EXPECT_EQ(sel.fields().count(), 1);
  auto f2 = sel.nextField();
  ASSERT_TRUE(f2);
  EXPECT_EQ(f2->type(), FieldType::hyperlink);
  // No field is left after the hyperlink, so nextField returns none.
  EXPECT_FALSE(sel.nextField());
  auto back = sel.previousField();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->type(), FieldType::page);
}

TEST(Notes, IndexFollowsReferenceOrderAndTextMovesWithThem) {
  auto doc = makeDoc(u"one two three");
  doc->footnotes().add(doc->range(7, 7), u"second");
  // The second note added has its reference earlier, at 3, so it becomes note 1.
  doc->footnotes().add(doc->range(3, 3), u"first");
  Notes all = doc->footnotes();
  ASSERT_EQ(all.count(), 2);
  EXPECT_EQ(utf8(all.item(1).range().text()), "first");
  EXPECT_EQ(all.item(2).index(), 2);
  // Trace: the reference put in at 3 moves the later one from 7 to 8.
  EXPECT_EQ(all.item(2).reference().start(), 8);
  EXPECT_EQ(all.item(1).range().storyType(), StoryType::footnotes);
  EXPECT_EQ(all.item(1).range().information(Information::inFootnote), kTrue);
  // The main text's range holding the second reference holds that note only.
  Notes part = doc->range(5, 10).footnotes();
  ASSERT_EQ(part.count(), 1);
  EXPECT_EQ(part.item(1).index(), 2);
  // Deleting the reference deletes the note; undo brings both back.
  all.item(1).reference().delete_();
  ASSERT_EQ(doc->footnotes().count(), 1);
  EXPECT_EQ(utf8(doc->footnotes().item(1).range().text()), "second");
  doc->undo();
  ASSERT_EQ(doc->footnotes().count(), 2);
  EXPECT_EQ(utf8(doc->footnotes().item(1).range().text()), "first");
  // The footnotes story holds the notes in reference order, each ending with a paragraph mark.
  EXPECT_EQ(utf8(doc->storyRanges(StoryType::footnotes).text()),
            "\x02"
            "first\r\x02second\r");
  // With no endnotes added, the endnotes story raises kNoSuchMember.
  EXPECT_EQ(errorOf([&] { doc->storyRanges(StoryType::endnotes); }), Error::kNoSuchMember);
  auto stories = doc->storyRangeList();
  // Two stories: the main text and the footnotes.
  ASSERT_EQ(stories.size(), 2u);
  EXPECT_EQ(stories[1].storyType(), StoryType::footnotes);
}

TEST(Comments, ScopeAuthorAndStory) {
  auto doc = makeDoc(u"look here please");
  // The comment takes its author from the document's user name and its initials from the name's
  // words.
  doc->setUserName(u"Ann Lee");
  Comment c = doc->comments().add(doc->range(5, 9), u"why?");
  EXPECT_EQ(utf8(c.scope().text()), "here");
  EXPECT_EQ(utf8(c.range().text()), "why?");
  EXPECT_EQ(utf8(c.author()), "Ann Lee");
  EXPECT_EQ(utf8(c.initial()), "AL");
  // A range outside the comment's scope holds no comment; one inside "here" holds it.
  EXPECT_EQ(doc->range(0, 4).comments().count(), 0);
  EXPECT_EQ(doc->range(6, 7).comments().count(), 1);
}

TEST(Sections, BreaksSplitTheTextAndKeepPageSetups) {
  auto doc = makeDoc(u"first second");
  // Trace: a section break at 6 ends section 1 as "first \f", so section 2 starts at 7.
  doc->sections().add(doc->range(6, 6));
  Sections s = doc->sections();
  ASSERT_EQ(s.count(), 2);
  EXPECT_EQ(utf8(s.item(1).range().text()), "first \f");
  EXPECT_EQ(utf8(s.item(2).range().text()), "second\r");
  s.item(2).pageSetup().setOrientation(Orientation::landscape);
  // Offset 8 is in section 2, whose landscape setup it reads.
  EXPECT_EQ(doc->range(8, 8).information(Information::activeEndSectionNumber), 2);
  EXPECT_EQ(doc->range(8, 8).sections().first().pageSetup().orientation(), Orientation::landscape);
  EXPECT_EQ(errorOf([&] { s.item(3); }), Error::kNoSuchMember);
}

// A table holds no section break: one inserted in a cell is a page break there (as a pasted
// one is), and a section is not added there.
TEST(Sections, NoBreakGoesInACell) {
  auto doc = makeDoc(u"Intro");
  Table t = makeTable(*doc);
  Range cell = t.cell(2, 2).range();
  cell.collapse(Collapse::start);
  // In a cell, the section break becomes a page break, "\f", before "22".
  cell.insertBreak(BreakType::sectionNextPage);
  EXPECT_EQ(doc->sections().count(), 1);
  EXPECT_EQ(cellTexts(t), "11|12|13/21|\f22|23/31|32|33");
  const std::u16string text = doc->content().text();
  Range other = t.cell(3, 1).range();
  other.collapse(Collapse::start);
  // Adding a section in a cell raises kNotAvailable and changes no text.
  EXPECT_EQ(errorOf([&] { doc->sections().add(other); }), Error::kNotAvailable);
  EXPECT_EQ(doc->sections().count(), 1);
  EXPECT_EQ(utf8(doc->content().text()), utf8(text));
}

TEST(Shapes, InlinePicturesAndFloatingShapes) {
  auto doc = makeDoc(u"ab");
  // The picture goes in at 1, between "a" and "b".
  InlineShape pic = doc->inlineShapes().addPicture(u"a.png", doc->range(1, 1));
  EXPECT_EQ(doc->inlineShapes().count(), 1);
  EXPECT_EQ(pic.range().start(), 1);
  pic.pictureFormat().setBrightness(0);
  pic.pictureFormat().setContrast(0);
  pic.pictureFormat().setColorType(PictureColorType::automatic);
  // Brightness reads 0.5 after the colour type is set to automatic, though 0 was set before.
  EXPECT_FLOAT_EQ(pic.pictureFormat().brightness(), 0.5f);
  pic.select();
  EXPECT_EQ(doc->selection().type(), SelectionType::inlineShape);
  // Added without an anchor; the first text box is named "Text Box 1".
  Shape box = doc->shapes().addTextbox(10, 10, 100, 50);
  EXPECT_EQ(utf8(box.name()), "Text Box 1");
  box.setVisible(false);
  // Lookup by name does not depend on case; the hidden box is still found.
  EXPECT_FALSE(doc->shapes().item(u"text box 1").visible());
  // The hidden text box still counts in the content's shape range.
  EXPECT_EQ(doc->content().shapeRange().count(), 1);
  // A text box has its own story, of type textFrame.
  EXPECT_EQ(box.textFrameRange().storyType(), StoryType::textFrame);
}

}  // namespace
}  // namespace word

namespace word {
namespace {

TEST(StructureUnits, MovesByCellRowTableAndSection) {
  auto doc = testing::makeDoc(u"Intro");
  Table t = makeTable(*doc);
  Range r = t.cell(1, 1).range();
  r.collapse(Collapse::start);
  // Two cell moves from cell (1,1) land at the start of cell (1,3).
  EXPECT_EQ(r.move(Unit::cell, 2), 2);
  EXPECT_EQ(r.start(), t.cell(1, 3).range().start());
  // Expanding by row covers the whole of row 1, marks included, and expanding by table covers the
  // whole table.
  r.expand(Unit::row);
  EXPECT_EQ(r.start(), t.row(1).range().start());
  EXPECT_EQ(r.end(), t.row(1).range().end());
  r.expand(Unit::table);
  EXPECT_EQ(r.start(), t.range().start());
  EXPECT_EQ(r.end(), t.range().end());
  EXPECT_EQ(r.information(Information::maximumNumberOfRows), 3);
  EXPECT_EQ(r.information(Information::maximumNumberOfColumns), 3);
  // Sections are units of the main text.
  doc->sections().add(doc->range(2, 2));
  Range s = doc->range(0, 0);
  EXPECT_EQ(s.move(Unit::section, 1), 1);
  EXPECT_EQ(s.start(), 3);
  EXPECT_EQ(s.information(Information::activeEndSectionNumber), 2);
}

// A picture's format kept across the picture's deletion raises as any handle of a deleted
// item does, rather than reach memory the picture no longer has.
TEST(Shapes, APictureFormatKeptAfterItsPictureIsDeletedRaises) {
  auto doc = makeDoc(u"ab");
  doc->inlineShapes().addPicture(u"a.png", doc->range(1, 1));
  doc->shapes().addPicture(u"b.png", 10, 10, 50, 50);
  // One format from an inline picture and one from a floating picture, taken before the pictures
  // are deleted.
  std::vector<PictureFormat> formats = {doc->inlineShapes().item(1).pictureFormat(),
                                        doc->shapes().item(1).pictureFormat()};
  doc->inlineShapes().item(1).delete_();
  doc->shapes().item(1).delete_();
  for (PictureFormat& format : formats) {
    // Each kept format raises kObjectDeleted for a setter and for a getter alike.
    EXPECT_EQ(errorOf([&] { format.setBrightness(0.25f); }), Error::kObjectDeleted);
    EXPECT_EQ(errorOf([&] { (void)format.contrast(); }), Error::kObjectDeleted);
    EXPECT_EQ(errorOf([&] { format.setColorType(PictureColorType::automatic); }),
              Error::kObjectDeleted);
  }
}

}  // namespace
}  // namespace word
