// Access lists (ACLs) set and read as the kernel keeps them, without the acl tools, which the
// tests may not have.
#pragma once

#include <sys/xattr.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace suite_testing {

constexpr std::uint32_t kNoId = 0xffffffff;
// Tags, in the order the kernel wants them.
enum AclTag : std::uint16_t {
  kOwner = 0x01,
  kUser = 0x02,
  kOwningGroup = 0x04,
  kGroup = 0x08,
  kMask = 0x10,
  kOthers = 0x20
};

using AclEntries = std::vector<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>>;

// The list in the kernel's form, from (tag, permissions, id) entries in the kernel's order.
inline std::string kernelAcl(const AclEntries& entries) {
  std::string list;
  auto put = [&list](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) list += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  put(2, 4);  // version
  for (auto [tag, perm, id] : entries) {
    put(tag, 2);
    put(perm, 2);
    put(id, 4);
  }
  return list;
}

// An extended attribute whole, however large; "" where there is none.
inline std::string attributeOf(const std::string& path, const char* name) {
  const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
  if (size <= 0) return {};
  std::string value(static_cast<std::size_t>(size), '\0');
  const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
  return n < 0 ? std::string() : value.substr(0, static_cast<std::size_t>(n));
}

inline bool setAttribute(const std::string& path, const char* name, const std::string& value) {
  return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

}  // namespace suite_testing
