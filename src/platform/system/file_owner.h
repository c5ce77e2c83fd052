// What of a file a copy of it keeps beyond its bytes, mode and times: its owner, group and
// extended attributes (ACLs among them).
#pragma once

#include <sys/types.h>

#include <string>

namespace sys {

// Gives the open file `to` the owner and group, and the extended attributes of the file at
// `from`, as far as this user may set them. False when any of them could not be kept; the
// security attributes that the system gives each file itself are not counted.
[[nodiscard]] bool keepOwnerAndAttributes(const std::string& from, int to, uid_t owner,
                                          gid_t group);

// Gives the open file `to` the extended attributes of the file at `from` that any user may
// set on his own files (the "user." ones). False when any of them could not be kept, as
// where the file system of `to` has no room for them.
bool keepUserAttributes(const std::string& from, int to);

}  // namespace sys
