// Tracked changes read from a file, settled, and written back.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "../word_test_util.h"
#include "base/date.h"
#include "docx_test_util.h"
#include "platform/word/document/range.h"
#include "platform/word/document/revisions.h"
#include "platform/word/document/selection.h"
#include "platform/word/docx/zip_package.h"

namespace word::docx::testing {
namespace {

using word::testing::errorOf;

// Ann inserted "added", Bo deleted "gone", and Ann's insertion ends with a paragraph of its own.
const char* const kChanges =
    "<w:p><w:r><w:t xml:space=\"preserve\">Keep </w:t></w:r>"
    "<w:ins w:id=\"1\" w:author=\"Ann\" w:date=\"2020-01-02T03:04:05Z\"><w:r><w:rPr><w:b/>"
    "</w:rPr><w:t>added</w:t></w:r></w:ins><w:r><w:t xml:space=\"preserve\"> and </w:t></w:r>"
    "<w:del w:id=\"2\" w:author=\"Bo\" w:date=\"2021-05-06T07:08:09Z\"><w:r>"
    "<w:delText>gone</w:delText></w:r></w:del><w:r><w:t>.</w:t></w:r></w:p>";

// Wraps a body fragment in a document part, between w:body and an empty w:sectPr. A settings part
// goes to minimalPackage under the "settings" key only when settings is non-empty; by default it
// gets none.
ZipPackage package(const std::string& body, const std::string& settings = "") {
  std::map<std::string, std::string> mainParts;
  if (!settings.empty()) {
    mainParts["settings"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:settings "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">" +
        settings + "</w:settings>";
  }
  return minimalPackage(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:body>" +
          body + "<w:sectPr/></w:body></w:document>",
      {}, mainParts);
}

// Writes the package to bytes and reads them back as a document named changes.docx. A refused read
// is recorded as a test failure and gives an empty Document, so the calling test can go on with
// its checks.
std::shared_ptr<Document> read(const std::string& body, const std::string& settings = "") {
  auto doc = readPackage(package(body, settings).write().value(), u"changes.docx");
  if (!doc.ok()) {
    ADD_FAILURE() << doc.status().detail;
    return Document::create();
  }
  return std::move(doc).value();
}

// Saves doc as a plain document (false, not a template), reopens the bytes as a zip and returns
// the named part. A failed save or reopen is reported through EXPECT, and it gives an empty
// string, as a missing part does.
std::string partOf(Document& doc, const char* name) {
  auto saved = writePackage(doc, false);
  EXPECT_TRUE(saved.ok()) << saved.status().detail;
  auto z = ZipPackage::read(saved.ok() ? saved.value() : std::string());
  EXPECT_TRUE(z.ok());
  const ZipPackage::Part* p = z.ok() ? z.value().find(name) : nullptr;
  return p ? p->bytes : std::string();
}

// Gives a date in the form revisions report it: the day serial from base::dateSerial plus the
// clock time as a fraction of 86400 seconds. For example, 03:04:05 is 11045 seconds and adds 11045
// / 86400 ≈ 0.1278.
double at(int y, int mo, int d, int h, int mi, int s) {
  return base::dateSerial(y, mo, d) + (h * 3600 + mi * 60 + s) / 86400.0;
}

// The deleted "gone" is still part of the story text, so the text reads as if neither change had
// been settled.
TEST(DocxRevisions, ChangesAreReadWithTheirTextKindAuthorAndDate) {
  auto doc = read(kChanges);
  EXPECT_EQ(storyText(*doc, StoryType::mainText), u"Keep added and gone.\r");
  Revisions all = doc->revisions();
  ASSERT_EQ(all.count(), 2);
  // Items are counted from 1, in story order: the insertion comes before the deletion.
  Revision ins = all.item(1), del = all.item(2);
  EXPECT_EQ(ins.type(), RevisionType::insert);
  EXPECT_EQ(ins.author(), u"Ann");
  EXPECT_DOUBLE_EQ(ins.date(), at(2020, 1, 2, 3, 4, 5));
  EXPECT_EQ(ins.range().text(), u"added");
  EXPECT_EQ(del.type(), RevisionType::delete_);
  EXPECT_EQ(del.author(), u"Bo");
  EXPECT_EQ(del.range().text(), u"gone");
  // The change is kept beside the properties: the inserted text is still bold.
  EXPECT_EQ(charFormatOf(*doc, u"added").get(CharProp::bold), 1);
  // Characters 0 to 10 are "Keep added", which holds the insertion (5 to 10) and stops before the
  // deletion at 15, so the range reports one change.
  EXPECT_EQ(doc->range(0, 10).revisions().count(), 1);
  // Asking for a third item when there are only two throws kNoSuchMember.
  EXPECT_EQ(errorOf([&] { all.item(3); }), Error::kNoSuchMember);
}

TEST(DocxRevisions, EachChangeAcceptedOrRejectedIsSavedAndUndone) {
  struct Case {
    const char* name;
    int which;  // 1 the insertion, 2 the deletion
    bool accept;
    std::u16string text;
    RevisionType left;
  };
  // Each row gives the text after one change is settled, and the type of the one change left. The
  // text differs from the original only when an insertion is rejected (leaving two spaces) or a
  // deletion is accepted.
  const Case cases[] = {
      {"accept insertion", 1, true, u"Keep added and gone.\r", RevisionType::delete_},
      {"reject insertion", 1, false, u"Keep  and gone.\r", RevisionType::delete_},
      {"accept deletion", 2, true, u"Keep added and .\r", RevisionType::insert},
      {"reject deletion", 2, false, u"Keep added and gone.\r", RevisionType::insert},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = read(kChanges);
    // r is kept after it is settled, so the test can check that it then refuses all use with
    // kObjectDeleted.
    Revision r = doc->revisions().item(c.which);
    if (c.accept) {
      r.accept();
    } else {
      r.reject();
    }
    EXPECT_EQ(storyText(*doc, StoryType::mainText), c.text);
    ASSERT_EQ(doc->revisions().count(), 1);
    EXPECT_EQ(doc->revisions().item(1).type(), c.left);
    EXPECT_EQ(errorOf([&] { r.range(); }), Error::kObjectDeleted);
    EXPECT_EQ(errorOf([&] { r.accept(); }), Error::kObjectDeleted);

    // What is left is written as the change it is, and read back so.
    std::string xml = partOf(*doc, "word/document.xml");
    // The change that is left must be written with its own id, author and date, byte for byte, and
    // the settled one must leave no markup of its kind.
    if (c.left == RevisionType::delete_) {
      EXPECT_NE(xml.find("<w:del w:id=\"2\" w:author=\"Bo\" w:date=\"2021-05-06T07:08:09Z\">"),
                std::string::npos)
          << xml;
      EXPECT_NE(xml.find(">gone</w:delText>"), std::string::npos) << xml;
      EXPECT_EQ(xml.find("<w:ins"), std::string::npos) << xml;
    } else {
      EXPECT_NE(xml.find("<w:ins w:id=\"1\" w:author=\"Ann\""), std::string::npos) << xml;
      EXPECT_EQ(xml.find("<w:del"), std::string::npos) << xml;
    }
    // Reading the saved file back must give the same text and the same single change.
    auto again = reopen(*doc);
    EXPECT_EQ(storyText(*again, StoryType::mainText), c.text);
    EXPECT_EQ(again->revisions().count(), 1);

    // One undo restores the text and both changes, and the step being redone is named after the
    // action taken.
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(storyText(*doc, StoryType::mainText), u"Keep added and gone.\r");
    EXPECT_EQ(doc->revisions().count(), 2);
    EXPECT_EQ(doc->undoHistory().redoNames().front(),
              c.accept ? u"Accept Change" : u"Reject Change");
  }
}

// The extra paragraph's mark carries a w:ins in its run properties, which makes it a third change
// with no text of its own.
TEST(DocxRevisions, AllChangesAcceptedOrRejectedAtOnce) {
  // The paragraph mark of the second paragraph was inserted too.
  std::string body = std::string(kChanges) +
                     "<w:p><w:pPr><w:rPr><w:ins w:id=\"3\" w:author=\"Ann\"/></w:rPr></w:pPr>"
                     "<w:r><w:t>Two</w:t></w:r></w:p><w:p><w:r><w:t>End</w:t></w:r></w:p>";
  struct Case {
    bool accept;
    std::u16string text;
  };
  // Accepting drops "gone" and keeps every mark. Rejecting drops "added" and the inserted mark, so
  // "Two" and "End" join as "TwoEnd".
  for (const Case& c :
       {Case{true, u"Keep added and .\rTwo\rEnd\r"}, Case{false, u"Keep  and gone.\rTwoEnd\r"}}) {
    SCOPED_TRACE(c.accept);
    auto doc = read(body);
    ASSERT_EQ(storyText(*doc, StoryType::mainText), u"Keep added and gone.\rTwo\rEnd\r");
    ASSERT_EQ(doc->revisions().count(), 3);
    if (c.accept) {
      doc->revisions().acceptAll();
    } else {
      doc->revisions().rejectAll();
    }
    EXPECT_EQ(storyText(*doc, StoryType::mainText), c.text);
    EXPECT_EQ(doc->revisions().count(), 0);
    // Once everything is settled, no change markup of either kind is written.
    std::string xml = partOf(*doc, "word/document.xml");
    EXPECT_EQ(xml.find("<w:ins"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("<w:del"), std::string::npos) << xml;
    // A single undo brings back all three changes, so acceptAll and rejectAll each form one undo
    // step.
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(doc->revisions().count(), 3);
    EXPECT_EQ(storyText(*doc, StoryType::mainText), u"Keep added and gone.\rTwo\rEnd\r");
  }
}

TEST(DocxRevisions, TrackedEditsAndTheSettingAreSavedAndReadBack) {
  auto doc = read("<w:p><w:r><w:t>Old words</w:t></w:r></w:p>");
  EXPECT_FALSE(doc->trackRevisions());
  doc->setUserName(u"Cy");
  doc->setTrackRevisions(true);
  doc->range(0, 3).setText(u"New");  // "Old" stays, deleted, with "New" after it
  // After setText the story is "OldNew words", and position 12 is its paragraph mark. The new
  // paragraph adds a second mark, which is tracked as an insertion.
  doc->range(12, 12).insertParagraphAfter();
  ASSERT_EQ(storyText(*doc, StoryType::mainText), u"OldNew words\r\r");
  std::string xml = partOf(*doc, "word/document.xml");
  // The deleted "Old" must be written directly before the element that inserts "New".
  EXPECT_NE(xml.find(">Old</w:delText></w:r></w:del><w:ins "), std::string::npos) << xml;
  EXPECT_NE(xml.find("w:author=\"Cy\""), std::string::npos) << xml;
  // The new paragraph's mark is an insertion of its own, in the mark's properties.
  EXPECT_NE(xml.find("<w:pPr><w:rPr><w:ins "), std::string::npos) << xml;
  // Turning tracking on writes a bare trackRevisions element into the settings part.
  EXPECT_NE(partOf(*doc, "word/settings.xml").find("<w:trackRevisions/>"), std::string::npos);

  auto again = reopen(*doc);
  EXPECT_TRUE(again->trackRevisions());
  Revisions all = again->revisions();
  // The three changes are the deleted "Old", the inserted "New" and the inserted paragraph mark.
  // All three carry the user name set before the edits.
  ASSERT_EQ(all.count(), 3);
  EXPECT_EQ(all.item(1).range().text(), u"Old");
  EXPECT_EQ(all.item(2).range().text(), u"New");
  EXPECT_EQ(all.item(3).type(), RevisionType::insert);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(all.item(i).author(), u"Cy");
  // Seconds are what the file keeps of the moment.
  EXPECT_NEAR(all.item(2).date(), doc->revisions().item(2).date(), 1.0 / 86400);

  // Turning tracking off drops the element rather than writing false. When reading, w:val="false"
  // means off and a bare element means on.
  again->setTrackRevisions(false);
  EXPECT_EQ(partOf(*again, "word/settings.xml").find("trackRevisions"), std::string::npos);
  auto off = read("<w:p/>", "<w:trackRevisions w:val=\"false\"/>");
  EXPECT_FALSE(off->trackRevisions());
  EXPECT_TRUE(read("<w:p/>", "<w:trackRevisions/>")->trackRevisions());
}

TEST(DocxRevisions, DeletingTextAroundAChangeTakesItAndUndoBringsItBack) {
  auto doc = read(kChanges);
  doc->range(3, 19).delete_();  // "p added and gone" goes with both changes
  EXPECT_EQ(storyText(*doc, StoryType::mainText), u"Kee.\r");
  // With tracking off, the deletion takes both tracked changes with it, and "gone" no longer
  // reaches the file.
  EXPECT_EQ(doc->revisions().count(), 0);
  EXPECT_EQ(partOf(*doc, "word/document.xml").find("gone"), std::string::npos);
  // Undo brings both changes back, and the deletion is written again as w:delText.
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(doc->revisions().count(), 2);
  EXPECT_NE(partOf(*doc, "word/document.xml").find(">gone</w:delText>"), std::string::npos);
}

}  // namespace
}  // namespace word::docx::testing
