// The Formatter's command and the run behind its OK: each item of "Selected Format :" in
// turn, through Word's own dialog or command, on the selection.
#pragma once

#include "wordtools/framework/tool_context.h"

namespace wordtools::formatting {

class FormatterDialog;

// Class1's Formatter: the document-tool frame around the dialog, with the selection maker
// first when nothing is selected.
void formatter(ToolContext& ctx);

// OK: hides the dialog, runs its list on the selection and ends the show loop. With
// currenttool "Format Changer" a step that fails does not count as applied.
void runformatorder(ToolContext& ctx, FormatterDialog& dialog);

}  // namespace wordtools::formatting
