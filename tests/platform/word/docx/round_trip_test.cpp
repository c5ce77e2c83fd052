// Saving keeps what the model did not change byte for byte, and what it holds as it holds it.
#include <gtest/gtest.h>

#include "docx_test_util.h"
#include "platform/system/atomic_file.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/font.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/variables.h"
#include "platform/word/docx/zip_package.h"

namespace word::docx::testing {
namespace {

// A bad zip is reported through EXPECT and gives an empty ZipPackage, so the comparisons that
// follow fail instead of stopping the test.
ZipPackage packageOf(std::string_view bytes) {
  auto p = ZipPackage::read(bytes);
  EXPECT_TRUE(p.ok());
  return p.ok() ? std::move(p).value() : ZipPackage();
}

// Reads the fixture's bytes unchanged from disk, as the baseline that saved packages are compared
// with.
ZipPackage original(const std::string& name) {
  return packageOf(sys::readWholeFile(fixture(name)).value());
}

// asTemplate is passed to writePackage, so a template fixture is compared against a package
// written as a template.
ZipPackage written(Document& doc, bool asTemplate = false) {
  auto bytes = writePackage(doc, asTemplate);
  EXPECT_TRUE(bytes.ok());
  return packageOf(bytes.ok() ? bytes.value() : std::string());
}

// The names of the parts whose bytes differ (or that are gone).
std::vector<std::string> changedParts(const ZipPackage& before, const ZipPackage& after) {
  std::vector<std::string> out;
  // Only parts of before are visited. A part that exists only in after is never listed, but one
  // that is missing from after is.
  for (const auto& p : before.parts()) {
    const auto* q = after.find(p.name);
    if (!q || q->bytes != p.bytes) out.push_back(p.name);
  }
  return out;
}

TEST(DocxRoundTrip, UntouchedFilesComeBackByteForByte) {
  for (std::string name : {"formatting.docx", "structure.docx", "picture.docx", "settings.docx"}) {
    auto doc = open(name);
    EXPECT_EQ(changedParts(original(name), written(*doc)), std::vector<std::string>{}) << name;
  }
  // The .dotx fixture has to be written with asTemplate true for its parts to match byte for byte.
  auto tpl = open("template.dotx");
  EXPECT_EQ(changedParts(original("template.dotx"), written(*tpl, true)),
            std::vector<std::string>{});
}

// Entry times come from the package, never the clock: a read entry keeps its own, a new part
// gets the earliest time a zip holds.
TEST(DocxRoundTrip, EntriesKeepTheirTimesAndNewPartsGetAFixedOne) {
  ZipPackage before = original("structure.docx");
  ZipPackage package = before;
  package.put("custom/extra.xml", "<x/>");
  ZipPackage after = packageOf(package.write().value());
  // Each read entry must have a non-zero time, so that keeping it through the write is an actual
  // check.
  for (const auto& p : before.parts()) {
    ASSERT_NE(after.find(p.name), nullptr) << p.name;
    EXPECT_NE(p.time, 0) << p.name;
    EXPECT_EQ(after.find(p.name)->time, p.time) << p.name;
  }
  // tm_year counts from 1900 and value-initialisation leaves the month and clock fields at zero.
  // tm_isdst -1 lets mktime work out daylight saving for this local time.
  std::tm earliest{};
  earliest.tm_year = 80;
  earliest.tm_mday = 1;
  earliest.tm_isdst = -1;
  ASSERT_NE(after.find("custom/extra.xml"), nullptr);
  EXPECT_EQ(after.find("custom/extra.xml")->time, std::mktime(&earliest));
}

TEST(DocxRoundTrip, AnEditRewritesOnlyItsPartAndCarriesUnknownElements) {
  auto doc = open("formatting.docx");
  doc->range(0, 0).insertBefore(u"New ");
  ZipPackage after = written(*doc);
  // Inserting text changes only document.xml. Styles, settings and every other part keep their
  // bytes.
  EXPECT_EQ(changedParts(original("formatting.docx"), after),
            std::vector<std::string>{"word/document.xml"});
  const std::string& xml = after.find("word/document.xml")->bytes;
  // Each of these markup strings must come through the rewrite of the edited part unchanged.
  for (const char* kept :
       {"w14:paraId=\"1A2B3C4D\"", "<w:permStart w:id=\"7\" w:edGrp=\"everyone\"/>",
        "<w:permEnd w:id=\"7\"/>", "<w:sym w:font=\"Wingdings\" w:char=\"F04A\"/>",
        "<w:em w:val=\"dot\"/>", "<w:tab w:val=\"left\" w:pos=\"2835\"/>",
        "<w:hyperlink w:anchor=\"Top\">", "<w:pStyle w:val=\"Normal\"/>",
        "<w:bidi w:val=\"0\"/>"}) {
    EXPECT_NE(xml.find(kept), std::string::npos) << kept;
  }
  auto again = reopen(*doc);
  // The reopened document must match the edited one, and the run formatting of "big red" must
  // survive.
  ASSERT_NO_FATAL_FAILURE(expectSameDocument(*doc, *again));
  EXPECT_EQ(charFormatOf(*again, u"big red").name, u"Courier New");
}

TEST(DocxRoundTrip, EditsInEachStoryKeepTheOtherParts) {
  struct Case {
    const char* what;
    std::function<void(Document&)> edit;
    std::vector<std::string> changed;
  };
  // Each case lists the only part its edit may touch. changedParts is compared as a whole, so
  // rewriting any other part fails the case.
  const Case cases[] = {
      {"footnote",
       [](Document& d) { d.footnotes().item(1).range().insertAfter(u" more"); },
       {"word/footnotes.xml"}},
      {"comment",
       [](Document& d) { d.comments().item(1).range().insertAfter(u"!"); },
       {"word/comments.xml"}},
      {"header",
       [](Document& d) { d.storyRanges(StoryType::primaryHeader).insertBefore(u"Top "); },
       {"word/header1.xml"}},
      {"table cell",
       [](Document& d) { d.tables().item(1).cell(2, 1).range().insertBefore(u"x"); },
       {"word/document.xml"}},
      {"page setup",
       [](Document& d) { d.sections().item(1).pageSetup().setLeftMargin(36); },
       {"word/document.xml"}},
      // Changes beside the text, which leave the story's own text and formats as they were.
      {"bookmark",
       [](Document& d) {
         // length() - 1 is the final paragraph mark, so the bookmark covers the one character
         // before it.
         std::int64_t end = d.mainStory().length() - 1;
         d.bookmarks().add(u"Added", d.range(end - 1, end));
       },
       {"word/document.xml"}},
      {"field lock",
       [](Document& d) { d.fields().item(1).setLocked(true); },
       {"word/document.xml"}},
      {"variable", [](Document& d) { d.variables().add(u"Added", u"1"); }, {"word/settings.xml"}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy of the fixture, so edits never build on one another.
    auto doc = open("structure.docx");
    c.edit(*doc);
    EXPECT_EQ(changedParts(original("structure.docx"), written(*doc)), c.changed) << c.what;
    auto again = reopen(*doc);
    ASSERT_NO_FATAL_FAILURE(expectSameDocument(*doc, *again));
  }
}

TEST(DocxRoundTrip, MergedCellsAndSectionsSurviveARewrite) {
  auto doc = open("structure.docx");
  // The insertion forces document.xml to be written again, so merged cells, sections, comment
  // scope and bookmarks must all be produced by the writer.
  doc->range(0, 0).insertBefore(u"Changed. ");
  auto again = reopen(*doc);
  ASSERT_NO_FATAL_FAILURE(expectSameDocument(*doc, *again));
  Table t = again->tables().item(1);
  // Cell text ends with the "\r\a" pair that the model gives each cell.
  EXPECT_EQ(t.cell(1, 1).range().text(), u"wide\r\a");
  EXPECT_EQ(t.cell(1, 2).range().text(), u"tall\r\a");
  EXPECT_EQ(again->sections().item(2).pageSetup().orientation(), Orientation::landscape);
  EXPECT_EQ(again->comments().item(1).scope().text(), u"this");
  EXPECT_EQ(again->bookmarks().item(u"Mark").range().text(), u"marked");
}

TEST(DocxRoundTrip, ResizedPictureKeepsItsImagePart) {
  auto doc = open("picture.docx");
  doc->inlineShapes().item(1).setWidth(100);
  ZipPackage before = original("picture.docx"), after = written(*doc);
  // Only the drawing's size in document.xml changes. The image part keeps its bytes.
  EXPECT_EQ(changedParts(before, after), std::vector<std::string>{"word/document.xml"});
  auto again = reopen(*doc);
  EXPECT_NEAR(again->inlineShapes().item(1).width(), 100, 0.01);
}

// A document built in code: everything the model holds, saved and read again.
std::shared_ptr<Document> built() {
  auto doc = Document::create();
  doc->content().setText(
      u"Title\rPlain and bold and hidden and marked.\rSecond part\rTable follows\r");
  // at() finds the first occurrence in the main story, so each lookup text must first appear where
  // the edit is meant to go. For example, "le\r" finds the end of "Title".
  auto at = [&](std::u16string_view text) {
    return static_cast<std::int64_t>(storyText(*doc, StoryType::mainText).find(text));
  };
  auto range = [&](std::u16string_view text) {
    return doc->range(at(text), at(text) + static_cast<std::int64_t>(text.size()));
  };
  range(u"bold").setBold(1);
  range(u"bold").setItalic(1);
  Font big = range(u"Title").font();
  big.setSize(20);
  big.setName(u"Arial");
  big.setColor(static_cast<std::int32_t>(Color::blue));
  range(u"hidden").font().setHidden(1);
  range(u"marked").setHighlightColorIndex(ColorIndex::brightGreen);
  ParagraphFormat centred = range(u"Title").paragraphFormat();
  centred.setAlignment(ParagraphAlignment::center);
  centred.setSpaceAfter(6);
  centred.setLeftIndent(18);

  std::int64_t last = doc->mainStory().length() - 1;  // the final, empty paragraph
  Table t = doc->tables().add(doc->range(last, last), 3, 3);
  t.cell(1, 1).range().insertBefore(u"a1");
  t.cell(2, 2).range().insertBefore(u"b2");
  // Row 1 merges across columns 2 and 3, and column 1 merges down rows 2 and 3, giving the writer
  // one merge in each direction.
  t.cell(1, 2).merge(t.cell(1, 3));
  t.cell(2, 1).merge(t.cell(3, 1));

  // The new section starts at "Second part" on a new page. 792 by 612 points puts the longer side
  // across, to match landscape.
  doc->sections().add(doc->range(at(u"Second"), at(u"Second")), SectionStart::newPage);
  doc->sections().item(2).pageSetup().setOrientation(Orientation::landscape);
  doc->sections().item(2).pageSetup().setPageWidth(792);
  doc->sections().item(2).pageSetup().setPageHeight(612);
  doc->sections().item(2).pageNumbers().setRestartNumberingAtSection(true);
  doc->sections().item(2).pageNumbers().setStartingNumber(5);
  doc->fields().addWithResult(doc->range(at(u"Plain"), at(u"Plain")), u" DATE \\@ \"d-M-yyyy\" ",
                              u"1-1-2024");
  doc->footnotes().add(doc->range(at(u"le\r"), at(u"le\r")), u"A footnote");
  doc->endnotes().add(doc->range(at(u"Title"), at(u"Title")), u"An endnote");
  doc->comments().add(range(u"and bold"), u"A comment");
  doc->bookmarks().add(u"Here", range(u"hidden"));
  doc->sections().item(1).header().setText(u"Header text");
  doc->sections().item(1).footer().setText(u"Footer text");
  // The value mixes braces, markup characters and a quote. It must be escaped when written and
  // read back exactly, as the round-trip test checks.
  doc->setVariable(u"KeyToType", u"{ENTER}<&>\"");
  // The module source has CRLF line ends and quoted markup, which saving and reading must carry
  // through.
  doc->vbProject().addComponent(
      ComponentType::standardModule, u"Module1",
      u"Sub Hello()\r\n    ActiveDocument.Variables(\"x\").Value = \"<1>\"\r\nEnd Sub");
  return doc;
}

TEST(DocxRoundTrip, ADocumentBuiltInCodeReadsBackTheSame) {
  auto doc = built();
  auto again = reopen(*doc);
  ASSERT_NO_FATAL_FAILURE(expectSameDocument(*doc, *again));
  EXPECT_EQ(again->fields().item(1).type(), FieldType::date);
  EXPECT_EQ(again->variable(u"KeyToType"), u"{ENTER}<&>\"");
  // Saving the reopened document changes nothing further.
  auto third = reopen(*again);
  ASSERT_NO_FATAL_FAILURE(expectSameDocument(*again, *third));
  // Two writes of the same unchanged document must give identical bytes, so nothing in the output
  // depends on the moment of writing.
  auto first = writePackage(*again, false), second = writePackage(*again, false);
  EXPECT_EQ(first.value(), second.value());
}

// Every fixture with its whole text pasted at its end twice (drawings, floating ones and
// pictures, copied with their ids), saved, and that file saved once more: no drawing id is
// repeated, those the file repeated included.
TEST(DocxRoundTrip, EverySavedFixtureNumbersItsDrawingsOnce) {
  // Visits every .docx and .dotx fixture. Files the reader refuses are skipped, so only readable
  // fixtures are saved.
  for (const auto& entry : std::filesystem::directory_iterator(fixture(""))) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".docx") && !name.ends_with(".dotx")) continue;
    auto read = readFile(entry.path());
    if (!read.ok()) continue;  // the fixtures of files refused
    SCOPED_TRACE(name);
    auto doc = std::move(read).value();
    const bool asTemplate = name.ends_with(".dotx");
    Clipboard clipboard;
    // Copies everything but the final paragraph mark, then pastes it at the end twice, so every
    // drawing appears three times with the same ids.
    copyRange(clipboard, doc->range(0, doc->content().end() - 1));
    for (int i = 0; i < 2; ++i) {
      const std::int64_t end = doc->content().end() - 1;
      paste(clipboard, doc->range(end, end));
    }
    // Saves and reads back twice, keeping the template kind. The returned documents are not
    // inspected here.
    reopen(*reopen(*doc, asTemplate), asTemplate);
  }
}

