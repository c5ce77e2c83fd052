#include "platform/system/unreadable.h"

namespace sys {

std::string unreadableReason(const std::filesystem::path& path, const Status& status) {
  const std::string name = path.string();
  const std::string& detail = status.detail;
  // Details name the file: "PATH is not a regular file", or after the step that failed,
  // "open PATH: Permission denied".
  if (detail.starts_with(name + " is ")) return detail.substr(name.size() + 4);
  if (detail.starts_with(name + " ")) return detail.substr(name.size() + 1);
  if (const auto at = detail.find(name + ": "); at != std::string::npos)
    return detail.substr(at + name.size() + 2);
  return detail.empty() ? "it cannot be read" : detail;
}

std::string unreadableFile(const std::filesystem::path& path, const Status& status) {
  return path.string() + ": " + unreadableReason(path, status);
}

}  // namespace sys
