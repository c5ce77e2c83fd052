// Keeping a number box to digits, and handing a control the focus afresh.
#pragma once

#include <cstdint>
#include <optional>

namespace forms {
class ComboBox;
class Control;
class TextBox;
}  // namespace forms

namespace common {

// Keeps only the digits of the box's text, without leading zeros, at most 2147483647 and at
// most `maximum` when given; writes back only a changed text and keeps the caret at the same
// place relative to what was removed.
void limitnumberbox(forms::TextBox& box, std::optional<std::int64_t> maximum = std::nullopt);
void limitnumberbox(forms::ComboBox& box, std::optional<std::int64_t> maximum = std::nullopt);

// An enabled control is disabled and enabled again (an open drop-down closes) and focused.
void refocuscontrol(forms::Control& control);

}  // namespace common
