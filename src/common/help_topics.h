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
// The examples of key code. Also prepares the panel's two tab stops that its closing
// paragraphs line up on, so a topic that shows it must not reset the panel's tab stops.
std::u16string helpkeycodeexamples(forms::RichTextBox& panel);
// The help on a macro as the source of keys.
std::u16string helpmacrosource();
// The help on key cells of a setting file, with both tables of examples and the macro help.
// Names the key-code marker twice and the text marker once by their letters ("l", "Ù"), which
// drawhelpmarkers(dialog, 2) turns into the marker glyphs.
std::u16string helpsettinglines(forms::RichTextBox& panel);

}  // namespace common
