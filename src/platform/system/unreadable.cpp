#include "platform/system/unreadable.h"

namespace sys {

std::string unreadableFile(const std::filesystem::path& path, const Status& status) {
  const std::string name = path.string();
  const std::string& detail = status.detail;
  // Details name the file, some after the step that failed ("open PATH: reason").
  if (detail.starts_with(name + " ")) return detail;
  if (const auto at = detail.find(name + ": "); at != std::string::npos) return detail.substr(at);
  return detail.empty() ? name + " cannot be read" : name + ": " + detail;
}

}  // namespace sys
