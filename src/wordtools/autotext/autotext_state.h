// The values the AutoText tools keep between their routines; ToolState holds them and empties them
// with the rest.
#pragma once

#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {

struct AutoTextState : SubsystemState {
  void empty(bool full) override;
};

// The state's values, made on first use.
inline AutoTextState& autotextState(ToolState& state) {
  return subsystemState<AutoTextState>(state.autotext);
}

}  // namespace wordtools::autotext
