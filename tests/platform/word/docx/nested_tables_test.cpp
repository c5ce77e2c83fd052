// Tables in table cells: read as tables of their level, written inside their cells, and read
// the same by another reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "docx_test_util.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/tables.h"
#include "platform/word/docx/xml_in.h"
#include "platform/word/docx/zip_package.h"
#include "platform/word/word_test_util.h"

namespace word::docx::testing {
namespace {
// Its own names: the test files are compiled together.
namespace nesting {

std::string para(const std::string& text) {
  return text.empty() ? "<w:p/>" : "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// A table of one row: each cell's blocks given whole.
std::string table(const std::vector<std::string>& cells, const std::string& props = "",
                  const std::string& cellProps = "") {
  std::string out = "<w:tbl>" + props + "<w:tblGrid>";
  for (std::size_t i = 0; i < cells.size(); ++i) out += "<w:gridCol w:w=\"1500\"/>";
  out += "</w:tblGrid><w:tr>";
  for (const std::string& c : cells) {
    out +=
        "<w:tc>" + (cellProps.empty() ? "" : "<w:tcPr>" + cellProps + "</w:tcPr>") + c + "</w:tc>";
  }
  return out + "</w:tr></w:tbl>";
}

std::string document(const std::string& body) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:document xmlns:w=\"") +
         kWordNs +
         "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<w:body>" +
         body + para("End") + "<w:sectPr/></w:body></w:document>";
}

// The properties of a nested table, kept as the outer tables' are.
const std::string kInnerTableProps =
    "<w:tblPr><w:tblW w:w=\"3000\" w:type=\"dxa\"/><w:tblBorders><w:top w:val=\"single\" "
    "w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/></w:tblBorders><w:tblLook w:val=\"04A0\"/>"
    "</w:tblPr>";
const std::string kInnerCellProps =
    "<w:tcW w:w=\"1500\" w:type=\"dxa\"/><w:shd w:val=\"clear\" w:color=\"auto\" "
    "w:fill=\"FFFF00\"/>";

// Each table as another reader lists it, outer first: a line per cell with its own
// paragraphs, then the tables in it.
const char* const kPythonDescribe =
    "import docx, sys\n"
    "def show(tables, level):\n"
    "    for t in tables:\n"
    "        for r, row in enumerate(t.rows):\n"
    "            for c, cell in enumerate(row.cells):\n"
    "                texts = \"/\".join(p.text for p in cell.paragraphs)\n"
    "                print(\"T%d %d,%d: %s\" % (level, r + 1, c + 1, texts))\n"
    "                show(cell.tables, level + 1)\n"
    "show(docx.Document(sys.argv[1]).tables, 1)\n";

// The same from the model: a nested table's text is left out of its cell's own.
std::string describe(Document& d) {
  Story& s = d.mainStory();
  const std::u16string text = s.substr(0, s.length());
  std::string out;
  std::function<void(const TableData&)> show = [&](const TableData& t) {
    const Document::TableMap m = d.mapTable(t);
    const std::vector<std::shared_ptr<TableData>> nestedInT = d.tablesInside(t);
    for (const auto& row : m.rows) {
      for (const auto& span : row) {
        std::vector<const TableData*> inside;
        for (const auto& x : nestedInT) {
          std::int64_t at = x->start->position();
          if (at >= span.start && at < span.end) inside.push_back(x.get());
        }
        std::u16string own;
        for (std::int64_t p = span.start; p < span.end - 1;) {
          auto nested = std::find_if(inside.begin(), inside.end(),
                                     [&](const TableData* x) { return x->start->position() == p; });
          if (nested != inside.end()) {
            p = d.mapTable(**nested).end;
            continue;
          }
          char16_t c = text[static_cast<std::size_t>(p++)];
          own += c == ch::paragraph ? u'/' : c;
        }
        out += "T" + std::to_string(t.nestingLevel) + " " + std::to_string(span.row) + "," +
               std::to_string(span.column) + ": " + base::toUtf8(own) + "\n";
        for (const TableData* x : inside) show(*x);
      }
    }
  };
  for (const auto& t : d.tableList()) {
    if (t->story == &s && !t->deleted && t->nestingLevel == 1) show(*t);
  }
  return out;
}

std::vector<int> levels(Document& d) {
  std::vector<int> out;
  for (const auto& t : d.tableList()) out.push_back(t->nestingLevel);
  return out;
}

std::shared_ptr<Document> read(const std::string& body) {
  auto doc = readPackage(minimalPackage(document(body)).write().value(), u"nested.docx");
  EXPECT_TRUE(doc.ok()) << doc.status().detail;
  return doc.ok() ? std::move(doc).value() : Document::create();
}

struct Case {
  const char* name;
  std::string body;
  std::vector<int> levels;
  std::string described;
  std::u16string outerCellHolds;  // in the text of the first outer cell's range
};

std::vector<Case> cases() {
  const std::string inner = table({para("x"), para("y")}, kInnerTableProps, kInnerCellProps);
  return {
      {"between paragraphs of a cell",
       table({para("Before") + inner + para("After"), para("B")}),
       {1, 2},
       "T1 1,1: Before/After\nT2 1,1: x\nT2 1,2: y\nT1 1,2: B\n",
       u"x\r\ay\r\a"},
      {"first in its cell",
       table({inner + para(""), para("B")}),
       {1, 2},
       "T1 1,1: \nT2 1,1: x\nT2 1,2: y\nT1 1,2: B\n",
       u"x\r\ay\r\a"},
      {"two levels deep",
       table({table({para("m") + table({para("deep")}) + para("")}) + para("end"), para("B")}),
       {1, 2, 3},
       "T1 1,1: end\nT2 1,1: m/\nT3 1,1: deep\nT1 1,2: B\n",
       u"deep"},
      {"a cell without its closing paragraph",
       table({para("Before") + inner, para("B")}),
       {1, 2},
       "T1 1,1: Before/\nT2 1,1: x\nT2 1,2: y\nT1 1,2: B\n",
       u"x\r\ay\r\a"},
      {"the only content of its cell",
       table({inner, para("B")}),
       {1, 2},
       "T1 1,1: \nT2 1,1: x\nT2 1,2: y\nT1 1,2: B\n",
       u"x\r\ay\r\a"},
      {"two in one cell",
       table({inner + para("mid") + table({para("p")}) + para(""), para("B")}),
       {1, 2, 2},
       "T1 1,1: mid/\nT2 1,1: x\nT2 1,2: y\nT2 1,1: p\nT1 1,2: B\n",
       u"mid\rp\r\a"},
  };
}

TEST(DocxNestedTables, ReadAsTablesOfTheirLevelAndWrittenInTheirCells) {
  const bool python = std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") == 0;
  TempFolder folder;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    auto doc = read(c.body);
    EXPECT_EQ(levels(*doc), c.levels);
    EXPECT_EQ(describe(*doc), c.described);
    Table outer(doc, doc->tableList().front());
    EXPECT_NE(outer.cell(1, 1).range().text().find(c.outerCellHolds), std::u16string::npos);
    EXPECT_EQ(outer.cell(1, 2).range().text(), u"B\r\a");
    // Saved after an edit outside the tables, and read back.
    std::int64_t end = doc->mainStory().length() - 1;
    doc->range(end, end).insertBefore(u" typed");
    auto again = reopen(*doc);
    EXPECT_EQ(levels(*again), c.levels);
    EXPECT_EQ(describe(*again), c.described);
    EXPECT_EQ(storyText(*again, StoryType::mainText), storyText(*doc, StoryType::mainText));
    if (python) {
      std::filesystem::path file = folder / "nested.docx";
      ASSERT_TRUE(writeFile(*doc, file).ok());
      EXPECT_EQ(runPython(kPythonDescribe, file, folder), c.described);
    }
  }
  if (!python) GTEST_SKIP() << "python3-docx is not installed (scripts/setup.sh installs it)";
}

TEST(DocxNestedTables, AnEditInTheInnermostCellIsSavedInIt) {
  const bool python = std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") == 0;
  TempFolder folder;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    auto doc = read(c.body);
    Table innermost(doc, doc->tableList().back());
    innermost.cell(1, 1).range().setText(u"edited");
    const std::string described = describe(*doc);
    EXPECT_NE(described.find("T" + std::to_string(c.levels.back()) + " 1,1: edited\n"),
              std::string::npos)
        << described;
    EXPECT_EQ(describe(*reopen(*doc)), described);
    if (python) {
      std::filesystem::path file = folder / "edited.docx";
      ASSERT_TRUE(writeFile(*doc, file).ok());
      EXPECT_EQ(runPython(kPythonDescribe, file, folder), described);
    }
  }
  if (!python) GTEST_SKIP() << "python3-docx is not installed (scripts/setup.sh installs it)";
}

