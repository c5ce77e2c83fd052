#include "platform/forms/qt/display_check.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace forms::qt {
namespace {

bool isSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

std::optional<std::string> whyNoDisplay() {
  if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
    return "it needs a graphical session, and neither DISPLAY nor WAYLAND_DISPLAY is set; "
           "start it from the desktop or set DISPLAY";
  }
  // Only an X11 display is tried: the toolkit aborts when it cannot reach the one it is given.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool x11 = platform && *platform ? std::string_view(platform).starts_with("xcb")
                                         : !isSet("WAYLAND_DISPLAY");
  if (!x11 || !isSet("DISPLAY")) return {};
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool reached = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (reached) return {};
  return std::string("the X11 display \"") + std::getenv("DISPLAY") +
         "\" (DISPLAY) cannot be reached; start it from the desktop or set DISPLAY to a display "
         "that runs";
}

}  // namespace forms::qt
