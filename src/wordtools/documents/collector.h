// Data Collector: the command that prepares Word, shows UserForm28 until it runs or is
// cancelled, then selects the user's text again and offers to save the result.
#pragma once

#include <memory>

#include "wordtools/framework/tool_context.h"

namespace wordtools::documents {

class DataCollectorForm;

// The command's body, after the frame's refusal tests.
void datacollector(ToolContext& ctx);

}  // namespace wordtools::documents
