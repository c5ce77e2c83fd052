#include "platform/system/access_rules.h"

#include <endian.h>
#include <grp.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

namespace sys {

namespace acl {

std::optional<List> parse(const std::optional<std::string>& raw) {
  if (!raw || raw->size() < sizeof(posix_acl_xattr_header)) return std::nullopt;
  List list;
  for (std::size_t at = sizeof(posix_acl_xattr_header);
       at + sizeof(posix_acl_xattr_entry) <= raw->size(); at += sizeof(posix_acl_xattr_entry)) {
    posix_acl_xattr_entry entry{};
    std::memcpy(&entry, raw->data() + at, sizeof entry);
    list.push_back({le16toh(entry.e_tag), le16toh(entry.e_perm), le32toh(entry.e_id)});
  }
  return list;
}

std::string serialize(const List& list) {
  std::string raw(sizeof(posix_acl_xattr_header) + list.size() * sizeof(posix_acl_xattr_entry),
                  '\0');
  const posix_acl_xattr_header header{htole32(POSIX_ACL_XATTR_VERSION)};
  std::memcpy(raw.data(), &header, sizeof header);
  std::size_t at = sizeof header;
  for (const Entry& e : list) {
    const posix_acl_xattr_entry entry{htole16(e.tag), htole16(e.perm), htole32(e.id)};
    std::memcpy(raw.data() + at, &entry, sizeof entry);
    at += sizeof entry;
  }
  return raw;
}

List ofMode(mode_t mode) {
  return {{ACL_USER_OBJ, static_cast<std::uint16_t>((mode >> 6) & 7)},
          {ACL_GROUP_OBJ, static_cast<std::uint16_t>((mode >> 3) & 7)},
          {ACL_OTHER, static_cast<std::uint16_t>(mode & 7)}};
}

const Entry* find(const List& list, std::uint16_t tag, std::uint32_t id) {
  for (const Entry& e : list)
    if (e.tag == tag && (id == kNoId || e.id == id)) return &e;
  return nullptr;
}

std::optional<std::string> rawOf(int fd) {
  // An O_PATH descriptor refuses attribute calls: read through its name under /proc.
  const auto get = [fd](char* into, std::size_t size) {
    ssize_t n = ::fgetxattr(fd, kAccess, into, size);
    if (n < 0 && errno == EBADF) {
      const std::string proc = "/proc/self/fd/" + std::to_string(fd);
      n = ::getxattr(proc.c_str(), kAccess, into, size);
    }
    return n;
  };
  // Read whole however long: the mode's group bits are the mask, never the list in its place.
  std::string raw(1024, '\0');
  ssize_t size = get(raw.data(), raw.size());
  for (int tries = 0; size < 0 && errno == ERANGE && tries < 8; ++tries) {
    const ssize_t needed = get(nullptr, 0);
    if (needed < 0) break;
    raw.assign(static_cast<std::size_t>(needed) + 1024, '\0');
    size = get(raw.data(), raw.size());
  }
  if (size < 0) return std::nullopt;
  raw.resize(static_cast<std::size_t>(size));
  return raw;
}

List of(int fd, const struct stat& st) {
  const std::optional<std::string> raw = rawOf(fd);
  if (!raw) return ofMode(st.st_mode);
  std::optional<List> list = parse(raw);
  // The three classes stand in the mode too: a list without them is none.
  if (!list || !find(*list, ACL_USER_OBJ) || !find(*list, ACL_GROUP_OBJ) || !find(*list, ACL_OTHER))
    return ofMode(st.st_mode);
  return *list;
}

}  // namespace acl

namespace {
std::function<std::vector<gid_t>(uid_t)>& testGroups() {
  static std::function<std::vector<gid_t>(uid_t)> groupsOf;
  return groupsOf;
}
}  // namespace

void setUserGroupsForTesting(std::function<std::vector<gid_t>(uid_t)> groupsOf) {
  testGroups() = std::move(groupsOf);
}

Person personOf(uid_t uid) {
  Person who{uid, {}};
  if (testGroups()) {
    who.groups = testGroups()(uid);
    return who;
  }
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return who;
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) count = 0;
  }
  who.groups.insert(who.groups.end(), groups.begin(), groups.begin() + count);
  return who;
}

