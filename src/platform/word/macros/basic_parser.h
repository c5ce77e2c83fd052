// Reads a module's code into its variables and Subs. A module that cannot be read raises a
// compile Fault naming the line, as the editor refuses to run any macro of such a module.
#pragma once

#include <string_view>

#include "platform/word/macros/basic_ast.h"

namespace word::basic {

Module parseModule(std::u16string_view text);

}  // namespace word::basic
