// The selection model of a multi-select list driven by keys and the mouse: the list control
// and the dialog's selection text (a RowIndexList) are brought in step after every key-up
// and mouse-up, and can be mirrored into a partner list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace forms {
class Form;
class ListBox;
}  // namespace forms

namespace common {

// The key code that stands for a mouse click.
inline constexpr std::int32_t kMouseClick = 1000000;

// What a dialog keeps per multi-select list.
struct MultiSelectState {
  std::u16string selection;      // RowIndexList
  std::int32_t anchor = 0;       // where Shift ranges run from
  std::int32_t previousRow = 0;  // ListIndex before the last key (the router stores it)
  std::int16_t storedKey = 0;    // written at KeyDown by adjustlistkey, read at KeyUp
  std::int16_t storedShift = 0;
};

// KeyDown of a multi-select list, before the key routing: plain Space and Alt+navigation
// act as with Ctrl. Stores the key and the shift for the key-up.
void adjustlistkey(std::int16_t keyCode, std::int16_t& shift, MultiSelectState& state);

// Brings the selection text, the list and the partner in step after a key (at KeyUp, with the
// stored key and shift) or a click (kMouseClick, at MouseUp). A click with Alt is taken as
// Ctrl and written back to `shift`. Returns the number of selected rows. With `writeRows`
// false the new selection is not written into the rows (a list filled lazily marks them
// itself); everything else is kept as usual.
std::int32_t keepmultiselection(std::int32_t keyCode, std::int16_t& shift, MultiSelectState& state,
                                forms::ListBox& list, forms::ListBox* partner,
                                bool writeRows = true);

// The caret keys of a multi-select list with Ctrl: Space toggles the caret row; the arrows,
// Home, End and the page keys move the caret, wrapping at the ends; the key is swallowed.
void movelistcaret(forms::ListBox& list, std::int16_t& keyCode);

// MouseUp of a multi-select list: the right button asks the dialog for the topic's help;
// any other button keeps the selection as a click. Returns the selected count (unchanged
// for the right button).
std::int32_t onlistmouseup(std::int16_t& shift, MultiSelectState& state, std::int16_t button,
                           std::u16string_view topic, forms::Form& dialog, forms::ListBox& list,
                           forms::ListBox* partner);

}  // namespace common
