// What of a file a copy of it keeps beyond its bytes, mode and times: its owner, group and
// extended attributes (ACLs among them).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace sys {

// Gives the open file `to` the owner and group, and the extended attributes of the file at
// `from`, as far as this user may set them, and no access list where `from` has none. False when
// any of them could not be kept; the security attributes that the system gives each file itself are
// not counted.
[[nodiscard]] bool keepOwnerAndAttributes(const std::string& from, int to, uid_t owner,
                                          gid_t group);

// The one decision of every replacement of an existing file (a save, a copy over it, an
// encrypted result): gives the new open file `to` the owner and group of the file it replaces,
// where this user may. False when `to` has not both then: a rename would hand the file to this
// user, so it is written in place instead (rewriteInPlace). Where only the group may be given,
// `to` gets it. An owner of -1 asks for the group alone.
[[nodiscard]] bool takesOwnerOf(int to, uid_t owner, gid_t group);

// The mode for `to`, a copy of a file of group `group` and mode `mode`, given that group where
// this user may: where `to` has another group, that group gets no more than the file gave
// everyone, as it gave the new group nothing.
mode_t keepGroup(int to, gid_t group, mode_t mode);

// Gives `to`, a copy of the file at `from` (of state `source`) about to replace the file at
// `replaced` (of state `old`) and already given that file's owner and group, no reader who could
// read neither of them: where its group is not `source`'s, that group gets what either file
// gave its members, within what it has; where either file had named entries in an access list,
// the replaced file's join `to`'s own, each within what its file's mask let it, and the rest is
// `to`'s mode. False where that could not be done.
bool keepAccessOfReplaced(int to, const std::string& from, const struct stat& source,
                          const std::string& replaced, const struct stat& old);

// Gives the open file `to` the extended attributes of the file at `from` that any user may
// set on his own files (the "user." ones and the access list, ACL). False when any of them
// could not be kept, as where the file system of `to` has no room for them.
bool keepUserAttributes(const std::string& from, int to);

// The mode for `to`, a copy of the file at `from` of mode `mode`, when `to` may lack the
// file's access list: the group bits of a file with a list show the list's mask, the most any
// entry grants, so without the list they become what the owning group's entry and the mask
// both allow, lest the copy give its group more than the file did. A list of any size counts.
mode_t modeWithoutAccessList(const std::string& from, int to, mode_t mode);

// Makes the folder `path` (one level) granting no more than the folder `source`: its mode, its
// access list and its default list, each narrowed by the default list of the folder it is made
// in where that has one (which it otherwise keeps). It has `source`'s group where this user may
// give it, else its group gets no more than `source` gave everyone; under a set-group-ID folder
// it has that folder's group (and bit) instead. Where this user is not in that group, a change
// of its mode or access list would clear the bit, so it is made with its permissions at once,
// narrowed by the umask, and without the list's named entries. Where the file system keeps no
// lists the group gets what `source`'s list effectively gives it. False when it could not be made
// so; a folder that stands there already is left alone and counts as not made.
bool makeFolderLike(const std::string& path, const std::string& source);

}  // namespace sys
