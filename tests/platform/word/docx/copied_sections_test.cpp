// Copies holding section breaks and bookmarks, pasted into the same or another document, then
// saved and read again: each section keeps its page setup and its own header.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
       // The document's own text keeps its sections, the pasted text takes its own: section
       // one, which shows no footer, shows none after section two either.
       {kOne, kTwo, kOne, kTwo},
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
       {{"Last ", "Header of section one", false}, kTwo, kOne, kTwo},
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
    EXPECT_EQ(unnamedHeaderParts(bytes), std::vector<std::string>{});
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

// The parts of a package whose names start so.
std::vector<std::string> partsNamed(const std::string& package, std::string_view start) {
  std::vector<std::string> out;
  auto z = ZipPackage::read(package);
  EXPECT_TRUE(z.ok());
  if (!z.ok()) return out;
  for (const auto& part : z.value().parts()) {
    if (part.name.starts_with(start)) out.push_back(part.name);
  }
  return out;
}

// A document of one portrait section with a header and a footer of its own.
std::shared_ptr<Document> targetWithItsOwnHeader() {
  const std::string part = std::string("<?xml version=\"1.0\"?>\n<w:ROOT xmlns:w=\"") + kWordNs +
                           "\"><w:p><w:r><w:t>TEXT</w:t></w:r></w:p></w:ROOT>";
  auto made = [&](const std::string& root, const std::string& text) {
    std::string x = part;
    for (const auto& [what, with] : {std::pair{"ROOT", root}, {"ROOT", root}, {"TEXT", text}})
      x.replace(x.find(what), std::string_view(what).size(), with);
    return x;
  };
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  const std::string rels =
      "<?xml version=\"1.0\"?>\n<Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rIdH\" Type=\"" +
      rel + "header\" Target=\"header1.xml\"/><Relationship Id=\"rIdF\" Type=\"" + rel +
      "footer\" Target=\"footer1.xml\"/></Relationships>";
  const std::string body =
      "<w:p><w:r><w:t>Target one</w:t></w:r></w:p><w:p><w:r><w:t>Target two</w:t></w:r></w:p>"
      "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/><w:footerReference "
      "w:type=\"default\" r:id=\"rIdF\"/><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr>";
  auto read = readPackage(
      minimalPackage(documentWithBody(body), {{"word/_rels/document.xml.rels", rels},
                                              {"word/header1.xml", made("hdr", "Target header")},
                                              {"word/footer1.xml", made("ftr", "Target footer")}})
          .write()
          .value(),
      u"target.docx");
  EXPECT_TRUE(read.ok()) << read.status().detail;
  return read.ok() ? std::move(read).value() : Document::create();
}

// The whole of a document of two sections pasted into one with its own header and footer:
// each pasted section keeps its setup, header and footer (section one none, after the
// document's own footer too), and the document's own text keeps its section on either side.
// A piece of the last section alone, pasted at the end, leaves the document's one section whole
// (its setup, header and footer). No header or footer part is left that nothing names.
TEST(DocxCopiedSections, SectionsPastedIntoADocumentWithItsOwnHeader) {
  const SectionSeen kTarget{"Targe", "Target header", false, "Target footer"};
  struct Case {
    const char* name;
    bool atEnd;
    std::vector<SectionSeen> sections;
    bool lastSectionOnly = false;
  };
  const Case cases[] = {
      {"at its start", false, {kOne, kTwo, kTarget}},
      {"at its end", true, {kTarget, kOne, kTwo}},
      {"the last section alone, at its end", true, {kTarget}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = open("sections.docx");
    Clipboard clipboard;
    const std::int64_t from = c.lastSectionOnly ? source->sections().item(2).range().start() : 0;
    copyRange(clipboard, source->range(from, source->content().end()));
    auto doc = targetWithItsOwnHeader();
    ASSERT_EQ(savedSections(saved(*doc)), std::vector<SectionSeen>{kTarget});
    const std::int64_t at = c.atEnd ? doc->content().end() - 1 : 0;
    paste(clipboard, doc->range(at, at));
    std::vector<std::pair<std::string, bool>> expected;
    for (const SectionSeen& s : c.sections) expected.emplace_back(s.starts, s.landscape);
    EXPECT_EQ(modelSections(doc), expected);
    const std::string bytes = saved(*doc);
    EXPECT_EQ(savedSections(bytes), c.sections);
    EXPECT_EQ(unnamedHeaderParts(bytes), std::vector<std::string>{});
    auto again = readPackage(bytes, u"again.docx");
    ASSERT_TRUE(again.ok()) << again.status().detail;
    EXPECT_EQ(modelSections(again.value()), expected);
    EXPECT_EQ(savedSections(saved(*again.value())), c.sections);
    // The page size goes with the setup.
    Sections sections = again.value()->sections();
    for (int k = 1; k <= sections.count(); ++k) {
      const PageSetupValues& p = again.value()->sectionList()[k - 1]->setup;
      EXPECT_EQ(p.pageWidth > p.pageHeight, c.sections[k - 1].landscape) << k;
    }
    EXPECT_NE(storyText(*again.value(), StoryType::mainText).find(u"Target one\rTarget two"),
              std::u16string::npos);
    // The paste undone and saved again: the parts the first save copied in go with it, and come
    // back with the Redo.
    doc->undo();
    const std::string undone = saved(*doc);
    EXPECT_EQ(savedSections(undone), std::vector<SectionSeen>{kTarget});
    EXPECT_EQ(unnamedHeaderParts(undone), std::vector<std::string>{});
    EXPECT_EQ(partsNamed(undone, "word/media/"), std::vector<std::string>{});
    doc->redo();
    const std::string redone = saved(*doc);
    EXPECT_EQ(savedSections(redone), c.sections);
    EXPECT_EQ(unnamedHeaderParts(redone), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace word::docx::testing
