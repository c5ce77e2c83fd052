// The file encryptor from start to end: the start-up checks, the main window until the user
// closes it, and the about box on the way out.
#pragma once

#include "encryption/main_window.h"

namespace sys {
class PlatformInfo;
class Registry;
}  // namespace sys

namespace encryption {

struct ProgramServices {
  WindowServices window;
  sys::PlatformInfo& platform;
  sys::Registry& registry;
};

// Returns the program's exit status: 0, or 1 when the platform cannot be told.
int runvaultine(ProgramServices services);

}  // namespace encryption
