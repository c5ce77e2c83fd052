// What the Index and Tables, Format Picture and Theme dialogs change, saved and read again.
#include <gtest/gtest.h>

#include "docx_test_util.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/font.h"
#include "platform/word/document/range.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/toc.h"
#include "platform/word/document/units.h"

namespace word::docx::testing {
namespace {

TEST(DocxInsertedObjects, ATableOfContentsIsKeptAsAField) {
  auto doc = Document::create();
  doc->content().setText(u"\rFirst\rtext\rSecond");
  doc->content().paragraphs().item(2).format().set(ParaProp::outlineLevel, 1);
  doc->content().paragraphs().item(4).format().set(ParaProp::outlineLevel, 2);
  TocOptions o;
  o.useHyperlinks = true;
  doc->tablesOfContents().add(doc->range(0, 0), o);

  auto again = reopen(*doc);
  ASSERT_EQ(again->tablesOfContents().count(), 1);
  TableOfContents toc = again->tablesOfContents().item(1);
  EXPECT_EQ(toc.range().text(), u"First\t1\rSecond\t1\r");
  EXPECT_TRUE(toc.useHyperlinks());
  EXPECT_EQ(toc.lowerHeadingLevel(), 9);
  std::vector<TabStop> tabs = toc.range().paragraphFormat().tabStops();
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_EQ(tabs[0].alignment, 2);
  EXPECT_EQ(tabs[0].leader, 1);
  EXPECT_EQ(toc.range().paragraphs().item(2).format().get(ParaProp::leftIndent), 12);
}

TEST(DocxInsertedObjects, APicturesSizeAndAspectLockAreKept) {
  auto doc = open("picture.docx");
  InlineShape pic = doc->inlineShapes().item(1);
  EXPECT_TRUE(pic.lockAspectRatio()) << "the file locks it";
  pic.setHeight(pic.height() * 2);
  EXPECT_NEAR(pic.width(), 113.39, 0.05) << "the width follows";
  pic.setLockAspectRatio(false);
  pic.setWidth(30);

  auto again = reopen(*doc);
  InlineShape kept = again->inlineShapes().item(1);
  EXPECT_NEAR(kept.width(), 30, 0.01);
  EXPECT_NEAR(kept.height(), 113.39, 0.05);
  EXPECT_FALSE(kept.lockAspectRatio());

  kept.setLockAspectRatio(true);
  EXPECT_TRUE(reopen(*again)->inlineShapes().item(1).lockAspectRatio());
}

TEST(DocxInsertedObjects, ThePageColourIsKept) {
  auto doc = Document::create();
  doc->content().setText(u"coloured");
  doc->applyTheme(u"harbor");
  auto again = reopen(*doc);
  EXPECT_EQ(again->backgroundColor(), doc->backgroundColor());
  EXPECT_EQ(again->content().font().name(), doc->content().font().name());

  again->removeTheme();
  again->setBackgroundColor(static_cast<std::int32_t>(Color::automatic));
  EXPECT_EQ(reopen(*again)->backgroundColor(), static_cast<std::int32_t>(Color::automatic));
}

}  // namespace
}  // namespace word::docx::testing
