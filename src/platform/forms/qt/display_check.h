// What a program's start is told before any window: its arguments, and whether it can open
// windows at all. Without a display the windowing toolkit aborts with an error about its
// plugins, which tells a person nothing.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms::qt {

// What is missing, in a sentence for the terminal, or nothing when windows can be shown: they
// are shown on X11 only (under Wayland, through XWayland), so QT_QPA_PLATFORM may name no other
// platform, and the X11 display answers. Unless QT_QPA_PLATFORM names X11, it is set to it.
std::optional<std::string> whyNoDisplay();

// What a program's usage lists besides --help.
struct OptionRules {
  std::vector<std::string_view> withValue;  // options that take the next argument as value
  std::vector<std::string_view> flags;      // options without a value
  bool takesNames = false;                  // arguments that are not options
};

// Answers --help or -h with `usage` on standard output (status 0), and what the rules do not
// list (an unknown option, a name where none is taken) with a line and `usage` on standard
// error (status 2); nothing when the program goes on. After "--" every argument is a name.
std::optional<int> answerOptions(int argc, char** argv, std::string_view usage,
                                 const OptionRules& rules = {});

}  // namespace forms::qt
