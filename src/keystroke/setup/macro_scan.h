// Which macros of the open Word documents a "Run A Macro" task can name: Subs of standard
// modules of unlocked projects of saved documents, taking one argument of no declared type.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "keystroke/setup/replacement_dialog.h"

namespace word {
class Application;
}

namespace keystroke {

// The macro's name when the declaration line declares a Sub the run can call with the cycle
// number (Public Sub Go(x), Sub Go(ByVal x)); nothing otherwise.
std::optional<std::u16string> macrodeclarationname(std::u16string_view line);

// The macros of every open, saved document, sorted by document, module and macro (each
// compared in upper case); documents, modules and macros without any are left out.
MacroTables collectmacros(word::Application& app);

// Takes the macro task out of a control: its kind, document, module, macro and whether the
// result is pressed.
void clearmacrotask(ControlTask& task);

}  // namespace keystroke
