// Reading send-keys text into the key events the desktop presses.
#pragma once

#include <string_view>
#include <vector>

#include "platform/desktop/key_event.h"

namespace keystroke {

// Milliseconds of one DELAY step.
inline constexpr std::uint32_t kDelayStepMs = 50;

// Appends the events of one line of send-keys text: modifier runs apply to the next key or
// group, "~" is Enter, braced keys may carry a repeat count, {DELAY n} is a pause of n steps.
// False when the text is not valid send-keys notation (events may then hold a part).
bool parseSendKeys(std::u16string_view keys, std::vector<desktop::KeyEvent>& events);

// One line of a compiled KeyList as the run sends it: a text line (it holds kTextCodeMarker)
// is sent without its markers; a key-code line without its markers, and one beginning with
// "{delay" (any case) is a pause of the count after its last blank (1 without a blank).
bool parseKeyListLine(std::u16string_view line, std::vector<desktop::KeyEvent>& events);

// Every line of a compiled KeyList (lines end with Chr(0); empty lines are skipped).
bool parseKeyList(std::u16string_view list, std::vector<desktop::KeyEvent>& events);

}  // namespace keystroke
