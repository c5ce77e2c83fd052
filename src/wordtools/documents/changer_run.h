// The Letter And Number Changer's command: its launcher, and the run its editor's OK starts
// over the documents the user chooses.
#pragma once

#include <string>
#include <string_view>

#include "wordtools/framework/tool_context.h"

namespace wordtools {
class RepeatPrompt;
}

namespace wordtools::documents {

class ChangerEditor;

// The command's body: the editor, shown once.
void letterandnumberchanger(ToolContext& ctx);

// Called by the editor's OK once it has hidden itself.
void runchanger(ToolContext& ctx, ChangerEditor& editor);

// The run's three questions on the repeat prompt: fields, pictures and shapes. `later`: a
// chosen document follows, so "Yes To All Files" is offered.
enum class PromptLayout { fields, pictures, shapes };
void layoutprompt(ToolContext& ctx, RepeatPrompt& prompt, PromptLayout layout, bool later);

}  // namespace wordtools::documents
