// The package a copy puts on the system clipboard, read back as another Word reads it.
#include "platform/word/docx/piece_package.h"

#include <gtest/gtest.h>

#include "docx_test_util.h"
#include "platform/word/document/rich_text.h"

namespace word::docx::testing {
namespace {

// Whole documents, with and without headers, footers, notes, numbering and styles of their
// own, and a piece of one: the reader takes each package back whole.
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
    const Range range = c.whole ? doc->range(0, doc->content().end() - 1) : paragraphRange(*doc, 1);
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
