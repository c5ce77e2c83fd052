// A template's AutoText entries as the glossary document of its package: each entry a
// document part of the AutoText gallery. Parts of other galleries are kept as they were.
#pragma once

#include <string>

#include "platform/word/docx/docx_status.h"
#include "platform/word/docx/origin.h"

namespace word {
class Document;
}

namespace word::docx {

// Reads the glossary part's AutoText entries into the document's.
Status readGlossary(Document& doc, Origin& origin, const std::string& partName);
// The glossary part as written from the model: "" when the document has no entries and
// the package had no glossary.
std::string writeGlossary(Document& doc, Origin& origin);

}  // namespace word::docx
