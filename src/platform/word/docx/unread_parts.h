// The parts of a package no reader parses, and the relationships between parts, made fit to be
// carried into a save that other readers open.
#pragma once

#include <string_view>

#include "platform/word/docx/docx_status.h"
#include "platform/word/docx/origin.h"

namespace word::docx {

// A part of XML by its content type or, where that says nothing, its name.
bool xmlPart(const ContentTypes& types, std::string_view name);

// Checks, once the readers are done, every part of XML they did not parse (document
// properties, custom XML, a later section's header) as well-formed: one that is not is left
// out when it holds nothing of the user's (document properties, custom XML, fonts, theme, web
// settings), else the file is refused, naming the part. Then the relationships to parts the
// package lacks are left out (external ones stay). Each thing left out is noted in leftOut.
Status fitUnreadParts(Origin& o);

}  // namespace word::docx
