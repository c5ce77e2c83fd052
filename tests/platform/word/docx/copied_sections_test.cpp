// Copies holding section breaks and bookmarks, pasted into the same or another document, then
// saved and read again: each section keeps its page setup and its own header.
#include <gtest/gtest.h>

#include <functional>

#include "docx_test_util.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/sections.h"

namespace word::docx::testing {
namespace {

// The sections of the model: how each starts and whether it is landscape.
std::vector<std::pair<std::string, bool>> modelSections(const std::shared_ptr<Document>& doc) {
  std::vector<std::pair<std::string, bool>> out;
  Sections sections = doc->sections();
  for (int k = 1; k <= sections.count(); ++k) {
    std::u16string text = sections.item(k).range().text();
    std::erase_if(text, [](char16_t c) { return c < 32; });
    out.emplace_back(base::toUtf8(text.substr(0, kSectionStart)),
                     sections.item(k).pageSetup().orientation() == Orientation::landscape);
  }
  return out;
}

Range paragraphStarting(Document& doc, std::u16string_view text) {
  const auto at = static_cast<std::int64_t>(storyText(doc, StoryType::mainText).find(text));
  return doc.range(at, at);
}

// The bookmarks by name with the text each holds.
std::vector<std::pair<std::string, std::string>> bookmarksOf(const std::shared_ptr<Document>& doc) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& b : doc->bookmarkList()) {
    Range r(doc, b->story->type(), b->start->position(), b->end->position());
    out.emplace_back(base::toUtf8(b->name), base::toUtf8(r.text()));
  }
  return out;
}

const SectionSeen kOne{"One a", "Header of section one", false};
const SectionSeen kTwo{"Two a", "Header of section two [picture]", true, "Footer of section two"};

struct SectionPaste {
  const char* name;
  // Copies from the fixture and pastes; gives the document pasted into.
  std::function<std::shared_ptr<Document>(std::shared_ptr<Document>)> paste;
  std::vector<SectionSeen> sections;
  std::vector<std::pair<std::string, std::string>> bookmarks;
};

TEST(DocxCopiedSections, APasteBringsTheSectionBreaksAndBookmarksItHolds) {
  const SectionPaste cases[] = {
      {"the whole content at its end",
       [](std::shared_ptr<Document> doc) {
         Clipboard clipboard;
         copyRange(clipboard, doc->content());
         paste(clipboard, doc->range(doc->content().end() - 1, doc->content().end() - 1));
         return doc;
       },
       // The document's own text keeps its sections, the pasted text takes its own (a section
       // that names no footer shows the one before it).
       {kOne, kTwo, {"One a", "Header of section one", false, "Footer of section two"}, kTwo},
       // The document's own bookmark of the name stays; the pasted one is dropped.
       {{"Mark", "One b"}}},
      {"the whole content into a new document",
       [](std::shared_ptr<Document> doc) {
         Clipboard clipboard;
         copyRange(clipboard, doc->content());
         auto other = Document::create();
         paste(clipboard, other->range(0, 0));
         return other;
       },
       {kOne, kTwo},
       {{"Mark", "One b"}}},
      {"the whole content into a new document, the first header edited first",
       [](std::shared_ptr<Document> doc) {
         Range header = doc->sections().item(1).header();
         header.setRange(0, header.end() - 1);
         header.setText(u"Edited header");
         Clipboard clipboard;
         copyRange(clipboard, doc->content());
         auto other = Document::create();
         paste(clipboard, other->range(0, 0));
         return other;
       },
       {{"One a", "Edited header", false}, kTwo},
       {{"Mark", "One b"}}},
      {"the end of section one through the end, at the start",
       [](std::shared_ptr<Document> doc) {
         Clipboard clipboard;
         Range from = paragraphStarting(*doc, u"Last of one");
         copyRange(clipboard, doc->range(from.start(), doc->content().end()));
         paste(clipboard, doc->range(0, 0));
         return doc;
       },
       {{"Last ", "Header of section one", false},
        kTwo,
        {"One a", "Header of section one", false, "Footer of section two"},
        kTwo},
       {{"Mark", "One b"}}},
  };
  for (const SectionPaste& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = open("sections.docx");
    ASSERT_EQ(savedSections(saved(*source)), (std::vector<SectionSeen>{kOne, kTwo}));
    auto before = modelSections(source);
    auto doc = c.paste(source);
    std::vector<std::pair<std::string, bool>> expected;
    for (const SectionSeen& s : c.sections) expected.emplace_back(s.starts, s.landscape);
    EXPECT_EQ(modelSections(doc), expected);
    EXPECT_EQ(bookmarksOf(doc), c.bookmarks);
    const std::string bytes = saved(*doc);
    EXPECT_EQ(savedSections(bytes), c.sections);
    // Read back and saved again, the same.
    auto again = readPackage(bytes, u"again.docx");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(modelSections(again.value()), expected);
    EXPECT_EQ(bookmarksOf(again.value()), c.bookmarks);
    EXPECT_EQ(savedSections(saved(*again.value())), c.sections);
    // Undo takes the sections away again.
    if (doc == source) {
      doc->undo();
      EXPECT_EQ(modelSections(doc), before);
      EXPECT_EQ(savedSections(saved(*doc)), (std::vector<SectionSeen>{kOne, kTwo}));
    }
  }
}

}  // namespace
}  // namespace word::docx::testing
