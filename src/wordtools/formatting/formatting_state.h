// The values the formatting tools keep between their routines; ToolState holds them and empties them
// with the rest.
#pragma once

#include "wordtools/framework/tool_state.h"

namespace wordtools::formatting {

struct FormattingState : SubsystemState {
  void empty(bool full) override;
};

// The state's values, made on first use.
inline FormattingState& formattingState(ToolState& state) { return subsystemState<FormattingState>(state.formatting); }

}  // namespace wordtools::formatting
