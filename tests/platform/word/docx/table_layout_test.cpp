// Table widths and AutoFit through the file: written as the model holds them, read back, and
// read the same by another reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "docx_test_util.h"
#include "platform/word/document/font.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/tables.h"
#include "platform/word/docx/zip_package.h"
#include "platform/word/text/error.h"
#include "platform/word/text/measures.h"

namespace word::docx::testing {
namespace {

// A settings table as the setting file writes one: two columns of 5 cm and the rest of the
// page, AutoFit off, and a row merged across for a centred heading.
std::shared_ptr<Document> settingsTable() {
  auto doc = Document::create();
  Selection& s = doc->selection();
  s.homeKey(Unit::story);
  Table t = doc->tables().add(s.range(), 4, 2, DefaultTableBehavior::word9, AutoFitBehavior::fixed);
  float rest = centimetersToPoints(15.24f - 5.0f);
  for (int c = 1; c <= 2; ++c)
    t.columns().item(c).setPreferredWidthType(PreferredWidthType::points);
  t.columns().item(1).setPreferredWidth(centimetersToPoints(5));
  t.columns().item(2).setPreferredWidth(rest);
  t.setAllowAutoFit(false);
  const char16_t* labels[] = {u"Control 1 Name", u"Possible Control", u"", u"Key To Press"};
  const char16_t* values[] = {u"OK", u"False", u"", u"{ENTER}"};
  for (int r = 1; r <= 4; ++r) {
    t.cell(r, 1).range().setText(labels[r - 1]);
    t.cell(r, 2).range().setText(values[r - 1]);
  }
  t.rows().item(3).cells().merge();
  t.cell(3, 1).range().setText(u"Task At Target Control 1 Target Application 1");
  return doc;
}

TEST(DocxTableLayout, SettingsTableKeepsItsWidthsAndMergedRow) {
  auto doc = settingsTable();
  auto bytes = writePackage(*doc, false);
  ASSERT_TRUE(bytes.ok()) << bytes.status().detail;
  std::string xml = packagePart(bytes.value(), "word/document.xml");
  EXPECT_NE(xml.find("<w:tblLayout w:type=\"fixed\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<w:gridCol w:w=\"2835\"/><w:gridCol w:w=\"5805\"/>"), std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<w:tcW w:w=\"8640\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/>"),
            std::string::npos);

  auto again = readPackage(bytes.value(), u"settings.docx");
  ASSERT_TRUE(again.ok()) << again.status().detail;
  ASSERT_NO_FATAL_FAILURE(expectSameDocument(*doc, *again.value()));
  Table t = again.value()->tables().item(1);
  EXPECT_FALSE(t.allowAutoFit());
  EXPECT_EQ(t.rows().item(3).cells().count(), 1);
  EXPECT_EQ(t.cell(3, 1).range().text(), u"Task At Target Control 1 Target Application 1\r\a");

