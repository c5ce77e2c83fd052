// The Formatter's named format orders and the text of "Formatter Setting.txt" that keeps
// them: one record a line, name TAB items, each item followed by a comma, records apart by
// an empty line. The reader forgives hand edits; lines it cannot use are kept, so that a
// save writes them back as they were.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordtools::formatting {

// One highlight colour: its name as the picker shows it, Word's colour index, the swatch.
struct HighlightColour {
  std::u16string_view name;
  std::int32_t index;
  std::int32_t rgb;  // red + green * 256 + blue * 65536; -1 for "None" (the box's back colour)
};

// The 17 colours in the picker's click order: the 16 swatches, then "None".
const std::array<HighlightColour, 17>& highlightcolours();
// By Word's colour index (0 is "None"); nullptr for any other index.
const HighlightColour* colourofindex(std::int32_t index);
// By name in any case; nullptr when none has it.
const HighlightColour* colourofname(std::u16string_view name);

// The first letter of every word upper case, the rest lower case.
std::u16string propercase(std::u16string_view text);
// A setting's name as it is kept: no TAB or line break, runs of spaces as one, no spaces at
// the ends, proper case. Two names that read back alike are the same name.
std::u16string settingname(std::u16string_view typed);

inline constexpr std::size_t kMaxSettingName = 2000;

struct FormatterSetting {
  std::u16string name;   // proper case
  std::u16string items;  // lower case, each item followed by a comma
};

// The settings as read, sorted by upper-case name, and what the reader did not use.
struct FormatterSettings {
  std::vector<FormatterSetting> rows;
  // Lines the reader skipped, as they stood in the file, and the text after the last line
  // end; both go back into the file unchanged.
  std::vector<std::u16string> keptlines;
  std::u16string tail;

  // The row of a name (as settingname makes it); nullopt when none.
  std::optional<std::size_t> find(std::u16string_view name) const;
};

// Whether one item text (lower case) is an item the Formatter knows.
bool isformatteritem(std::u16string_view item);
// The items of an items text: every comma-terminated piece; what follows the last comma is
// not an item.
std::vector<std::u16string> splititems(std::u16string_view items);

// Reads the file's text. CR LF, a lone CR and a lone LF all end a line.
FormatterSettings readformattersettings(std::u16string_view text);
// Stable sort by upper-case name, character code by character code.
void sortsettings(std::vector<FormatterSetting>& rows);
// The file's text: every row with a name and items, then the kept lines and the tail.
std::u16string writeformattersettings(const FormatterSettings& settings);

}  // namespace wordtools::formatting
