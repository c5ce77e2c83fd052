// The trash of the freedesktop.org specification: files/ holds what was deleted and info/
// a "<name>.trashinfo" record of where it was and when it went.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/system/files.h"

namespace sys {

// Moves path into the home trash under dataHome ($XDG_DATA_HOME/Trash) when it lives on the
// same volume, else into its volume's own trash ($topdir/.Trash/$uid or $topdir/.Trash-$uid).
// A file is never copied between volumes.
Result<TrashedFile> moveToTrash(const std::filesystem::path& path,
                                const std::filesystem::path& dataHome, Instant now);

// Percent-encodes a path for the record's Path= line (letters, digits, "-_.~/" stay).
std::string trashPathEscaped(std::string_view path);
// "[Trash Info]" record text.
std::string trashInfoText(std::string_view path, Instant deletedAt);

}  // namespace sys
