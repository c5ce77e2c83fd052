// A template's AutoText entries are its package's glossary document.
#include <gtest/gtest.h>

#include "docx_test_util.h"
#include "platform/system/atomic_file.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/range.h"
#include "platform/word/document/rich_text.h"
#include "platform/word/docx/zip_package.h"

namespace word::docx::testing {
namespace {

TEST(DocxGlossary, EntriesAreReadFromTheTemplate) {
  auto tpl = open("template.dotx");
  EXPECT_EQ(tpl->type(), DocumentType::template_);
  ASSERT_EQ(tpl->autoText().count(), 2);
  EXPECT_EQ(tpl->autoText().find(u"GREET")->content.text, u"Hello there");
  EXPECT_EQ(tpl->autoText().find(u"sig")->content.text, u"Yours truly");
}

TEST(DocxGlossary, NewAndChangedEntriesAreWrittenAndReadBack) {
  auto tpl = open("template.dotx");
  RichText bold = RichText::plain(u"Bold words\rand a second line");
  bold.charRuns.front().format.set(CharProp::bold, 1);
  tpl->autoText().put(u"added", bold);
  tpl->autoText().remove(tpl->autoText().find(u"sig"));

  auto bytes = writePackage(*tpl, true);
  ASSERT_TRUE(bytes.ok());
  auto before = ZipPackage::read(sys::readWholeFile(fixture("template.dotx")).value()).value();
  auto after = ZipPackage::read(bytes.value()).value();
  for (const auto& p : before.parts()) {
    bool same = after.find(p.name) && after.find(p.name)->bytes == p.bytes;
    EXPECT_EQ(same, p.name != "word/glossary/document.xml") << p.name;
  }
  auto again = readPackage(bytes.value(), u"again.dotx");
  ASSERT_TRUE(again.ok());
  AutoTextList& entries = again.value()->autoText();
  ASSERT_EQ(entries.count(), 2);
  EXPECT_EQ(entries.find(u"added")->content, tpl->autoText().find(u"added")->content);
  EXPECT_EQ(entries.find(u"greet")->content.text, u"Hello there");
  EXPECT_FALSE(entries.find(u"sig"));
}

TEST(DocxGlossary, ATemplateMadeInCodeGetsAGlossary) {
  auto doc = Document::create();
  doc->setType(DocumentType::template_);
  doc->autoText().put(u"one", RichText::plain(u"First"));
  TempFolder folder;
  ASSERT_TRUE(writeFile(*doc, folder / "made.dotx").ok());
  auto again = readFile(folder / "made.dotx");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value()->type(), DocumentType::template_);
  ASSERT_EQ(again.value()->autoText().count(), 1);
  EXPECT_EQ(again.value()->autoText().find(u"one")->content.text, u"First");
}

TEST(DocxGlossary, TheApplicationLoadsTemplatesFromDisk) {
  TempFolder folder;
  std::filesystem::copy_file(fixture("template.dotx"), folder / "Letters.dotx");
  DocxFiles files;
  Application app;
  app.setDocumentFiles(&files);
  auto t = app.loadTemplate(base::fromUtf8((folder / "Letters.dotx").string()));
  EXPECT_EQ(t->autoTextEntries().count(), 2);
  t->document()->autoText().put(u"more", RichText::plain(u"More text"));
  t->save();
  auto reread = readFile(folder / "Letters.dotx");
  ASSERT_TRUE(reread.ok());
  EXPECT_EQ(reread.value()->autoText().count(), 3);
}

}  // namespace
}  // namespace word::docx::testing