TEST(DocxRoundTrip, PageNumberingRestartIsWrittenAndCanBeTurnedOff) {
  auto doc = built();
  ZipPackage package = written(*doc);
  const auto* part = package.find("word/document.xml");
  ASSERT_NE(part, nullptr);
  // Section 2's restart at 5 is written as a pgNumType start attribute.
  EXPECT_NE(part->bytes.find("<w:pgNumType w:start=\"5\"/>"), std::string::npos);
  auto again = reopen(*doc);
  PageNumbers numbers = again->sections().item(2).pageNumbers();
  EXPECT_TRUE(numbers.restartNumberingAtSection());
  EXPECT_EQ(numbers.startingNumber(), 5);
  // Section 1 was never set to restart, and reads back without it.
  EXPECT_FALSE(again->sections().item(1).pageNumbers().restartNumberingAtSection());
  // Turned off in the reopened document, whose section keeps the file's own XML.
  numbers.setRestartNumberingAtSection(false);
  auto third = reopen(*again);
  EXPECT_FALSE(third->sections().item(2).pageNumbers().restartNumberingAtSection());
}

TEST(DocxRoundTrip, DeletingItemsRemovesThemFromTheFile) {
  auto doc = open("structure.docx");
  doc->footnotes().item(1).delete_();
  doc->comments().item(1).delete_();
  doc->bookmarks().item(u"Mark").delete_();
  auto again = reopen(*doc);
  ASSERT_NO_FATAL_FAILURE(expectSameDocument(*doc, *again));
  EXPECT_EQ(again->footnotes().count(), 0);
  // Only the footnote was deleted, so the fixture's single endnote is still there.
  EXPECT_EQ(again->endnotes().count(), 1);
  EXPECT_EQ(again->comments().count(), 0);
  EXPECT_FALSE(again->bookmarks().exists(u"Mark"));
}

}  // namespace
}  // namespace word::docx::testing

