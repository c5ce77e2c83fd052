#include "platform/system/xdg.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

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

}  // namespace sys
