#include "platform/forms/qt/display_check.h"

#include <xcb/xcb.h>

#include <QLibraryInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

namespace forms::qt {
namespace {

std::string_view variable(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::vector<std::string> split(std::string_view text, char at) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(at, start), text.size());
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Whether the toolkit has a platform of that name: its plugins are named after the platforms they
// give.
bool inBuild(const std::string& platform) {
  std::vector<std::string> folders = split(variable("QT_PLUGIN_PATH"), ':');
  folders.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString());
  const std::string prefix = "libq" + platform;
  for (const std::string& folder : folders) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/platforms", error)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(prefix) && name.size() > prefix.size() &&
          (name[prefix.size()] == '.' || name[prefix.size()] == '-'))
        return true;
    }
  }
  return false;
}

bool x11Answers() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool reached = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return reached;
}

}  // namespace

std::optional<std::string> whyNoDisplay() {
  const std::string_view chosen = variable("QT_QPA_PLATFORM");
  if (variable("DISPLAY").empty() && variable("WAYLAND_DISPLAY").empty() && chosen.empty()) {
    return "it needs a graphical session, and neither DISPLAY nor WAYLAND_DISPLAY is set; "
           "start it from the desktop or set DISPLAY";
  }
  // Windows are shown on X11 only. The toolkit falls back from one named platform to the next,
  // and the others draw into memory (offscreen, minimal: the program's boxes would wait unseen),
  // onto a console the person may not be at, or serve the screen to anyone on the network (vnc),
  // or abort; each is refused before the toolkit starts.
  std::vector<std::string> named;
  for (const std::string& entry : split(chosen, ';')) {
    const std::vector<std::string> parts = split(entry, ':');
    named.push_back(entry[0] == ':' || parts.empty() ? std::string() : parts[0]);
  }
  for (const std::string& platform : named) {
    if (platform == "xcb") continue;
    if (platform == "offscreen" || platform == "minimal") {
      return "the platform \"" + platform +
             "\" (QT_QPA_PLATFORM) shows no window; unset QT_QPA_PLATFORM to use X11";
    }
    return "it shows its windows only on X11, not on the platform \"" + platform +
           "\" (QT_QPA_PLATFORM); unset QT_QPA_PLATFORM to use X11";
  }
  if (!inBuild("xcb")) return "this build has no X11 platform (\"xcb\"); it shows no window";
  if (!x11Answers()) {
    if (variable("DISPLAY").empty()) {
      return "it needs an X11 display (under Wayland, XWayland's), and DISPLAY is not set; start "
             "it from the desktop or set DISPLAY";
    }
    return "the X11 display \"" + std::string(variable("DISPLAY")) +
           "\" (DISPLAY) cannot be reached; start it from the desktop or set DISPLAY to a display "
           "that runs";
  }
  // Left to itself the toolkit would pick Wayland in a Wayland session, or its build's default.
  if (named.empty()) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  return {};
}

std::optional<int> answerOptions(int argc, char** argv, std::string_view usage,
                                 const OptionRules& rules) {
  const std::string program = std::filesystem::path(argc > 0 ? argv[0] : "").filename().string();
  auto refuse = [&](const char* format, const char* argument) {
    std::fprintf(stderr, format, program.c_str(), argument);
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") {
      // A name the program would ignore is refused rather than taken silently.
      if (!rules.takesNames && i + 1 < argc)
        return refuse("%s: unexpected argument %s.\n", argv[i + 1]);
      break;
    }
    if (argument == "--help" || argument == "-h") {
      std::fwrite(usage.data(), 1, usage.size(), stdout);
      return 0;
    }
    const auto listed = [&](const std::vector<std::string_view>& options) {
      return std::find(options.begin(), options.end(), argument) != options.end();
    };
    if (listed(rules.flags)) continue;
    const bool takesValue = listed(rules.withValue);
    if (takesValue && ++i < argc) continue;
    if (takesValue) return refuse("%s: the option %s needs a value.\n", argv[i - 1]);
    if (argument.size() > 1 && argument[0] == '-') return refuse("%s: no option %s.\n", argv[i]);
    if (!rules.takesNames) return refuse("%s: unexpected argument %s.\n", argv[i]);
  }
  return std::nullopt;
}

}  // namespace forms::qt
