// Whole files read at once and replaced through a temporary file and a rename, so that a
// write that fails or is cut off leaves the old content.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/system/status.h"

namespace sys {

Result<std::string> readWholeFile(const std::filesystem::path& path);

// Reads a file of ours that outside hands may have replaced: only a regular file (a link to
// one is followed) of at most maxBytes. Anything else is invalidArgument, a larger file
// damaged; neither a pipe nor a device is ever opened for reading, so neither can hang or
// flood the caller. A read the memory left cannot hold is refused too (ioFailed), never thrown.
Result<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

struct ReplaceOptions {
  // Called after the new content is safely in the temporary file, just before the rename.
  // Returning false stops there, as a crash would: the temporary file is left behind.
  std::function<bool()> beforeRename;
  // False writes through a named temporary even where the file system has unnamed ones, as
  // on file systems without them.
  bool unnamedTemporary = true;
};

// Replaces (or makes) the file at path with bytes. The folder must exist. A symbolic link is
// followed, so the link stays. An existing file keeps its permissions, owner, group and
// extended attributes: where this user may write it but not give a new file its owner and
// group, it is rewritten in place (rewriteInPlace) rather than change hands. The new content
// is otherwise written where
// no one else can read it: into a file without a name (linked just before the rename) where
// the file system has them, else into `.NAME.tmpPID-N`, private to this user and noted in the
// journal given to noteReplacementsIn. A save removes such names of its file left by saves
// that were killed. Another hard link to the file keeps the old content.
[[nodiscard]] Status replaceWholeFile(const std::filesystem::path& path, std::string_view bytes,
                                      const ReplaceOptions& options = {});

// Writes the whole content of the open file `from` (from its start) over the file at
// `target` in place, so the file keeps its owner, group, mode and access lists: for a file
// this user may write but not give away. The old bytes wait in a copy of ours beside it,
// `.NAME.oldPID-N`, noted in the journal, until the new ones are on disk: a start after a kill
// puts them back (removeUnfinishedReplacement). On failure the file is as it was.
[[nodiscard]] Status rewriteInPlace(const std::filesystem::path& target, int from);

// Cuts text to at most `size` bytes without splitting a UTF-8 character: a file name made
// from another that must fit a file name's 255 bytes.
std::string cutUtf8(const std::string& text, std::size_t size);

// Whether a file at path stands that this user may not replace: one marked read-only (no owner
// write bit, which even root keeps to), or one whose permissions deny this user writing. The
// folder's permissions alone would let a rename replace it.
bool writeDenied(const std::filesystem::path& path);

// The journal in which this process notes its temporaries of replaceWholeFile, so that a
// later start removes what a killed save left; none is kept until this is called.
void noteReplacementsIn(std::filesystem::path journal);
// For a program that keeps no other such journal: removes what killed saves of earlier runs
// left, noted in $XDG_DATA_HOME/<program>/unfinished, and notes this run's there.
void keepReplacementJournal(std::string_view program);
// Removes path when it is a temporary of replaceWholeFile, and when it holds the old bytes of
// a file whose rewriteInPlace was cut off, puts them back first; for
// UnfinishedFiles::removeLeftovers. True when the name was one of these.
bool removeUnfinishedReplacement(const std::string& path);

}  // namespace sys
