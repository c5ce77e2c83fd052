// The Repeater command: finds Word's last action through the Repeat control, refuses what
// it cannot repeat, and offers the targets of the selection in its dialog.
#pragma once

#include <cstdint>

#include "wordtools/framework/tool_context.h"

namespace word {
class CommandBarControl;
}

namespace wordtools::formatting {

// Word's built-in Repeat button, which the tool puts on its bar.
inline constexpr std::int32_t kRepeatControlId = 37;

void repeater(ToolContext& ctx);

// Moves the selection to a table, field or inline shape of the main text or the notes until
// the Repeat control becomes enabled; left on the last object tried otherwise.
void findrepeatableobject(ToolContext& ctx, const word::CommandBarControl& repeat);

// Widens a selection that touches tables so that it covers them whole.
void selectwholetables(ToolContext& ctx);

}  // namespace wordtools::formatting
