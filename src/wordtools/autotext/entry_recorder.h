// runentryrecorder (autotext_tools.h) runs the whole command, prologue and epilogue included;
// whatever stops it, the documents get their view back, the templates it opened are closed
// and the epilogue runs. The word recorders' command: "Quillmate" records single words and
// "Rivuzerud Orididor" runs of words as AutoText entries of a chosen template. Settings and
// exception list in, the settings dialog, the chosen documents checked for spelling, one engine run
// per document, then the list written back, the entries renamed, the template installed and the
// count told.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "wordtools/framework/tool_context.h"

namespace wordtools {
class DocumentChooser;
}

namespace wordtools::autotext {

// Shows the document chooser and checks each chosen document for spelling and grammar,
// dropping the ones the user cancels, that are empty or stay protected. count: the chooser's
// rows (0 when it was not confirmed). The chooser comes back loaded when it was confirmed.
std::shared_ptr<DocumentChooser> checkpickeddocuments(ToolContext& ctx, std::int32_t& count,
                                                      std::u16string_view title);

// A whole number from the settings store: `fallback` when it is missing, not a number, below
// `fallback` or above `maximum`.
std::int32_t readnumbersetting(ToolContext& ctx, std::u16string_view app,
                               std::u16string_view section, std::u16string_view key,
                               std::int32_t fallback, std::optional<std::int32_t> maximum);
// Stores the text; a store that refuses is left alone.
void writesetting(ToolContext& ctx, std::u16string_view app, std::u16string_view section,
                  std::u16string_view key, std::u16string_view value);

// The exception list as the file holds it, for the dialog: trimmed, no trailing commas.
std::u16string exceptionsfordialog(std::u16string_view file);
// As the engines look items up: no space around any comma, one comma after every item.
std::u16string exceptionsforengines(std::u16string_view list);
// As the file keeps it: items separated by ", ", no comma at the end.
std::u16string exceptionsforfile(std::u16string_view list);

}  // namespace wordtools::autotext
