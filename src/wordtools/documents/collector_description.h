// What a Find confirmed for a "Text / Format" marker looks for, as one line for the marker's
// text box: "Font (Arial, Size: 12 pt, Bold), Paragraph (Centered)".
#pragma once

#include <cstdint>
#include <string>

#include "platform/word/application/options.h"

namespace word {
class Find;
}

namespace wordtools::documents {

// The Find's format, "" when it holds none.
std::u16string describefindformat(word::Find& find, word::MeasurementUnit unit);
// A length in points in the user's unit, rounded to 2 decimals ("1.27 cm"); points unrounded.
std::u16string measuretext(float points, word::MeasurementUnit unit);
// Names from the tables; "" for a value the table lacks.
std::u16string underlinename(std::int32_t underline);
std::u16string colourname(std::int32_t rgb);
std::u16string languagename(std::int32_t languageid);
// The marker's text box: the Find text and the description, either alone.
std::u16string markerdescription(std::u16string_view findtext, std::u16string_view format);

}  // namespace wordtools::documents
