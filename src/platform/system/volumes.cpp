#include "platform/system/volumes.h"

#include <sys/stat.h>

#include <fstream>
#include <set>
#include <string>

namespace sys {
namespace {

namespace fs = std::filesystem;

// The mount table writes blanks and a few others as \ooo.
std::string unescapeMountField(std::string_view s) {
  const auto octal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && octal(s[i + 1]) && octal(s[i + 2]) && octal(s[i + 3])) {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

dev_t deviceOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_dev : static_cast<dev_t>(-1);
}

}  // namespace

std::vector<Volume> parseMountTable(std::string_view table,
                                    bool (*removable)(std::string_view device)) {
  std::vector<Volume> volumes;
  std::set<std::string> seen;
  std::size_t start = 0;
  while (start < table.size()) {
    std::size_t nl = table.find('\n', start);
    if (nl == std::string_view::npos) nl = table.size();
    const auto f = fields(table.substr(start, nl - start));
    start = nl + 1;
    if (f.size() < 4 || f[0].substr(0, 5) != "/dev/") continue;
    std::string root = unescapeMountField(f[1]);
    if (!seen.insert(root).second) continue;
    const std::string device = unescapeMountField(f[0]);
    const std::string_view options = f[3];
    Volume v;
    v.root = root;
    v.readOnly = options == "ro" || options.substr(0, 3) == "ro,";
    v.fixed = !removable(std::string_view(device).substr(5));
    volumes.push_back(std::move(v));
  }
  return volumes;
}

bool isRemovableDevice(std::string_view device) {
  // A partition's own folder in /sys/class/block has no "removable"; its disk's has.
  const fs::path cls = fs::path("/sys/class/block") / std::string(device);
  for (const fs::path& p : {cls / "removable", cls / ".." / "removable"}) {
    std::ifstream in(p);
    int flag = 0;
    if (in >> flag) return flag != 0;
  }
  return false;
}

fs::path mountPointOf(const fs::path& path) {
  const dev_t dev = deviceOf(path);
  fs::path top = path;
  while (top.has_relative_path()) {
    fs::path up = top.parent_path();
    if (deviceOf(up) != dev) break;
    top = up;
  }
  return top;
}

}  // namespace sys
