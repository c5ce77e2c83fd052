#include "platform/system/file_owner.h"

#include <fcntl.h>
#include <linux/posix_acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/system/access_rules.h"
#include "platform/system/atomic_file.h"
#include "platform/system/unfinished_files.h"

namespace sys {

namespace {

constexpr auto& kAccessList = acl::kAccess;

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

bool takesOwnerOf(int to, uid_t owner, gid_t group) {
  const uid_t keep = static_cast<uid_t>(-1);
  struct stat st {};
  if (::fstat(to, &st) != 0) return false;
  if ((owner == keep || st.st_uid == owner) && st.st_gid == group) return true;
  if (::fchown(to, owner, group) == 0) return true;
  // A member of the group may give it without the owner.
  if (st.st_gid != group) (void)::fchown(to, keep, group);
  return false;
}

mode_t keepGroup(int to, gid_t group, mode_t mode) {
  if (takesOwnerOf(to, static_cast<uid_t>(-1), group)) return mode;
  // The group's bits within the others'.
  return mode & ~(~(mode << 3) & 070);
}

bool keepOwnerAndAttributes(const std::string& from, int to, uid_t owner, gid_t group) {
  // Owner first: a change of owner clears the set-user-ID bits, which the mode sets after.
  const bool kept = takesOwnerOf(to, owner, group);
  // Made for the file, `to` has its access alone: not a list its folder's default gave it.
  const bool listed = ::getxattr(from.c_str(), kAccessList, nullptr, 0) >= 0;
  return keepAttributes(from, to, false) && (listed || withoutAccessList(to)) && kept;
}

bool keepUserAttributes(const std::string& from, int to) { return keepAttributes(from, to, true); }

namespace {

using acl::kNoId;
using Acl = acl::List;
using AclEntry = acl::Entry;
constexpr auto& kDefaultList = acl::kDefault;

// An attribute of a file read whole, however large; nothing where the file has none or its
// file system keeps none.
std::optional<std::string> readAttribute(const std::string& path, const char* name) {
  std::string value(1024, '\0');
  for (int tries = 0; tries < 8; ++tries) {
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (size >= 0) {
      value.resize(static_cast<std::size_t>(size));
      return value;
    }
    // Too small a buffer: asked for the size again, as the list may grow meanwhile.
    if (errno != ERANGE) return std::nullopt;
    const ssize_t needed = ::getxattr(path.c_str(), name, nullptr, 0);
    if (needed < 0) return std::nullopt;
    value.assign(static_cast<std::size_t>(needed) + 1024, '\0');
  }
  return std::nullopt;
}

// The mode a list stands for: the group bits show the mask where there is one. With
// `effective`, for a file that keeps no list, the group gets only what its entry and the mask
// both allow, lest it gain what the mask kept from it.
mode_t modeOfAcl(const Acl& acl, bool effective) {
  auto perm = [&](std::uint16_t tag) -> mode_t {
    const AclEntry* e = acl::find(acl, tag);
    return e ? e->perm & 7 : 7;
  };
  const mode_t mask = acl::find(acl, ACL_MASK) ? perm(ACL_MASK) : 7;
  const mode_t group = acl::find(acl, ACL_MASK) && !effective ? mask : perm(ACL_GROUP_OBJ) & mask;
  return (perm(ACL_USER_OBJ) << 6) | (group << 3) | perm(ACL_OTHER);
}

// Each entry of `acl` narrowed to what `by` grants the same user or group: its own entry
// (within its mask) where it names them, else what it grants everyone else.
Acl narrowAcl(Acl acl, const Acl& by) {
  const AclEntry* byMask = acl::find(by, ACL_MASK);
  const std::uint16_t mask = byMask ? byMask->perm : 7;
  const AclEntry* others = acl::find(by, ACL_OTHER);
  const std::uint16_t other = others ? others->perm : 0;
  for (AclEntry& e : acl) {
    const bool named = e.tag == ACL_USER || e.tag == ACL_GROUP;
    const AclEntry* same = acl::find(by, e.tag, named ? e.id : kNoId);
    std::uint16_t allowed = same ? same->perm : named ? other : 7;
    if (same && (named || e.tag == ACL_GROUP_OBJ)) allowed &= mask;
    e.perm &= allowed;
  }
  return acl;
}

// Whether a change of mode by this process keeps the set-group-ID bit of a file of `group`: the
// system clears it for whoever is neither in that group nor the superuser.
bool changeKeepsSetGroupId(gid_t group) {
  if (::geteuid() == 0 || ::getegid() == group) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

}  // namespace

mode_t modeWithoutAccessList(const std::string& from, int to, mode_t mode) {
  if (::fgetxattr(to, kAccessList, nullptr, 0) >= 0) return mode;
  const std::optional<Acl> acl = acl::parse(readAttribute(from, kAccessList));
  if (!acl) return mode;
  return (mode & ~static_cast<mode_t>(0777)) | modeOfAcl(*acl, true);
}

namespace {

// What `list` (a file's of group `group`) grants the members of `member`: its own entry where
// it names that group (within the mask), else everyone's.
std::uint16_t grantedToGroup(const Acl& list, gid_t group, gid_t member) {
  const AclEntry* mask = acl::find(list, ACL_MASK);
  const std::uint16_t limit = mask ? mask->perm : 7;
  const AclEntry* own =
      member == group ? acl::find(list, ACL_GROUP_OBJ) : acl::find(list, ACL_GROUP, member);
  if (own) return own->perm & limit;
  const AclEntry* others = acl::find(list, ACL_OTHER);
  return others ? others->perm : 0;
}

}  // namespace

bool keepAccessOfReplaced(int to, const std::string& from, const struct stat& source,
                          const std::string& replaced, const struct stat& old) {
  struct stat now {};
  if (::fstat(to, &now) != 0) return false;
  const std::optional<Acl> fromOwn = acl::parse(readAttribute(from, kAccessList));
  // A list its folder's default gave the copy is neither file's.
  if (!fromOwn && !withoutAccessList(to)) return false;
  const Acl fromList = fromOwn.value_or(acl::ofMode(source.st_mode));
  const std::optional<Acl> oldList = acl::parse(readAttribute(replaced, kAccessList));
  const Acl oldAccess = oldList.value_or(acl::ofMode(old.st_mode));
  mode_t group = (now.st_mode >> 3) & 7;
  if (now.st_gid != source.st_gid)
    group &= grantedToGroup(fromList, source.st_gid, now.st_gid) |
             grantedToGroup(oldAccess, old.st_gid, now.st_gid);
  const mode_t mode = (now.st_mode & ~static_cast<mode_t>(070)) | (group << 3);
  // The list the copy brought from its source, or the one its mode stands for.
  const Acl copyList = acl::of(to, now);
  bool named = false;
  for (const Acl* list : {&copyList, &oldAccess})
    for (const AclEntry& e : *list) named = named || e.tag == ACL_USER || e.tag == ACL_GROUP;
  if (!named) return ::fchmod(to, mode) == 0;
  // The copy's own named entries and the replaced file's, each as far as its file's mask let it,
  // around this copy's mode: the replaced file's readers keep their read, and nobody gains one
  // neither file gave him.
  const AclEntry* oldMask = acl::find(oldAccess, ACL_MASK);
  const std::uint16_t oldLimit = oldMask ? oldMask->perm : 7;
  Acl users, groups;
  std::uint16_t widest = 0;
  const auto add = [&](Acl& into, const AclEntry& e, std::uint16_t perm) {
    widest |= perm;
    for (AclEntry& there : into)
      if (there.id == e.id) return void(there.perm |= perm);
    into.push_back({e.tag, perm, e.id});
  };
  // With a list the copy's group bits are its mask, which its named entries keep.
  const auto copyMask = static_cast<std::uint16_t>((now.st_mode >> 3) & 7);
  std::uint16_t owningGroup = static_cast<std::uint16_t>(group);
  for (const AclEntry& e : copyList) {
    const auto within = static_cast<std::uint16_t>(e.perm & copyMask);
    if (e.tag == ACL_USER) add(users, e, within);
    if (e.tag == ACL_GROUP) add(groups, e, within);
    if (e.tag == ACL_GROUP_OBJ) owningGroup = static_cast<std::uint16_t>(e.perm & group);
  }
  for (const AclEntry& e : oldAccess) {
    const auto within = static_cast<std::uint16_t>(e.perm & oldLimit);
    if (e.tag == ACL_USER && e.id != now.st_uid) add(users, e, within);
    if (e.tag == ACL_GROUP && e.id != now.st_gid) add(groups, e, within);
  }
  const auto byId = [](const AclEntry& a, const AclEntry& b) { return a.id < b.id; };
  std::sort(users.begin(), users.end(), byId);
  std::sort(groups.begin(), groups.end(), byId);
  Acl list{{ACL_USER_OBJ, static_cast<std::uint16_t>((mode >> 6) & 7), kNoId}};
  list.insert(list.end(), users.begin(), users.end());
  list.push_back({ACL_GROUP_OBJ, owningGroup, kNoId});
  list.insert(list.end(), groups.begin(), groups.end());
  list.push_back({ACL_MASK, static_cast<std::uint16_t>(widest | owningGroup), kNoId});
  list.push_back({ACL_OTHER, static_cast<std::uint16_t>(mode & 7), kNoId});
  const std::string raw = acl::serialize(list);
  if (::fchmod(to, mode) != 0) return false;
  return ::fsetxattr(to, kAccessList, raw.data(), raw.size(), 0) == 0 || errno == ENOTSUP ||
         errno == EOPNOTSUPP;
}

bool makeFolderLike(const std::string& path, const std::string& source) {
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0) return false;
  const std::string parent = std::filesystem::path(path).parent_path().string();
  const std::optional<Acl> rule =
      acl::parse(readAttribute(parent.empty() ? "." : parent, kDefaultList));
  Acl access = acl::parse(readAttribute(source, kAccessList)).value_or(acl::ofMode(st.st_mode));
  const std::optional<Acl> defaults = acl::parse(readAttribute(source, kDefaultList));
  if (rule) access = narrowAcl(access, *rule);
  auto undo = [&] {
    ::rmdir(path.c_str());
    return false;
  };
  auto keepDefaults = [&] {
    // Without a default list of its own the folder keeps the one the target gave it, if any.
    if (!defaults) return true;
    const std::string raw = acl::serialize(rule ? narrowAcl(*defaults, *rule) : *defaults);
    return ::setxattr(path.c_str(), kDefaultList, raw.data(), raw.size(), 0) == 0 ||
           errno == ENOTSUP;
  };
  struct stat above {};
  if (::stat(parent.empty() ? "." : parent.c_str(), &above) == 0 && (above.st_mode & S_ISGID) &&
      !changeKeepsSetGroupId(above.st_gid)) {
    // It inherits the bit, which a change of mode or access list by this user would clear, and
    // files made in it would take their maker's group: made with its permissions at once, as
    // the umask leaves them, and without the access list's named entries.
    if (::mkdir(path.c_str(), (st.st_mode & S_ISVTX) | modeOfAcl(access, true)) != 0) return false;
    return keepDefaults() || undo();
  }
  // Private until it has its source's permissions.
  if (::mkdir(path.c_str(), 0700) != 0) return false;
  struct stat made {};
  if (::stat(path.c_str(), &made) != 0) return undo();
  // Under a set-group-ID folder it has that folder's group, as the system gave it; else its
  // source's, or where this user may not give that, a group the source gave nothing gets no
  // more than everyone.
  const bool followsFolder = (made.st_mode & S_ISGID) != 0;
  if (!followsFolder && made.st_gid != st.st_gid && ::chown(path.c_str(), -1, st.st_gid) != 0) {
    const AclEntry* others = acl::find(access, ACL_OTHER);
    for (AclEntry& e : access)
      if (e.tag == ACL_GROUP_OBJ) e.perm &= others ? others->perm : 0;
  }
  const std::string list = acl::serialize(access);
  bool listed = ::setxattr(path.c_str(), kAccessList, list.data(), list.size(), 0) == 0;
  if (!listed && errno != ENOTSUP) return undo();
  // The mode: the special bits, and where no list is kept the permissions it stands for.
  if (::stat(path.c_str(), &made) != 0) return undo();
  const mode_t permissions = listed ? made.st_mode & 0777 : modeOfAcl(access, true);
  const mode_t special = (st.st_mode & 07000) | (followsFolder ? S_ISGID : 0);
  if (::chmod(path.c_str(), special | permissions) != 0) return undo();
  return keepDefaults() || undo();
}

}  // namespace sys
