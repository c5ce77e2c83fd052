#include "platform/system/file_owner.h"

#include <endian.h>
#include <fcntl.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/system/atomic_file.h"
#include "platform/system/unfinished_files.h"

namespace sys {

namespace {

constexpr char kAccessList[] = "system.posix_acl_access";

// Copies the extended attributes of `from` onto `to`, only the "user." ones and the access
// list when `userOnly`; false when one could not be, the security attributes the system gives
// each file aside.
bool keepAttributes(const std::string& from, int to, bool userOnly) {
  bool kept = true;
  // Most files have no attributes, or a few: one call lists them.
  std::string names(256, '\0');
  ssize_t size = ::listxattr(from.c_str(), names.data(), names.size());
  if (size < 0 && errno == ERANGE) {
    size = ::listxattr(from.c_str(), nullptr, 0);
    if (size < 0) return false;
    names.assign(static_cast<std::size_t>(size), '\0');
    size = ::listxattr(from.c_str(), names.data(), names.size());
  }
  if (size < 0) return errno == ENOTSUP || errno == ENODATA;
  for (std::size_t at = 0; at < static_cast<std::size_t>(size);) {
    const char* name = names.c_str() + at;
    at += std::strlen(name) + 1;
    if (userOnly && std::strncmp(name, "user.", 5) != 0 && std::strcmp(name, kAccessList) != 0)
      continue;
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

}  // namespace

bool keepOwnerAndAttributes(const std::string& from, int to, uid_t owner, gid_t group) {
  bool kept = true;
  // Owner first: a change of owner clears the set-user-ID bits, which the mode sets after.
  struct stat st {};
  if (::fstat(to, &st) != 0) return false;
  if ((st.st_uid != owner || st.st_gid != group) && ::fchown(to, owner, group) != 0) kept = false;
  return keepAttributes(from, to, false) && kept;
}

bool keepUserAttributes(const std::string& from, int to) { return keepAttributes(from, to, true); }

mode_t modeWithoutAccessList(const std::string& from, int to, mode_t mode) {
  if (::fgetxattr(to, kAccessList, nullptr, 0) >= 0) return mode;
  char list[1024];
  const ssize_t size = ::getxattr(from.c_str(), kAccessList, list, sizeof list);
  if (size < static_cast<ssize_t>(sizeof(posix_acl_xattr_header))) return mode;
  for (std::size_t at = sizeof(posix_acl_xattr_header);
       at + sizeof(posix_acl_xattr_entry) <= static_cast<std::size_t>(size);
       at += sizeof(posix_acl_xattr_entry)) {
    posix_acl_xattr_entry entry{};
    std::memcpy(&entry, list + at, sizeof entry);
    if (le16toh(entry.e_tag) == ACL_GROUP_OBJ)
      return (mode & ~static_cast<mode_t>(070)) |
             static_cast<mode_t>((le16toh(entry.e_perm) & 7) << 3);
  }
  return mode;
}

}  // namespace sys
