// The Space Checker command: the cases to check in UserForm18, the documents in the document
// chooser, then the engine over each chosen document inside the progress runner.
#pragma once

#include "wordtools/framework/tool_context.h"

namespace wordtools::formatting {

// Class1.SpaceChecker after the frame's refusal tests.
void spacechecker(ToolContext& ctx);

}  // namespace wordtools::formatting
