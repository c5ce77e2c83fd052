// Sort, Convert to Text and AutoFormat on a table, through the object model and through the
// dialogs that do them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/number.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/scripted_session.h"
#include "platform/word/application/application.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/font.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/tables.h"
#include "platform/word/hosted_app.h"
#include "platform/word/text/items.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::utf8;

// A paragraph, then a table of rows given as cells, then a paragraph.
Table addTable(Document& doc, const std::vector<std::vector<std::u16string>>& rows) {
  // "Before\r" is seven characters, so position 7 is the start of "After" and the table goes
  // between the two paragraphs.
  doc.content().setText(u"Before\rAfter");
  // The column count comes from the first row, so every row is expected to be that long.
  Table t = doc.tables().add(doc.range(7, 7), static_cast<std::int32_t>(rows.size()),
                             static_cast<std::int32_t>(rows.front().size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      t.cell(static_cast<std::int32_t>(r + 1), static_cast<std::int32_t>(c + 1))
          .range()
          .setText(rows[r][c]);
    }
  }
  // Clearing the undo history lets tests count undo steps from the finished table.
  doc.undoHistory().clear();
  return t;
}

// The rows as "a|b" joined by "/".
std::string rowsOf(const Table& t) {
  std::string out;
  for (std::int32_t r = 1; r <= t.rowCount(); ++r) {
    if (r > 1) out += "/";
    Cells cells = t.row(r).cells();
    for (std::int32_t c = 1; c <= cells.count(); ++c) {
      std::u16string text = cells.item(c).range().text();
      if (c > 1) out += "|";
      // Each cell's text ends in the two-character cell end "\r\a", which is cut off before
      // joining.
      out += utf8(text.substr(0, text.size() - 2));
    }
  }
  return out;
}

// A header row, then names differing in case, quantities that order differently as text and as
// numbers, and dates written three ways.
const std::vector<std::vector<std::u16string>> kFruit = {
    {u"Name", u"Qty", u"Picked"},
    {u"pear", u"10", u"3/5/2024"},
    {u"Apple", u"9", u"2024-01-20"},
    {u"apple", u"-2", u"1 February 2023"},
};

struct SortCase {
  const char* name;
  // Brace-initialized as {header row kept on top, keys of {column, type, order}, case sensitive}.
  TableSort how;
  const char* want;
};

class TableSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(TableSortTest, RowsComeInKeyOrder) {
  auto doc = Document::create();
  Table t = addTable(*doc, kFruit);
  t.sort(GetParam().how);
  EXPECT_EQ(rowsOf(t), GetParam().want);
}

constexpr auto kText = SortFieldType::alphanumeric;
constexpr auto kNumber = SortFieldType::numeric;
constexpr auto kDate = SortFieldType::date;
constexpr auto kUp = SortOrder::ascending;
constexpr auto kDown = SortOrder::descending;

// In the dates case, 1 February 2023 comes before 2024-01-20, which comes before 3/5/2024 under
// either day-month order.
INSTANTIATE_TEST_SUITE_P(
    Keys, TableSortTest,
    ::testing::Values(
        // Text ignores case and keeps equal rows in their order; the header stays on top.
        SortCase{"text",
                 {true, {{1, kText, kUp}}, false},
                 "Name|Qty|Picked/Apple|9|2024-01-20/apple|-2|1 February 2023/pear|10|3/5/2024"},
        SortCase{"text case sensitive",
                 {true, {{1, kText, kUp}}, true},
                 "Name|Qty|Picked/apple|-2|1 February 2023/Apple|9|2024-01-20/pear|10|3/5/2024"},
        // As text "10" comes before "9"; as numbers after it.
        SortCase{"numbers as text",
                 {true, {{2, kText, kUp}}, false},
                 "Name|Qty|Picked/apple|-2|1 February 2023/pear|10|3/5/2024/Apple|9|2024-01-20"},
        SortCase{"numbers",
                 {true, {{2, kNumber, kUp}}, false},
                 "Name|Qty|Picked/apple|-2|1 February 2023/Apple|9|2024-01-20/pear|10|3/5/2024"},
        SortCase{"numbers descending",
                 {true, {{2, kNumber, kDown}}, false},
                 "Name|Qty|Picked/pear|10|3/5/2024/Apple|9|2024-01-20/apple|-2|1 February 2023"},
        SortCase{"dates",
                 {true, {{3, kDate, kUp}}, false},
                 "Name|Qty|Picked/apple|-2|1 February 2023/Apple|9|2024-01-20/pear|10|3/5/2024"},
        // Without a header row the heading is sorted with the rest.
        SortCase{"no header",
                 {false, {{1, kText, kDown}}, false},
                 "pear|10|3/5/2024/Name|Qty|Picked/Apple|9|2024-01-20/apple|-2|1 February 2023"},
        SortCase{"second key",
                 {true, {{1, kText, kUp}, {2, kNumber, kUp}}, false},
                 "Name|Qty|Picked/apple|-2|1 February 2023/Apple|9|2024-01-20/pear|10|3/5/2024"}),
    [](const ::testing::TestParamInfo<SortCase>& info) {
      // Test names may not contain spaces, so each space becomes an underscore.
      std::string n = info.param.name;
      for (char& c : n) c = c == ' ' ? '_' : c;
      return n;
    });

