// Key events written back as send-keys text, so that tests can compare what a window received
// with one readable string.
#pragma once

#include <string>
#include <vector>

#include "platform/desktop/key_event.h"

namespace desktop {

// Characters as themselves, named keys in braces ("{ENTER}", "{F5}", "{VK 0x5B}" for keys
// without a name), Ctrl and Alt as "^" and "%" before the key (Shift as "+" only before named
// keys, since a character already says its case). Repeats are written out; pauses leave nothing.
std::u16string describeKeys(const std::vector<KeyEvent>& keys);

}  // namespace desktop
