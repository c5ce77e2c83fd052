// The Format Changer command: the document-tool frame, a hidden bar with Word's Repeat, Undo,
// Redo and font boxes, and UserForm3 shown until it is closed.
#pragma once

#include "wordtools/framework/tool_context.h"

namespace wordtools::formatting {

// Class1.FormatChanger after the frame's refusal tests. However it ends, the bar is deleted
// and the panes, view and zoom are put back.
void formatchanger(ToolContext& ctx);

}  // namespace wordtools::formatting