TEST(TableSort, RowsTakeTheirFormatsItemsAndCellsAlongAndUndoPutsThemBack) {
  auto doc = Document::create();
  Table t = addTable(*doc, {{u"b", u"2"}, {u"a", u"1"}});
  t.cell(1, 2).range().font().setBold(kTrue);
  doc->bookmarks().add(u"Two", t.cell(1, 2).range());
  // Shading is set straight on the table data for row 1, column 2, to check that sorting moves
  // cell properties too.
  t.data()->rows[0][1].shading = static_cast<std::int32_t>(Color::yellow);
  // One before the cell end is the end of "b", so the field's result "x" makes that cell read
  // "bx".
  std::int64_t end = t.cell(1, 1).range().end() - 1;
  doc->fields().addWithResult(doc->range(end, end), u"QUOTE x", u"x");
  // The footnote reference goes just after "1" and appears as "\x02" in the cell text.
  std::int64_t one = t.cell(2, 2).range().start() + 1;
  doc->footnotes().add(doc->range(one, one), u"On one");
  doc->undoHistory().clear();
  // Fetches the table again on each call because undo rebuilds it, and reports which row holds the
  // footnote reference.
  auto noteRow = [&] {
    Table now = doc->tables().item(1);
    std::int64_t at = doc->footnotes().item(1).reference().start();
    return at < now.row(2).range().start() ? 1 : 2;
  };
  EXPECT_EQ(noteRow(), 2);

  // The default sort puts the "a" row first, and the bold, shading, bookmark, field and footnote
  // all move with their row.
  t.sort();
  EXPECT_EQ(rowsOf(t), "a|1\x02/bx|2");
  EXPECT_EQ(t.cell(2, 2).range().font().bold(), kTrue);
  EXPECT_EQ(t.cell(1, 2).range().font().bold(), 0);
  EXPECT_EQ(t.data()->rows[1][1].shading, static_cast<std::int32_t>(Color::yellow));
  EXPECT_EQ(utf8(doc->bookmarks().item(u"Two").range().text()), "2\r\a");
  ASSERT_EQ(doc->fields().count(), 1);
  EXPECT_EQ(utf8(doc->fields().item(1).result().text()), "x");
  ASSERT_EQ(doc->footnotes().count(), 1);
  EXPECT_EQ(noteRow(), 1);
  EXPECT_EQ(utf8(doc->footnotes().item(1).range().text()), "On one");

  // A single undo restores the original order, with the formats and items back in row 1.
  EXPECT_TRUE(doc->undo());
  EXPECT_EQ(noteRow(), 2);
  EXPECT_EQ(utf8(doc->footnotes().item(1).range().text()), "On one");
  Table back = doc->tables().item(1);
  EXPECT_EQ(rowsOf(back), "bx|2/a|1\x02");
  EXPECT_EQ(back.cell(1, 2).range().font().bold(), kTrue);
  EXPECT_EQ(back.data()->rows[0][1].shading, static_cast<std::int32_t>(Color::yellow));
  EXPECT_EQ(utf8(doc->bookmarks().item(u"Two").range().text()), "2\r\a");
  EXPECT_EQ(doc->fields().count(), 1);
  EXPECT_TRUE(doc->redo());
  EXPECT_EQ(rowsOf(doc->tables().item(1)).substr(0, 5), "a|1\x02/");
}

