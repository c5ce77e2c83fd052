// Word's built-in commands run by name (Application.Run "Bold"), each on the active
// document's selection as Word's own command works on it.
#pragma once

#include <string_view>

namespace word {

class Application;

// Whether Word has a built-in command of that name (names compare in any case).
bool isBuiltInCommand(std::u16string_view name);
// Runs it; false when Word has no such command. Raises 4248 when the command needs a
// document and none is open, 4605 when the active document is protected.
bool runBuiltInCommand(Application& app, std::u16string_view name);

}  // namespace word
