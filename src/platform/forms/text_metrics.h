// Deterministic text measurement from fixed character-width tables, so that layout gives the
// same numbers on every machine. The scripted host measures with it; a real host may too.
#pragma once

#include <string_view>

#include "platform/forms/font.h"

namespace forms {

// Width in points of one line of text (no line breaks) in the font.
float lineWidth(const Font& font, std::u16string_view text);

// Height in points of one line of text in the font: the row height of lists, too.
float lineHeight(const Font& font);

// Width and height of a text: lines break at CR, LF or CR LF; with a wrap width above 0,
// words wrap at that width (a word longer than the width breaks between characters).
// The width is that of the widest line; an empty text is one line high and 0 wide.
TextExtent measureText(const Font& font, std::u16string_view text, float wrapWidth = 0.0f);

// Number of lines the text takes under the same rules.
int lineCount(const Font& font, std::u16string_view text, float wrapWidth = 0.0f);

}  // namespace forms
