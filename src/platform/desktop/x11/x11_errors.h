// X requests on windows that may vanish at any moment: errors are caught, never fatal.
#pragma once

struct _XDisplay;

namespace desktop::x11 {

// Installs the error handler that records errors instead of ending the program (once).
void installErrorHandler();

// Collects the errors of the requests made while it lives.
class ErrorTrap {
 public:
  explicit ErrorTrap(_XDisplay* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  // Waits for the server to answer every request so far; true when one of them failed.
  bool failed();

 private:
  _XDisplay* display_;
  int outer_;
};

}  // namespace desktop::x11
