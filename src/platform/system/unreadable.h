// Telling a user that a file of theirs could not be read.
#pragma once

#include <filesystem>
#include <string>

#include "platform/system/status.h"

namespace sys {

// Why the file at path could not be read, in a few words for a message that names the file
// ("Permission denied", "not a regular file"), from the status a read of it gave.
std::string unreadableReason(const std::filesystem::path& path, const Status& status);

// One short line naming the file and why: "PATH: REASON".
std::string unreadableFile(const std::filesystem::path& path, const Status& status);

}  // namespace sys
