// The view the document tools work in, and the pane layout saved before and restored after
// a run. The story names are how the library names Word's story types.
#pragma once

#include <cstdint>
#include <string>

#include "wordtools/framework/tool_context.h"

namespace wordtools {

// Sets `name` from the story type (1 to 11); leaves it for any other number.
void storyname(std::u16string& name, std::int32_t storyType);
// Saves (true) or restores (false) the pane layout of the active document's window;
// `frames` comes back true on a frames page, which is left alone.
void saverestorepanes(ToolContext& ctx, bool& frames, bool save);
// One pane at full height, the selection in the main text, a view that edits it.
void resettomainstory(ToolContext& ctx);
// The view the document tools work in.
void prepareview(ToolContext& ctx);

}  // namespace wordtools
