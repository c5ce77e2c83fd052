// Word(s) Counter: the command that prepares Word, reads the document's sections and pages,
// puts the selection into Word's Find and shows UserForm1 until it is closed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "wordtools/framework/tool_context.h"

namespace wordtools::documents {

class WordCounterForm;

// The command's body, after the frame's refusal tests.
void wordcounter(ToolContext& ctx);

// Reads the sections' pages from the selection's place into the tool's values and loads
// UserForm1 with its section list.
std::shared_ptr<WordCounterForm> loadwordcounter(ToolContext& ctx);

// Selects the main text's first character, which brings the view back to the main story.
void selectmaintextstart(ToolContext& ctx);

// The text as Word's Find reads it literally: "^" doubled, tab and paragraph mark as their
// codes.
std::u16string literalfindtext(std::u16string_view text);

}  // namespace wordtools::documents
