// Where Qt's loop calls into the model (events, timers, the slots of the adapters). An
// exception cannot cross Qt's loop: it would end the program and take what the user had in
// the window with it. So each such call ends here: what failed is shown in a message box and
// the form stays open. (The scripted host makes no such calls, so tests still fail loudly.)
#pragma once

#include <exception>
#include <string>

namespace forms::qt {

// Shows what `escaped` says in a message box titled as setEscapedTitle gave (the program's
// name when it gave none).
void reportEscaped(std::exception_ptr escaped) noexcept;
// The title of those boxes; the host's title for untitled boxes.
void setEscapedTitle(std::u16string title);

// Runs `call`, which calls into the model. False when it threw (and the user was told).
template <class Call>
bool callModel(Call&& call) noexcept {
  try {
    call();
    return true;
  } catch (...) {
    reportEscaped(std::current_exception());
    return false;
  }
}

}  // namespace forms::qt
