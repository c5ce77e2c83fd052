// Telling a user that a file of theirs could not be read.
#pragma once

#include <filesystem>
#include <string>

#include "platform/system/status.h"

namespace sys {

// One short line naming the file and why it could not be read ("PATH: Permission denied",
// "PATH is not a regular file"), from the status a read of it gave.
std::string unreadableFile(const std::filesystem::path& path, const Status& status);

}  // namespace sys
