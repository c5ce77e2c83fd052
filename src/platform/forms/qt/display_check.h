// What a program's start is told before any window: its arguments, and whether it can open
// windows at all. Without a display the windowing toolkit aborts with an error about its
// plugins, which tells a person nothing.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace forms::qt {

// What is missing, in a sentence for the terminal, or nothing when windows can be shown: one of
// the platforms the toolkit would try (those QT_QPA_PLATFORM names, else Wayland where the
// session is one, then X11) is in this build and its display answers. Where that is not the
// first the toolkit would try, QT_QPA_PLATFORM is set to it.
std::optional<std::string> whyNoDisplay();

// Answers --help or -h with `usage` on standard output (status 0), and an option the program
// does not know, one not in `known`, with a line and `usage` on standard error (status 2);
// nothing when the program goes on. After "--" every argument is a name. `withValue` are the
// known options that take the next argument as their value.
std::optional<int> answerOptions(int argc, char** argv, std::string_view usage,
                                 std::initializer_list<std::string_view> withValue = {});

}  // namespace forms::qt
