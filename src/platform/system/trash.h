// The trash of the freedesktop.org specification: files/ holds what was deleted and info/
// a "<name>.trashinfo" record of where it was and when it went.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/files.h"

namespace sys {

// Moves path into the home trash under dataHome ($XDG_DATA_HOME/Trash) when it lives on the
// same volume, else into its volume's own trash ($topdir/.Trash/$uid or $topdir/.Trash-$uid).
// A file is never copied between volumes.
Result<TrashedFile> moveToTrash(const std::filesystem::path& path,
                                const std::filesystem::path& dataHome, Instant now);

// Moves each path as moveToTrash does, in order, telling `each` of every result; when `each`
// returns false the rest stay where they are. The records of a batch of files are written
// first and put on disk with one sync of their file system, and only then do the files move:
// a sync per file would cost the disk a flush each. A kill between the two leaves records of
// files that did not move, as one moveToTrash killed there leaves one.
void moveAllToTrash(const std::vector<std::filesystem::path>& paths,
                    const std::filesystem::path& dataHome, Instant now,
                    const std::function<bool(const Result<TrashedFile>&)>& each);

// Percent-encodes a path for the record's Path= line (letters, digits, "-_.~/" stay).
std::string trashPathEscaped(std::string_view path);
// "[Trash Info]" record text.
std::string trashInfoText(std::string_view path, Instant deletedAt);

}  // namespace sys
