// Fill AutoText: saves the selection of the active document as an AutoText entry of a chosen
// template, whole (formatted, or as plain text in a case) or word by word ("Fill By Word": each
// long word a plain-text entry of its own, named by its shortest free beginning).
//
// fillautotext is the launcher behind runfillautotext, which every caller uses: the command
// (full true, the command's epilogue after it) and the tools that run it inside their own
// command (full false). The prologue empties the tool state, so those callers rebuild their
// values afterwards. However the tool ends, the view and panes are put back and the templates it
// opened are closed, the dialog is unloaded and abortflag is none; an unexpected failure is told to
// the user.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "wordtools/framework/tool_context.h"

namespace wordtools::autotext {

class FillAutoTextDialog;

void fillautotext(ToolContext& ctx, bool full);

// OK of the dialog: saves the selection into the chosen template and hides the dialog, or
// stays in it (a name taken already, a short name the user declines, nothing to save under).
void savefilledentries(ToolContext& ctx, FillAutoTextDialog& dialog);

// A name some list holds already (case-insensitively).
using NameTaken = std::function<bool(std::u16string_view)>;

// The name proposed for a selected text: its shortest beginning of 4 to 32 characters that
// names nothing listed, unprintable characters as "*", a space at either end as "*"; "a" when
// there is none.
std::u16string proposeentryname(std::u16string_view text, const NameTaken& listed);

// The name Fill By Word saves a word under: the word without its outer spaces, lower-cased,
// cut to 32 characters, unprintable characters as "*", under its first 4, 5, ... up to all but
// two of its characters, the first that is free. Nothing for a word shorter than 6 characters,
// one holding a space, or one whose names are all taken.
std::optional<std::u16string> fillbywordname(std::u16string_view word, const NameTaken& taken);

// The report of a save that added `added` entries into the template of that full name: what
// Fill By Word says on success, and either mode when nothing was added; "" for nothing to say.
std::u16string fillresultmessage(std::int32_t added, std::u16string_view fullname, bool byword);

// The Case list's cases by row: 0 unchanged, 1 lower, 2 upper, 3 each word's first letter
// upper and the rest lower.
std::u16string applycase(std::u16string_view text, std::int32_t row);

}  // namespace wordtools::autotext
