#include "platform/desktop/x11/x11_errors.h"

#include <X11/Xlib.h>

namespace desktop::x11 {

namespace {

// The code of the last error since the innermost trap began; 0 for none.
int lastError = 0;

int recordError(Display*, XErrorEvent* event) {
  lastError = event->error_code;
  return 0;
}

}  // namespace

void installErrorHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  XSetErrorHandler(recordError);
}

ErrorTrap::ErrorTrap(_XDisplay* display) : display_(display), outer_(lastError) {
  XSync(display_, False);
  lastError = 0;
}

ErrorTrap::~ErrorTrap() {
  XSync(display_, False);
  lastError = outer_;
}

bool ErrorTrap::failed() {
  XSync(display_, False);
  return lastError != 0;
}

}  // namespace desktop::x11
