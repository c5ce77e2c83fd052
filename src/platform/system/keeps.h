// The keeps of writes in place, a rollback journal per write. A file this user may write but not
// give away is written over in place (rewriteInPlace, atomic_file.h), under its content lock, which
// the writer's death lets go. Before the file is touched a keep, `.NAME.old<pid>-<n>` (n random),
// holds a record, the old bytes and the new, is on disk and is marked ready; it goes once the new
// bytes are. A keep has the file's permissions (access_rules.h): whoever may read the file may
// read it, no one else, and whoever may write the file may mark it.
//
// A ready keep that no writer holds the lock for is hot. It counts only while its owner may
// write the file: then whoever meets it first and may write the file settles it, by the bytes
// alone. The file as the old bytes, or as the whole new ones: the keep goes. Each byte the old or
// the new one, within their sizes (a torn write): the old bytes go back, silently; the put-back
// is itself restartable. Anything else, or a keep that does not count with the file torn
// against it: the file stays, and the old bytes are kept in a backup beside it, told. A reader
// who does not settle reads the old bytes from a counting keep instead of torn ones; a keep that
// does not count never puts a byte into a read nor refuses one, and one he may not open, whose
// owner may write the file, refuses the read. A keep not marked ready was cut off before the file
// was touched and goes; nor is anything a keep that is not well formed or claims more than it
// holds.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/status.h"

namespace sys {

// What a look at the keeps beside a file found.
struct KeepFindings {
  // Another user whose write of the file was cut off and left it torn, where this user may not
  // mend it: it is to be left. Empty when none.
  std::string cutOffBy;
  // Cut-off writes whose old bytes could not go back: where they are kept, and why. Each is to be
  // said to the user.
  std::vector<std::string> notices;
  // Whether the file was put back or its old bytes kept in a backup: a run that meant to work on
  // what it found has not got it.
  bool mended = false;
  // Whether a cut-off write could not be settled (a put-back failed, or its keep could not be
  // marked done): the file may be torn, and the notices say why.
  bool unsettled = false;
};

// Settles cut-off writes of the file at path (a link followed), so that what is read of it next
// is whole, and names another user whose cut-off write left it torn where this user may not mend
// it (or whose keep may not say what it held). It waits for no one: while a write of the file
// runs, it settles nothing and names no one. It takes the file's lock before it looks for keeps.
// For a program before it reads a file that it reads to write, copy or move.
KeepFindings settleCutOffWrites(const std::filesystem::path& path);

// Reads the whole regular file at path (a link followed; at most maxBytes, as readRegularFile)
// under a share of its content lock, waiting within the common bound, else Error::inUse. A
// cut-off write of it is settled first where this user may write it and no one else holds a
// share (a Word), as far as that goes without a word (a backup waits for a save); else the whole
// old content its keep holds is read instead of torn bytes. A torn file whose counting keep
// claims more than maxBytes, or one with a counting keep this user may not open, is
// Error::damaged (the cut-off message), never read.
Result<std::string> readSettled(const std::filesystem::path& path, std::size_t maxBytes);

// While one lives, the keep check lists each folder once and trusts that listing for every file
// not changed since: a run over thousands of files in a few folders, which fills the folders
// meanwhile. A keep made since belongs to a write that changed its file, which is looked for anew.
class KeepCheckRun {
 public:
  KeepCheckRun();
  ~KeepCheckRun();
  KeepCheckRun(const KeepCheckRun&) = delete;
  KeepCheckRun& operator=(const KeepCheckRun&) = delete;
};

// Whether `name` is shaped as a keep's: `.NAME.old<pid>-<n>`.
bool isKeepName(std::string_view name);
// Whether what stands at path could be a keep: of a keep's name, a regular file with one name. A
// copy or move of a folder passes over it: moved, it could not be settled; copied, it is nobody's.
bool isKeep(const std::filesystem::path& path);

// The steps of the protocol, for atomic_file.cpp.
namespace keeps {

// Under the content lock of the open `file`, named `name` in the open folder `dir` (`folder`):
// settles the keeps of it. Fails only where old bytes could neither go back nor be kept.
Status settleBeside(int dir, const std::filesystem::path& folder, const std::string& name, int file,
                    KeepFindings& found);

// Under the same lock: writes the whole of `from` over `file` through a keep, noted first in
// `journal` (none when empty); a note that cannot be written stops the write. On failure the
// file is as it was, or its keep stays for whoever meets it next where even the put-back failed.
Status writeThrough(int dir, const std::filesystem::path& folder, const std::string& name, int file,
                    int from, const std::filesystem::path& journal);

// Settles a keep noted in the journal by a process now gone. False where the note must stay: a
// write of its file runs now, or its old bytes could neither go back nor be kept.
bool settleNoted(const std::filesystem::path& keep, std::vector<std::string>& notices);

}  // namespace keeps
}  // namespace sys
