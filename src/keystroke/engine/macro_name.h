// Whether a module or macro name read from a setting file could be an identifier of the word
// processor's macro language.
#pragma once

#include <cstdint>
#include <string_view>

namespace keystroke {

// 0 when the name is rejected (a reserved word, a first character that cannot start an
// identifier, or a later one that cannot follow); otherwise the code of its last character.
// The name is not empty.
std::int32_t isvalidmacroname(std::u16string_view name);

}  // namespace keystroke
