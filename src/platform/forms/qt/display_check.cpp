#include "platform/forms/qt/display_check.h"

#include <cstdlib>

namespace forms::qt {
namespace {

bool isSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

std::optional<std::string> whyNoDisplay() {
  if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM")) return {};
  return "it needs a graphical session, and neither DISPLAY nor WAYLAND_DISPLAY is set; "
         "start it from the desktop or set DISPLAY";
}

}  // namespace forms::qt
