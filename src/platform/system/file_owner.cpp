#include "platform/system/file_owner.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace sys {

bool keepOwnerAndAttributes(const std::string& from, int to, uid_t owner, gid_t group) {
  bool kept = true;
  // Owner first: a change of owner clears the set-user-ID bits, which the mode sets after.
  struct stat st {};
  if (::fstat(to, &st) != 0) return false;
  if ((st.st_uid != owner || st.st_gid != group) && ::fchown(to, owner, group) != 0) kept = false;
  ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
  if (size < 0) return kept && (errno == ENOTSUP || errno == ENODATA);
  std::string names(static_cast<std::size_t>(size), '\0');
  size = ::listxattr(from.c_str(), names.data(), names.size());
  if (size < 0) return false;
  for (std::size_t at = 0; at < static_cast<std::size_t>(size);) {
    const char* name = names.c_str() + at;
    at += std::strlen(name) + 1;
    const bool systems = std::strncmp(name, "security.", 9) == 0;
    const ssize_t length = ::getxattr(from.c_str(), name, nullptr, 0);
    std::vector<char> value(static_cast<std::size_t>(length > 0 ? length : 0));
    const ssize_t got =
        length < 0 ? -1 : ::getxattr(from.c_str(), name, value.data(), value.size());
    if (got < 0 || ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0) != 0) {
      kept = kept && systems;
    }
  }
  return kept;
}

}  // namespace sys
