// A piece of a document (what Copy takes) as a package of its own, so that a Word window of
// another process reads it whole: its pictures with their images, tables, notes, fields,
// bookmarks, formats and section breaks with their headers and footers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/word/document/rich_text.h"

namespace word::docx {

// The piece as the main text of a new document, written as a package by the writer saves use;
// "" when it cannot be, or when readPiece would not give its text back whole.
std::string writePiece(const RichText& piece);
// The piece a package of writePiece holds; none when the bytes are not such a package.
std::optional<RichText> readPiece(std::string_view bytes);

}  // namespace word::docx
