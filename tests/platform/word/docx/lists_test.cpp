// Lists between the model and the file: the paragraphs' numbering and the numbering part.
#include "platform/word/document/lists.h"

#include <gtest/gtest.h>

#include "docx_test_util.h"
#include "platform/system/atomic_file.h"
#include "platform/word/document/range.h"
#include "platform/word/document/units.h"
#include "platform/word/docx/zip_package.h"

namespace word::docx::testing {
namespace {

// Each paragraph's list string and type, "-" for one in no list.
std::string strings(Document& d) {
  std::string out;
  std::int32_t n = d.content().paragraphs().count();
  for (std::int32_t i = 1; i <= n; ++i) {
    ListFormat f = d.content().paragraphs().item(i).range().listFormat();
    std::u16string s = f.listString();
    out += (i > 1 ? " " : "") + (s.empty() ? std::string("-") : base::toUtf8(s));
    if (f.listType() != 0) out += "/" + std::to_string(f.listType());
  }
  return out;
}

TEST(DocxLists, ListsMadeHereComeBackFromTheFile) {
  auto doc = Document::create();
  doc->content().setText(u"one\rtwo\rthree\rdot\rdot\rlast");
  doc->range(0, 10).listFormat().applyNumberDefault();
  paragraphRange(*doc, 3).listFormat().restartAt(8);
  paragraphRange(*doc, 4).listFormat().applyGalleryLook(u"A.");
  paragraphRange(*doc, 5).listFormat().applyBulletDefault();
  paragraphRange(*doc, 5).listFormat().setListLevelNumber(2);
  const std::string want = "1./3 2./3 8./3 A./3 \xE2\x80\xA2/2 -";
  ASSERT_EQ(strings(*doc), want);

  auto bytes = writePackage(*doc, false);
  ASSERT_TRUE(bytes.ok());
  EXPECT_NE(packagePart(bytes.value(), "word/numbering.xml"), "");
  EXPECT_NE(packagePart(bytes.value(), "[Content_Types].xml").find("numbering+xml"),
            std::string::npos);
  EXPECT_NE(packagePart(bytes.value(), "word/_rels/document.xml.rels").find("numbering.xml"),
            std::string::npos);
  auto again = reopen(*doc);
  EXPECT_EQ(strings(*again), want);
  EXPECT_EQ(paragraphRange(*again, 5).listFormat().listLevelNumber(), 2);
  // A paragraph put in the list after reading continues its numbers.
  paragraphRange(*again, 6).listFormat().applyBulletDefault();
  paragraphRange(*again, 6).listFormat().applyNumberDefault();
  EXPECT_EQ(strings(*reopen(*again)), "1./3 2./3 8./3 A./3 \xE2\x80\xA2/2 1./3");
}

// python-docx's lists number their paragraphs through the "List Number" and "List Bullet"
// styles, whose numbering is one list each.
TEST(DocxLists, ListsTheParagraphStyleGives) {
  auto doc = open("lists.docx");
  const std::string want = "- 1./3 2./3 3./3 - \xEF\x82\xB7/2 \xEF\x82\xB7/2 4./3";
  EXPECT_EQ(strings(*doc), want);

  auto original = sys::readWholeFile(fixture("lists.docx"));
  ASSERT_TRUE(original.ok());
  std::string numbering = packagePart(original.value(), "word/numbering.xml");
  ASSERT_NE(numbering, "");
  // Saved unchanged, and after an edit of the text, the part is the one read.
  doc->range(0, 0).insertBefore(u"My ");
  auto saved = writePackage(*doc, false);
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(packagePart(saved.value(), "word/numbering.xml"), numbering);

  // Restarting the numbers adds a list over the file's own and keeps the rest as it was.
  paragraphRange(*doc, 3).listFormat().restartAt(1);
  paragraphRange(*doc, 1).listFormat().applyGalleryLook(u"I.");
  std::string edited = "I./3 1./3 1./3 2./3 - \xEF\x82\xB7/2 \xEF\x82\xB7/2 3./3";
  EXPECT_EQ(strings(*doc), edited);
  saved = writePackage(*doc, false);
  ASSERT_TRUE(saved.ok());
  std::string written = packagePart(saved.value(), "word/numbering.xml");
  EXPECT_EQ(written.substr(0, 1000), numbering.substr(0, 1000));
  auto again = readPackage(saved.value(), u"again.docx");
  ASSERT_TRUE(again.ok()) << again.status().detail;
  EXPECT_EQ(strings(*again.value()), edited);
  // The style's list is written as the style's, not on each paragraph.
  std::string body = packagePart(saved.value(), "word/document.xml");
  EXPECT_EQ(body.find("<w:numId w:val=\"5\"/>"), std::string::npos);

  // Out of the list: numId 0 overrides the style.
  paragraphRange(*again.value(), 2).listFormat().removeNumbers();
  EXPECT_EQ(strings(*reopen(*again.value())),
            "I./3 - 1./3 2./3 - \xEF\x82\xB7/2 \xEF\x82\xB7/2 3./3");
}

}  // namespace
}  // namespace word::docx::testing
