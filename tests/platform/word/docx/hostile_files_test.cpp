// Files made to hurt the reader are refused with a message that names the part and what is
// wrong with it, quickly and in little memory; odd values are read as a careful reader would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "docx_test_util.h"
#include "platform/system/atomic_file.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/rich_text.h"
#include "platform/word/document/shapes.h"
#include "platform/word/docx/piece_package.h"
#include "platform/word/docx/zip_package.h"

namespace word::docx::testing {
namespace {

ZipPackage packageWithParts(const std::map<std::string, std::string>& parts) {
  return minimalPackage(documentWithBody("<w:p><w:r><w:t>x</w:t></w:r></w:p>"), parts);
}

std::string zipOf(const std::map<std::string, std::string>& parts) {
  return packageWithParts(parts).write().value();
}

std::uint32_t get32(const std::string& s, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
std::uint16_t get16(const std::string& s, std::size_t at) {
  std::uint16_t v;
  std::memcpy(&v, s.data() + at, 2);
  return v;
}
void put32(std::string& s, std::size_t at, std::uint32_t v) { std::memcpy(s.data() + at, &v, 4); }

// Rewrites an entry of a written archive, in its local header and its directory record:
// the declared inflated size, the name (to one of the same length), the CRC (one bit of) or
// the declared stored size.
void patchEntry(std::string& zip, const std::string& name, std::optional<std::uint32_t> size,
                const std::string& newName = "", bool flipCrc = false,
                std::optional<std::uint32_t> stored = std::nullopt) {
  int found = 0;
  for (std::size_t i = 0; i + 46 < zip.size(); ++i) {
    std::uint32_t sig = get32(zip, i);
    bool local = sig == 0x04034b50, central = sig == 0x02014b50;
    if (!local && !central) continue;
    std::size_t nameAt = i + (local ? 30 : 46);
    std::uint16_t nameLen = get16(zip, i + (local ? 26 : 28));
    if (zip.compare(nameAt, nameLen, name) != 0 || nameLen != name.size()) continue;
    if (size) put32(zip, i + (local ? 22 : 24), *size);
    if (flipCrc) put32(zip, i + (local ? 14 : 16), get32(zip, i + (local ? 14 : 16)) ^ 4u);
    if (stored) put32(zip, i + (local ? 18 : 20), *stored);
    if (!newName.empty()) zip.replace(nameAt, nameLen, newName);
    ++found;
  }
  ASSERT_EQ(found, 2) << name;
}

void expectRefused(const std::string& bytes, Problem problem, const std::string& part,
                   const std::string& what) {
  auto doc = readPackage(bytes, u"x.docx");
  ASSERT_FALSE(doc.ok()) << part << " / " << what;
  EXPECT_EQ(doc.status().problem, problem) << doc.status().detail;
  EXPECT_EQ(doc.status().detail.rfind(part + ": ", 0), 0u) << doc.status().detail;
  EXPECT_NE(doc.status().detail.find(what), std::string::npos) << doc.status().detail;
}

TEST(DocxHostileFiles, ArchivesThatLieAboutTheirSizeOrNamesAreRefusedBeforeInflating) {
  std::string filler(1000, 'a');
  // A few bytes whose directory claims 4 GiB.
  std::string huge = zipOf({});
  ASSERT_NO_FATAL_FAILURE(patchEntry(huge, "word/document.xml", 0xFFFFFFFEu));
  ASSERT_NO_FATAL_FAILURE(
      expectRefused(huge, Problem::notAPackage, "word/document.xml", "claims 4294967294 bytes"));
  // Parts each within the limit that together claim more than a package may hold.
  std::string many = zipOf({{"a.bin", filler}, {"b.bin", filler}, {"c.bin", filler}});
  for (const char* n : {"a.bin", "b.bin", "c.bin"}) {
    ASSERT_NO_FATAL_FAILURE(patchEntry(many, n, 200u << 20));
  }
  ASSERT_NO_FATAL_FAILURE(expectRefused(many, Problem::notAPackage, "c.bin", "a package may hold"));
  // A small part whose stored bytes are said to be 4 GiB, more than the whole file.
  std::string hoard = zipOf({{"a.bin", filler}});
  ASSERT_NO_FATAL_FAILURE(patchEntry(hoard, "a.bin", std::nullopt, "", false, 0xFFFFFFF0u));
  ASSERT_NO_FATAL_FAILURE(expectRefused(hoard, Problem::notAPackage, "a.bin", "more than the"));
  // A bomb: the entry inflates to more than its directory declares.
  std::string bomb = zipOf({{"a.bin", std::string(1 << 20, 'a')}});
  ASSERT_NO_FATAL_FAILURE(patchEntry(bomb, "a.bin", 1000));
  ASSERT_NO_FATAL_FAILURE(
      expectRefused(bomb, Problem::notAPackage, "a.bin", "more than its declared 1000 bytes"));
  // Two entries of one name (part names ignore case).
  std::string twice = zipOf({{"word/a.xml", "<x/>"}, {"word/b.xml", "<x/>"}});
  ASSERT_NO_FATAL_FAILURE(patchEntry(twice, "word/a.xml", std::nullopt, "WORD/B.XML"));
  ASSERT_NO_FATAL_FAILURE(
      expectRefused(twice, Problem::notAPackage, "word/b.xml", "holds this part twice"));
}

// A large main part is read while it is inflated: what is wrong with it is found all the same,
// and the reading done meanwhile is dropped.
TEST(DocxHostileFiles, ALargeMainPartReadAsItIsInflatedIsCheckedAllTheSame) {
  std::string body;
  for (int i = 0; i < 25000; ++i) {
    body += "<w:p><w:r><w:t>paragraph " + std::to_string(i) + " of a long body</w:t></w:r></w:p>";
  }
  const std::string xml = documentWithBody(body);
  ASSERT_GT(xml.size(), 1500000u);
  auto size = static_cast<std::uint32_t>(xml.size());
  struct Case {
    std::string what;
    std::optional<std::uint32_t> declared;
    bool flipCrc;
  };
  const Case cases[] = {
      {"the zip entry's data is damaged", std::nullopt, true},
      {"holds more than its declared " + std::to_string(size - 300000) + " bytes", size - 300000,
       false},
      {"ends after " + std::to_string(size) + " of its declared " + std::to_string(size + 7) +
           " bytes",
       size + 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string zip = minimalPackage(xml).write().value();
    ASSERT_TRUE(readPackage(zip, u"x.docx").ok());
    ASSERT_NO_FATAL_FAILURE(patchEntry(zip, "word/document.xml", c.declared, "", c.flipCrc));
    ASSERT_NO_FATAL_FAILURE(expectRefused(zip, Problem::notAPackage, "word/document.xml", c.what));
  }
  // Another main part: the large part left deflated is checked before the rest is read.
  ZipPackage elsewhere = minimalPackage(xml);
  elsewhere.put("word/main.xml", documentWithBody("<w:p/>"));
  std::string rels = elsewhere.bytesAsRead("_rels/.rels");
  rels.replace(rels.find("word/document.xml"), 17, "word/main.xml");
  elsewhere.put("_rels/.rels", rels);
  std::string zip = elsewhere.write().value();
  ASSERT_TRUE(readPackage(zip, u"x.docx").ok());
  ASSERT_NO_FATAL_FAILURE(patchEntry(zip, "word/document.xml", std::nullopt, "", true));
  ASSERT_NO_FATAL_FAILURE(expectRefused(zip, Problem::notAPackage, "word/document.xml",
                                        "the zip entry's data is damaged"));
  // Malformed late in the part: the whole parse says where.
  std::string bad = xml;
  bad.insert(bad.rfind("<w:p>"), "<w:p><w:r></w:p>");
  ASSERT_NO_FATAL_FAILURE(expectRefused(minimalPackage(bad).write().value(), Problem::malformedPart,
                                        "word/document.xml",
                                        "an end tag does not match its start tag at line 3"));
}

TEST(DocxHostileFiles, MessagesSayWhatIsWrongWithThePart) {
  struct Case {
    std::string part, bytes, what;
    Problem problem = Problem::malformedPart;
  };
  const Case cases[] = {
      {"word/document.xml", "<?xml version=\"1.0\"?>\n<w:document xmlns:w=\"x\">\n<w:body>",
       "the XML ends early at line 3"},
      {"word/document.xml", documentWithBody("<w:p><w:r><w:t>caf\xC3</w:t></w:r></w:p>"),
       "invalid UTF-8 at line 3"},
      {"word/document.xml", documentWithBody("<w:p><w:r><w:t>\xED\xA0\x80</w:t></w:r></w:p>"),
       "invalid UTF-8"},
      {"word/document.xml", "<w:other xmlns:w=\"x\"/>",
       "the root element is <w:other>, not <document>"},
      {"word/document.xml", documentWithBody("<w:p><w:r></w:p>"),
       "an end tag does not match its start tag at line 3"},
      {"word/document.xml",
       documentWithBody("<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r></w:p>"),
       "a field has no end"},
      {"_rels/.rels", "<Relationships>\n\xFF</Relationships>", "invalid UTF-8 at line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(expectRefused(zipOf({{c.part, c.bytes}}), c.problem, c.part, c.what));
  }
  ZipPackage noDocument = packageWithParts({});
  noDocument.remove("word/document.xml");
  ASSERT_NO_FATAL_FAILURE(expectRefused(noDocument.write().value(), Problem::missingPart,
                                        "word/document.xml", "the part is missing"));
}

TEST(DocxHostileFiles, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  const std::string run = "<w:r><w:t>x</w:t></w:r>";
  struct Case {
    const char* name;
    std::string body;
  };
  const Case cases[] = {
      {"hyperlinks", "<w:p>" + nested(20000, "<w:hyperlink>", "</w:hyperlink>", run) + "</w:p>"},
      {"smart tags", "<w:p>" + nested(20000, "<w:smartTag>", "</w:smartTag>", run) + "</w:p>"},
      {"insertions", "<w:p>" + nested(20000, "<w:ins>", "</w:ins>", run) + "</w:p>"},
      {"content controls",
       nested(20000, "<w:sdt><w:sdtContent>", "</w:sdtContent></w:sdt>", "<w:p/>")},
      {"tables in cells",
       nested(20000, "<w:tbl><w:tr><w:tc>", "<w:p/></w:tc></w:tr></w:tbl>", "<w:p/>")},
  };
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(expectRefused(zipOf({{"word/document.xml", documentWithBody(c.body)}}),
                                          Problem::malformedPart, "word/document.xml",
                                          "nest more than"));
  }
  // Fields nest by their marks, not by elements: many nested codes open in linear time.
  const int kFields = 100000;
  std::string begin =
      "<w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>IF </w:instrText></w:r>";
  std::string end = "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
  auto doc =
      readPackage(zipOf({{"word/document.xml",
                          documentWithBody("<w:p>" + nested(kFields, begin, end, "") + "</w:p>")}}),
                  u"x.docx");
  ASSERT_TRUE(doc.ok()) << doc.status().detail;
  ASSERT_EQ(doc.value()->fieldList().size(), static_cast<std::size_t>(kFields));
  EXPECT_EQ(doc.value()->fieldList().front()->type, FieldType::ifField);
}

TEST(DocxHostileFiles, OutOfRangeNumbersAreBoundedOrIgnored) {
  const std::string cell = "<w:tc><w:tcPr><w:gridSpan w:val=\"%\"/></w:tcPr><w:p/></w:tc>";
  auto table = [&](const std::string& span, bool grid) {
    std::string c = cell;
    c.replace(c.find('%'), 1, span);
    return "<w:tbl>" +
           std::string(grid ? "<w:tblGrid><w:gridCol/><w:gridCol/><w:gridCol/></w:tblGrid>" : "") +
           "<w:tr><w:tc><w:p/></w:tc>" + c + "</w:tr></w:tbl><w:p/>";
  };
  struct Case {
    std::string span;
    bool grid;
    int expected;
  };
  const Case cases[] = {
      {"2147483648", true, 2}, {"99999999999", false, 63},
      {"1e300", true, 1},      {"nan", true, 1},
      {"-7", true, 1},         {"2", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.span);
    auto doc = readPackage(zipOf({{"word/document.xml", documentWithBody(table(c.span, c.grid))}}),
                           u"x.docx");
    ASSERT_TRUE(doc.ok()) << doc.status().detail;
    ASSERT_EQ(doc.value()->tableList().size(), 1u);
    EXPECT_EQ(doc.value()->tableList()[0]->rows[0][1].span, c.expected);
    EXPECT_TRUE(writePackage(*doc.value(), false).ok());
  }
  // Pages of no size, a negative one or one past any paper keep the default.
  auto doc = readPackage(
      zipOf({{"word/document.xml",
              documentWithBody("<w:p/><w:sectPr><w:pgSz w:w=\"-12240\" w:h=\"1e300\"/>"
                               "<w:pgMar w:top=\"-9.3e18\" w:left=\"1440\"/></w:sectPr>")}}),
      u"x.docx");
  ASSERT_TRUE(doc.ok()) << doc.status().detail;
  const PageSetupValues& setup = doc.value()->sectionList().back()->setup;
  EXPECT_EQ(setup.pageWidth, PageSetupValues().pageWidth);
  EXPECT_EQ(setup.pageHeight, PageSetupValues().pageHeight);
  EXPECT_EQ(setup.topMargin, PageSetupValues().topMargin);
  EXPECT_EQ(setup.leftMargin, 72.0f);
}

TEST(DocxHostileFiles, RelationshipsToMissingPartsMatterOnlyWhenTheTextUsesThemAndAreNotSaved) {
  auto rels = [](const std::string& type, const std::string& target) {
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
           "relationships\"><Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/"
           "officeDocument/2006/relationships/" +
           type + "\" Target=\"" + target + "\"/></Relationships>";
  };
  for (const char* type : {"footnotes", "endnotes", "comments", "glossaryDocument"}) {
    SCOPED_TRACE(type);
    auto doc =
        readPackage(zipOf({{"word/_rels/document.xml.rels", rels(type, "gone.xml")}}), u"x.docx");
    ASSERT_TRUE(doc.ok()) << doc.status().detail;
    EXPECT_EQ(storyText(*doc.value(), StoryType::mainText), u"x\r");
    // Other readers refuse a package with such a relationship: the save leaves it out.
    TempFolder folder;
    std::string met;
    ASSERT_TRUE(writeFile(*doc.value(), folder / "x.docx", &met).ok());
    EXPECT_EQ(met,
              "The relationship rId9 of word/document.xml was left out of the file: word/gone.xml "
              "is not there");
    EXPECT_EQ(
        packagePart(sys::readWholeFile(folder / "x.docx").value(), "word/_rels/document.xml.rels")
            .find("gone.xml"),
        std::string::npos);
  }
  ASSERT_NO_FATAL_FAILURE(expectRefused(
      zipOf({{"word/_rels/document.xml.rels", rels("footnotes", "gone.xml")},
             {"word/document.xml",
              documentWithBody("<w:p><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>")}}),
      Problem::missingPart, "word/gone.xml", "notes refer to is missing"));
}

TEST(DocxHostileFiles, PartsNamedByTwoRelationshipsOrAsTheBodyAreReadInTurn) {
  // Notes and comments parts are parsed while the body is read: the body's own part, or one
  // named twice, is read in turn and refused as a part of the wrong kind.
  auto rels = [](const std::vector<std::pair<std::string, std::string>>& list) {
    std::string out =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    int id = 1;
    for (const auto& [type, target] : list) {
      out += "<Relationship Id=\"rId" + std::to_string(id++) +
             "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
             type + "\" Target=\"" + target + "\"/>";
    }
    return out + "</Relationships>";
  };
  const std::string notes = std::string("<w:footnotes xmlns:w=\"") + kWordNs +
                            "\"><w:footnote w:id=\"1\"><w:p><w:r><w:t>n</w:t></w:r></w:p>"
                            "</w:footnote></w:footnotes>";
  const std::string refers = documentWithBody(
      "<w:p><w:r><w:t>x</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>");
  ASSERT_NO_FATAL_FAILURE(expectRefused(
      zipOf({{"word/_rels/document.xml.rels", rels({{"footnotes", "document.xml"}})}}),
      Problem::malformedPart, "word/document.xml", "footnotes"));
  ASSERT_NO_FATAL_FAILURE(
      expectRefused(zipOf({{"word/_rels/document.xml.rels",
                            rels({{"footnotes", "notes.xml"}, {"comments", "notes.xml"}})},
                           {"word/notes.xml", notes},
                           {"word/document.xml", refers}}),
                    Problem::malformedPart, "word/notes.xml", "comments"));
}

// A floating text box in a paragraph of its own, with an attribute on its drawing and text in
// the box.
std::string textBoxWith(const std::string& attribute, const std::string& text) {
  std::string xml =
      documentWithBody("<w:p><w:r><w:t>Boxed</w:t></w:r>" +
                       floatingTextBox(attribute, "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>") +
                       "</w:p><w:p><w:r><w:t>After</w:t></w:r></w:p><w:sectPr/>");
  return xml.replace(xml.find("<w:document ") + 12, 0, kDrawingNamespaces);
}

// A shape whose element holds a long attribute or value is read, copied and pasted, kept as an
// AutoText entry of a template read back, and saved after a picture is inserted, however long:
// what reads it takes time and stack in proportion to it, never per character.
TEST(DocxHostileFiles, AShapesLongAttributesAndValuesAreReadCopiedAndSaved) {
  const std::string k100(100 * 1024, 'a'), m1(1024 * 1024, 'a');
  struct Case {
    const char* name;
    std::string attribute, text = "In the box";
  };
  const Case cases[] = {
      {"a 100 KB id", "x:id=\"" + k100 + "\""},
      {"a 1 MB id", "x:id=\"" + m1 + "\""},
      {"a 1 MB relationship id of none", "x:embed='" + m1 + "'"},
      {"a 1 MB description", "descr=\"" + m1 + "\""},
      {"a 100 KB attribute name", "x:" + k100 + "=\"1\""},
      {"1 MB of text in the box", "", m1},
  };
  TempFolder folder;
  const std::filesystem::path png = folder / "p.png";
  ASSERT_TRUE(sys::replaceWholeFile(png, tinyPicture("png")).ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto read =
        readPackage(minimalPackage(textBoxWith(c.attribute, c.text)).write().value(), u"long.docx");
    ASSERT_TRUE(read.ok()) << read.status().detail;
    std::shared_ptr<Document> doc = std::move(read).value();
    ASSERT_EQ(doc->shapes().count(), 1);
    // Copied: the piece holds the shape, through the package another process reads too.
    const RichText piece = copyRich(paragraphRange(*doc, 1));
    EXPECT_EQ(piece.shapes.size(), 1u);
    const std::optional<RichText> back = readPiece(writePiece(piece));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->shapes.size(), 1u);
    auto other = Document::create();
    Clipboard clipboard;
    copyRange(clipboard, paragraphRange(*doc, 1));
    paste(clipboard, other->range(0, 0));
    EXPECT_EQ(reopen(*other)->shapes().count(), 1);
    // An AutoText entry of a template, read back.
    auto made = Document::create();
    made->autoText().put(u"boxed", piece);
    auto tpl = reopen(*made, true);
    ASSERT_EQ(tpl->autoText().count(), 1);
    EXPECT_EQ(tpl->autoText().find(u"boxed")->content.shapes.size(), 1u);
    // Saved after a picture is inserted.
    doc->inlineShapes().addPicture(base::fromUtf8(png.string()), doc->range(0, 0));
    auto again = reopen(*doc);
    EXPECT_EQ(again->shapes().count(), 1);
    EXPECT_EQ(again->inlineShapes().count(), 1);
  }
}

}  // namespace
}  // namespace word::docx::testing
