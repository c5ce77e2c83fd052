// The parts around the stories: settings (document variables and protection), the macro
// modules and the command bars, read into the document and written back only when the model changed
// them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/word/docx/docx_status.h"
#include "platform/word/docx/origin.h"
#include "platform/word/docx/package_index.h"

namespace word {
class Document;
}

namespace word::docx {

// rels are the settings part's relationships, which name the attached template's file.
Status readSettings(Document& doc, std::string_view xml, const std::string& partName,
                    const Relationships& rels);
// The model's state the settings part holds, to tell whether it changed.
std::string settingsState(Document& doc);
// The attached template's file as a relationship's target: "" for Normal.
std::string templateTarget(Document& doc);
// The settings part with the model's variables: the old part's other elements kept. The
// attached template is named by the relationship templateRelId ("" for none).
std::string writeSettings(Document& doc, std::string_view oldXml, std::string_view templateRelId);

Status readMacros(Document& doc, std::string_view xml, const std::string& partName);
std::string macrosState(Document& doc);
std::string writeMacros(Document& doc);

// The command bars a template keeps; "" when it keeps none.
Status readSavedBars(Document& doc, std::string_view xml, const std::string& partName);
std::string writeSavedBars(Document& doc);

}  // namespace word::docx
