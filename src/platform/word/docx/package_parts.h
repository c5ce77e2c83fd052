// Names the package format gives to content types and the parts of our own.
#pragma once

#include <string_view>

namespace word::docx {

inline constexpr std::string_view kTypePrefix =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.";
inline constexpr std::string_view kDocumentMain = "document.main+xml";
inline constexpr std::string_view kTemplateMain = "template.main+xml";

// The document's macro modules, in a part of our own that other programs leave alone.
inline constexpr std::string_view kMacroRelType = "urn:x-suite:relationships:macro-modules";
inline constexpr std::string_view kMacroContentType = "application/x-suite-macro-modules+xml";
inline constexpr std::string_view kMacroPart = "word/macroModules.xml";

// The command bars a template keeps, likewise.
inline constexpr std::string_view kBarsRelType = "urn:x-suite:relationships:command-bars";
inline constexpr std::string_view kBarsContentType = "application/x-suite-command-bars+xml";
inline constexpr std::string_view kBarsPart = "word/commandBars.xml";

}  // namespace word::docx
