// The Format Changer's 37 formats, the values some of them take from the value box (colours,
// highlight colours, font names and sizes), and how each goes to Word on the selection.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wordtools/framework/tool_context.h"

namespace wordtools::formatting {

// What the value box offers for a format.
enum class ValueKind { none, fontname, fontsize, colour, highlight };
// How a format reaches Word.
enum class Road {
  dialog,           // Word's numbered dialog; applied when it answers OK
  command,          // Word's command by name
  textcase,         // Range.Case
  fontcolour,       // Font.Color
  underlinecolour,  // Font.UnderlineColor, underlined where it was not
  shading,          // Shading.BackgroundPatternColor
  highlight,
  fontname,  // the hidden bar's font box
  fontsize,  // the hidden bar's font size box
  multiformat,
};

struct ChangerFormat {
  std::u16string_view name;  // as "Format To Change :" lists it
  ValueKind value;
  Road road;
  std::int32_t number;          // the dialog's number or the case code
  std::u16string_view command;  // Word's command, or the value box's caption
};

inline constexpr std::size_t kChangerFormatCount = 37;
const std::array<ChangerFormat, kChangerFormatCount>& changerformats();
std::vector<std::u16string> changerformatnames();
// The index of a format by its list text; -1 for none.
std::int32_t changerformatindex(std::u16string_view name);

// An item of a colour list: its text, Word's value (a WdColor, or a highlight index) and
// the sample's colour (red + green * 256 + blue * 65536); no sample for the first item,
// which shows in the format box's own colour.
struct ListColour {
  std::u16string_view name;
  std::int32_t value;
  std::optional<std::int32_t> sample;
};
// "Automatic" (or "No Fill" for shading) and the 59 colours.
std::vector<ListColour> colourlist(bool shading);
// "None" and the 16 highlight colours.
std::vector<ListColour> highlightlist();

// The font size box's text made usable: Word's "mixed" size empties it, only digits and one
// decimal (half points) stay, no leading zeros, at most 1638.
struct SizeText {
  std::u16string text;
  double points = 0;  // 0 when the text holds no number
};
SizeText cleanfontsize(std::u16string_view typed);
// Whether Change may apply the size.
inline bool sizeusable(const SizeText& size) { return size.points >= 8; }

// What the dialog hands the apply step besides the format.
struct ChangerValue {
  std::u16string text;              // the value box's text (font name or size)
  std::int32_t pickedcolour = 0;    // WdColor of the colour formats
  std::int32_t highlightindex = 0;  // Word's highlight colour index
  std::u16string barname;           // the hidden bar with the font boxes
};

// Applies the format (all roads but Multi Format) to the selection. True when it counts as
// applied; a Word error passes on as word::Error.
bool applyformat(ToolContext& ctx, const ChangerFormat& format, const ChangerValue& value);

}  // namespace wordtools::formatting
