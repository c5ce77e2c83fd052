// The built-in functions macros may call: Chr, ChrW, Asc, AscW, CStr, CInt, CLng, Str, Val,
// Len, Mid, Left, Right, Trim, LCase, UCase, InStr and Replace (also with a trailing $).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/word/macros/basic_value.h"

namespace word::basic {

bool isBuiltin(std::u16string_view lowerName);
// Raises a Fault for a wrong argument count or an invalid argument, as the language does, and
// Out of string space for a text result longer than maxText, before it is built.
BasicValue callBuiltin(std::u16string_view lowerName, const std::vector<BasicValue>& args,
                       std::size_t maxText);

}  // namespace word::basic