bool mayAccess(const Person& who, int fd, const struct stat& st, unsigned want) {
  if (who.uid == 0) return true;
  const acl::List list = acl::of(fd, st);
  const acl::Entry* mask = acl::find(list, ACL_MASK);
  const unsigned limit = mask ? mask->perm : 7;
  const auto grants = [&](unsigned perm) { return (perm & want) == want; };
  if (who.uid == st.st_uid) {
    const acl::Entry* owner = acl::find(list, ACL_USER_OBJ);
    return owner != nullptr && grants(owner->perm);
  }
  if (const acl::Entry* named = acl::find(list, ACL_USER, who.uid))
    return grants(named->perm & limit);
  const auto in = [&](gid_t group) {
    return std::find(who.groups.begin(), who.groups.end(), group) != who.groups.end();
  };
  // Each group entry he matches is asked alone; matching one ends the search short of others.
  bool member = false;
  for (const acl::Entry& e : list) {
    if (!(e.tag == ACL_GROUP_OBJ ? in(st.st_gid) : e.tag == ACL_GROUP && in(e.id))) continue;
    if (grants(e.perm & limit)) return true;
    member = true;
  }
  if (member) return false;
  const acl::Entry* others = acl::find(list, ACL_OTHER);
  return others != nullptr && grants(others->perm);
}

bool withoutAccessList(int fd) {
  return ::fremovexattr(fd, acl::kAccess) == 0 || errno == ENODATA || errno == ENOTSUP ||
         errno == EOPNOTSUPP;
}

bool sharePermissionsOf(int to, int file, const struct stat& st, unsigned allowed) {
  struct stat mine {};
  if (::fstat(to, &mine) != 0) return false;
  const acl::List from = acl::of(file, st);
  // The file's group where this user is in it, else a group its list names that he is in, the
  // ones that may write first: its members then keep the right the file gives them.
  std::vector<gid_t> tried{st.st_gid};
  for (std::uint16_t want : {2, 0})
    for (const acl::Entry& e : from)
      if (e.tag == ACL_GROUP && (e.perm & want) == want) tried.push_back(e.id);
  for (gid_t group : tried) {
    if (mine.st_gid == group) break;
    if (::fchown(to, static_cast<uid_t>(-1), group) == 0) {
      mine.st_gid = group;
      break;
    }
  }
  const acl::Entry* mask = acl::find(from, ACL_MASK);
  const std::uint16_t limit = mask ? mask->perm : 7;
  // What each entry of the file's list grants in effect, within `allowed`.
  const auto granted = [&](const acl::Entry& e) -> std::uint16_t {
    const bool masked = e.tag == ACL_USER || e.tag == ACL_GROUP || e.tag == ACL_GROUP_OBJ;
    return static_cast<std::uint16_t>((masked ? e.perm & limit : e.perm) & allowed);
  };
  std::uint16_t owner = 0, owningGroup = 0, others = 0;
  std::map<std::uint32_t, std::uint16_t> users, groups;
  for (const acl::Entry& e : from) {
    if (e.tag == ACL_USER_OBJ) owner = static_cast<std::uint16_t>(e.perm & allowed);
    if (e.tag == ACL_GROUP_OBJ) owningGroup = granted(e);
    if (e.tag == ACL_OTHER) others = granted(e);
    if (e.tag == ACL_USER && e.id != st.st_uid) users[e.id] = granted(e);
    if (e.tag == ACL_GROUP) groups[e.id] = granted(e);
  }
  // The file's owner is a named user of it; this user owns it and is none.
  if (st.st_uid != mine.st_uid) users[st.st_uid] = owner;
  users.erase(mine.st_uid);
  std::uint16_t groupBits = owningGroup;
  if (mine.st_gid != st.st_gid) {
    groups[st.st_gid] = owningGroup;
    if (const auto same = groups.find(mine.st_gid); same != groups.end()) {
      groupBits = same->second;
      groups.erase(same);
    } else {
      // A group the file does not name: its members get what everyone gets, and no more than
      // any group of the file gives, as they may be in one of those too.
      groupBits = others;
      for (const auto& [id, perm] : groups) groupBits &= perm;
    }
  }
  const mode_t mode = (S_IRUSR | S_IWUSR) | (mode_t{groupBits} << 3) | others;
  // Without named entries the mode says it all: a list the folder's default gave goes first, or
  // the mode would widen its mask to its named entries.
  if (users.empty() && groups.empty()) return withoutAccessList(to) && ::fchmod(to, mode) == 0;
  acl::List list{{ACL_USER_OBJ, 6, acl::kNoId}};
  std::uint16_t widest = groupBits;
  for (const auto& [id, perm] : users) {
    list.push_back({ACL_USER, perm, id});
    widest |= perm;
  }
  list.push_back({ACL_GROUP_OBJ, groupBits, acl::kNoId});
  for (const auto& [id, perm] : groups) {
    list.push_back({ACL_GROUP, perm, id});
    widest |= perm;
  }
  list.push_back({ACL_MASK, widest, acl::kNoId});
  list.push_back({ACL_OTHER, others, acl::kNoId});
  const std::string raw = acl::serialize(list);
  if (::fsetxattr(to, acl::kAccess, raw.data(), raw.size(), 0) == 0) return true;
  // Without lists the named entries are left out: fewer may read it, never more.
  return (errno == ENOTSUP || errno == EOPNOTSUPP) && ::fchmod(to, mode) == 0;
}

}  // namespace sys