TEST(TableSort, TheSortCommandSortsTheSelectedRowsOrTheWholeTable) {
  auto doc = Document::create();
  Table t = addTable(*doc, kFruit);
  TableSort byName;
  // A range over rows 2 and 3 sorts only those rows, so the last "apple" row stays where it was.
  sortRowsOf(doc->range(t.row(2).range().start(), t.row(3).range().end()), byName);
  EXPECT_EQ(rowsOf(t),
            "Name|Qty|Picked/Apple|9|2024-01-20/pear|10|3/5/2024/apple|-2|1 February 2023");
  // A range inside one cell sorts the whole table, and the default sort treats the header as an
  // ordinary row: Apple, apple, Name, pear.
  sortRowsOf(t.cell(1, 1).range(), byName);
  EXPECT_EQ(rowsOf(t),
            "Apple|9|2024-01-20/apple|-2|1 February 2023/Name|Qty|Picked/pear|10|3/5/2024");
  // Outside any table the command is not available.
  EXPECT_EQ(errorOf([&] { sortRowsOf(doc->range(0, 0), byName); }), Error::kNotAvailable);
}

TEST(TableSort, VerticallyMergedCellsAreRefused) {
  auto doc = Document::create();
  Table t = addTable(*doc, {{u"b", u"2"}, {u"a", u"1"}, {u"c", u"3"}});
  t.cell(1, 1).merge(t.cell(2, 1));
  doc->undoHistory().clear();
  // A vertical merge makes sort fail without leaving anything to undo.
  EXPECT_EQ(errorOf([&] { t.sort(); }), Error::kNotAvailable);
  EXPECT_FALSE(doc->undo());
}

struct ConvertCase {
  const char* name;
  std::function<Range(Table&)> convert;
  const char* want;
};

class TableToTextTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(TableToTextTest, CellsArePartedAndRowsEndParagraphsAsOneUndoableAction) {
  auto doc = Document::create();
  // The empty middle cell shows up as two separators in a row.
  Table t = addTable(*doc, {{u"a", u"", u"c"}, {u"d", u"e", u"f"}});
  std::u16string before = doc->content().text();
  Range text = GetParam().convert(t);
  EXPECT_EQ(doc->tables().count(), 0);
  EXPECT_EQ(utf8(doc->content().text()), std::string("Before\r") + GetParam().want + "After\r");
  EXPECT_EQ(utf8(text.text()), GetParam().want);
  // The old Table handle now refers to a deleted table.
  EXPECT_EQ(errorOf([&] { t.range(); }), Error::kObjectDeleted);
  EXPECT_TRUE(doc->undo());
  EXPECT_EQ(doc->content().text(), before);
  EXPECT_EQ(rowsOf(doc->tables().item(1)), "a||c/d|e|f");
  EXPECT_TRUE(doc->redo());
  EXPECT_EQ(doc->tables().count(), 0);
  // One undo after the redo leaves nothing more to undo, so the conversion was a single action.
  EXPECT_TRUE(doc->undo());
  EXPECT_FALSE(doc->undo());
}

INSTANTIATE_TEST_SUITE_P(
    Separators, TableToTextTest,
    ::testing::Values(
        ConvertCase{"tabs", [](Table& t) { return t.convertToText(); }, "a\t\tc\rd\te\tf\r"},
        ConvertCase{"paragraphs",
                    [](Table& t) { return t.convertToText(TableFieldSeparator::paragraph); },
                    "a\r\rc\rd\re\rf\r"},
        ConvertCase{"commas", [](Table& t) { return t.convertToText(TableFieldSeparator::comma); },
                    "a,,c\rd,e,f\r"},
        ConvertCase{"other", [](Table& t) { return t.convertToText(u'-'); }, "a--c\rd-e-f\r"}),
    [](const ::testing::TestParamInfo<ConvertCase>& info) { return std::string(info.param.name); });