// The tables' XML in the main part as saved, outer first.
std::vector<std::string> savedTables(Document& doc) {
  pugi::xml_document saved;
  const std::string xml = savedDocumentXml(doc);
  EXPECT_TRUE(saved.load_string(xml.c_str())) << xml;
  std::vector<std::string> out;
  for (const auto& t : saved.select_nodes("//w:tbl")) out.push_back(rawXml(t.node()));
  return out;
}

TEST(DocxNestedTables, ANestedTableNothingChangedIsWrittenAsRead) {
  const std::string inner = table({para("x"), para("y")}, kInnerTableProps, kInnerCellProps);
  const std::string body = table({para("Before") + inner + para("After"), para("B")});
  auto doc = read(body);
  // Saved untouched, the part is the file's own.
  auto untouched = writePackage(*doc, false);
  ASSERT_TRUE(untouched.ok());
  EXPECT_EQ(packagePart(untouched.value(), "word/document.xml"), document(body));
  std::int64_t end = doc->mainStory().length() - 1;
  doc->range(end, end).insertBefore(u" typed");
  const std::vector<std::string> first = savedTables(*doc);
  ASSERT_EQ(first.size(), 2u);
  // Its properties, its rows' and its cells' as the file gave them, in the outer cell.
  for (const std::string& kept : {kInnerTableProps, kInnerCellProps}) {
    EXPECT_NE(first[1].find(kept), std::string::npos) << first[1];
  }
  EXPECT_NE(first[0].find(first[1]), std::string::npos);
  // A file this wrote comes back the same after an edit elsewhere.
  auto again = reopen(*doc);
  end = again->mainStory().length() - 1;
  again->range(end, end).insertBefore(u" more");
  EXPECT_EQ(savedTables(*again), first);
}

