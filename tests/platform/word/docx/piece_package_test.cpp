// The package a copy puts on the system clipboard, read back as another Word reads it.
#include "platform/word/docx/piece_package.h"

#include <gtest/gtest.h>

#include "docx_test_util.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/rich_text.h"
#include "platform/word/document/shapes.h"

namespace word::docx::testing {
namespace {

// Whole documents, with and without headers, footers, notes, numbering and styles of their
// own, and a piece of one: the reader takes each package back whole. A whole one is copied with
// its last mark, which carries the section and so the headers and footers it names, empty ones
// too.
TEST(DocxPiecePackage, APieceOfEveryDocumentIsReadBackWhole) {
  struct Case {
    const char* fixture;
    bool whole;  // else the first paragraph alone
  };
  const Case cases[] = {
      {"python_docx_default.docx", true},
      {"python_docx_default.docx", false},
      {"libreoffice_no_headers.docx", true},
      {"floating_pictures.docx", true},
      {"content_controls.docx", true},
      {"sections.docx", true},
      {"copied_objects.docx", true},
      {"lists.docx", true},
      {"structure.docx", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + (c.whole ? "" : ", first paragraph"));
    auto doc = open(c.fixture);
    const Range range = c.whole ? doc->range(0, doc->content().end()) : paragraphRange(*doc, 1);
    const RichText piece = copyRich(range);
    const std::string bytes = writePiece(piece);
    ASSERT_FALSE(bytes.empty());
    auto read = readPackage(bytes, u"piece.docx");
    ASSERT_TRUE(read.ok()) << read.status().detail;
    const std::optional<RichText> back = readPiece(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->text, piece.text);
    EXPECT_EQ(back->pictures.size(), piece.pictures.size());
    EXPECT_EQ(back->tables.size(), piece.tables.size());
    EXPECT_EQ(back->notes.size(), piece.notes.size());
    EXPECT_EQ(back->sections.size(), piece.sections.size());
    for (std::size_t i = 0; i < std::min(back->pictures.size(), piece.pictures.size()); ++i) {
      ASSERT_TRUE(back->pictures[i].image && piece.pictures[i].image);
      EXPECT_EQ(back->pictures[i].image->bytes, piece.pictures[i].image->bytes);
    }
  }
}

}  // namespace
}  // namespace word::docx::testing

namespace word::docx::testing {
namespace {

// The media parts of a package given as its bytes.
std::vector<std::string> mediaOf(const std::string& package) {
  std::vector<std::string> out;
  auto z = ZipPackage::read(package);
  EXPECT_TRUE(z.ok());
  if (!z.ok()) return out;
  for (const auto& part : z.value().parts()) {
    if (part.name.starts_with("word/media/")) out.push_back(part.name);
  }
  return out;
}

// Floating pictures and shapes go with the paragraphs that hold them, within a document and
// into another; pasted again they share their image, and the Undo of a paste takes them and
// their image away.
TEST(DocxPiecePackage, FloatingShapesTravelWithTheirParagraphs) {
  struct Case {
    const char* name;
    int pastes;
    enum { none, beforeSave } undo = none;
    bool sameDocument = false;
    int shapes;  // in the document saved
    std::size_t media;
  };
  const Case cases[] = {
      {"cut, pasted a line lower in the same document", 1, Case::none, true, 2, 1},
      {"copied, pasted twice into another document", 2, Case::none, false, 2, 1},
      {"pasted, the paste undone", 1, Case::beforeSave, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = open("floating_pictures.docx");
    Range first = paragraphRange(*source, 1);
    Clipboard clipboard;
    copyRange(clipboard, first);
    std::shared_ptr<Document> into = source;
    if (c.sameDocument) {
      first.setText(u"");
    } else {
      into = reopen(*Document::create());
      into->content().setText(u"Other\r");
    }
    for (int i = 0; i < c.pastes; ++i) {
      const std::int64_t at = paragraphRange(*into, into->content().paragraphs().count()).start();
      paste(clipboard, into->range(at, at));
    }
    if (c.undo != Case::none) into->undo();
    auto saved = writePackage(*into, false);
    ASSERT_TRUE(saved.ok());
    auto back = readPackage(saved.value(), u"back.docx");
    ASSERT_TRUE(back.ok()) << back.status().detail;
    EXPECT_EQ(back.value()->shapes().count(), c.shapes);
    EXPECT_EQ(mediaOf(saved.value()).size(), c.media);
  }
}

}  // namespace
}  // namespace word::docx::testing

namespace word::docx::testing {
namespace {

// Content controls, a block one around a paragraph and an inline one around a word, go with a
// copy of the text they hold, and the Undo of a paste takes them away; a copy of part of their
// text takes the text alone.
TEST(DocxPiecePackage, ContentControlsTravelWithTheTextTheyHold) {
  auto count = [](Document& doc) {
    const std::string xml = savedDocumentXml(doc);
    int n = 0;
    for (auto at = xml.find("<w:sdt>"); at != std::string::npos; at = xml.find("<w:sdt>", at + 1))
      ++n;
    return n;
  };
  struct Case {
    const char* name;
    bool whole;  // else the inline control's word cut in half
    int pastes;
    bool undo;
    int controls;  // in the document saved
  };
  const Case cases[] = {
      {"the whole text pasted twice", true, 2, false, 4},
      {"the whole text pasted twice, the second paste undone", true, 2, true, 2},
      {"half a control's word", false, 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = open("content_controls.docx");
    Clipboard clipboard;
    const std::int64_t word = static_cast<std::int64_t>(source->content().text().find(u"control "));
    copyRange(clipboard, c.whole ? source->range(0, source->content().end() - 1)
                                 : source->range(word, word + 3));
    auto into = reopen(*Document::create());
    for (int i = 0; i < c.pastes; ++i) {
      const std::int64_t at = into->content().end() - 1;
      paste(clipboard, into->range(at, at));
    }
    if (c.undo) into->undo();
    EXPECT_EQ(count(*into), c.controls);
    EXPECT_EQ(count(*reopen(*into)), c.controls);
  }
}

}  // namespace
}  // namespace word::docx::testing
