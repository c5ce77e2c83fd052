// The Letter And Number Changer's command: its launcher, and the run its editor's OK starts
// over the documents the user chooses.
#pragma once

#include "wordtools/framework/tool_context.h"

namespace wordtools::documents {

class ChangerEditor;

// The command's body: the editor, shown once.
void letterandnumberchanger(ToolContext& ctx);

// Called by the editor's OK once it has hidden itself.
void runchanger(ToolContext& ctx, ChangerEditor& editor);

}  // namespace wordtools::documents
