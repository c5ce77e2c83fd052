// Other processes, as the marks and journals of files name them: by process id, and by when
// the process started, so that a later process given the same id is not taken for it.
#pragma once

#include <string>

namespace sys {

// True while a process of that id runs (one of another user's counts too). One that has ended
// but has not yet been waited for by its parent (a zombie) holds nothing and runs no more.
bool processRunning(int pid);

// When the process started, in clock ticks after boot, as /proc shows it for every user's
// processes; "" when it cannot be read.
std::string processStartTime(int pid);

}  // namespace sys
