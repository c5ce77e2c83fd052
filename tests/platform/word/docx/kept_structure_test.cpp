// Edits at a table's edge and across a section break keep what a saved file needs: the table's
// rows and cells, and the headers and footers the sections show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "docx_test_util.h"
#include "platform/word/document/range.h"
#include "platform/word/document/sections.h"
#include "platform/word/docx/zip_package.h"
#include "platform/word/text/text_units.h"

namespace word::docx::testing {
namespace {

// Always one run, even for empty text, so the merged-away cell A3 gets a paragraph whose run holds
// no characters.
std::string para(const std::string& text) {
  return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// Each cell is 2000 twips wide; merge, when given, is placed inside the cell's properties after
// the width.
std::string cell(const std::string& text, const std::string& merge = "") {
  return "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/>" + merge + "</w:tcPr>" + para(text) +
         "</w:tc>";
}

// A paragraph, a 3x3 table whose first column merges rows 2 and 3, and a paragraph: what a
// person makes with another program and opens.
std::string tableDocument() {
  // restart opens a vertical merge at A2, and the bare vMerge in A3 continues it, so A3 is listed
  // with A2's text (see kOriginal).
  const std::string restart = "<w:vMerge w:val=\"restart\"/>", cont = "<w:vMerge/>";
  // The closing bare sectPr gives the body one section.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<w:body>" +
         para("Before the table.") +
         "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>"
         "<w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/>"
         "</w:tblGrid><w:tr>" +
         cell("A1") + cell("B1") + cell("C1") + "</w:tr><w:tr>" + cell("A2", restart) + cell("B2") +
         cell("C2") + "</w:tr><w:tr>" + cell("", cont) + cell("B3") + cell("C3") +
         "</w:tr></w:tbl>" + para("After the table.") + "<w:sectPr/></w:body></w:document>";
}

// The body as python-docx lists it: a line per paragraph, "table" and a line per row of cell
// texts, where a merged cell shows the text of the cell it joins.
std::string describe(Document& d) {
  // Walks the main story by position: where a live table of this story starts it prints the table
  // row by row, and anywhere else it prints one paragraph up to its mark.
  Story& s = d.mainStory();
  std::u16string text = s.substr(0, s.length());
  // maps and tables run in parallel, so maps[k] is the map of tables[k]; tables of other stories
  // and deleted ones are skipped.
  std::vector<Document::TableMap> maps;
  std::vector<std::shared_ptr<TableData>> tables;
  for (auto& t : d.tableList()) {
    if (t->story != &s || t->deleted) continue;
    maps.push_back(d.mapTable(*t));
    tables.push_back(t);
  }
  // Turns the story text in [a, b) into UTF-8, with paragraph marks as newlines.
  auto plain = [&](std::int64_t a, std::int64_t b) {
    std::u16string piece =
        text.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
    for (char16_t& c : piece) {
      if (c == ch::paragraph) c = u'\n';
    }
    return base::toUtf8(piece);
  };
  std::string out;
  std::int64_t pos = 0, n = s.length();
  while (pos < n) {
    std::size_t k = 0;
    while (k < maps.size() && maps[k].start != pos) ++k;
    // No table starts here, so one paragraph is printed and pos steps past its mark.
    if (k == maps.size()) {
      std::int64_t e = pos;
      while (e < n && !units::endsParagraph(text[static_cast<std::size_t>(e)])) ++e;
      out += plain(pos, e) + "\n";
      pos = e + 1;
      continue;
    }
    out += "table\n";
    std::vector<std::string> above;
    // A slot is either covered, merged into the row above, or backed by the next span of
    // maps[k].rows[r]; next counts only uncovered slots, because only those have spans.
    for (std::size_t r = 0; r < tables[k]->rows.size(); ++r) {
      std::vector<std::string> row;
      std::size_t next = 0;
      for (std::size_t c = 0; c < tables[k]->rows[r].size(); ++c) {
        const TableSlot& slot = tables[k]->rows[r][c];
        std::string t;
        // A covered slot takes the text at the same grid column of the previous row, or "?" if
        // that row is shorter. In row 3 of the original, A3 is covered, row is empty and above is
        // {A2,B2,C2}, so t is "A2".
        if (slot.covered) {
          t = row.size() < above.size() ? above[row.size()] : "?";
        } else {
          const auto& span = maps[k].rows[r][next++];
          // span.end - 1 leaves out the cell's end mark.
          t = plain(span.start, span.end - 1);
        }
        // A slot spanning several grid columns repeats its text once per column, as python-docx's
        // row.cells does.
        for (int i = 0; i < slot.span; ++i) row.push_back(t);
      }
      std::string line;
      for (std::size_t i = 0; i < row.size(); ++i) line += (i ? "|" : "") + row[i];
      out += line + "\n";
      above = row;
    }
    // Resumes after the table, so tables starting inside it are never matched at the top level.
    pos = maps[k].end;
  }
  return out;
}

// The same listing made by python-docx from a saved file, so another reader can confirm it.
const char* const kPythonDescribe =
    "import docx, sys\n"
    "from docx.table import Table\n"
    "from docx.text.paragraph import Paragraph\n"
    "d = docx.Document(sys.argv[1])\n"
    "for el in d.element.body.iterchildren():\n"
    "    tag = el.tag.split(\"}\")[1]\n"
    "    if tag == \"p\": print(Paragraph(el, d).text)\n"
    "    if tag == \"tbl\":\n"
    "        print(\"table\")\n"
    "        for row in Table(el, d).rows: print(\"|\".join(c.text for c in row.cells))\n";

// The unedited listing: the merged A3 shows A2's text.
const char* const kOriginal =
    "Before the table.\ntable\nA1|B1|C1\nA2|B2|C2\nA2|B3|C3\nAfter the table.\n";

// Each case reads a fresh copy and checks the edit's listing in the model, after reopening and,
// when available, from python-docx; then it undoes everything and expects the original listing and
// text back.
TEST(DocxKeptStructure, AnEditAtATablesEdgeKeepsTheTableInTheModelAndTheSavedFile) {
  // Finds a text's position in the main text.
  using Find = std::function<std::int64_t(const char16_t*)>;
  struct Case {
    const char* name;
    std::function<void(Document&, const Find&)> edit;
    const char* expected;
  };
  // A selection that crosses into a table deletes only the part outside the cells and the cell
  // text it covers. From "table." to A1 + 1, the removed text is "table.", its mark and "A", yet
  // the paragraph keeps its mark, which gives "Before the " followed by the table with "1" in A1.
  const Case cases[] = {
      {"Delete at the end of the paragraph before",
       [](Document& d, const Find& at) {
         // at(u"A1") - 1 is the mark ending "Before the table."; deleting forward there would join
         // that paragraph to the table, and the expected listing shows nothing changes.
         d.range(at(u"A1") - 1, at(u"A1") - 1).delete_(Unit::character, 1);
       },
       kOriginal},
      {"Backspace at the start of the first cell",
       [](Document& d, const Find& at) {
         // Backspace here would take the mark before the table; the listing stays as it was.
         d.range(at(u"A1"), at(u"A1")).delete_(Unit::character, -1);
       },
       kOriginal},
      {"Backspace at the start of the paragraph after",
       [](Document& d, const Find& at) {
         d.range(at(u"After"), at(u"After")).delete_(Unit::character, -1);
       },
       kOriginal},
      {"Delete at the end of the last cell",
       [](Document& d, const Find& at) {
         // at(u"C3") + 2 is the last cell's end mark, just after "C3"; deleting forward there
         // leaves everything as it was.
         d.range(at(u"C3") + 2, at(u"C3") + 2).delete_(Unit::character, 1);
       },
       kOriginal},
      {"Delete in an empty paragraph before the table",
       [](Document& d, const Find& at) {
         // Empties the first paragraph down to its mark at 0; deleting forward at 0 then removes
         // it, and the table comes first in the body.
         d.range(0, at(u"A1") - 1).delete_();
         d.range(0, 0).delete_(Unit::character, 1);
       },
       "table\nA1|B1|C1\nA2|B2|C2\nA2|B3|C3\nAfter the table.\n"},
      {"a selection from the paragraph into the first cell deleted",
       [](Document& d, const Find& at) { d.range(at(u"table."), at(u"A1") + 1).delete_(); },
       "Before the \ntable\n1|B1|C1\nA2|B2|C2\nA2|B3|C3\nAfter the table.\n"},
      {"the same range given text",
       [](Document& d, const Find& at) { d.range(at(u"table."), at(u"A1") + 1).setText(u"desk"); },
       "Before the desk\ntable\n1|B1|C1\nA2|B2|C2\nA2|B3|C3\nAfter the table.\n"},
      {"a range from a cell past the table's end",
       [](Document& d, const Find& at) { d.range(at(u"B3") + 1, at(u"After") + 2).delete_(); },
       "Before the table.\ntable\nA1|B1|C1\nA2|B2|C2\nA2|B|\nter the table.\n"},
      {"the whole first row and the text before it",
       [](Document& d, const Find& at) { d.range(at(u"table."), at(u"C1") + 4).delete_(); },
       "Before the \ntable\nA2|B2|C2\nA2|B3|C3\nAfter the table.\n"},
      {"the row a merged cell starts in",
       [](Document& d, const Find& at) { d.range(at(u"A2"), at(u"C2") + 4).setText(u""); },
       "Before the table.\ntable\nA1|B1|C1\n|B3|C3\nAfter the table.\n"},
      {"the whole table with the mark before it",
       [](Document& d, const Find& at) { d.range(at(u"A1") - 1, at(u"After")).delete_(); },
       "Before the table.After the table.\n"},
  };
  // Without python-docx the comparisons from the other reader are left out, and the skip is
  // reported only after every C++ check has run.
  bool python = std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") == 0;
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = readPackage(minimalPackage(tableDocument()).write().value(), u"table.docx");
    ASSERT_TRUE(read.ok()) << read.status().detail;
    Document& d = *read.value();
    ASSERT_EQ(describe(d), kOriginal);
    // Kept for a character-for-character comparison after undo, beyond what describe prints.
    std::u16string text = storyText(d, StoryType::mainText);
    // Each call searches the current main text, so in the two-step case the second position is
    // found after the first delete.
    c.edit(d, [&](const char16_t* what) {
      auto p = storyText(d, StoryType::mainText).find(what);
      EXPECT_NE(p, std::u16string::npos);
      return static_cast<std::int64_t>(p);
    });
    EXPECT_EQ(describe(d), c.expected);
    auto again = reopen(d);
    EXPECT_EQ(describe(*again), c.expected);
    if (python) {
      std::filesystem::path file = folder / "edited.docx";
      ASSERT_TRUE(writeFile(d, file).ok());
      EXPECT_EQ(runPython(kPythonDescribe, file, folder), c.expected);
    }
    // Undo brings back the table as it was, not only its text.
    while (d.undo()) {
    }
    EXPECT_EQ(describe(d), kOriginal);
    EXPECT_EQ(storyText(d, StoryType::mainText), text);
  }
  if (!python) GTEST_SKIP() << "python3-docx is not installed (scripts/setup.sh installs it)";
}

// Two sections: the first names the header and footer, the second inherits them.
ZipPackage sectionsPackage() {
  // The main namespace declaration, shared by the document, header and footer parts.
  const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
  // The first section's sectPr sits in the properties of the paragraph "One" and names the header
  // (rId2) and footer (rId1); the body's bare final sectPr is the second section and names
  // nothing.
  return minimalPackage(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document " + w +
          " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
          "<w:body><w:p><w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId2\"/>"
          "<w:footerReference w:type=\"default\" r:id=\"rId1\"/><w:pgSz w:w=\"12240\" "
          "w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
          "w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/></w:sectPr></w:pPr>"
          "<w:r><w:t>One</w:t></w:r></w:p>" +
          para("Two") + "<w:sectPr/></w:body></w:document>",
      {},
      {{"header", "<w:hdr " + w + ">" + para("Head") + "</w:hdr>"},
       {"footer", "<w:ftr " + w + ">" + para("Foot") + "</w:ftr>"}});
}

TEST(DocxKeptStructure, DeletingASectionBreakKeepsTheHeadersAndFooters) {
  auto read = readPackage(sectionsPackage().write().value(), u"sections.docx");
  ASSERT_TRUE(read.ok()) << read.status().detail;
  Document& d = *read.value();
  ASSERT_EQ(d.sections().count(), 2);
  // "Two" starts the second section, so a backspace there removes the first section's break
  // together with its references.
  auto two = static_cast<std::int64_t>(storyText(d, StoryType::mainText).find(u"Two"));
  d.range(two, two).delete_(Unit::character, -1);  // Backspace at the next section's start
  ASSERT_EQ(d.sections().count(), 1);

  // Reopens from a save, so it checks the written file: the section count, and the header and
  // footer stories still holding their text and paragraph mark.
  auto check = [](Document& doc, int sections) {
    auto again = reopen(doc);
    EXPECT_EQ(again->sections().count(), sections);
    EXPECT_EQ(storyText(*again, StoryType::primaryHeader), u"Head\r");
    EXPECT_EQ(storyText(*again, StoryType::primaryFooter), u"Foot\r");
  };
  check(d, 1);
  // python-docx prints one line per section with its header's and footer's first paragraph; a
  // single section gives one line.
  if (std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") == 0) {
    TempFolder folder;
    std::filesystem::path file = folder / "merged.docx";
    ASSERT_TRUE(writeFile(d, file).ok());
    EXPECT_EQ(runPython("import docx, sys\n"
                        "for s in docx.Document(sys.argv[1]).sections:\n"
                        "    print(s.header.paragraphs[0].text, s.footer.paragraphs[0].text)\n",
                        file, folder),
              "Head Foot\n");
  }
  // Undo brings the first section back with what it named.
  ASSERT_TRUE(d.undo());
  // A single undo brings back both sections, and check then confirms that both are saved with the
  // header and footer.
  EXPECT_EQ(d.sections().count(), 2);
  check(d, 2);
}

}  // namespace
}  // namespace word::docx::testing
