// A template's AutoText entries as the glossary document of its package: each entry a
// document part of the AutoText gallery. Parts of other galleries are kept as they were.
#pragma once

#include <cstddef>
#include <string>

#include "platform/word/docx/docx_status.h"
#include "platform/word/docx/origin.h"

namespace word {
class Document;
}

namespace word::docx {

// Reads the glossary part's AutoText entries, with their notes and comments, into the
// document's.
Status readGlossary(Document& doc, Origin& origin, const std::string& partName);
// A digest of the glossary's parts as the model would write them now.
std::size_t glossaryFingerprint(Document& doc, Origin& origin);
// Puts the glossary's parts (the entries, their notes and comments) into the package when
// the model's differ from what was read or last written; notes whether the main part's
// relationships or the content types changed. A part the reader would refuse for its depth
// is refused, with the reader's reason, and nothing is put.
Status putGlossary(Document& doc, Origin& origin, bool& relsChanged, bool& typesChanged);

}  // namespace word::docx
