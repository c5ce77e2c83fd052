// Paragraphs that more than one of tapster's dialogs put in their help.
#pragma once

#include <string>

namespace keystroke {

// What keyboard languages and layouts do to the keys pressed, as help markup.
std::u16string keyboardlanguagehelp();

// The text-code examples and the warning about layouts that follow the help of a text-code
// box, as help markup (it holds the key-code examples' tab stops).
std::u16string textcodeappendix();

}  // namespace keystroke
