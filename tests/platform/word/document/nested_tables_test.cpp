#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/word/application/application.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/rich_text.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::cellTexts;
using testing::errorOf;
using testing::makeDoc;
using testing::utf8;

void typeAtStart(Range where, std::u16string_view text) {
  where.collapse(Collapse::start);
  where.insertAfter(text);
}

// "Intro", then a 2 x 2 table of "a" "b" / "c" "d" whose cell (1, 2) holds, before its "b", a
// 2 x 2 table of "x1" "x2" / "y1" "y2".
struct Nested {
  std::shared_ptr<Document> doc = makeDoc(u"Intro");
  Table outer = doc->tables().add(doc->range(5, 5), 2, 2);
  Table inner = fill();

  Table fill() {
    const char16_t* texts[] = {u"a", u"b", u"c", u"d"};
    for (int i = 0; i < 4; ++i) typeAtStart(outer.cell(i / 2 + 1, i % 2 + 1).range(), texts[i]);
    Table t = doc->tables().add(collapsed(outer.cell(1, 2).range()), 2, 2);
    const char16_t* inside[] = {u"x1", u"x2", u"y1", u"y2"};
    for (int i = 0; i < 4; ++i) typeAtStart(t.cell(i / 2 + 1, i % 2 + 1).range(), inside[i]);
    return t;
  }
  static Range collapsed(Range r) {
    r.collapse(Collapse::start);
    return r;
  }
};

// The tables of the document as a list of levels and cells, outer ones first.
std::string tablesOf(Document& doc) {
  std::string out;
  for (auto& t : doc.tableList()) {
    out +=
        std::to_string(t->nestingLevel) + ":" + cellTexts(Table(doc.shared_from_this(), t)) + " ";
  }
  return out;
}

constexpr const char* kInnerText = "x1\r\ax2\r\a\r\ay1\r\ay2\r\a\r\a";

TEST(NestedTables, ATableAddedInACellNestsThere) {
  Nested n;
  Document& doc = *n.doc;
  // The outer table keeps its shape; the cell's text holds the nested table's.
  EXPECT_EQ(n.outer.rowCount(), 2);
  EXPECT_EQ(n.outer.columnCount(), 2);
  EXPECT_EQ(utf8(n.outer.cell(1, 2).range().text()), std::string(kInnerText) + "b\r\a");
  EXPECT_EQ(cellTexts(n.inner), "x1|x2/y1|y2");
  EXPECT_EQ(utf8(n.outer.cell(2, 1).range().text()), "c\r\a");
  EXPECT_EQ(n.outer.nestingLevel(), 1);
  EXPECT_EQ(n.inner.nestingLevel(), 2);
  // The document's tables are the outermost ones; the nested one is its cell's and its table's.
  EXPECT_EQ(doc.tables().count(), 1);
  EXPECT_EQ(doc.tableList().size(), 2u);
  EXPECT_EQ(n.outer.tables().count(), 1);
  EXPECT_EQ(n.outer.cell(1, 2).tables().count(), 1);
  EXPECT_EQ(n.outer.cell(1, 2).tables().item(1).data(), n.inner.data());
  EXPECT_EQ(n.outer.cell(1, 1).tables().count(), 0);

  // A place or range gives the tables at its own level.
  struct Place {
    const char* what;
    std::function<Range()> range;
    int tables;       // Range.Tables.Count
    int level;        // of its first table
    int row, column;  // where its start is, in the innermost table holding it
  };
  auto inner = [&](int r, int c) { return n.inner.cell(r, c).range(); };
  auto outer = [&](int r, int c) { return n.outer.cell(r, c).range(); };
  const Place places[] = {
      {"in a nested cell", [&] { return Nested::collapsed(inner(2, 1)); }, 1, 2, 2, 1},
      {"text of a nested cell", [&] { return inner(2, 2); }, 1, 2, 2, 2},
      {"after the nested table",
       [&] { return doc.range(outer(1, 2).end() - 2, outer(1, 2).end() - 2); }, 1, 1, 1, 2},
      {"the cell holding it", [&] { return outer(1, 2); }, 1, 2, 1, 1},
      {"an outer cell", [&] { return outer(2, 1); }, 1, 1, 2, 1},
      {"two outer cells", [&] { return doc.range(outer(1, 1).start(), outer(1, 2).end()); }, 1, 1,
       1, 1},
      {"the document", [&] { return doc.content(); }, 1, 1, -1, -1},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.what);
    Range r = p.range();
    ASSERT_EQ(r.tables().count(), p.tables);
    EXPECT_EQ(r.tables().item(1).nestingLevel(), p.level);
    EXPECT_EQ(r.information(Information::startOfRangeRowNumber), p.row);
    EXPECT_EQ(r.information(Information::startOfRangeColumnNumber), p.column);
  }
  EXPECT_EQ(Nested::collapsed(inner(1, 1)).cells().item(1).columnIndex(), 1);
  EXPECT_EQ(Nested::collapsed(inner(1, 2)).cells().count(), 1);

  // No table goes at an end-of-row mark.
  const std::int64_t rowEnd = outer(1, 2).end();
  EXPECT_EQ(errorOf([&] { doc.tables().add(doc.range(rowEnd, rowEnd), 1, 1); }),
            Error::kNotAvailable);

  // Adding it is one action.
  const std::string before = tablesOf(doc);
  doc.undo(4);  // the nested cells' text
  doc.undo();
  EXPECT_EQ(tablesOf(doc), "1:a|b/c|d ");
  doc.redo();
  EXPECT_EQ(tablesOf(doc), "1:a|\r\a\r\a\r\a\r\a\r\a\r\ab/c|d 2:|/| ");
  doc.redo(4);
  EXPECT_EQ(tablesOf(doc), before);
}

