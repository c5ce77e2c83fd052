// The values the formatting tools keep between their routines; ToolState holds them and empties
// them with the rest.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "wordtools/formatting/space_case_table.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::formatting {

// Space Checker: the cases chosen in UserForm18 (by row, from 0), which its engine runs.
struct SpaceCheckerValues {
  std::array<bool, kSpaceCaseCount> cases{};
};

// The highlight colour picker's answer: OK clicked, and Word's colour index (0: none).
struct HighlightColorChoice {
  bool ok = false;
  std::int32_t index = 0;
};

struct FormattingState : SubsystemState {
  // "Format Changer" while the Format Changer runs the Formatter; read at the run's start.
  std::u16string currenttool;
  // "rubah" once a step of the Formatter's run changed the selection.
  std::u16string formatchanged;
  // The Formatter's own values.
  struct Formatter {
    HighlightColorChoice highlight;
    std::u16string lastformatcaption;  // the box or option just clicked
  } formatter;
  SpaceCheckerValues spacechecker;

  void empty(bool full) override;
};

// The state's values, made on first use.
inline FormattingState& formattingState(ToolState& state) {
  return subsystemState<FormattingState>(state.formatting);
}

}  // namespace wordtools::formatting
