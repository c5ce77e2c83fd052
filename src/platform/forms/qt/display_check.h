// Whether the programs can open windows at all. Without a display the windowing toolkit
// aborts with an error about its plugins, which tells a person nothing.
#pragma once

#include <optional>
#include <string>

namespace forms::qt {

// What is missing, in a sentence for the terminal, or nothing when windows can be shown: a
// display (DISPLAY or WAYLAND_DISPLAY), or a platform the caller chose (QT_QPA_PLATFORM). An
// X11 display that the toolkit would use must answer.
std::optional<std::string> whyNoDisplay();

}  // namespace forms::qt