TEST(TableToText, FormatsAndFieldsStayWithTheText) {
  auto doc = Document::create();
  Table t = addTable(*doc, {{u"a", u"b"}});
  t.cell(1, 2).range().font().setItalic(kTrue);
  std::int64_t start = t.cell(1, 1).range().start();
  doc->fields().addWithResult(doc->range(start, start), u"QUOTE z", u"z");
  Range text = t.convertToText();
  // The field at the start of the first cell comes first in the text as its result "z".
  EXPECT_EQ(utf8(text.text()), "za\tb\r");
  ASSERT_EQ(doc->fields().count(), 1);
  EXPECT_EQ(utf8(doc->fields().item(1).result().text()), "z");
  // The italic "b" sits just before the final paragraph mark.
  EXPECT_EQ(doc->range(text.end() - 2, text.end() - 1).font().italic(), kTrue);
}

std::string bordersOf(const TableSlot& s) {
  std::string out;
  // Each border entry is written as its number, so an entry of -1 prints as "-1" and "-1-1-1-1"
  // means four entries of -1.
  for (auto b : s.borders) out += std::to_string(b);
  return out;
}

TEST(TableAutoFormat, BordersShadingAndBoldFollowTheFormatAndTheSpecialRows) {
  auto doc = Document::create();
  Table t = addTable(*doc, {{u"h1", u"h2", u"h3"}, {u"a", u"b", u"c"}, {u"d", u"e", u"f"}});
  t.autoFormat(24);  // List 1: lines above, under the heading and below; stripes
  const auto& rows = t.data()->rows;
  EXPECT_EQ(bordersOf(rows[0][0]), "1110");
  EXPECT_EQ(bordersOf(rows[1][1]), "1000");
  EXPECT_EQ(bordersOf(rows[2][2]), "0011");
  EXPECT_EQ(rows[1][0].shading, static_cast<std::int32_t>(Color::automatic));
  EXPECT_NE(rows[2][1].shading, static_cast<std::int32_t>(Color::automatic));
  EXPECT_EQ(t.cell(1, 2).range().font().bold(), kTrue);
  EXPECT_EQ(t.cell(2, 2).range().font().bold(), 0);
  EXPECT_TRUE(t.allowAutoFit());

  // Grid 3 with only the last row special and no font: the heading is a plain row.
  AutoFormatOptions options;
  options.headingRows = false;
  options.firstColumn = false;
  options.lastRow = true;
  options.font = false;
  t.autoFormat(18, options);
  EXPECT_EQ(bordersOf(rows[0][1]), "1111");
  EXPECT_EQ(bordersOf(rows[2][1]), "1111");
  EXPECT_EQ(rows[0][1].shading, static_cast<std::int32_t>(Color::automatic));
  EXPECT_EQ(t.cell(1, 2).range().font().bold(), kTrue);  // left as List 1 made it

  // Each autoFormat call is its own undo step: the first undo brings back List 1's borders, the
  // second the untouched table.
  EXPECT_TRUE(doc->undo());
  EXPECT_EQ(bordersOf(rows[0][1]), "1010");
  EXPECT_TRUE(doc->undo());
  EXPECT_EQ(bordersOf(t.data()->rows[0][1]), "-1-1-1-1");
  EXPECT_EQ(t.cell(1, 2).range().font().bold(), 0);
  EXPECT_FALSE(doc->undo());

  // Format 11 is refused with a bad-parameter error.
  EXPECT_EQ(errorOf([&] { t.autoFormat(11); }), Error::kBadParameter);
}

// ---- Dialogs ------------------------------------------------------------------------------

struct TableDialogTest : testing::HostedAppTest {
  std::shared_ptr<Document> doc = app.documents().add();
  Table table = addTable(*doc, kFruit);

