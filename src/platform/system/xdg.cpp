#include "platform/system/xdg.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/system/atomic_file.h"

namespace sys {
namespace {

std::filesystem::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

// The base-directory rules make a relative value invalid: it is ignored.
std::filesystem::path fromEnv(const char* name, const char* fallbackBelowHome) {
  if (const char* v = std::getenv(name); v && v[0] == '/') return v;
  return homeFolder() / fallbackBelowHome;
}

}  // namespace

std::filesystem::path configHome() { return fromEnv("XDG_CONFIG_HOME", ".config"); }
std::filesystem::path dataHome() { return fromEnv("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path documentsFolder() {
  const std::filesystem::path home = homeFolder();
  std::error_code ec;
  // Read as any file outside hands may have put there: a pipe or a device at the name must not
  // hold up the dialog that asks. A few lines of settings are far below the bound.
  constexpr std::size_t kMaxDirsBytes = 64 << 10;
  const auto text = readRegularFile(configHome() / "user-dirs.dirs", kMaxDirsBytes);
  // Lines of the form XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute path in quotes.
  for (std::string_view rest = text.ok() ? std::string_view(*text) : ""; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? "" : rest.substr(end + 1);
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=\"";
    if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"') continue;
    const std::string value(line.substr(key.size(), line.size() - key.size() - 1));
    std::filesystem::path folder;
    if (value.rfind("$HOME", 0) == 0) {
      folder = home.string() + value.substr(5);
    } else if (!value.empty() && value[0] == '/') {
      folder = value;
    }
    if (!folder.empty() && std::filesystem::is_directory(folder, ec)) return folder;
  }
  if (std::filesystem::is_directory(home / "Documents", ec)) return home / "Documents";
  return home;
}

}  // namespace sys
