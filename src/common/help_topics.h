// Help topics that several of tapster's dialogs share, in HelpMarkup.
#pragma once

#include <string>

namespace forms {
class RichTextBox;
}

namespace common {

// The "Other File" button's help.
std::u16string helpotherfile();
// The sentence on multi-selecting rows of a list (Ctrl+Click ... Ctrl+Shift+Arrow).
std::u16string helplistselection();
// The examples of text code, one line per code.
std::u16string helptextcodeexamples();
// The examples of key code. Its closing paragraphs line up on the panel's key-code example
// tab stops, which a topic that shows it asks for (HelpTopicShow::keyCodeExamples).
std::u16string helpkeycodeexamples();
// The help on a macro as the source of keys.
std::u16string helpmacrosource();
// The help on key cells of a setting file, with both tables of examples and the macro help.
// Names the key-code marker twice and the text marker once by their letters ("l", "Ù"), which
// drawhelpmarkers(dialog, 2) turns into the marker glyphs.
std::u16string helpsettinglines();

}  // namespace common
