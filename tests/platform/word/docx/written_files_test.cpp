// What a save writes, the same reader reads back; what it could not read back is refused, on
// reading when the file itself is wrong, on saving with the reason otherwise.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <map>
#include <string>

#include "docx_test_util.h"
#include "platform/system/atomic_file.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/rich_text.h"
#include "platform/word/docx/zip_package.h"

namespace word::docx::testing {
namespace {

constexpr const char* kSettings =
    "<?xml version=\"1.0\"?>\n<w:settings "
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\n"
    "<w:compat><w:compatSetting w:name=\"compatibilityMode\" w:uri=\"URI\" w:val=\"15\"/>"
    "</w:compat></w:settings>";

std::string replaced(std::string text, const std::string& what, const std::string& with) {
  text.replace(text.find(what), what.size(), with);
  return text;
}

// ASCII text as UTF-16, little end first, with its byte order mark.
std::string utf16(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

TEST(DocxWrittenFiles, WhatTheWriterWritesTheReaderReads) {
  const std::string plain = "<w:p><w:r><w:t>x</w:t></w:r></w:p>";
  const std::string spaced =
      "<w:p><w:r><w:t>a</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\"> b  "
      "c </w:t></w:r></w:p>";
  struct Case {
    const char* what;
    std::string body;
    std::map<std::string, std::string> mainParts;  // beside the body, by kind
    std::string refusedOnReading;                  // what the message says, or "" to be read
    std::string textAfterSaving = "";              // the main story's start once read back
    std::string refusedOnSaving = "";              // what the save says, or "" to be saved
    bool asEntry = false;  // saved as a template's AutoText entry, not as the document
    std::map<std::string, std::string> parts = {};  // parts no reader parses, by name
  };
  const Case cases[] = {
      // A reference to a surrogate (or past U+10FFFF) names no character: the parser would
      // decode it into bytes no reader takes back.
      {"a surrogate in a page margin",
       plain + "<w:sectPr><w:pgMar w:top=\"1440\" w:left=\"&#xD800;\"/></w:sectPr>",
       {},
       "word/document.xml: a character reference names no character at line 3"},
      {"a low surrogate in a revision id",
       "<w:p w:rsidR=\"&#56320;\"><w:r><w:t>x</w:t></w:r></w:p>",
       {},
       "word/document.xml: a character reference names no character at line 3"},
      {"a number past the last character",
       "<w:p><w:r><w:t>&#x110000;</w:t></w:r></w:p>",
       {},
       "word/document.xml: a character reference names no character"},
      {"a surrogate in a compatibility setting",
       plain,
       {{"settings", replaced(kSettings, "URI", "&#xDBFF;")}},
       "word/settings.xml: a character reference names no character at line 3"},
      // A character XML forbids, by reference or as it is, would cut the text (NUL), wrap (a
      // number past 32 bits) or be kept as text: another reader refuses the file.
      {"a NUL in a text",
       "<w:p><w:r><w:t>Keep&#0; this sentence.</w:t></w:r></w:p>",
       {},
       "word/document.xml: a character reference names a character XML forbids at line 3"},
      {"a NUL in a kept attribute",
       "<w:p w:rsidR=\"&#x0;\"><w:r><w:t>x</w:t></w:r></w:p>",
       {},
       "word/document.xml: a character reference names a character XML forbids at line 3"},
      {"a number past 32 bits",
       "<w:p><w:r><w:t>&#x100000041;</w:t></w:r></w:p>",
       {},
       "word/document.xml: a character reference names no character at line 3"},
      {"a non-character",
       "<w:p><w:r><w:t>&#xFFFE;</w:t></w:r></w:p>",
       {},
       "word/document.xml: a character reference names a character XML forbids at line 3"},
      {"a control character by reference",
       "<w:p><w:r><w:t>&#27;</w:t></w:r></w:p>",
       {},
       "word/document.xml: a character reference names a character XML forbids at line 3"},
      {"a control character as it is",
       "<w:p><w:r><w:t>a\x0B b</w:t></w:r></w:p>",
       {},
       "word/document.xml: a character XML forbids at line 3"},
      {"a non-character as it is",
       plain,
       {{"settings", replaced(kSettings, "URI", "\xEF\xBF\xBF")}},
       "word/settings.xml: a character XML forbids at line 3"},
      {"a NUL in a part in UTF-16",
       plain,
       {{"settings", utf16(replaced(kSettings, "URI", "&#0;"))}},
       "word/settings.xml: a character reference names a character XML forbids at line 3"},
      {"a negative number",
       "<w:p><w:r><w:t>&#-65;</w:t></w:r></w:p>",
       {},
       "word/document.xml: a character reference is malformed at line 3"},
      {"a reference without digits",
       "<w:p><w:r><w:t>&#x;</w:t></w:r></w:p>",
       {},
       "word/document.xml: a character reference is malformed at line 3"},
      // A "<!--", "<![CDATA[" or "<?" in an attribute value opens nothing: a reference after
      // it is one.
      {"a NUL after a comment's opening in an attribute",
       "<w:p><w:r w:rsidRPr=\"<!--\"><w:t>Keep&#0; this sentence.</w:t></w:r></w:p>",
       {},
       "word/document.xml: a character reference names a character XML forbids at line 3"},
      {"a control character after a CDATA opening in an attribute",
       "<w:p w:rsidR='<![CDATA['><w:r><w:t>&#x1;</w:t></w:r></w:p>",
       {},
       "word/document.xml: a character reference names a character XML forbids at line 3"},
      {"a non-character after an instruction's opening in an attribute",
       "<w:p><w:r><w:t w:x=\"<?\">&#xFFFE;</w:t></w:r></w:p>",
       {},
       "word/document.xml: a character reference names a character XML forbids at line 3"},
      // A document type's internal subset could hide a reference from the scan (a quoted ">"
      // ends no declaration, and "<!--" in a value opens no comment): a part holds none.
      {"a NUL after a document type whose entity value holds a quoted > and <!--",
       plain,
       {},
       "word/document.xml: a document type declaration at line 2, which a part may not hold",
       "",
       "",
       false,
       {{"word/document.xml",
         replaced(documentWithBody("<w:p><w:r><w:t>Keep&#0; this sentence.</w:t></w:r></w:p>"),
                  "<w:document", "<!DOCTYPE w:document [<!ENTITY e \"'>'<!--\">]>\n<w:document")}}},
      {"a document type after a comment",
       plain,
       {{"settings", replaced(kSettings, "<w:settings", "<!-- x --><!DOCTYPE x><w:settings")}},
       "word/settings.xml: a document type declaration at line 2, which a part may not hold"},
      // References to characters, and what only looks like one, are read and written again (a
      // UTF-16 part is checked as the UTF-8 it stands for).
      {"characters by reference",
       "<w:p><w:r><w:t>&#x1F600;&#xD7FF;&#65;&#9;</w:t></w:r></w:p><!-- &#xD800; &#0; -->"
       "<w:p><w:r><w:t><![CDATA[&#xD800;&#0;&#x;]]></w:t></w:r></w:p>",
       {{"settings", utf16(replaced(kSettings, "URI", "&#xE000;"))}},
       "",
       "Edited \xF0\x9F\x98\x80\xED\x9F\xBF"
       "A\t\r&#xD800;&#0;&#x;"},
      // Typing into the innermost of tables nested as deep as a reader takes makes the text
      // one level too deep: the save is refused for it, as reading would be.
      {"text typed into the innermost of 84 nested tables",
       nested(84, "<w:tbl><w:tr><w:tc>", "<w:p/></w:tc></w:tr></w:tbl>", "<w:p/>") + "<w:p/>",
       {},
       "",
       "",
       "word/document.xml: elements nest more than 256 deep"},
      {"text typed into the innermost of 83 nested tables",
       nested(83, "<w:tbl><w:tr><w:tc>", "<w:p/></w:tc></w:tr></w:tbl>", "<w:p/>") + "<w:p/>",
       {},
       "",
       "Edited "},
      // An AutoText entry's blocks are two levels deeper in the template's glossary than in a
      // document: what the document could hold may be too deep as an entry.
      {"an entry of the 84 nested tables typed into",
       nested(84, "<w:tbl><w:tr><w:tc>", "<w:p/></w:tc></w:tr></w:tbl>", "<w:p/>") + "<w:p/>",
       {},
       "",
       "",
       "word/glossary/document.xml: elements nest more than 256 deep",
       true},
      {"an entry of 84 nested tables round a centred paragraph",
       nested(84, "<w:tbl><w:tr><w:tc>", "<w:p/></w:tc></w:tr></w:tbl>",
              "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr></w:p>") +
           "<w:p/>",
       {},
       "",
       "",
       "word/glossary/document.xml: elements nest more than 256 deep",
       true},
      {"an entry of the 83 nested tables typed into",
       nested(83, "<w:tbl><w:tr><w:tc>", "<w:p/></w:tc></w:tr></w:tbl>", "<w:p/>") + "<w:p/>",
       {},
       "",
       "Edited ",
       "",
       true},
      // Text on both sides of a comment or an instruction is read, and a CDATA section's as
      // text; the comment and the instruction are not.
      {"text around a comment, an instruction and a CDATA section",
       "<w:p><w:r><w:t xml:space=\"preserve\">one<!-- a note --> two<?pi x?> three "
       "<![CDATA[<four> & ]]>five</w:t></w:r></w:p>",
       {},
       "",
       "Edited one two three <four> & five\r"},
      {"a comment where a text starts and a CDATA section where it ends",
       "<w:p><w:r><w:t><!-- a note -->one</w:t><w:t>two<![CDATA[three]]></w:t></w:r></w:p>",
       {},
       "",
       "Edited onetwothree\r"},
      // Spaces are kept where a reader would lose them, and only there.
      {"texts with and without spaces to keep", spaced, {}, "", "Edited a b  c "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto read = readPackage(
        minimalPackage(documentWithBody(c.body), c.parts, c.mainParts).write().value(), u"x.docx");
    if (!c.refusedOnReading.empty()) {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.status().problem, Problem::malformedPart);
      EXPECT_EQ(read.status().detail.rfind(c.refusedOnReading, 0), 0u) << read.status().detail;
      continue;
    }
    ASSERT_TRUE(read.ok()) << read.status().detail;
    auto doc = std::move(read).value();
    doc->range(0, 0).insertBefore(u"Edited ");
    std::shared_ptr<Document> saved = doc;
    if (c.asEntry) {
      saved = Document::create();
      saved->setType(DocumentType::template_);
      saved->autoText().put(u"Deep", copyRich(doc->range(0, doc->mainStory().length() - 1)));
    }
    if (!c.refusedOnSaving.empty()) {
      // As a failed save: the file there is left as it was.
      TempFolder folder;
      ASSERT_TRUE(sys::replaceWholeFile(folder / "x.docx", "as it was").ok());
      const Status s = writeFile(*saved, folder / "x.docx");
      EXPECT_EQ(s.problem, Problem::malformedPart);
      EXPECT_EQ(s.detail, c.refusedOnSaving);
      EXPECT_EQ(sys::readWholeFile(folder / "x.docx").value(), "as it was");
      continue;
    }
    auto again = reopen(*saved, c.asEntry);
    const std::u16string expected = base::fromUtf8(c.textAfterSaving);
    const std::u16string text = c.asEntry ? again->autoText().find(u"Deep")->content.text
                                          : storyText(*again, StoryType::mainText);
    EXPECT_EQ(text.substr(0, expected.size()), expected);
  }

  // One-letter runs are written as they came, without a space attribute each.
  auto doc =
      readPackage(minimalPackage(documentWithBody(spaced)).write().value(), u"x.docx").value();
  doc->range(0, 0).insertBefore(u"Edited\r");
  const std::string saved = savedDocumentXml(*doc);
  EXPECT_NE(saved.find("<w:t>a</w:t>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<w:t xml:space=\"preserve\"> b  c </w:t>"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("<w:t xml:space=\"preserve\">a"), std::string::npos) << saved;
}

// A save refused for its depth after it named a new part (the footnotes) still keeps that part
// in the package's lists: the next save, once the depth is mended, writes a file that holds it.
TEST(DocxWrittenFiles, ASaveAfterARefusedOneKeepsThePartsTheRefusedOneNamed) {
  const std::string body =
      "<w:p><w:r><w:t>Top</w:t></w:r></w:p>" +
      nested(84, "<w:tbl><w:tr><w:tc>", "<w:p/></w:tc></w:tr></w:tbl>", "<w:p/>") + "<w:p/>";
  auto doc = readPackage(minimalPackage(documentWithBody(body)).write().value(), u"x.docx").value();
  doc->footnotes().add(doc->range(3, 3), u"The note");
  const std::int64_t inner = doc->tableList().back()->start->position();
  doc->range(inner, inner).insertBefore(u"Deep");
  auto refused = writePackage(*doc, false);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.status().problem, Problem::malformedPart);
  doc->undo();
  auto again = reopen(*doc);
  EXPECT_EQ(again->noteList(StoryType::footnotes).size(), 1u);
  EXPECT_NE(storyText(*again, StoryType::footnotes).find(u"The note"), std::u16string::npos);
}

// An archive of the package's parts and `extra` more small ones, written by libzip: more
// entries than a plain zip directory counts. The extra ones are stored, not deflated: a deflate
// stream per entry made this fixture cost minutes under the sanitizers.
std::string packageWithManyParts(const ZipPackage& package, int extra) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(source);
  zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
  auto add = [&](const std::string& name, const std::string& bytes, zip_int32_t method) {
    zip_source_t* data = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), data, 0);
    EXPECT_GE(index, 0) << name;
    if (index >= 0) {
      EXPECT_EQ(zip_set_file_compression(archive, index, method, 0), 0) << name;
    }
  };
  for (const ZipPackage::Part& part : package.parts()) add(part.name, part.bytes, ZIP_CM_DEFAULT);
  const std::string small = "x";
  for (int i = 0; i < extra; ++i) add("extra/" + std::to_string(i) + ".bin", small, ZIP_CM_STORE);
  EXPECT_EQ(zip_close(archive), 0);
  std::string out;
  zip_stat_t st;
  if (zip_source_stat(source, &st) == 0 && zip_source_open(source) == 0) {
    out.resize(st.size);
    EXPECT_EQ(zip_source_read(source, out.data(), out.size()), static_cast<zip_int64_t>(st.size));
    zip_source_close(source);
  }
  zip_source_free(source);
  return out;
}

TEST(DocxWrittenFiles, APackagePastTheZipEntryLimitIsSavedAndReadBack) {
  constexpr int kExtra = 70000;
  const ZipPackage base = minimalPackage(documentWithBody("<w:p><w:r><w:t>Body</w:t></w:r></w:p>"));
  auto read = readPackage(packageWithManyParts(base, kExtra), u"x.docx");
  ASSERT_TRUE(read.ok()) << read.status().detail;
  auto doc = std::move(read).value();
  doc->range(0, 0).insertBefore(u"Edited ");
  auto bytes = writePackage(*doc, false);
  ASSERT_TRUE(bytes.ok()) << bytes.status().detail;
  auto package = ZipPackage::read(bytes.value());
  ASSERT_TRUE(package.ok()) << package.status().detail;
  EXPECT_EQ(package.value().parts().size(), base.parts().size() + kExtra);
  EXPECT_EQ(package.value().find("extra/69999.bin")->bytes, "x");
  auto again = readPackage(bytes.value(), u"again.docx");
  ASSERT_TRUE(again.ok()) << again.status().detail;
  EXPECT_EQ(storyText(*again.value(), StoryType::mainText), u"Edited Body\r");
}

}  // namespace
}  // namespace word::docx::testing
