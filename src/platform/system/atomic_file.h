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
