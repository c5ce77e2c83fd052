// Document themes: a theme gives the pages a background colour and the body text a font.
// Applying one changes the text set in the body font (the previous theme's, or the default
// font) to its own; text given another font keeps it. Document::applyTheme and removeTheme
// act on a document; this is the list the Theme dialog offers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace word {

struct Theme {
  const char16_t* name;  // as ActiveTheme reads and ApplyTheme takes it
  const char16_t* displayName;
  std::int32_t background;  // a WdColor
  const char16_t* bodyFont;
};

std::span<const Theme> themes();
// The theme of that name, in any case, with or without Word's three option digits after it
// ("harbor 011"); nullptr for none.
const Theme* findTheme(std::u16string_view name);

}  // namespace word
