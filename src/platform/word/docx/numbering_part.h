// The numbering part: the definitions of the document's lists. Read into the document's list
// table; written back only when lists were made here, as the part read with the new
// definitions added to it.
#pragma once

#include <string>
#include <string_view>

#include "platform/word/docx/docx_status.h"

namespace word {
class Document;
}

namespace word::docx {

inline constexpr std::string_view kRelNumbering = "numbering";

Status readNumbering(Document& doc, std::string_view xml, const std::string& partName);
// The lists made here, to tell whether the part must be written.
std::string numberingState(Document& doc);
// The part with every made list it does not hold yet added; a new part when oldXml is "".
std::string writeNumbering(Document& doc, std::string_view oldXml);

}  // namespace word::docx
