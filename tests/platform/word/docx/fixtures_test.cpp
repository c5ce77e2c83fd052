// Files written by another word processor open with their text, structure and properties.
#include <gtest/gtest.h>

#include "docx_test_util.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/docx/xml_in.h"
#include "platform/word/docx/xml_out.h"

namespace word::docx::testing {
namespace {

TEST(DocxFixtures, RunsKeepTheirProperties) {
  auto doc = open("formatting.docx");
  // The hyperlink enters the story as a field: \x13 opens it, \x14 parts its code from its result
  // "link", and \x15 closes it. Hidden text is included in this story text, though a range's text
  // leaves it out.
  EXPECT_EQ(storyText(*doc, StoryType::mainText),
            u"Plain bold italic under big red hidden marked\r"
            u"Tab\there\vnext line\f\rAfter the break \x13HYPERLINK \\l \"Top\"\x14link\x15\r");
  struct Case {
    std::u16string_view text;
    CharProp prop;
    double value;
  };
  // Each row names a run by its text and the value one property must have there. Flags read 0 or
  // 1, and sizes are in points.
  const Case cases[] = {
      {u"Plain", CharProp::bold, 0},       {u"bold", CharProp::bold, 1},
      {u"italic", CharProp::italic, 1},    {u"under", CharProp::underline, 1},
      {u"big red", CharProp::size, 16},    {u"big red", CharProp::color, 255},
      {u"Plain", CharProp::size, 12},      {u"hidden", CharProp::hidden, 1},
      {u"marked", CharProp::highlight, 7}, {u"marked", CharProp::hidden, 0},
  };
  for (const Case& c : cases) {
    // charFormatOf looks up the format at the given text, and the message prints the property as
    // its enum number.
    EXPECT_EQ(charFormatOf(*doc, c.text).get(c.prop), c.value)
        << base::toUtf8(std::u16string(c.text)) << " prop " << static_cast<int>(c.prop);
  }
  EXPECT_EQ(charFormatOf(*doc, u"big red").name, u"Courier New");
  EXPECT_EQ(charFormatOf(*doc, u"Plain").name, u"DejaVu Serif");  // from the styles part
  // Hidden text is out of the text a range reads until the document shows it.
  EXPECT_EQ(doc->content().text().find(u"hidden"), std::u16string::npos);
}

TEST(DocxFixtures, ParagraphsKeepTheirProperties) {
  auto doc = open("formatting.docx");
  EXPECT_EQ(paraFormatOf(*doc, u"Plain").get(ParaProp::alignment), 1);
  const ParagraphFormatValues& tab = paraFormatOf(*doc, u"Tab");
  EXPECT_EQ(tab.get(ParaProp::alignment), 0);
  // Indents and spacing are in points.
  EXPECT_FLOAT_EQ(tab.get(ParaProp::leftIndent), 72);
  EXPECT_FLOAT_EQ(tab.get(ParaProp::firstLineIndent), 36);
  EXPECT_FLOAT_EQ(tab.get(ParaProp::spaceBefore), 6);
  EXPECT_FLOAT_EQ(tab.get(ParaProp::spaceAfter), 12);
  EXPECT_EQ(paraFormatOf(*doc, u"After").get(ParaProp::widowControl), 0);
}

TEST(DocxFixtures, StructureIsReadIntoItsRecords) {
  auto doc = open("structure.docx");
  EXPECT_EQ(doc->bookmarks().item(u"Mark").range().text(), u"marked");

  Notes foot = doc->footnotes(), end = doc->endnotes();
  ASSERT_EQ(foot.count(), 1);
  ASSERT_EQ(end.count(), 1);
  EXPECT_EQ(foot.item(1).range().text(), u"\tFoot note");
  EXPECT_EQ(end.item(1).range().text(), u"\tEnd note");
  // The range from 0 to the note reference's start reads the text before the reference mark.
  EXPECT_EQ(doc->range(0, foot.item(1).reference().start()).text(), u"Intro marked text");

  Comments comments = doc->comments();
  ASSERT_EQ(comments.count(), 1);
  EXPECT_EQ(comments.item(1).author(), u"Ann Author");
  EXPECT_EQ(comments.item(1).range().text(), u"Check this");
  EXPECT_EQ(comments.item(1).scope().text(), u"this");

  ASSERT_EQ(doc->tables().count(), 1);
  Table table = doc->tables().item(1);
  EXPECT_EQ(table.rowCount(), 2);
  // A cell's text ends with a paragraph mark followed by the end-of-cell mark "\a".
  EXPECT_EQ(table.cell(1, 1).range().text(), u"wide\r\a");
  // data() rows are 0-based while cell() is 1-based. Span 2 means the first cell covers two grid
  // columns.
  EXPECT_EQ(table.data()->rows[0][0].span, 2);
  EXPECT_EQ(table.cell(2, 2).range().text(), u"b\r\a");
  // rows[1][2] is the third grid slot of the second row, covered by the merged cell above it.
  EXPECT_TRUE(table.data()->rows[1][2].covered);  // merged into "tall" above

  ASSERT_EQ(doc->fields().count(), 1);
  EXPECT_EQ(doc->fields().item(1).type(), FieldType::page);
  EXPECT_EQ(doc->fields().item(1).result().text(), u"1");

  ASSERT_EQ(doc->sections().count(), 2);
  // Widths and margins are in points, compared to within 0.01.
  const PageSetupValues& first = doc->sections().item(1).pageSetup().values();
  const PageSetupValues& second = doc->sections().item(2).pageSetup().values();
  EXPECT_EQ(first.orientation, Orientation::portrait);
  EXPECT_NEAR(first.pageWidth, 595.3, 0.01);
  EXPECT_NEAR(first.leftMargin, 70.85, 0.01);
  EXPECT_EQ(second.orientation, Orientation::landscape);
  EXPECT_NEAR(second.pageWidth, 841.9, 0.01);
  EXPECT_EQ(doc->sections().item(2).range().text(), u"Landscape part\r");

  EXPECT_EQ(storyText(*doc, StoryType::primaryHeader), u"Head text\r");
  // The page field in the primary footer is reached through that story's own field collection.
  EXPECT_EQ(doc->storyRanges(StoryType::primaryFooter).fields().item(1).type(), FieldType::page);
}

TEST(DocxFixtures, PicturesVariablesAndTemplates) {
  auto pic = open("picture.docx");
  ASSERT_EQ(pic->inlineShapes().count(), 1);
  EXPECT_EQ(pic->inlineShapes().item(1).type(), InlineShapeType::picture);
  EXPECT_NEAR(pic->inlineShapes().item(1).width(), 56.69, 0.05);  // 2 cm
  // The picture's anchor sits at main-story position 7.
  EXPECT_EQ(pic->inlineShapes().item(1).range().start(), 7);

  auto settings = open("settings.docx");
  EXPECT_EQ(settings->variable(u"KeyToType"), u"abc");
  EXPECT_EQ(settings->variable(u"count"), u"3");
  // A document just opened counts as saved, and its name is the file name it was read from.
  EXPECT_TRUE(settings->saved());
  EXPECT_EQ(settings->name(), u"settings.docx");

  auto tpl = open("template.dotx");
  EXPECT_EQ(storyText(*tpl, StoryType::mainText), u"Template body\r");
}

// Text is decoded sixteen or eight ASCII bytes at a time: lengths around those steps, every
// width of UTF-8 at and across them, and line ends (spaces in a w:t) inside them.
TEST(DocxFixtures, TextDecodesAcrossItsSteps) {
  // plain picks the mode that turns line-end bytes into spaces. Each case gives the input bytes
  // and the UTF-16 text expected.
  struct Case {
    const char* utf8;
    bool plain;
    std::u16string text;
  };
  // With plain set, "abc\r\ndefgh" gives two spaces, one per byte, so lengths are kept; without it
  // the bytes pass through. The emoji becomes a surrogate pair, two units, which the returned
  // count includes.
  const Case cases[] = {
      {"", true, u""},
      {"abcdefgh", true, u"abcdefgh"},
      {"abcdefghi", true, u"abcdefghi"},
      {"abc\r\ndefgh", true, u"abc  defgh"},
      {"abc\r\ndefgh", false, u"abc\r\ndefgh"},
      {"abcdefg\n", true, u"abcdefg "},
      {"caf\xC3\xA9 na\xC3\xAF"
       "ve text",
       true, u"caf\u00e9 na\u00efve text"},
      {"1234567\xE4\xB8\xAD\xE6\x96\x87 12345678", true, u"1234567\u4e2d\u6587 12345678"},
      {"12345678\xF0\x9F\x98\x80"
       "abcdefgh",
       true, u"12345678\U0001F600abcdefgh"},
      {"abcdefghijklmnop", true, u"abcdefghijklmnop"},
      {"abcdefghijklmnopq", true, u"abcdefghijklmnopq"},
      {"abcdefghijklmno\nqrstuvwxyz0123456", true, u"abcdefghijklmno qrstuvwxyz0123456"},
      {"abcdefghijklmnop\rqrstuvwxyz012345", false, u"abcdefghijklmnop\rqrstuvwxyz012345"},
      {"abcdefghijklmno\xC3\xA9qrstuvwxyz0123456", true, u"abcdefghijklmno\u00e9qrstuvwxyz0123456"},
  };
  for (const Case& c : cases) {
    // out starts with "x" to show the text is appended. The return value is the number of units
    // added, not the total length.
    std::u16string out = u"x";
    EXPECT_EQ(appendUtf16(out, c.utf8, c.plain), c.text.size()) << c.utf8;
    EXPECT_EQ(out, u"x" + c.text) << c.utf8;
  }
}

// Text is escaped eight units at a time: what stops a step (markup characters, controls,
// quotes in attributes, units past ASCII whose low byte looks like ASCII) at and across it.
TEST(DocxFixtures, TextEscapesAcrossItsSteps) {
  // asText and asAttr are the UTF-8 expected from appendText and appendAttr.
  struct Case {
    std::u16string text;
    const char* asText;
    const char* asAttr;
  };
  // Both forms escape &, < and >, but only the attribute form escapes the double quote; a tab is
  // kept and \x01 dropped. U+0141, U+0161 and U+2026 have low bytes 0x41, 0x61 and 0x26 ("A", "a",
  // "&"), yet each must come out as its UTF-8 bytes, and the last must not be escaped.
  const Case cases[] = {
      {u"abcdefgh", "abcdefgh", "abcdefgh"},
      {u"abcdefgh&ijklmnop<q", "abcdefgh&amp;ijklmnop&lt;q", "abcdefgh&amp;ijklmnop&lt;q"},
      {u"abcdefg>\"ijklmnop", "abcdefg&gt;\"ijklmnop", "abcdefg&gt;&quot;ijklmnop"},
      {u"abcdefgh\tij\x01klmnopq", "abcdefgh\tijklmnopq", "abcdefgh\tijklmnopq"},
      {u"abcdefg\u00e9ijklmnop", "abcdefg\xC3\xA9ijklmnop", "abcdefg\xC3\xA9ijklmnop"},
      {u"\u0141\u0100\u0161abcde\u2026fghijklm",
       "\xC5\x81\xC4\x80\xC5\xA1"
       "abcde\xE2\x80\xA6"
       "fghijklm",
       "\xC5\x81\xC4\x80\xC5\xA1"
       "abcde\xE2\x80\xA6"
       "fghijklm"},
  };
  for (const Case& c : cases) {
    // Both strings start with "x", so the expected values also check that the text is appended.
    std::string text = "x", attr = "x";
    appendText(text, std::u16string_view(c.text));
    appendAttr(attr, std::u16string_view(c.text));
    EXPECT_EQ(text, std::string("x") + c.asText);
    EXPECT_EQ(attr, std::string("x") + c.asAttr);
  }
}

}  // namespace
}  // namespace word::docx::testing
