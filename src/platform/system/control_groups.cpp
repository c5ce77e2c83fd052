#include "platform/system/control_groups.h"

#include <algorithm>
#include <charconv>

#include "platform/system/atomic_file.h"

namespace sys {

namespace {

std::string wholeFile(const std::filesystem::path& path) {
  return readRegularFile(path, 1 << 16).valueOr(std::string());
}

}  // namespace

std::vector<std::string> groupFilesUp(std::string_view selfGroups,
                                      const std::filesystem::path& mount, std::string_view name) {
  std::vector<std::string> found;
  std::string_view rest = selfGroups;
  while (!rest.empty()) {
    std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    if (!line.starts_with("0::")) continue;
    std::string group(line.substr(3));
    for (;;) {
      std::string text =
          wholeFile(mount / std::filesystem::path(group).relative_path() / std::string(name));
      if (!text.empty()) found.push_back(std::move(text));
      const std::size_t parent = group.rfind('/');
      if (group == "/" || parent == std::string::npos) break;
      group.erase(parent);
    }
  }
  return found;
}

std::vector<std::string> ownGroupFilesUp(std::string_view name) {
  return groupFilesUp(wholeFile("/proc/self/cgroup"), "/sys/fs/cgroup", name);
}

std::optional<std::uint64_t> memoryLimitOf(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> groupMemoryLimit() {
  std::optional<std::uint64_t> least;
  auto take = [&](const std::string& text) {
    if (auto v = memoryLimitOf(text); v && (!least || *v < *least)) least = v;
  };
  for (const std::string& text : ownGroupFilesUp("memory.max")) take(text);
  take(wholeFile("/sys/fs/cgroup/memory/memory.limit_in_bytes"));
  return least;
}

}  // namespace sys