TEST(DocxNestedTables, BlocksKeptAtANestedTablesStartStayInTheirOwnCells) {
  // Before the nested table in the outer cell, and first in the nested table's first cell:
  // both at one position of the text.
  auto doc = read(table({"<w:altChunk r:id=\"rId8\"/>" +
                             table({"<w:altChunk r:id=\"rId9\"/>" + para("x")}) + para(""),
                         para("B")}));
  ASSERT_EQ(levels(*doc), (std::vector<int>{1, 2}));
  std::int64_t end = doc->mainStory().length() - 1;
  doc->range(end, end).insertBefore(u" typed");
  const std::string xml = savedDocumentXml(*doc);
  pugi::xml_document saved;
  ASSERT_TRUE(saved.load_string(xml.c_str())) << xml;
  const struct {
    const char* id;
    const char* cell;
    const char* next;
  } cases[] = {{"rId8", "/w:document/w:body/w:tbl/w:tr/w:tc", "w:tbl"},
               {"rId9", "/w:document/w:body/w:tbl/w:tr/w:tc/w:tbl/w:tr/w:tc", "w:p"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    pugi::xml_node chunk =
        saved.select_node((std::string("//w:altChunk[@r:id='") + c.id + "']").c_str()).node();
    ASSERT_TRUE(chunk) << xml;
    EXPECT_EQ(chunk.parent(), saved.select_node(c.cell).node()) << xml;
    EXPECT_STREQ(chunk.next_sibling().name(), c.next) << xml;
  }
}

TEST(DocxNestedTables, ATableMadeInACellIsSavedInIt) {
  auto doc = Document::create();
  Range at = doc->range(0, 0);
  Table outer = doc->tables().add(at, 2, 2);
  outer.cell(1, 2).range().setText(u"B");
  outer.cell(2, 1).range().setText(u"C");
  // Two levels in: a table in the first cell, and one in its last cell.
  Range cell = outer.cell(1, 1).range();
  Table inner = doc->tables().add(doc->range(cell.start(), cell.start()), 1, 2);
  ASSERT_EQ(inner.data()->nestingLevel, 2);
  inner.cell(1, 1).range().setText(u"x");
  Range last = inner.cell(1, 2).range();
  Table deepest = doc->tables().add(doc->range(last.start(), last.start()), 1, 1);
  ASSERT_EQ(deepest.data()->nestingLevel, 3);
  deepest.cell(1, 1).range().setText(u"deep");
  const std::string described = describe(*doc);
  ASSERT_EQ(levels(*doc), (std::vector<int>{1, 2, 3}));
  auto again = reopen(*doc);
  EXPECT_EQ(levels(*again), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(describe(*again), described);
  if (std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-docx is not installed (scripts/setup.sh installs it)";
  }
  TempFolder folder;
  ASSERT_TRUE(writeFile(*doc, folder / "made.docx").ok());
  EXPECT_EQ(runPython(kPythonDescribe, folder / "made.docx", folder), described);
}

// Tables that AutoFit to their contents have no widths of their own: a nested one shares its
// cell's width, not the page's.
TEST(DocxNestedTables, ATableWithoutWidthsMadeInACellFitsItsCell) {
  auto doc = Document::create();
  auto add = [&](std::int64_t at, int rows, int columns) {
    return doc->tables().add(doc->range(at, at), rows, columns, DefaultTableBehavior::word9,
                             AutoFitBehavior::content);
  };
  Table outer = add(0, 1, 2);
  Table inner = add(outer.cell(1, 1).range().start(), 1, 2);
  add(inner.cell(1, 2).range().start(), 1, 1);
  ASSERT_EQ(levels(*doc), (std::vector<int>{1, 2, 3}));
  pugi::xml_document saved;
  const std::string xml = savedDocumentXml(*doc);
  ASSERT_TRUE(saved.load_string(xml.c_str())) << xml;
  auto gridWidth = [](pugi::xml_node tbl, int from, int count) {
    long long sum = 0;
    int g = 0;
    for (const auto& col : tbl.select_nodes("w:tblGrid/w:gridCol")) {
      if (g >= from && g < from + count) sum += col.node().attribute("w:w").as_llong();
      ++g;
    }
    return sum;
  };
  auto span = [](pugi::xml_node tc) {
    return std::max(1, tc.select_node("w:tcPr/w:gridSpan").node().attribute("w:val").as_int());
  };
  const auto nested = saved.select_nodes("//w:tc/w:tbl");
  ASSERT_EQ(nested.size(), 2u);
  for (const auto& x : nested) {
    pugi::xml_node tc = x.node().parent();
    int column = 0;
    for (pugi::xml_node c = tc.previous_sibling("w:tc"); c; c = c.previous_sibling("w:tc"))
      column += span(c);
    const long long cell = gridWidth(tc.parent().parent(), column, span(tc));
    const long long width = gridWidth(x.node(), 0, 1 << 20);
    EXPECT_GT(width, 0) << xml;
    EXPECT_LE(width, cell) << xml;
  }
}

// A 2 x 2 table of "a" "b" / "c" "d", or one with a 2 x 2 table nested at the start of its
// first cell, whose (1, 2) holds "x2"; gives the table whose first row is looked at.
Table rowEndFixture(Document& doc, bool nestedOne) {
  Table outer = doc.tables().add(doc.range(0, 0), 2, 2);
  for (int i = 4; i >= 1; --i) {
    outer.cell((i + 1) / 2, 2 - i % 2).range().insertBefore(std::u16string(1, u'a' + i - 1));
  }
  if (!nestedOne) return outer;
  Range first = outer.cell(1, 1).range();
  Table t = doc.tables().add(doc.range(first.start(), first.start()), 2, 2);
  t.cell(1, 2).range().insertBefore(u"x2");
  return t;
}

// Every cell and row ends at its mark, and the saved file reads as the model does.
void expectSoundTables(Document& doc, const std::string& described, bool python,
                       const TempFolder& folder) {
  const Story& s = doc.mainStory();
  for (const auto& table : doc.tableList()) {
    const Document::TableMap& m = doc.mapTable(*table);
    for (std::size_t r = 0; r < m.rows.size(); ++r) {
      EXPECT_EQ(s.at(m.rowEnds[r]), ch::cellEnd) << "row " << r + 1;
      for (const auto& cell : m.rows[r]) EXPECT_EQ(s.at(cell.end - 1), ch::cellEnd);
    }
  }
  EXPECT_EQ(describe(doc), described);
  EXPECT_EQ(describe(*reopen(doc)), described);
  if (python) {
    std::filesystem::path file = folder / "row_end.docx";
    ASSERT_TRUE(writeFile(doc, file).ok());
    EXPECT_EQ(runPython(kPythonDescribe, file, folder), described);
  }
}

// Text typed, inserted or pasted at an end-of-row mark is refused, as no text of a cell can
// stand there: the tables, their maps and the saved file stay as they were.
TEST(DocxNestedTables, NothingGoesInAtAnEndOfRowMark) {
  const bool python = std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") == 0;
  TempFolder folder;
  // What the pastes paste: a paragraph's text, and a 1 x 2 table.
  auto source = Document::create();
  source->range(0, 0).insertBefore(u"Paste me\r");
  Table piece = source->tables().add(source->range(9, 9), 1, 2);
  piece.cell(1, 1).range().insertBefore(u"p");
  auto text = std::make_shared<Clipboard>(), table = std::make_shared<Clipboard>();
  copyRange(*text, source->range(0, 8));
  copyRange(*table, piece.range());
  struct Insert {
    const char* what;
    std::function<void(Document&, std::int64_t)> run;
  };
  const Insert inserts[] = {
      {"InsertBefore", [](Document& d, std::int64_t at) { d.range(at, at).insertBefore(u"new"); }},
      {"InsertAfter", [](Document& d, std::int64_t at) { d.range(at, at).insertAfter(u"new"); }},
      {"Text", [](Document& d, std::int64_t at) { d.range(at, at).setText(u"new"); }},
      {"Text over the mark and the next row's first letter",
       [](Document& d, std::int64_t at) { d.range(at, at + 2).setText(u"new"); }},
      {"TypeText",
       [](Document& d, std::int64_t at) {
         d.selection().setRange(at, at);
         d.selection().typeText(u"new");
       }},
      {"Paste of text", [&](Document& d, std::int64_t at) { paste(*text, d.range(at, at)); }},
      {"Paste of a table", [&](Document& d, std::int64_t at) { paste(*table, d.range(at, at)); }},
      {"Paste over the mark and the next row's first letter",
       [&](Document& d, std::int64_t at) { paste(*text, d.range(at, at + 2)); }},
  };
  for (const bool nestedOne : {false, true}) {
    for (const Insert& insert : inserts) {
      SCOPED_TRACE(std::string(insert.what) + (nestedOne ? " in a nested table" : ""));
      auto doc = Document::create();
      const std::int64_t rowEnd = rowEndFixture(*doc, nestedOne).cell(1, 2).range().end();
      doc->undoHistory().clear();
      const std::u16string before = storyText(*doc, StoryType::mainText);
      const std::string described = describe(*doc);
      EXPECT_EQ(word::testing::errorOf([&] { insert.run(*doc, rowEnd); }), Error::kNotAvailable);
      EXPECT_EQ(storyText(*doc, StoryType::mainText), before);
      EXPECT_FALSE(doc->undoHistory().canUndo());
      ASSERT_NO_FATAL_FAILURE(expectSoundTables(*doc, described, python, folder));
    }
  }
  if (!python) GTEST_SKIP() << "python3-docx is not installed (scripts/setup.sh installs it)";
}

// The text of a row's last cell replaced, changes tracked or not: the new text stays in the
// cell, before its mark.
TEST(DocxNestedTables, TextReplacingARowsLastCellStaysInIt) {
  const bool python = std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") == 0;
  TempFolder folder;
  for (const bool tracked : {false, true}) {
    for (const bool nestedOne : {false, true}) {
      SCOPED_TRACE(std::string(tracked ? "tracked" : "untracked") + (nestedOne ? ", nested" : ""));
      auto doc = Document::create();
      Table t = rowEndFixture(*doc, nestedOne);
      const std::string old = nestedOne ? "x2" : "b";
      const std::string described = describe(*doc);
      doc->setTrackRevisions(tracked);
      t.cell(1, 2).range().setText(u"new");
      // A tracked change keeps the old text, marked deleted, before the new.
      const std::string cell = tracked ? old + "new" : "new";
      std::string want = described;
      want.replace(want.find("1,2: " + old + "\n"), old.size() + 6, "1,2: " + cell + "\n");
      // The other reader leaves tracked changes out of a paragraph's text.
      ASSERT_NO_FATAL_FAILURE(expectSoundTables(*doc, want, python && !tracked, folder));
    }
  }
  if (!python) GTEST_SKIP() << "python3-docx is not installed (scripts/setup.sh installs it)";
}

}  // namespace nesting
}  // namespace
}  // namespace word::docx::testing
