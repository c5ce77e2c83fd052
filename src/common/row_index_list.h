// RowIndexList: a multi-selection of a list kept as text, as the dialogs hold it.
//
// The row indexes in decimal, each followed by Chr(1), in the order they were merged
// (mostly ascending): rows 3, 5 and 6 are "3\x01" "5\x01" "6\x01".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {

inline constexpr char16_t kRowSeparator = u'\x01';

// One entry: the row followed by the separator.
std::u16string rowEntry(std::int32_t row);
// The rows in the order they stand in the text.
std::vector<std::int32_t> rowListRows(std::u16string_view list);
std::u16string rowListOf(const std::vector<std::int32_t>& rows);
// The number of entries: the number of separators.
std::int32_t rowListCount(std::u16string_view list);
// A row is in the list when Chr(1) + row + Chr(1) occurs or the text begins with row + Chr(1).
bool rowListHas(std::u16string_view list, std::int32_t row);
// Every row from min(a, b) to max(a, b), ascending.
std::u16string rowRange(std::int32_t a, std::int32_t b);

// The selection after Ctrl+Shift extended it: `range` is the new range between the anchor and
// the caret `idx`; entries of `old` outside the interval between `reference` and `idx` stay,
// placed before or after the range as they lie below or above it (`anchor` decides "below").
std::u16string mergeExtendedRange(std::u16string_view old, std::u16string_view range,
                                  std::int32_t reference, std::int32_t anchor, std::int32_t idx);

// The selection after Ctrl toggled row `idx`: `toggled` is the row's entry when the row is now
// selected, "" when it was unselected. A newly selected row goes in by position so the text
// stays mostly ascending.
std::u16string mergeToggledRow(std::u16string_view old, std::u16string_view toggled,
                               std::int32_t idx, std::int32_t lastRow);

// Which rows to select and unselect to turn a list showing `old` into one showing `now`,
// touching only the rows that changed.
struct SelectionDelta {
  std::vector<std::int32_t> select;
  std::vector<std::int32_t> unselect;
  bool operator==(const SelectionDelta&) const = default;
};
SelectionDelta selectionDelta(std::u16string_view old, std::u16string_view now);

}  // namespace common