// A table added in a cell shares out the cell's width, less the cell's side margins, as one
// added in the text shares out the page's; a table nested in it, that table's cell.
TEST(NestedTables, ATableAddedInACellSharesOutTheCellsWidth) {
  Nested n;
  const float cell = n.outer.columns().item(2).width();
  EXPECT_FLOAT_EQ(cell, 216);  // half the page's text width
  EXPECT_FLOAT_EQ(n.inner.columns().item(1).width(), (cell - 2 * 5.4f) / 2);
  Table third = n.doc->tables().add(Nested::collapsed(n.inner.cell(1, 1).range()), 1, 3);
  EXPECT_FLOAT_EQ(third.columns().item(3).width(),
                  (n.inner.columns().item(1).width() - 2 * 5.4f) / 3);
}

// Edits of the outer table or of the nested one: the nested table goes with what holds it
// and comes back with the undo; each map stays the one a fresh mapping gives.
TEST(NestedTables, EditsAroundANestedTableKeepBothRight) {
  struct Case {
    const char* what;
    std::function<void(Nested&)> edit;
    const char* after;  // tablesOf
  };
  const Case cases[] = {
      {"outer table deleted", [](Nested& n) { n.outer.delete_(); }, ""},
      {"outer row holding it deleted", [](Nested& n) { n.outer.row(1).delete_(); }, "1:c|d "},
      {"outer row below deleted", [](Nested& n) { n.outer.row(2).delete_(); }, nullptr},
      {"outer column holding it deleted", [](Nested& n) { n.outer.column(2).delete_(); }, "1:a/c "},
      {"nested table deleted", [](Nested& n) { n.inner.delete_(); }, "1:a|b/c|d "},
      {"from a nested cell to the end of the cell holding it deleted",
       [](Nested& n) {
         Range cell = n.outer.cell(1, 2).range();
         n.doc->range(n.inner.cell(1, 2).range().start(), cell.end() - 1).delete_();
       },
       "1:a|x1\r\a\r\a\r\a/c|d 2:x1| "},
      {"nested row deleted", [](Nested& n) { n.inner.row(1).delete_(); }, nullptr},
      {"rows added to the outer table",
       [](Nested& n) {
         n.outer.rows().add(1);
         n.outer.rows().add();
       },
       nullptr},
      {"rows added to the nested table",
       [](Nested& n) {
         n.inner.rows().add(1);
         n.inner.rows().add();
         typeAtStart(n.inner.cell(4, 2).range(), u"z");
       },
       nullptr},
      {"outer cells merged", [](Nested& n) { n.outer.cell(1, 1).merge(n.outer.cell(1, 2)); },
       nullptr},
      {"a table nested at the start of the first cell",
       [](Nested& n) {
         n.doc->tables().add(Nested::collapsed(n.outer.cell(1, 1).range()), 1, 1);
         typeAtStart(n.outer.cell(1, 1).range(), u"q");
       },
       nullptr},
      {"a row added above a table nested at the start of the first cell",
       [](Nested& n) {
         n.doc->tables().add(Nested::collapsed(n.outer.cell(1, 1).range()), 1, 1);
         n.outer.rows().add(1);
         EXPECT_EQ(n.outer.cell(1, 1).tables().count(), 0);
         EXPECT_EQ(n.outer.cell(2, 1).tables().count(), 1);
       },
       nullptr},
      {"a row below a selected row whose first cell starts with a nested table",
       [](Nested& n) {
         n.doc->tables().add(Nested::collapsed(n.outer.cell(1, 1).range()), 1, 1);
         Selection& sel = n.doc->selection();
         sel.setRange(n.outer.row(1).range().start(), n.outer.row(1).range().end());
         EXPECT_EQ(sel.type(), SelectionType::row);
         insertRowsBelow(sel, 1);
         EXPECT_EQ(n.outer.rowCount(), 3);
       },
       nullptr},
      {"a table nested at the start of the first cell sorted, then made text",
       [](Nested& n) {
         Table t = n.doc->tables().add(Nested::collapsed(n.outer.cell(1, 1).range()), 2, 1);
         typeAtStart(t.cell(1, 1).range(), u"2");
         typeAtStart(t.cell(2, 1).range(), u"1");
         t.sort();
         EXPECT_EQ(cellTexts(t), "1/2");
         t.convertToText(u'-');
         EXPECT_EQ(n.doc->tableList().size(), 2u);
       },
       nullptr},
      {"a table nested at the start of the first cell merged",
       [](Nested& n) {
         Table t = n.doc->tables().add(Nested::collapsed(n.outer.cell(1, 1).range()), 2, 1);
         typeAtStart(t.cell(2, 1).range(), u"1");
         t.cell(1, 1).merge(t.cell(2, 1));
         EXPECT_EQ(cellTexts(t), "1/");
         EXPECT_EQ(n.doc->tableList().size(), 3u);
       },
       nullptr},
      {"a table nested at the start of the first cell deleted",
       [](Nested& n) {
         Table t = n.doc->tables().add(Nested::collapsed(n.outer.cell(1, 1).range()), 1, 1);
         typeAtStart(t.cell(1, 1).range(), u"q");
         t.delete_();
       },
       nullptr},
      {"the row above a table nested at a row's start deleted",
       [](Nested& n) {
         n.doc->tables().add(Nested::collapsed(n.outer.cell(2, 1).range()), 1, 1);
         n.outer.row(1).delete_();
       },
       nullptr},
      {"outer rows sorted down",
       [](Nested& n) {
         TableSort how;
         how.keys[0].order = SortOrder::descending;
         n.outer.sort(how);
       },
       nullptr},
      {"the paragraph before a nested table deleted",
       [](Nested& n) {
         Range cell = n.outer.cell(2, 2).range();
         n.doc->tables().add(n.doc->range(cell.end() - 1, cell.end() - 1), 1, 1);
         n.doc->range(cell.start(), cell.start() + 2).delete_();
         // The table starts the cell now.
         EXPECT_EQ(utf8(n.outer.cell(2, 2).range().text()), "\r\a\r\a\r\a");
       },
       nullptr},
      {"the nested table to text", [](Nested& n) { n.inner.convertToText(u'-'); },
       "1:a|x1-x2\ry1-y2\rb/c|d "},
      {"the outer table to text", [](Nested& n) { n.outer.convertToText(u'-'); }, ""},
  };
  auto checkMaps = [](Document& doc, const char* what) {
    for (auto& t : doc.tableList()) {
      const Story& s = *t->story;
      const std::int64_t n = s.length();
      std::vector<std::pair<std::int64_t, std::int64_t>> nested;
      for (auto& x : doc.tablesInside(*t))
        nested.emplace_back(x->start->position(), doc.mapTable(*x).end);
      const Document::TableMap fresh = Document::mapTable(
          *t, n,
          [&](std::int64_t q) {
            while (q < n && s.at(q) != ch::cellEnd) ++q;
            return q;
          },
          nested);
      EXPECT_EQ(doc.mapTable(*t), fresh) << what;
    }
    // Listed by start, the outer one first at one start.
    for (std::size_t i = 1; i < doc.tableList().size(); ++i) {
      auto& a = doc.tableList()[i - 1];
      auto& b = doc.tableList()[i];
      EXPECT_LT(std::make_pair(a->start->position(), a->nestingLevel),
                std::make_pair(b->start->position(), b->nestingLevel))
          << what;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Nested n;
    Document& doc = *n.doc;
    doc.undoHistory().clear();
    const std::string before = tablesOf(doc), text = utf8(doc.content().text());
    c.edit(n);
    checkMaps(doc, c.what);
    const std::string edited = tablesOf(doc);
    if (c.after) {
      EXPECT_EQ(edited, c.after);
    }
    while (doc.undo()) {
    }
    checkMaps(doc, c.what);
    EXPECT_EQ(tablesOf(doc), before);
    EXPECT_EQ(utf8(doc.content().text()), text);
    while (doc.redo()) {
    }
    checkMaps(doc, c.what);
    EXPECT_EQ(tablesOf(doc), edited);
  }
}

// A deletion over a nested table's cells empties the block of them, and one over its whole
// first row takes the row, as in any table, wherever the nested table stands in its cell.
TEST(NestedTables, ADeletionAcrossANestedTablesRowsTakesTheRowsItCovers) {
  struct Case {
    const char* what;
    int outerColumns;  // the nested table goes at the start of the last cell of one row
  };
  const Case cases[] = {{"alone in a table's only cell", 1}, {"in a table's second cell", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = makeDoc(u"Top");
    Table outer = doc->tables().add(doc->range(3, 3), 1, c.outerColumns);
    Table inner = doc->tables().add(Nested::collapsed(outer.cell(1, c.outerColumns).range()), 3, 2);
    const char16_t* texts[] = {u"in a", u"in b", u"in c", u"in d", u"e", u"f"};
    for (int i = 5; i >= 0; --i) typeAtStart(inner.cell(i / 2 + 1, i % 2 + 1).range(), texts[i]);
    doc->undoHistory().clear();
    const std::string before = utf8(doc->content().text());
    // From its (2, 1) into its (3, 2): the block of its last two rows, whole cells.
    doc->range(inner.cell(2, 1).range().start() + 1, inner.cell(3, 2).range().start() + 1)
        .delete_();
    EXPECT_EQ(cellTexts(inner), "in a|in b/|/|");
    EXPECT_EQ(outer.rowCount(), 1);
    EXPECT_EQ(doc->tableList().size(), 2u);
    doc->undo();
    EXPECT_EQ(utf8(doc->content().text()), before);
    doc->range(inner.cell(1, 1).range().start(), inner.row(1).range().end()).delete_();
    EXPECT_EQ(cellTexts(inner), "in c|in d/e|f");
    EXPECT_EQ(outer.rowCount(), 1);
    EXPECT_EQ(inner.nestingLevel(), 2);
    // Its first column likewise.
    inner.column(1).delete_();
    EXPECT_EQ(cellTexts(inner), "in d/f");
    EXPECT_EQ(doc->tableList().size(), 2u);
    doc->undo(2);
    EXPECT_EQ(utf8(doc->content().text()), before);
    EXPECT_EQ(cellTexts(inner), "in a|in b/in c|in d/e|f");
  }
}

// The rows with the widths in points scaled alike so that the widest row is no wider than room.
std::vector<std::vector<TableSlot>> narrowedTo(std::vector<std::vector<TableSlot>> rows,
                                               float room) {
  float widest = 0;
  for (const auto& row : rows) {
    float sum = 0;
    for (const TableSlot& slot : row) sum += slot.width.value;
    widest = std::max(widest, sum);
  }
  for (auto& row : rows) {
    for (TableSlot& slot : row) {
      if (widest > room) slot.width.value *= room / widest;
    }
  }
  return rows;
}

// What each way a piece comes into a cell brings: the piece's tables nest in the cell, one
// level in per level they had, the outer table keeps its shape and fits in the cell, and one
// undo takes it back.
TEST(NestedTables, APieceWithTablesGoesIntoACellNested) {
  Nested source;
  Application app;
  auto templ = app.documents().add(u"", true);
  struct Case {
    const char* what;
    std::function<Range()> range;  // of the source
    std::function<void(Range&)> insert;
    const char* levels;  // of the piece's tables
  };
  auto clipboard = std::make_shared<Clipboard>();
  auto pasting = [clipboard](Range& at) { at = paste(*clipboard, at); };
  auto outerRange = [&] { return source.outer.range(); };
  AutoTextEntry entry = AutoTextEntries(templ).add(u"grid", outerRange());
  auto byAutoText = [entry](Range& at) { at = entry.insert(at, true); };
  auto innerRange = [&] { return source.inner.range(); };
  auto cellRange = [&] { return source.outer.cell(1, 2).range(); };
  // The nested table starts the cell left out.
  auto firstColumn = [&] {
    return source.doc->range(source.outer.cell(1, 1).range().start(),
                             source.outer.cell(2, 1).range().end());
  };
  const Case cases[] = {
      {"a pasted table with a nested one", outerRange, pasting, "1 2"},
      {"a column beside the cell holding a table", firstColumn, pasting, "1"},
      {"a pasted nested table", innerRange, pasting, "1"},
      {"the text of a cell holding a table", cellRange, pasting, "1"},
      {"an AutoText entry with a table in a cell", outerRange, byAutoText, "1 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RichText piece = copyRich(c.range());
    std::string levels;
    for (const TableSpan& t : piece.tables)
      levels += (levels.empty() ? "" : " ") + std::to_string(t.nestingLevel);
    EXPECT_EQ(levels, c.levels);
    copyRange(*clipboard, c.range());

    // Into the main text: the piece's levels as they were.
    auto plain = makeDoc(u"end");
    Range at = plain->range(0, 0);
    c.insert(at);
    std::string want;
    for (const TableSpan& t : piece.tables) want += std::to_string(t.nestingLevel) + " ";
    std::string got;
    for (auto& t : plain->tableList()) got += std::to_string(t->nestingLevel) + " ";
    EXPECT_EQ(got, want);

    // Into a cell of a 1 x 2 table, after its "p".
    auto target = makeDoc(u"");
    Table table = target->tables().add(target->range(0, 0), 1, 2);
    typeAtStart(table.cell(1, 1).range(), u"p");
    typeAtStart(table.cell(1, 2).range(), u"q");
    target->undoHistory().clear();
    const std::string before = utf8(target->content().text());
    Range into = target->range(1, 1);
    const float room = textWidthAt(*target, target->mainStory(), into.start());
    c.insert(into);
    EXPECT_EQ(target->tables().count(), 1);
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(cellTexts(table).substr(cellTexts(table).rfind('|')), "|q");
    // The cell's paragraph "p" is parted from the table, which ends the cell.
    const std::string cell = utf8(table.cell(1, 1).range().text());
    EXPECT_EQ(cell.substr(0, 2), "p\r");
    EXPECT_EQ(cell.substr(2), utf8(into.text()) + "\r\a");
    std::string nestedLevels;
    for (auto& t : target->tableList()) nestedLevels += std::to_string(t->nestingLevel) + " ";
    EXPECT_EQ(
        nestedLevels, "1 " + [&] {
          std::string out;
          for (const TableSpan& t : piece.tables) out += std::to_string(t.nestingLevel + 1) + " ";
          return out;
        }());
    ASSERT_EQ(table.cell(1, 1).tables().count(), 1);
    Table pasted = table.cell(1, 1).tables().item(1);
    EXPECT_EQ(pasted.nestingLevel(), 2);
    // Its shape as copied, its columns narrowed alike to fit in the cell.
    EXPECT_EQ(pasted.data()->rows, narrowedTo(piece.tables.front().rows, room));
    // One undo takes it all back.
    target->undo();
    EXPECT_EQ(utf8(target->content().text()), before);
    EXPECT_EQ(target->tableList().size(), 1u);
  }
}

// Nothing goes in at an end-of-row mark, by any door, in a table or in one nested in a cell:
// the map would read it as the next row's. The door is refused before anything changes, also
// when its range starts there and reaches into the next row.
TEST(NestedTables, NothingGoesInAtAnEndOfRowMark) {
  using Door = std::function<void(Document&, Range)>;
  auto clipboard = std::make_shared<Clipboard>();
  const std::pair<const char*, Door> doors[] = {
      {"text", [](Document&, Range r) { r.setText(u"X"); }},
      {"text after", [](Document&, Range r) { r.insertAfter(u"X"); }},
      {"text before", [](Document&, Range r) { r.insertBefore(u"X"); }},
      {"a paragraph", [](Document&, Range r) { r.insertParagraph(); }},
      {"typing",
       [](Document& d, Range r) {
         d.selection().setFrom(r);
         d.selection().typeText(u"X");
       }},
      {"tracked text",
       [](Document& d, Range r) {
         d.setTrackRevisions(true);
         r.setText(u"X");
       }},
      {"a field", [](Document& d, Range r) { d.fields().add(r, FieldType::page); }},
      {"a footnote", [](Document& d, Range r) { d.footnotes().add(r, u"n"); }},
      {"an endnote", [](Document& d, Range r) { d.endnotes().add(r, u"n"); }},
      {"a comment", [](Document& d, Range r) { d.comments().add(r, u"c"); }},
      {"a shape", [](Document& d, Range r) { d.inlineShapes().add(InlineShapeType::picture, r); }},
      {"a picture", [](Document& d, Range r) { d.inlineShapes().addPicture(u"p.png", r); }},
      {"a page break", [](Document&, Range r) { r.insertBreak(BreakType::page); }},
      {"a section break", [](Document&, Range r) { r.insertBreak(BreakType::sectionNextPage); }},
      {"a section", [](Document& d, Range r) { d.sections().add(r); }},
      {"a table", [](Document& d, Range r) { d.tables().add(r, 1, 1); }},
      {"a piece",
       [](Document& d, Range r) { insertRich(r, copyRich(d.range(0, 5)), true, u"Paste"); }},
      {"a piece unformatted",
       [](Document& d, Range r) { insertRich(r, copyRich(d.range(0, 5)), false, u"Paste"); }},
      {"a paste", [clipboard](Document&, Range r) { paste(*clipboard, r); }},
  };
  struct Place {
    const char* what;
    std::function<std::int64_t(Nested&)> rowEnd;
    std::int64_t reach;  // past the row's mark, into the next row's first cell
  };
  auto outerEnd = [](Nested& n) { return n.outer.cell(1, 2).range().end(); };
  auto innerEnd = [](Nested& n) { return n.inner.cell(1, 2).range().end(); };
  const Place places[] = {
      {"a table's row end", outerEnd, 0},
      {"a nested table's row end", innerEnd, 0},
      {"a table's row end and on", outerEnd, 2},
      {"a nested table's row end and on", innerEnd, 2},
  };
  for (const Place& p : places) {
    for (const auto& [what, door] : doors) {
      // These put their character at the range's end (tracked text after the text it marks
      // deleted): in the next row when the range reaches it.
      const std::string name = what;
      if (p.reach > 0 && (name == "text after" || name == "a comment" || name == "tracked text"))
        continue;
      SCOPED_TRACE(std::string(p.what) + ": " + what);
      Nested n;
      Document& doc = *n.doc;
      copyRange(*clipboard, doc.range(0, 5));
      doc.undoHistory().clear();
      const std::string text = utf8(doc.content().text());
      const std::string tables = tablesOf(doc);
      const std::int64_t at = p.rowEnd(n);
      ASSERT_EQ(doc.range(at, at + 1).text(), u"\r\a");
      EXPECT_EQ(errorOf([&, &enter = door] { enter(doc, doc.range(at, at + p.reach)); }),
                Error::kNotAvailable);
      EXPECT_EQ(utf8(doc.content().text()), text);
      EXPECT_EQ(tablesOf(doc), tables);
      EXPECT_FALSE(doc.undoHistory().canUndo());
    }
  }
}

}  // namespace
}  // namespace word
