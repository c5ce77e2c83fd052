// The styles part against the model's style sheet: the sheet is made from the part when a file
// is read (StyleSheet::toModel), and a style the text came to use that the part lacks is added
// to it before the stories are written.
#pragma once

#include "platform/word/docx/origin.h"

namespace word {
class Document;
}  // namespace word

namespace word::docx {

// Adds the styles in use that the styles part lacks (making the part when there is none) and
// reads the part again; says whether the package's relationships and content types changed.
bool addStylesInUse(Document& doc, Origin& origin);

}  // namespace word::docx