  // A width changed after reading is written; the rest of the table stays as read.
  auto edited = again.value();
  edited->tables().item(1).row(1).cells().item(2).range().setText(u"Cancel");
  Table e = edited->tables().item(1);
  for (auto& row : e.data()->rows) {
    if (row.size() == 2) row[1].width.value = 200;
  }
  auto twice = reopen(*edited);
  EXPECT_FLOAT_EQ(twice->tables().item(1).data()->rows[0][1].width.value, 200);
  EXPECT_NEAR(twice->tables().item(1).data()->rows[2][0].width.value, 432, 0.05);
  EXPECT_NE(packagePart(writePackage(*twice, false).value(), "word/document.xml")
                .find("<w:gridCol w:w=\"4000\"/>"),
            std::string::npos);
}

// A file's part is written again only when something it holds changed: a change to the
// widths alone, with the text untouched, must still reach the file.
TEST(DocxTableLayout, WidthsChangedAloneAfterOpeningAreSaved) {
  struct Case {
    const char* name;
    void (*edit)(Table&);
    bool (*check)(Table&);
  };
  const Case cases[] = {
      {"table width",
       [](Table& t) {
         t.setPreferredWidthType(PreferredWidthType::points);
         t.setPreferredWidth(400);
       },
       [](Table& t) { return t.preferredWidth() == 400; }},
      {"AutoFit", [](Table& t) { t.setAllowAutoFit(true); },
       [](Table& t) { return t.allowAutoFit(); }},
      {"heading rows", [](Table& t) { t.rows().setHeadingFormat(true); },
       [](Table& t) { return t.rows().headingFormat(); }},
      {"row height", [](Table& t) { t.row(2).setHeight(30); },
       [](Table& t) { return t.row(2).height() == 30 && t.row(1).height() == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = settingsTable();
    auto opened = reopen(*source);
    Table t = opened->tables().item(1);
    c.edit(t);
    auto again = reopen(*opened);
    Table back = again->tables().item(1);
    EXPECT_TRUE(c.check(back));
  }
}

// The heading flag and the height are written from the model alone: one cleared after
// opening is not brought back from the file.
TEST(DocxTableLayout, RowSettingsClearedAfterOpeningStayCleared) {
  auto source = settingsTable();
  Table first = source->tables().item(1);
  first.row(1).setHeadingFormat(true);
  first.row(1).setHeight(24);
  auto opened = reopen(*source);
  Table t = opened->tables().item(1);
  EXPECT_TRUE(t.row(1).headingFormat());
  EXPECT_EQ(t.row(1).height(), 24);
  t.row(1).setHeadingFormat(false);
  t.row(1).setHeight(0);
  auto bytes = writePackage(*opened, false);
  ASSERT_TRUE(bytes.ok());
  const std::string xml = packagePart(bytes.value(), "word/document.xml");
  EXPECT_EQ(xml.find("tblHeader"), std::string::npos);
  EXPECT_EQ(xml.find("trHeight"), std::string::npos);
}

TEST(DocxTableLayout, AnotherReaderSeesTheWidthsAndTheMergedRow) {
  if (std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-docx is not installed (scripts/setup.sh installs it)";
  }
  auto doc = settingsTable();
  auto bytes = writePackage(*doc, false);
  ASSERT_TRUE(bytes.ok());
  TempFolder folder;
  std::filesystem::path file = folder / "settings.docx";
  std::ofstream(file, std::ios::binary) << bytes.value();
  std::filesystem::path out = folder / "table.txt";
  // Per row: how many distinct cells it has, then each cell's width in points and its text.
  std::string command =
      "/usr/bin/python3 -c 'import docx, sys\n"
      "t = docx.Document(sys.argv[1]).tables[0]\n"
      "print(\"autofit\", t.autofit)\n"
      "print(\"grid\", \" \".join(\"%.2f\" % c.width.pt for c in t.columns))\n"
      "for row in t.rows:\n"
      "    cells = []\n"
      "    for c in row.cells:\n"
      "        if not any(c._tc is d._tc for d in cells): cells.append(c)\n"
      "    print(len(cells), \" | \".join(\"%.2f %s\" % (c.width.pt, c.text) for c in cells))\n"
      "' '" +
      file.string() + "' > '" + out.string() + "' 2>&1";
  int rc = std::system(command.c_str());
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(rc, 0) << text;
  EXPECT_EQ(text,
            "autofit False\n"
            "grid 141.75 290.25\n"
            "2 141.75 Control 1 Name | 290.25 OK\n"
            "2 141.75 Possible Control | 290.25 False\n"
            "1 432.00 Task At Target Control 1 Target Application 1\n"
            "2 141.75 Key To Press | 290.25 {ENTER}\n");
}

// An AutoFormat's cell borders and fills are written, read back, and rewritten only where a
// cell changed them.
TEST(DocxTableLayout, AutoFormatBordersAndFillsRoundTrip) {
  auto doc = Document::create();
  Selection& s = doc->selection();
  s.homeKey(Unit::story);
  Table t = doc->tables().add(s.range(), 3, 2);
  t.cell(1, 1).range().setText(u"Head");
  t.autoFormat(26);  // List 3: a double line under the heading, none between the columns
  auto bytes = writePackage(*doc, false);
  ASSERT_TRUE(bytes.ok()) << bytes.status().detail;
  std::string xml = packagePart(bytes.value(), "word/document.xml");
  EXPECT_NE(xml.find("<w:bottom w:val=\"double\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<w:right w:val=\"nil\"/>"), std::string::npos);

  auto again = readPackage(bytes.value(), u"formatted.docx");
  ASSERT_TRUE(again.ok()) << again.status().detail;
  ASSERT_NO_FATAL_FAILURE(expectSameDocument(*doc, *again.value()));
  EXPECT_EQ(again.value()->tables().item(1).cell(1, 1).range().font().bold(), kTrue);

  auto edited = again.value();
  edited->tables().item(1).autoFormat(3);  // Simple 3: a grey heading
  auto twice = reopen(*edited);
  ASSERT_NO_FATAL_FAILURE(expectSameDocument(*edited, *twice));
  EXPECT_EQ(twice->tables().item(1).data()->rows[0][0].shading, 8421504);
  auto unchanged = reopen(*twice);
  ASSERT_NO_FATAL_FAILURE(expectSameDocument(*twice, *unchanged));
}

// A table without borders, a heading row and a centred cell, as the changer's setting
// document makes them, through the file and back.
TEST(DocxTableLayout, BordersHeadingRowsAndVerticalAlignment) {
  auto doc = Document::create();
  Table t = doc->tables().add(doc->range(0, 0), 3, 2);
  t.cell(1, 1).range().setText(u"Before");
  t.cell(1, 1).merge(t.cell(2, 1));
  t.cell(1, 1).setVerticalAlignment(CellVerticalAlignment::center);
  t.rows().item(1).setHeadingFormat(true);
  t.rows().item(2).setHeadingFormat(true);
  t.setBordersEnable(false);
  EXPECT_EQ(t.cell(1, 1).verticalAlignment(), CellVerticalAlignment::center);
  EXPECT_EQ(t.cell(3, 2).verticalAlignment(), CellVerticalAlignment::top);
  EXPECT_THROW(t.cell(3, 2).setVerticalAlignment(static_cast<CellVerticalAlignment>(2)), Error);

  auto bytes = writePackage(*doc, false);
  ASSERT_TRUE(bytes.ok()) << bytes.status().detail;
  const std::string xml = packagePart(bytes.value(), "word/document.xml");
  EXPECT_NE(xml.find("<w:trPr><w:tblHeader/></w:trPr>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<w:vAlign w:val=\"center\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<w:top w:val=\"nil\"/>"), std::string::npos);

  auto again = readPackage(bytes.value(), u"setting.docx");
  ASSERT_TRUE(again.ok());
  Table back = again.value()->tables().item(1);
  EXPECT_TRUE(back.rows().item(1).headingFormat());
  EXPECT_TRUE(back.rows().item(2).headingFormat());
  EXPECT_FALSE(back.rows().item(3).headingFormat());
  EXPECT_EQ(back.cell(1, 1).verticalAlignment(), CellVerticalAlignment::center);
  // Written once more, the kept properties are not doubled.
  auto twice = writePackage(*again.value(), false);
  ASSERT_TRUE(twice.ok());
  const std::string xml2 = packagePart(twice.value(), "word/document.xml");
  auto count = [](const std::string& text, std::string_view what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(xml2, "<w:vAlign"), 1);
  EXPECT_EQ(count(xml2, "<w:tblHeader"), 2);
}

}  // namespace
}  // namespace word::docx::testing
