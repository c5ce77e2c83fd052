// The styles part read into the document's style sheet, and styles written back.
#include "platform/word/document/styles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "docx_test_util.h"
#include "platform/word/document/font.h"
#include "platform/word/document/range.h"
#include "platform/word/document/rich_text.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/units.h"
#include "platform/word/docx/zip_package.h"

namespace word::docx::testing {
namespace {

// Namespace declaration spliced into each part's root element, so every part string below binds
// the w: prefix the same way.
constexpr const char* kWordNsAttribute =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// Normal (the default, 11 points), a heading under its file name, a style of the user's based on
// Normal, a character style, and a table and a list style that are only listed.
std::string stylesXml() {
  // Font sizes are half-points: sz 22 is Normal's 11 points and Heading 1's sz 32 is 16 points;
  // w:ind left 720 is in twentieths of a point, so 36 points.
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:styles ") +
         kWordNsAttribute +
         "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Calibri\" "
         "w:hAnsi=\"Calibri\"/><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults>"
         "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
         "w:val=\"Normal\"/></w:style>"
         "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
         "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Aside\"/><w:pPr><w:keepNext/>"
         "<w:spacing w:before=\"480\"/>"
         "<w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>"
         "<w:style w:type=\"paragraph\" w:customStyle=\"1\" w:styleId=\"Aside\"><w:name "
         "w:val=\"Aside\"/><w:basedOn w:val=\"Normal\"/><w:pPr><w:ind w:left=\"720\"/></w:pPr>"
         "<w:rPr><w:i/></w:rPr></w:style>"
         "<w:style w:type=\"character\" w:customStyle=\"1\" w:styleId=\"CodeChar\"><w:name "
         "w:val=\"Code\"/><w:rPr><w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\"/>"
         "</w:rPr></w:style>"
         "<w:style w:type=\"table\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
         "</w:style>"
         "<w:style w:type=\"numbering\" w:styleId=\"NoList\"><w:name w:val=\"No List\"/>"
         "</w:style></w:styles>";
}

// Three paragraphs: a Heading1 title, a plain paragraph whose last run carries CodeChar, and an
// Aside paragraph centred by hand, which is direct formatting on top of its style.
std::string styledDocumentXml() {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document ") +
         kWordNsAttribute +
         "><w:body>"
         "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Title</w:t></w:r></w:p>"
         "<w:p><w:r><w:t xml:space=\"preserve\">Plain with </w:t></w:r><w:r><w:rPr><w:rStyle "
         "w:val=\"CodeChar\"/></w:rPr><w:t>code</w:t></w:r></w:p>"
         "<w:p><w:pPr><w:pStyle w:val=\"Aside\"/><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>"
         "Aside</w:t></w:r></w:p><w:sectPr/></w:body></w:document>";
}

// The styles part is given as a main part under the kind "styles", beside the document body.
std::string styledPackage() {
  return minimalPackage(styledDocumentXml(), {}, {{"styles", stylesXml()}}).write().value();
}

// On a failed read the EXPECT records the failure and an empty document is returned, so the checks
// that follow fail instead of dereferencing nothing.
std::shared_ptr<Document> styledDocument() {
  auto doc = readPackage(styledPackage(), u"styled.docx");
  EXPECT_TRUE(doc.ok()) << doc.status().detail;
  return doc.ok() ? std::move(doc).value() : Document::create();
}

// An empty string stands for a failed write; the EXPECT has already reported why.
std::string savedBytes(Document& doc) {
  auto bytes = writePackage(doc, false);
  EXPECT_TRUE(bytes.ok()) << bytes.status().detail;
  return bytes.ok() ? bytes.value() : std::string();
}

TEST(DocxStyles, TheStylesPartBecomesTheDocumentsStyles) {
  auto doc = styledDocument();
  Styles styles = doc->styles();
  // The file's six, then the built-in ones it lacks: Heading 2 to 9, Default Paragraph Font.
  EXPECT_EQ(styles.count(), 6 + 9);
  struct Case {
    const char* name;
    StyleType type;
    const char* base;
    bool builtIn;
  };
  // Built-in styles are looked up by the model's names, not the file's: "heading 1" is found as
  // Heading 1 and "Normal Table" as Table Normal, while the numbering style comes back as a list
  // style.
  for (const Case& c : {Case{"Normal", StyleType::paragraph, "", true},
                        Case{"Heading 1", StyleType::paragraph, "Normal", true},
                        Case{"Aside", StyleType::paragraph, "Normal", false},
                        Case{"Code", StyleType::character, "", false},
                        Case{"Table Normal", StyleType::table, "", true},
                        Case{"No List", StyleType::list, "", true},
                        Case{"Heading 2", StyleType::paragraph, "Normal", true}}) {
    SCOPED_TRACE(c.name);
    Style s = styles.item(base::fromUtf8(c.name));
    EXPECT_EQ(s.type(), c.type);
    EXPECT_EQ(base::toUtf8(s.baseStyle()), c.base);
    EXPECT_EQ(s.builtIn(), c.builtIn);
  }
  // Heading 1's sz 32 half-points gives 16 points. Its font name comes from docDefaults because
  // the style sets no rFonts of its own.
  EXPECT_EQ(styles.item(u"Heading 1").font().size(), 16);
  EXPECT_EQ(styles.item(u"Heading 1").font().name(), u"Calibri") << "from the defaults";
  // The left indent of 720 twentieths divided by 20 gives 36 points.
  EXPECT_EQ(styles.item(u"Aside").paragraphFormat().leftIndent(), 36);

  // Paragraphs count from 1. The text is "Title\r" at 0 to 5 and "Plain with " at 6 to 16, so 17
  // to 19 lies inside "code".
  EXPECT_EQ(base::toUtf8(paragraphRange(*doc, 1).style()), "Heading 1");
  EXPECT_EQ(base::toUtf8(paragraphRange(*doc, 2).style()), "Normal");
  EXPECT_EQ(base::toUtf8(doc->range(17, 19).style()), "Code");
  EXPECT_EQ(base::toUtf8(paragraphRange(*doc, 3).style()), "Aside");
}

// A style may be based on one further on; of two elements of one id, and of two names that
// differ only in case, the first holds.
TEST(DocxStyles, TheFirstOfAnIdOrNameHoldsAndABaseMayComeLater) {
  // Quote2 names Later before Later is declared. A second element reuses the id Later, and Other's
  // name LATER differs from Later only in case.
  const std::string styles =
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:styles ") +
      kWordNsAttribute +
      "><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
      "w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Quote2\"><w:name w:val=\"Quote Two\"/>"
      "<w:basedOn w:val=\"Later\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Later\"><w:name w:val=\"Later\"/>"
      "<w:basedOn w:val=\"Normal\"/><w:pPr><w:ind w:left=\"720\"/></w:pPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Later\"><w:name w:val=\"Again\"/>"
      "<w:pPr><w:ind w:left=\"1440\"/></w:pPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Other\"><w:name w:val=\"LATER\"/>"
      "<w:pPr><w:ind w:left=\"2160\"/></w:pPr></w:style></w:styles>";
  const std::string document =
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document ") +
      kWordNsAttribute +
      "><w:body><w:p><w:pPr><w:pStyle w:val=\"Quote2\"/></w:pPr><w:r><w:t>Q</w:t></w:r></w:p>"
      "<w:sectPr/></w:body></w:document>";
  auto read =
      readPackage(minimalPackage(document, {}, {{"styles", styles}}).write().value(), u"dup.docx");
  ASSERT_TRUE(read.ok()) << read.status().detail;
  auto doc = std::move(read).value();
  const StyleSheet& sheet = doc->styleSheet();
  // Name lookup ignores case, so "later" finds the first Later. The later duplicates, "Again" by
  // id and Other by name, are both dropped.
  ASSERT_NE(sheet.find(u"Later"), nullptr);
  EXPECT_EQ(sheet.findId("Later"), sheet.find(u"later"));
  EXPECT_EQ(sheet.find(u"Again"), nullptr);
  EXPECT_EQ(sheet.findId("Other"), nullptr);
  EXPECT_EQ(base::toUtf8(doc->styles().item(u"Quote Two").baseStyle()), "Later");
  // The indent is inherited from the first Later (720, which is 36 points), not from the dropped
  // 1440.
  EXPECT_EQ(doc->styles().item(u"Quote Two").paragraphFormat().leftIndent(), 36);
  EXPECT_EQ(paragraphRange(*doc, 1).paragraphFormat().leftIndent(), 36);
}

TEST(DocxStyles, StylesAreWrittenAndAStyleNewToTheFileIsAdded) {
  auto doc = styledDocument();
  // Aside to Heading 2, which the file lacks: its centring, set by hand, stays.
  paragraphRange(*doc, 3).setStyle(u"Heading 2");
  EXPECT_EQ(paragraphRange(*doc, 3).font().italic(), kTrue) << "Heading 2's own";
  EXPECT_EQ(paragraphRange(*doc, 3).paragraphFormat().leftIndent(), 0);
  std::string bytes = savedBytes(*doc);
  std::string styles = packagePart(bytes, "word/styles.xml");
  // A built-in style new to the file is written under its file name, "heading 2", and based on
  // Normal.
  EXPECT_NE(styles.find("<w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:name "
                        "w:val=\"heading 2\"/><w:basedOn w:val=\"Normal\"/>"),
            std::string::npos)
      << styles;
  // Only styles in use are added; the other built-in headings are not written. Aside, still in the
  // file's sheet though no paragraph uses it now, is written exactly once.
  EXPECT_EQ(occurrences(styles, "w:styleId=\"Heading3\""), 0) << "only what is used";
  EXPECT_EQ(occurrences(styles, "w:styleId=\"Aside\""), 1);
  std::string body = packagePart(bytes, "word/document.xml");
  for (const char* kept : {"<w:pStyle w:val=\"Heading1\"/>", "<w:rStyle w:val=\"CodeChar\"/>",
                           "<w:pStyle w:val=\"Heading2\"/><w:jc w:val=\"center\"/>"}) {
    EXPECT_NE(body.find(kept), std::string::npos) << kept << "\n" << body;
  }
  // The headings' bold is carried by their style, so none is written as direct run formatting.
  EXPECT_EQ(body.find("<w:b/>"), std::string::npos) << "the headings' bold is the style's";

  auto again = readPackage(bytes, u"again.docx");
  ASSERT_TRUE(again.ok()) << again.status().detail;
  Document& d = *again.value();
  EXPECT_EQ(base::toUtf8(paragraphRange(d, 3).style()), "Heading 2");
  // Size 14 and Arial are the built-in Heading 2's own definition, read back from the written
  // style. Alignment 1 is the centring that was set by hand.
  EXPECT_EQ(paragraphRange(d, 3).font().size(), 14);
  EXPECT_EQ(paragraphRange(d, 3).font().name(), u"Arial");
  EXPECT_EQ(paragraphRange(d, 3).paragraphFormat().alignment(), 1);
  EXPECT_EQ(base::toUtf8(d.range(17, 19).style()), "Code");
  EXPECT_TRUE(d.styles().item(u"Heading 2").builtIn());

  // Saving again adds nothing twice.
  std::string twice = packagePart(savedBytes(d), "word/styles.xml");
  // The second save finds Heading2 already in the sheet and does not write it again.
  EXPECT_EQ(occurrences(twice, "w:styleId=\"Heading2\""), 1);
}

// Enter at the end of a heading starts a paragraph of the style the file names next.
TEST(DocxStyles, TheNextStyleIsReadAndWritten) {
  auto doc = readPackage(styledPackage(), u"styled.docx");
  ASSERT_TRUE(doc.ok()) << doc.status().detail;
  Document& d = *doc.value();
  // Position 5 is the end of "Title", so the new paragraph 2 takes Heading1's next style, Aside,
  // rather than Heading1 itself.
  d.selection().setRange(5, 5);  // after "Title"
  d.selection().typeParagraph();
  EXPECT_EQ(base::toUtf8(paragraphRange(d, 2).style()), "Aside");

  auto fresh = Document::create();
  fresh->content().setText(u"Head");
  fresh->content().setStyle(u"Heading 2");
  auto bytes = writePackage(*fresh, false);
  ASSERT_TRUE(bytes.ok());
  auto again = readPackage(bytes.value(), u"again.docx");
  ASSERT_TRUE(again.ok());
  // A Heading 2 that the writer adds from its built-ins is given Normal as its next style.
  EXPECT_EQ(base::toUtf8(again.value()->styleSheet().find(u"Heading 2")->nextStyle), "Normal");
}

TEST(DocxStyles, ANewDocumentsHeadingIsWrittenWithItsStyle) {
  auto doc = Document::create();
  // "\r" separates the two paragraphs.
  doc->content().setText(u"Heading\rBody");
  doc->content().paragraphs().item(1).range().setStyle(u"Heading 1");
  doc->content().paragraphs().item(2).range().setStyle(u"Normal");
  std::string bytes = savedBytes(*doc);
  std::string styles = packagePart(bytes, "word/styles.xml");
  EXPECT_EQ(occurrences(styles, "w:styleId=\"Normal\""), 1);
  EXPECT_EQ(occurrences(styles, "w:styleId=\"Heading1\""), 1);
  auto again = readPackage(bytes, u"again.docx");
  ASSERT_TRUE(again.ok()) << again.status().detail;
  EXPECT_EQ(base::toUtf8(paragraphRange(*again.value(), 1).style()), "Heading 1");
  // Without a file's defaults, Normal here is 12 points and Heading 1 is 16.
  EXPECT_EQ(paragraphRange(*again.value(), 1).font().size(), 16);
  EXPECT_EQ(base::toUtf8(paragraphRange(*again.value(), 2).style()), "Normal");
  EXPECT_EQ(paragraphRange(*again.value(), 2).font().size(), 12);
}

TEST(DocxStyles, TextCopiedIntoADocumentBringsAStyleItLacks) {
  auto source = styledDocument();
  // The copy carries Aside's definition along with the text, because the new document has no style
  // by that name.
  RichText aside = copyRich(paragraphRange(*source, 3));
  auto doc = Document::create();
  Range start = doc->range(0, 0);
  insertRich(start, aside, true, u"Paste");
  EXPECT_EQ(base::toUtf8(paragraphRange(*doc, 1).style()), "Aside");
  EXPECT_FALSE(doc->styles().item(u"Aside").builtIn());
  std::string styles = packagePart(savedBytes(*doc), "word/styles.xml");
  // The pasted style is written as a custom style, keeping its base and its 720 indent.
  EXPECT_NE(styles.find("<w:style w:type=\"paragraph\" w:customStyle=\"1\" w:styleId=\"Aside\">"
                        "<w:name w:val=\"Aside\"/><w:basedOn w:val=\"Normal\"/><w:pPr><w:ind "
                        "w:left=\"720\""),
            std::string::npos)
      << styles;
}

TEST(DocxStyles, PythonDocxAndThisReaderAgreeOnStyles) {
  // system() returns nonzero when python3 is missing or cannot import docx, and either case skips
  // the test.
  if (std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-docx is not installed (scripts/setup.sh installs it)";
  }
  TempFolder folder;
  std::filesystem::path file = folder / "made.docx";
  // The other library writes three paragraphs styled Heading 1, Quote and its default, so the
  // reader is checked against a file it did not write.
  runPython(
      "import docx, sys\n"
      "d = docx.Document()\n"
      "d.add_heading(\"Chapter\", 1)\n"
      "d.add_paragraph(\"Said once\", style=\"Quote\")\n"
      "d.add_paragraph(\"Plain\")\n"
      "d.save(sys.argv[1])\n",
      file, folder);
  auto doc = readFile(file);
  ASSERT_TRUE(doc.ok()) << doc.status().detail;
  Document& d = *doc.value();
  EXPECT_EQ(base::toUtf8(paragraphRange(d, 1).style()), "Heading 1");
  EXPECT_EQ(base::toUtf8(paragraphRange(d, 2).style()), "Quote");
  EXPECT_EQ(base::toUtf8(paragraphRange(d, 3).style()), "Normal");
  EXPECT_EQ(d.styles().item(u"Heading 1").paragraphFormat().outlineLevel(), 1);
  // The other library's file declares many more styles than it uses, and all of them are read.
  EXPECT_GT(d.styles().count(), 20);

  // After restyling and saving, the other library must see the new names: it prints each
  // paragraph's style name, then its text.
  paragraphRange(d, 3).setStyle(u"Heading 2");
  paragraphRange(d, 2).setStyle(u"Normal");
  std::filesystem::path saved = folder / "saved.docx";
  ASSERT_TRUE(writeFile(d, saved).ok());
  EXPECT_EQ(
      runPython("import docx, sys\n"
                "for p in docx.Document(sys.argv[1]).paragraphs: print(p.style.name, p.text)\n",
                saved, folder),
      "Heading 1 Chapter\nNormal Said once\nHeading 2 Plain\n");
}

}  // namespace
}  // namespace word::docx::testing
