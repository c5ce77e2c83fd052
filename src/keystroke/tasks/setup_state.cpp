#include "keystroke/tasks/setup_state.h"

#include "common/startup_checks.h"

namespace keystroke {

void resetglobals(SetupState& state) {
  SetupState fresh;
  fresh.useWord = state.useWord;
  fresh.isNT = state.isNT;
  fresh.keyTextKind = state.keyTextKind;
  state = std::move(fresh);
}

void resetglobals(SetupState& state, sys::Registry& registry) {
  common::clearselfappid(registry);
  resetglobals(state);
}

}  // namespace keystroke