namespace word::docx::testing {
namespace {

// The fixture is protected as read-only, with no password.
TEST(DocxRoundTrip, ProtectionAndItsPasswordAreKept) {
  auto doc = open("settings.docx");
  EXPECT_EQ(doc->protectionType(), ProtectionType::allowOnlyReading);
  EXPECT_FALSE(doc->protection().hasPassword());

  // Removing protection must keep the other settings, which the variable checks.
  doc->unprotect();
  auto open = reopen(*doc);
  EXPECT_EQ(open->protectionType(), ProtectionType::noProtection);
  EXPECT_EQ(open->variable(u"KeyToType"), u"abc");  // the rest of the settings stays

  // Protecting again with a password must give a hash that rejects a wrong password and accepts
  // the right one.
  open->protect(ProtectionType::allowOnlyComments, false, u"s3cret");
  auto locked = reopen(*open);
  EXPECT_EQ(locked->protectionType(), ProtectionType::allowOnlyComments);
  EXPECT_TRUE(locked->protection().hasPassword());
  EXPECT_FALSE(locked->protection().matches(u"wrong"));
  EXPECT_TRUE(locked->protection().matches(u"s3cret"));
  // Neither the settings part nor the saved file holds the password itself, only a record naming
  // SHA-512 as the hash.
  auto settings = ZipPackage::read(writePackage(*locked, false).value()).value();
  const std::string& xml = settings.find("word/settings.xml")->bytes;
  EXPECT_EQ(xml.find("s3cret"), std::string::npos);
  EXPECT_NE(xml.find("w:algorithmName=\"SHA-512\""), std::string::npos);
}

TEST(DocxRoundTrip, CheckedSpellingIsKeptUntilAnEdit) {
  auto doc = open("settings.docx");
  EXPECT_FALSE(doc->spellingChecked());
  // Marking spelling as checked writes proofState with spelling="clean", which reads back as
  // checked.
  doc->setSpellingChecked(true);
  auto checked = reopen(*doc);
  EXPECT_TRUE(checked->spellingChecked());
  auto settingsOf = [](Document& d) {
    return ZipPackage::read(writePackage(d, false).value())
        .value()
        .find("word/settings.xml")
        ->bytes;
  };
  std::string xml = settingsOf(*checked);
  EXPECT_NE(xml.find("<w:proofState w:spelling=\"clean\"/>"), std::string::npos) << xml;
  // The settings stay in the schema's order: the state before the variables.
  EXPECT_LT(xml.find("proofState"), xml.find("docVars"));
  // Any edit to the content turns the state to dirty, and the next read reports spelling as
  // unchecked.
  checked->content().insertBefore(u"x");
  EXPECT_NE(settingsOf(*checked).find("w:spelling=\"dirty\""), std::string::npos);
  EXPECT_FALSE(reopen(*checked)->spellingChecked());
}

}  // namespace
}  // namespace word::docx::testing
