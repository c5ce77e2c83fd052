// Character and paragraph properties: each is written as the element other readers know and
// read back to the same value.
#include <gtest/gtest.h>

#include <functional>

#include "docx_test_util.h"
#include "platform/word/document/find.h"
#include "platform/word/document/font.h"
#include "platform/word/document/range.h"
#include "platform/word/docx/zip_package.h"
#include "platform/word/text/error.h"

namespace word::docx::testing {
namespace {

// Takes the first occurrence of text in the main story and returns a range of exactly its length.
// For example, "Plain" matches the first paragraph rather than "Plain again".
Range wordRange(Document& doc, std::u16string_view text) {
  auto at = static_cast<std::int64_t>(storyText(doc, StoryType::mainText).find(text));
  return doc.range(at, at + static_cast<std::int64_t>(text.size()));
}

// set applies one property to a range, xml is a substring the saved document part must contain,
// and check reads the value back after a reopen.
struct PropertyCase {
  const char* name;
  std::function<void(Range)> set;
  const char* xml;  // what the saved file holds
  std::function<void(Range)> check;
};

TEST(DocxFormatProperties, EachPropertyIsWrittenAsItsElementAndReadBack) {
  // The file uses twentieths of a point where the model uses points: drop cap distance 6 becomes
  // hSpace 120, tab stops at 36 and 72 become 720 and 1440, and column spacing 18 becomes 360.
  // Shading 0x00FFFF is written as fill FFFF00, its bytes in reverse order.
  const PropertyCase cases[] = {
      {"NameOther",
       [](Range r) {
         r.font().setName(u"Arial");
         r.font().setNameOther(u"Courier New");
       },
       "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Courier New\"",
       [](Range r) {
         EXPECT_EQ(r.font().name(), u"Arial");
         EXPECT_EQ(r.font().nameOther(), u"Courier New");
       }},
      {"ColorIndex", [](Range r) { r.font().setColorIndex(ColorIndex::teal); },
       "<w:color w:val=\"008080\"/>",
       [](Range r) { EXPECT_EQ(r.font().colorIndex(), static_cast<int>(ColorIndex::teal)); }},
      {"Animation", [](Range r) { r.font().setAnimation(5); }, "<w:effect w:val=\"antsRed\"/>",
       [](Range r) { EXPECT_EQ(r.font().animation(), 5); }},
      {"Shading", [](Range r) { r.shading().setBackgroundPatternColor(0x00FFFF); },
       "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FFFF00\"/>",
       [](Range r) { EXPECT_EQ(r.shading().backgroundPatternColor(), 0x00FFFF); }},
      {"NoLineNumber", [](Range r) { r.paragraphFormat().setNoLineNumber(kTrue); },
       "<w:suppressLineNumbers/>",
       [](Range r) { EXPECT_EQ(r.paragraphFormat().noLineNumber(), kTrue); }},
      {"SpaceBeforeAuto", [](Range r) { r.paragraphFormat().setSpaceBeforeAuto(kTrue); },
       "w:beforeAutospacing=\"1\"",
       [](Range r) {
         EXPECT_EQ(r.paragraphFormat().spaceBeforeAuto(), kTrue);
         // Setting the automatic space before must not also set the space after.
         EXPECT_EQ(r.paragraphFormat().spaceAfterAuto(), 0);
       }},
      {"SpaceAfterAuto", [](Range r) { r.paragraphFormat().setSpaceAfterAuto(kTrue); },
       "w:afterAutospacing=\"1\"",
       [](Range r) { EXPECT_EQ(r.paragraphFormat().spaceAfterAuto(), kTrue); }},
      {"Language outside the common few", [](Range r) { r.setLanguageId(1028); },
       "<w:lang w:val=\"zh-TW\"/>", [](Range r) { EXPECT_EQ(r.languageId(), 1028); }},
      {"Language ICU names otherwise", [](Range r) { r.setLanguageId(1084); },
       "<w:lang w:val=\"gd-GB\"/>", [](Range r) { EXPECT_EQ(r.languageId(), 1084); }},
      {"WordWrap", [](Range r) { r.paragraphFormat().setWordWrap(0); }, "<w:wordWrap w:val=\"0\"/>",
       [](Range r) { EXPECT_EQ(r.paragraphFormat().wordWrap(), 0); }},
      {"DropCap",
       [](Range r) {
         r.paragraphFormat().set(ParaProp::dropCap, 1);
         r.paragraphFormat().set(ParaProp::dropCapLines, 2);
         r.paragraphFormat().set(ParaProp::dropCapDistance, 6);
       },
       "<w:framePr w:dropCap=\"drop\" w:lines=\"2\" w:hSpace=\"120\"",
       [](Range r) {
         EXPECT_EQ(r.paragraphFormat().get(ParaProp::dropCap), 1);
         EXPECT_EQ(r.paragraphFormat().get(ParaProp::dropCapLines), 2);
         EXPECT_EQ(r.paragraphFormat().get(ParaProp::dropCapDistance), 6);
       }},
      {"Tabs",
       [](Range r) {
         // The stops are added out of position order and read back sorted; the one at 72 is
         // written as right-aligned with a dot leader.
         r.paragraphFormat().addTabStop({72, 2, 1});
         r.paragraphFormat().addTabStop({36, 0, 0});
       },
       "<w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/><w:tab w:val=\"right\" w:leader=\"dot\" "
       "w:pos=\"1440\"/></w:tabs>",
       [](Range r) {
         EXPECT_EQ(r.paragraphFormat().tabStops(), (std::vector<TabStop>{{36, 0, 0}, {72, 2, 1}}));
       }},
      {"BoxBorder", [](Range r) { r.paragraphFormat().set(ParaProp::boxBorder, 7); },
       "<w:pBdr><w:top w:val=\"double\"",
       [](Range r) { EXPECT_EQ(r.paragraphFormat().get(ParaProp::boxBorder), 7); }},
      {"Columns",
       [](Range r) {
         // Columns belong to the page setup of section 1, not to the range; the range is used only
         // to reach its document.
         r.document().pageSetup(1).textColumns = 2;
         r.document().pageSetup(1).columnSpacing = 18;
       },
       "<w:cols w:num=\"2\" w:space=\"360\"/>",
       [](Range r) {
         EXPECT_EQ(r.document().pageSetup(1).textColumns, 2);
         EXPECT_EQ(r.document().pageSetup(1).columnSpacing, 18);
       }},
  };
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = Document::create();
    // Three paragraphs let the test check that a property set on "Marked" does not spread to
    // "Plain again" after it.
    doc->content().setText(u"Plain\rMarked text\rPlain again\r");
    c.set(wordRange(*doc, u"Marked"));
    // The saved XML is built a second time only for the failure message.
    EXPECT_NE(savedDocumentXml(*doc).find(c.xml), std::string::npos) << savedDocumentXml(*doc);
    auto again = reopen(*doc);
    c.check(wordRange(*again, u"Marked"));
    // Apart from the one property, the reopened document must match the original as a whole.
    ASSERT_NO_FATAL_FAILURE(expectSameDocument(*doc, *again));
    // The neighbours keep the defaults.
    Range plain = wordRange(*again, u"Plain again");
    // Left unset, the other-script font name equals the main name, and each other property reads
    // its default.
    EXPECT_EQ(plain.font().nameOther(), plain.font().name());
    EXPECT_EQ(plain.font().colorIndex(), 0);
    EXPECT_EQ(plain.font().animation(), 0);
    EXPECT_EQ(plain.shading().backgroundPatternColor(), static_cast<int>(Color::automatic));
    EXPECT_EQ(plain.paragraphFormat().noLineNumber(), 0);
    EXPECT_EQ(plain.paragraphFormat().wordWrap(), kTrue);
    EXPECT_EQ(plain.paragraphFormat().get(ParaProp::dropCap), 0);
    EXPECT_EQ(plain.paragraphFormat().get(ParaProp::boxBorder), 0);
    EXPECT_TRUE(plain.paragraphFormat().tabStops().empty());
  }
}

TEST(DocxFormatProperties, ForeignFormsReadAndPatternShadingIsKept) {
  auto doc = Document::create();
  doc->content().setText(u"One\r");
  // Starts from a file this code writes, then places runs and a paragraph written in other
  // writers' forms before its first paragraph.
  auto bytes = writePackage(*doc, false);
  ASSERT_TRUE(bytes.ok());
  auto package = ZipPackage::read(bytes.value());
  ASSERT_TRUE(package.ok());
  std::string xml = package.value().find("word/document.xml")->bytes;
  const std::string run =
      "<w:r><w:rPr><w:rFonts w:hAnsi=\"Gentium\"/><w:shd w:val=\"clear\" w:fill=\"auto\"/>"
      "</w:rPr><w:t>hansi</w:t></w:r>"
      "<w:r><w:rPr><w:shd w:val=\"pct20\" w:color=\"FF0000\" w:fill=\"00FF00\"/></w:rPr>"
      "<w:t>pattern</w:t></w:r>"
      "<w:r><w:rPr><w:lang w:val=\"fr-CA\" w:eastAsia=\"zh-CN\"/></w:rPr><w:t>langs</w:t></w:r>"
      "<w:r><w:rPr><w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/></w:rPr><w:t>sized</w:t></w:r>";
  const std::string para =
      "<w:p><w:pPr><w:spacing w:beforeAutospacing=\"true\" w:afterAutospacing=\"off\"/>"
      "<w:wordWrap/></w:pPr><w:r><w:t>auto</w:t></w:r></w:p>";
  // "<w:p" first matches the first paragraph's opening tag, so the new paragraphs go ahead of the
  // created one.
  auto at = xml.find("<w:p");
  ASSERT_NE(at, std::string::npos);
  xml.insert(at, "<w:p>" + run + "</w:p>" + para);
  package.value().put("word/document.xml", xml);
  auto read = readPackage(package.value().write().value(), u"foreign.docx");
  ASSERT_TRUE(read.ok()) << read.status().detail;
  Document& d = *read.value();
  // With only w:hAnsi given, both the name and the other-script name read it.
  EXPECT_EQ(wordRange(d, u"hansi").font().name(), u"Gentium");
  EXPECT_EQ(wordRange(d, u"hansi").font().nameOther(), u"Gentium");
  // A clear shading whose fill is auto reads as the automatic colour.
  EXPECT_EQ(wordRange(d, u"hansi").shading().backgroundPatternColor(),
            static_cast<int>(Color::automatic));
  // "true" and "off" read as on and off, and w:wordWrap with no value reads as on.
  EXPECT_EQ(wordRange(d, u"auto").paragraphFormat().spaceBeforeAuto(), kTrue);
  EXPECT_EQ(wordRange(d, u"auto").paragraphFormat().spaceAfterAuto(), 0);
  EXPECT_EQ(wordRange(d, u"auto").paragraphFormat().wordWrap(), kTrue);
  // fr-CA reads as identifier 3084.
  EXPECT_EQ(wordRange(d, u"langs").languageId(), 3084);
  // A patterned shading is not the model's to hold; it goes back to the file as it came. The
  // East Asian language stays beside a Latin one set anew.
  wordRange(d, u"langs").setLanguageId(static_cast<int>(LanguageId::german));
  std::string written = savedDocumentXml(d);
  EXPECT_NE(written.find("w:val=\"pct20\""), std::string::npos);
  EXPECT_NE(written.find("<w:lang w:val=\"de-DE\" w:eastAsia=\"zh-CN\"/>"), std::string::npos)
      << written;
  // Each element once: other readers refuse a run whose properties repeat one.
  EXPECT_EQ(occurrences(written, "<w:szCs w:val=\"28\"/>"), 1) << written;
}

TEST(DocxFormatProperties, FindsByTheLatinLanguageAfterAReopen) {
  auto doc = Document::create();
  doc->content().setText(u"Hello bonjour hello\r");
  wordRange(*doc, u"bonjour").setLanguageId(3084);  // French (Canadian)
  auto again = reopen(*doc);
  Range r = again->content();
  Find& f = r.find();
  // Find is set through the other-script language, yet languageId() reads the same 3084. The
  // search must then match the run tagged before the round trip.
  f.setLanguageIdOther(3084);
  f.setFormat(true);
  EXPECT_EQ(f.languageId(), 3084);
  ASSERT_TRUE(f.execute());
  // A successful execute moves r onto the match.
  EXPECT_EQ(r.text(), u"bonjour");
}

TEST(DocxFormatProperties, LanguagesKeepTheirIdentifierThroughAFile) {
  // Chinese by region and script, Serbian by script, Spanish's two sorts, and no language.
  for (int id : {1033, 2052, 1028, 3076, 3098, 2074, 1034, 3082, 1084, 1024}) {
    auto doc = Document::create();
    doc->content().setText(u"Word\r");
    doc->content().setLanguageId(id);
    // Each identifier must come back exactly after writing and reading the file.
    EXPECT_EQ(reopen(*doc)->content().languageId(), id) << id;
  }
}

TEST(FontProperties, NameOtherColourIndexAndShadingAcrossRuns) {
  auto doc = Document::create();
  doc->content().setText(u"one two\r");
  Range one = wordRange(*doc, u"one"), both = wordRange(*doc, u"one two");
  one.font().setNameOther(u"Gentium");
  // Names that differ across the range read as "".
  EXPECT_EQ(both.font().nameOther(), u"");  // varies
  // Setting the name sets every script's font.
  both.font().setName(u"Arial");
  EXPECT_EQ(one.font().nameOther(), u"Arial");
  // After an arbitrary RGB colour the index reads kUndefined, both for the run and for the range
  // holding it.
  one.font().setColor(0x123456);
  EXPECT_EQ(one.font().colorIndex(), kUndefined);
  EXPECT_EQ(both.font().colorIndex(), kUndefined);
  // Index 17 is refused with Error.
  EXPECT_THROW(one.font().setColorIndex(static_cast<ColorIndex>(17)), Error);
  one.shading().setBackgroundPatternColor(static_cast<int>(Color::red));
  // Red on one run and nothing on the other makes the range's shading vary.
  EXPECT_EQ(both.shading().backgroundPatternColor(), kUndefined);
  // A detached font (Find's) reads what it was given; unset is undefined.
  Font detached;
  EXPECT_EQ(detached.colorIndex(), kUndefined);
  EXPECT_EQ(detached.nameOther(), u"");
  // Setting the automatic index gives index 0 and the automatic colour.
  detached.setColorIndex(ColorIndex::automatic);
  EXPECT_EQ(detached.colorIndex(), 0);
  EXPECT_EQ(detached.color(), static_cast<int>(Color::automatic));
  // Given to a range, it sets what it holds and nothing else.
  detached.setNameOther(u"Gentium");
  // setFont copies only what the detached font holds: nameOther and the colour index change, while
  // the name Arial stays.
  one.setFont(detached);
  EXPECT_EQ(one.font().nameOther(), u"Gentium");
  EXPECT_EQ(one.font().name(), u"Arial");
  EXPECT_EQ(one.font().colorIndex(), 0);
  // A font whose names vary gives them to no one.
  wordRange(*doc, u"two").font().setName(u"Courier New");
  // A duplicate of a range font whose names vary holds no name.
  Font mixed = both.font().duplicate();
  EXPECT_EQ(mixed.name(), u"");
  // Giving the range its own mixed font leaves each run's name as it was.
  both.setFont(both.font());
  EXPECT_EQ(one.font().name(), u"Arial");
  EXPECT_EQ(wordRange(*doc, u"two").font().name(), u"Courier New");
}

}  // namespace
}  // namespace word::docx::testing