  // Cancel first, then OK, each after the user's changes; what OK did is then read.
  void showTwice(std::int32_t id, const std::function<void(forms::User&)>& change) {
    table.select();
    // The dialog's form is named "Dialog" followed by its id, and the scripted user is registered
    // under that name.
    std::u16string name = u"Dialog" + base::cstr(id);
    std::u16string before = doc->content().text();
    s.host.whenShown(name, [&](forms::User& u) {
      change(u);
      u.click(u"Cancel");
    });
    // show returns 0 for Cancel, and the text and undo history must then be unchanged.
    EXPECT_EQ(app.dialogs().item(id).show(), 0);
    EXPECT_EQ(doc->content().text(), before);
    EXPECT_FALSE(doc->undo());
    s.host.whenShown(name, [&](forms::User& u) {
      change(u);
      u.click(u"OK");
    });
    // show returns -1 for OK, after the same changes have been made again.
    EXPECT_EQ(app.dialogs().item(id).show(), -1);
    EXPECT_TRUE(s.host.verifyDone());
  }
};

TEST_F(TableDialogTest, ConvertToTextWithAnotherSeparatorSelectsTheText) {
  showTwice(128, [](forms::User& u) {
    u.chooseRow(u"ConvertTo", 3);
    u.type(u"Other", u";");
  });
  EXPECT_EQ(doc->tables().count(), 0);
  // After the conversion, the selection covers the new text with ";" between cells.
  EXPECT_EQ(utf8(doc->selection().text()),
            "Name;Qty;Picked\rpear;10;3/5/2024\rApple;9;2024-01-20\rapple;-2;1 February 2023\r");
  EXPECT_TRUE(doc->undo());
  EXPECT_EQ(doc->tables().count(), 1);
}

TEST_F(TableDialogTest, SortByANumberColumnBelowTheHeaderRow) {
  showTwice(199, [](forms::User& u) {
    // The keys offer the table's three columns, the second key "(none)" too.
    EXPECT_EQ(u.get<forms::ComboBox>(u"FieldNum").listCount(), 3);
    EXPECT_EQ(u.get<forms::ComboBox>(u"FieldNum2").listCount(), 4);
    u.chooseRow(u"FieldNum", 1);
    u.chooseRow(u"Type", 1);
    u.chooseRow(u"DontSortHdr", 0);
  });
  // The result matches the numeric sort by the second column with the header kept on top.
  EXPECT_EQ(rowsOf(doc->tables().item(1)),
            "Name|Qty|Picked/apple|-2|1 February 2023/Apple|9|2024-01-20/pear|10|3/5/2024");
  EXPECT_TRUE(doc->undo());
  // Undo restores the original order, with "pear" right after the header.
  EXPECT_EQ(rowsOf(doc->tables().item(1)).substr(0, 20), "Name|Qty|Picked/pear");
  EXPECT_FALSE(doc->undo());
}

TEST_F(TableDialogTest, AutoFormatAppliesTheChosenFormat) {
  showTwice(563, [](forms::User& u) {
    u.chooseRow(u"Format", 11);  // Grid 1
    u.click(u"Font");
  });
  const auto& rows = doc->tables().item(1).data()->rows;
  EXPECT_EQ(bordersOf(rows[1][1]), "1111");
  // With Font clicked, the heading cell is left not bold.
  EXPECT_EQ(doc->tables().item(1).cell(1, 1).range().font().bold(), 0);
  EXPECT_TRUE(doc->undo());
  // Undo takes the borders back to the untouched table's entries.
  EXPECT_EQ(bordersOf(doc->tables().item(1).data()->rows[1][1]), "-1-1-1-1");
}

TEST_F(TableDialogTest, RefusedOutsideATableAndOnMergedCells) {
  doc->range(0, 0).select();
  for (std::int32_t id : {128, 199, 563}) {
    // Each of the three dialogs refuses to open when the selection is outside a table.
    EXPECT_EQ(errorOf([&] { app.dialogs().item(id).show(); }), Error::kNotAvailable) << id;
  }
  table.cell(2, 1).merge(table.cell(3, 1));
  table.select();
  EXPECT_EQ(errorOf([&] { app.dialogs().item(199).show(); }), Error::kNotAvailable);
  // No form was shown for any of the refusals, so they happen before the dialog appears.
  EXPECT_TRUE(s.host.shownForms().empty());
}

}  // namespace
}  // namespace word
