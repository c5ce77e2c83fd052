// The values the formatting tools keep between their routines; ToolState holds them and empties
// them with the rest.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
  // The Format Changer's own values.
  struct FormatChanger {
    std::u16string temporarybarname;  // its hidden bar with Word's controls
    // The story's characters, words, sentences, paragraphs and sections (from 1); 0 for a
    // unit Word cannot expand to.
    std::array<std::int32_t, 6> unitcounts{};
    std::int32_t unitindex = 0;     // the unit chosen, 0 to 4
    std::int32_t unitstep = 0;      // Total; 0 when empty
    std::int32_t unitposition = 0;  // the current unit, from 0
    std::int32_t unitsleft = 0;     // the current unit and those after it
    std::u16string repeattip;       // Word's Repeat tip
    std::int32_t formatindex = 0;
    std::int32_t highlightindex = 0;
  } changer;
  // The Repeater's values for one command.
  struct Repeater {
    std::u16string lastactiontext;  // the Repeat tip without its "&", once confirmed
    std::u16string actionkind;      // the kind named in it, "" for none
    std::u16string sourcedocument;  // the document the repeats go back to
    std::u16string temporarybarname;
    std::int32_t storycharcount = 0;
    // By story (0 to 4): the inline shapes' entries from column 1 on.
    std::vector<std::vector<std::u16string>> objectnames;
    std::int32_t objectnamecount = 0;
    // By story: "text", "picture" or "" per field from column 1 on.
    std::vector<std::vector<std::u16string>> fieldkinds;
    std::int32_t maxfieldcount = 0;
    bool findforformatpage = false;
  } repeater;

  void empty(bool full) override;
};

// The state's values, made on first use.
inline FormattingState& formattingState(ToolState& state) {
  return subsystemState<FormattingState>(state.formatting);
}

}  // namespace wordtools::formatting
