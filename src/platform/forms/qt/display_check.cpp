#include "platform/forms/qt/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QLibraryInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Whether the toolkit has a platform of that name ("xcb", "wayland", "offscreen"): its plugins
// are named after the platforms they give.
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

bool waylandAnswers() {
  std::string socketPath(variable("WAYLAND_DISPLAY"));
  if (socketPath.empty()) return false;
  if (socketPath[0] != '/')
    socketPath = std::string(variable("XDG_RUNTIME_DIR")) + "/" + socketPath;
  sockaddr_un address{};
  if (socketPath.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool reached = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return reached;
}

}  // namespace

std::optional<std::string> whyNoDisplay() {
  const std::string_view chosen = variable("QT_QPA_PLATFORM");
  if (variable("DISPLAY").empty() && variable("WAYLAND_DISPLAY").empty() && chosen.empty()) {
    return "it needs a graphical session, and neither DISPLAY nor WAYLAND_DISPLAY is set; "
           "start it from the desktop or set DISPLAY";
  }
  // The platforms the toolkit tries, in its order; it aborts when none of them opens.
  std::vector<std::string> platforms;
  if (!chosen.empty()) {
    for (const std::string& named : split(chosen, ';')) platforms.push_back(split(named, ':')[0]);
  } else {
    if (!variable("WAYLAND_DISPLAY").empty() || variable("XDG_SESSION_TYPE") == "wayland")
      platforms.emplace_back("wayland");
    platforms.emplace_back("xcb");
  }
  for (const std::string& platform : platforms) {
    if (!inBuild(platform)) continue;
    // These draw into memory: the program's boxes would wait where nobody sees them.
    if (platform == "offscreen" || platform == "minimal") {
      return "the platform \"" + platform +
             "\" (QT_QPA_PLATFORM) shows no window; unset QT_QPA_PLATFORM to use X11";
    }
    const bool answers = platform == "xcb"                 ? x11Answers()
                         : platform.starts_with("wayland") ? waylandAnswers()
                                                           : true;
    if (!answers) continue;
    // Straight to it: the toolkit would warn of each missing plugin on its way.
    if (chosen.empty() && platform != platforms.front())
      ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    return {};
  }
  // X11 is what this suite's windows are tried on first: its trouble is the one to tell.
  if (std::find(platforms.begin(), platforms.end(), "xcb") != platforms.end()) {
    if (variable("DISPLAY").empty()) {
      return "it needs an X11 display (under Wayland, XWayland's), and DISPLAY is not set; start "
             "it from the desktop or set DISPLAY";
    }
    return "the X11 display \"" + std::string(variable("DISPLAY")) +
           "\" (DISPLAY) cannot be reached; start it from the desktop or set DISPLAY to a display "
           "that runs";
  }
  const std::string& first = platforms.empty() ? std::string(chosen) : platforms.front();
  if (!inBuild(first)) {
    return "this build has no platform \"" + first +
           "\" (QT_QPA_PLATFORM); unset QT_QPA_PLATFORM to use X11";
  }
  return "the Wayland display \"" + std::string(variable("WAYLAND_DISPLAY")) +
         "\" (WAYLAND_DISPLAY) cannot be reached; start it from the desktop or set DISPLAY";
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
