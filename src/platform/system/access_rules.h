// Who may read or write a file, decided as the kernel decides it, for any user, not only this
// one: the owner's bits, then named users, then the owning and named groups under the mask, then
// everyone else, each class exclusive; the superuser may read and write anything. And the
// permissions of a file made to hold another's bytes (a keep, a backup), given so that no one
// reads it who may not read that file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sys {

// An access list as the kernel keeps it (the "system.posix_acl_access" attribute): entries in the
// order of their tags (owner, named users, owning group, named groups, mask, others), each tag's
// sorted by id.
namespace acl {

constexpr std::uint32_t kNoId = 0xffffffff;
struct Entry {
  std::uint16_t tag = 0;
  std::uint16_t perm = 0;
  std::uint32_t id = kNoId;
};
using List = std::vector<Entry>;

constexpr char kAccess[] = "system.posix_acl_access";
constexpr char kDefault[] = "system.posix_acl_default";

// A list from its attribute's bytes; nothing where there is none or it is no list.
std::optional<List> parse(const std::optional<std::string>& raw);
std::string serialize(const List& list);
// The list a file without one has: its mode's three classes.
List ofMode(mode_t mode);
const Entry* find(const List& list, std::uint16_t tag, std::uint32_t id = kNoId);
// The access list attribute of the open file (an O_PATH descriptor too), whole; nothing where it
// has none or it cannot be read (errno says which).
std::optional<std::string> rawOf(int fd);
// The access list of the open file, or the one its mode stands for.
List of(int fd, const struct stat& st);

}  // namespace acl

// A user as the kernel sees him: his id and every group he is in.
struct Person {
  uid_t uid = 0;
  std::vector<gid_t> groups;
};

// The user `uid` with the groups the user database gives him, and those alone: a file's group
// proves nothing of its owner (a set-group-ID folder gives its group to anyone's file, and one
// who left a group still owns files of it).
Person personOf(uid_t uid);

// Stands in for the user database's groups of each user, for tests: nothing where he has none.
void setUserGroupsForTesting(std::function<std::vector<gid_t>(uid_t)> groupsOf);

// Whether `who` may access the open file `fd` (of state `st`) for `want`: a mask of 4 (read) and
// 2 (write).
bool mayAccess(const Person& who, int fd, const struct stat& st, unsigned want);

// Takes away the open file's access list, as one its folder's default list gave a file made for
// another file that has none. False where it stays.
bool withoutAccessList(int fd);

// Gives `to`, a file of this user's that holds bytes of the open file `file` (of state `st`),
// permissions that let no one read it who may not read that file, and everyone who may read the
// file read it as far as lists can say so; `allowed` (a mask of 4 and 2) bounds what anyone but
// this user gets. Its group is the file's where this user may give it, else a group of the
// file's list he is in (one that may write first). False where they could not be given. Any
// access list the file did not have (one its folder's default list gave it) is taken away.
bool sharePermissionsOf(int to, int file, const struct stat& st, unsigned allowed);

}  // namespace sys
