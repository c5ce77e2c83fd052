#include "platform/word/docx/piece_package.h"

#include <exception>

#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/variables.h"
#include "platform/word/docx/docx_file.h"

namespace word::docx {

namespace {

// Set when the piece holds its document's end: the package's last section is then the
// piece's own, not only the one every document ends with.
constexpr std::u16string_view kHoldsEnd = u"PieceHoldsEnd";

}  // namespace

std::string writePiece(const RichText& piece) {
  if (piece.text.empty()) return {};
  try {
    auto doc = Document::create();
    Range at = doc->range(0, 0);
    insertRich(at, piece, true, u"Paste");
    const bool holdsEnd =
        !piece.sections.empty() && piece.text.back() == ch::paragraph &&
        piece.sections.back().at == static_cast<std::int64_t>(piece.text.size()) - 1;
    if (holdsEnd) {
      const RichSection& last = piece.sections.back();
      doc->takeSectionSetup(doc->sectionList().back(), last.setup, last.look);
      doc->variables().add(std::u16string(kHoldsEnd), u"1");
    }
    auto bytes = writePackage(*doc, false);
    if (!bytes.ok()) return {};
    // Offered only once the reader takes it back whole: a package another Word refuses would
    // leave it the text alone.
    std::optional<RichText> back = readPiece(bytes.value());
    if (!back || back->text != piece.text) return {};
    return std::move(bytes).value();
  } catch (const std::exception&) {
    return {};
  }
}

std::optional<RichText> readPiece(std::string_view bytes) {
  auto read = readPackage(bytes, u"Piece.docx");
  if (!read.ok()) return std::nullopt;
  try {
    Document& doc = *read.value();
    // The document's own last mark is not the piece's.
    const std::int64_t end = doc.content().end() - 1;
    RichText piece = copyRich(doc.range(0, end));
    if (doc.variableTable().get(std::u16string(kHoldsEnd)) && !piece.text.empty() &&
        piece.text.back() == ch::paragraph && !doc.sectionList().empty()) {
      const SectionData& last = *doc.sectionList().back();
      piece.sections.push_back(
          {static_cast<std::int64_t>(piece.text.size()) - 1, last.setup, doc.sectionLook(last)});
    }
    return piece;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace word::docx
