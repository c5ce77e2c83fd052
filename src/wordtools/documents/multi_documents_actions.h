// What Vadiv Ireveruro Dovaro does to the active document for one catalogue action: the
// hidden bar that runs Word's built-in commands by control id, the action step with its view
// rule, story step, walks, field step and Formatter step, and the bar's deletion.
#pragma once

#include <cstdint>
#include <string_view>

#include "wordtools/framework/tool_context.h"

namespace wordtools::documents {

// Makes the run's hidden bar when the action needs a built-in command. The bar lives in the
// Normal template's context for the run only; Word's customization context and Normal's
// Saved flag are left as they were found, so later bar changes go where the user put them.
void makeactionbar(ToolContext& ctx, std::u16string_view caption);
// Executes the hidden bar's control of that id; nothing when there is no such control.
void runbarcontrol(ToolContext& ctx, std::int32_t id);
// Deletes the run's hidden bar, if any.
void deleteactionbar(ToolContext& ctx);

// Runs the (group, action) pair on the active document; a pair not in the catalogue does
// nothing, and a Word call that fails is skipped.
void runaction(ToolContext& ctx, std::u16string_view group, std::u16string_view caption);

// The View group's story step, by caption as shown ("Footnotes", "Main Text", ...).
void showactionstory(ToolContext& ctx, std::u16string_view caption);

}  // namespace wordtools::documents
