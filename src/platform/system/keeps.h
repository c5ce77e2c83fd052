// The keeps of writes in place. A file this user may write but not give away is written over in
// place (rewriteInPlace, atomic_file.h); meanwhile its old and new bytes wait beside it in a keep,
// `.NAME.old<pid>-<n>`, a private file of the writer noted in the journal the suite's programs
// share. Whether such a write was cut off, and whether anyone wrote the file since, is told by
// facts recorded at the time, never by the bytes: the writer holds the file's content lock while
// it writes (its death lets it go), and the keep records the file's state (device, inode, size,
// modification and change times) after each step of the writer, which any later write changes.
// Only while the file is as the last step left it are its old bytes put back; else they are kept
// in a backup beside it that the user sees, and that is said.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/status.h"

namespace sys {

// What a look at the keeps beside a file found.
struct KeepFindings {
  // Another user whose write of the file was cut off: it may be torn, and only he can put back
  // what it held. Empty when none.
  std::string cutOffBy;
  // This user's cut-off writes whose old bytes could not go back: where they are kept, and why.
  // Each is to be said to the user.
  std::vector<std::string> notices;
};

// Settles this user's cut-off writes of the file at path (a link followed), so that what is read
// of it next is whole, and names another user whose write of it was cut off. It waits for no
// one: while a write of the file runs, it settles nothing and names no one. For a program before
// it reads a file that it reads to write, copy or move.
KeepFindings settleCutOffWrites(const std::filesystem::path& path);

// Whether `name` is shaped as a keep's: `.NAME.old<pid>-<n>`.
bool isKeepName(std::string_view name);
// Whether what stands at path is a keep as far as anyone can tell: of a keep's name, a private
// regular file with one name. A copy or move of a folder passes over it: moved, it could not be
// settled; copied, it is nobody's.
bool isKeep(const std::filesystem::path& path);

// The steps of the protocol, for atomic_file.cpp.
namespace keeps {

// Under the content lock of the open `file`, named `name` in the open folder `dir` (`folder`):
// settles this user's keeps of it and names another user's cut-off one. Fails only where old
// bytes could not be put back, the file left torn.
Status settleBeside(int dir, const std::filesystem::path& folder, const std::string& name, int file,
                    KeepFindings& found);

// Under the same lock: writes the whole of `from` over `file` through a keep, noted first in
// `journal` (none when empty); a note that cannot be written stops the write. On failure the
// file is as it was, or its keep stays for the next start where even the put-back failed.
Status writeThrough(int dir, const std::filesystem::path& folder, const std::string& name, int file,
                    int from, const std::filesystem::path& journal);

// Settles a keep noted in the journal by a process now gone. False where the note must stay: a
// write of its file runs now, or its old bytes could neither go back nor be kept.
bool settleNoted(const std::filesystem::path& keep, std::vector<std::string>& notices);

// The user, other than this one, who has a keep beside the file at path, whether or not his
// write still runs.
std::string keepOwnerBeside(const std::filesystem::path& path);

}  // namespace keeps
}  // namespace sys
