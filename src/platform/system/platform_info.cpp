#include "platform/system/platform_info.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "base/text.h"

namespace sys {

std::optional<PlatformVersion> RealPlatformInfo::version() {
  utsname u{};
  if (::uname(&u) != 0) return std::nullopt;
  PlatformVersion v{PlatformFamily::nt, 0, 0, 0};
  // The release reads "major.minor.patch-extra".
  std::int32_t* parts[] = {&v.major, &v.minor, &v.build};
  const char* p = u.release;
  for (auto* part : parts) {
    char* end = nullptr;
    long n = std::strtol(p, &end, 10);
    if (end == p) break;
    *part = static_cast<std::int32_t>(n);
    if (*end != '.') break;
    p = end + 1;
  }
  return v;
}

std::optional<std::u16string> RealPlatformInfo::loginName() {
  // The account of the process, not $USER, which anyone can set.
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
      found->pw_name && *found->pw_name)
    return base::fromUtf8(found->pw_name);
  return std::nullopt;
}

}  // namespace sys
