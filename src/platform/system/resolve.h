// One door for names. A path is resolved once, component by component from a descriptor of the
// folder before it, each link on the way judged as it is met; the folder the name ends in is then
// held open, so that what is opened, made, renamed or removed there is what was judged, whatever
// another user renames or links along the path meanwhile.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/system/status.h"
#include "platform/system/unique_fd.h"

namespace sys {

// What a name is resolved for. A link met on the way is judged alike for both; a link at the end
// that leads nowhere is a refusal for writing (a write through it would make a file where its
// maker chose), and plain absence for reading.
enum class NameUse {
  read,
  write,
  // A file only read and copied, never written or moved (a Copy's source): every link followed,
  // whoever made it, as reading through it hands the reader nothing he may not read himself.
  readThroughAnyLink,
};

enum class Followed {
  done,
  untrustedLink,  // a link another user made in a folder others may write
  danglingLink,   // a link, at the end, to nothing
  tooDeep,        // more links than the kernel would follow
  failed,         // a folder on the way is missing or may not be searched: errno() says why
};

// Whether a link found in a folder may be followed: one this user or root made always; one of
// another user's only where nobody but the folder's owner may write the folder (by its mode and
// its access list), since in a folder others may write anyone could have put it there to lead
// the follower to a file of his choosing. `folder` is the folder's state and `folderFd` a
// descriptor of it (O_PATH will do), `link` the link's own state.
bool linkMayBeFollowedIn(int folderFd, const struct stat& folder, const struct stat& link);

class ResolvedName {
 public:
  // Resolves path (relative ones from the working folder). Every link met, in any component, is
  // followed only where linkMayBeFollowedIn allows it. Never fails by throwing.
  static ResolvedName of(const std::filesystem::path& path, NameUse use);
  // As of(), but a link at the end is not followed: name() is then that link and state() its
  // own (the entry a name shows, as lstat sees it, with every folder before it judged).
  static ResolvedName entryOf(const std::filesystem::path& path);

  Followed outcome() const { return outcome_; }
  bool ok() const { return outcome_ == Followed::done; }
  // The errno of a failed resolution, else 0.
  int error() const { return error_; }
  // Why it was refused, naming the path given, for a message; success when ok().
  Status status() const;

  // The folder the name ends in, held: an O_PATH descriptor. -1 unless ok().
  int folder() const { return folder_.get(); }
  // The last component, no link (but for entryOf): "." where the path named a folder as a whole
  // ("/", "a/..").
  const std::string& name() const { return name_; }
  // The path as resolved: absolute, without links, dots or doubled separators. For messages and
  // names made beside it; open what it names through folder() and name(), not by this path.
  const std::filesystem::path& path() const { return path_; }
  const std::filesystem::path& folderPath() const { return folderPath_; }
  // Whether something stood at name() when it was resolved, and its state then (not followed:
  // it is never a link).
  bool exists() const { return exists_; }
  const struct stat& state() const { return state_; }

  // Opens name() in folder(), never following a link put there since: O_NOFOLLOW and O_CLOEXEC
  // are added. A descriptor below 0 (errno set) where it cannot be opened.
  Fd open(int flags, mode_t mode = 0) const;
  // A descriptor of folder() that may read and change it (O_RDONLY | O_DIRECTORY), for a listing.
  Fd openFolder() const;
  // The resolved name as a path through the held folder ("/proc/self/fd/N/NAME"), for a call
  // that takes only a path: it is looked up in folder(), whatever stands at path() meanwhile.
  std::string heldPath() const;

 private:
  static ResolvedName resolve(const std::filesystem::path& path, NameUse use, bool followLast);
  Followed outcome_ = Followed::failed;
  int error_ = 0;
  Fd folder_{-1};
  std::string name_;
  std::filesystem::path given_;
  std::filesystem::path path_;
  std::filesystem::path folderPath_;
  bool exists_ = false;
  struct stat state_ {};
};

}  // namespace sys
