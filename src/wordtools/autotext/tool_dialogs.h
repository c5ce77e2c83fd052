// What the AutoText tools' own dialogs share around their showing.
#pragma once

#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace forms {
class Form;
}

namespace wordtools::autotext {

// Activate and Layout note the dialog's first size; its close box ends the command.
void bindtooldialog(ToolContext& ctx, forms::Form& dialog, DialogKeyState& keys);
// Shows the dialog modally while showagain holds, then unloads it unless its close box did.
void showwhileasked(ToolContext& ctx, forms::Form& dialog);

}  // namespace wordtools::autotext
