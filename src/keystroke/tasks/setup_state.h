// The values tapster's setup dialogs, the run preparation and the run share. One object per
// program, passed by reference.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "keystroke/tasks/setup_tables.h"

namespace sys {
class Registry;
}

namespace keystroke {

enum class RunState { Play, Stop };

// A running application as the setup dialog lists it.
struct WindowEntry {
  std::u16string title;  // as the window reports it
  std::int64_t handle = 0;
  std::u16string childTexts;    // texts of the child windows, each followed by Chr(0)
  std::u16string childClasses;  // their class names, each followed by Chr(0)
};

struct SetupState {
  SetupTables tables;
  // Rows in the order of the setup dialog's application lists.
  std::vector<WindowEntry> windowList;
  // Lists handed between dialogs; each user sizes it to its needs.
  std::vector<std::u16string> handoverList;
  // Control characters a cell text may keep; set by the run preparation.
  std::optional<std::u16string> allowedChars;

  std::optional<std::int32_t> targetAppCount;
  std::optional<std::int32_t> cycleCount;
  std::optional<std::u16string> sourceDocument;  // set only for a Word source
  std::optional<std::int64_t> sourceAppWindow;   // unset for a Word source
  std::optional<std::u16string> sourceAppName;
  bool setupActive = false;
  bool closedByUser = false;
  bool useWord = false;
  bool isNT = true;
  std::int16_t keyTextKind = 0;
  std::optional<RunState> runState;
  std::optional<std::int32_t> replacementChoice;  // -1 when the user picked none
  bool replaceAll = false;
  bool settingLoaded = false;
  std::int32_t appListCount = 0;
};

// Empties the setup and the shared values at start-up. Whether Word may be used, the platform
// family and the key text kind are kept, as is the Word session held elsewhere.
void resetglobals(SetupState& state);
// The same after repairing the self-referencing class registrations.
void resetglobals(SetupState& state, sys::Registry& registry);

}  // namespace keystroke
