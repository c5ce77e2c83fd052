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
// flood the caller.
Result<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

struct ReplaceOptions {
  // Called after the new content is safely in the temporary file, just before the rename.
  // Returning false stops there, as a crash would: the temporary file is left behind.
  std::function<bool()> beforeRename;
};

// Replaces (or makes) the file at path with bytes. The folder must exist. A symbolic link is
// followed, so the link stays. An existing file keeps its permissions.
Status replaceWholeFile(const std::filesystem::path& path, std::string_view bytes,
                        const ReplaceOptions& options = {});

}  // namespace sys
