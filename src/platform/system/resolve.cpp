#include "platform/system/resolve.h"

#include <fcntl.h>
#include <linux/posix_acl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <vector>

#include "platform/system/access_rules.h"

namespace sys {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows in one lookup.
constexpr int kMostLinks = 40;

// Whether anyone but the folder's owner may write it: a group, a named user or everyone, as its
// list grants under the mask (the owner, and root, always may).
bool othersMayWrite(int fd, const struct stat& folder) {
  const acl::List list = acl::of(fd, folder);
  const acl::Entry* mask = acl::find(list, ACL_MASK);
  for (const acl::Entry& e : list) {
    if (e.tag == ACL_USER_OBJ || e.tag == ACL_MASK) continue;
    unsigned perm = e.perm;
    if (mask && e.tag != ACL_OTHER) perm &= mask->perm;
    if (perm & 2) return true;
  }
  return false;
}

// A path's components, "" ones dropped.
std::deque<std::string> componentsOf(const fs::path& path) {
  std::deque<std::string> parts;
  for (const fs::path& part : path.relative_path()) {
    const std::string text = part.string();
    if (!text.empty()) parts.push_back(text);
  }
  return parts;
}

fs::path joined(const std::vector<std::string>& parts) {
  fs::path path = "/";
  for (const std::string& part : parts) path /= part;
  return path;
}

}  // namespace

bool linkMayBeFollowedIn(int folderFd, const struct stat& folder, const struct stat& link) {
  if (link.st_uid == ::geteuid() || link.st_uid == 0) return true;
  return !othersMayWrite(folderFd, folder);
}

ResolvedName ResolvedName::of(const fs::path& given, NameUse use) {
  return resolve(given, use, true);
}

ResolvedName ResolvedName::entryOf(const fs::path& given) {
  return resolve(given, NameUse::read, false);
}

ResolvedName ResolvedName::resolve(const fs::path& given, NameUse use, bool followLast) {
  ResolvedName r;
  r.given_ = given;
  std::error_code ec;
  const fs::path absolute = given.is_absolute() ? given : fs::absolute(given, ec);
  if (ec || given.empty()) {
    r.error_ = ec ? ec.value() : ENOENT;
    return r;
  }

  Fd at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (at.get() < 0) {
    r.error_ = errno;
    return r;
  }
  std::vector<std::string> where;  // the folders `at` stands for, from the root
  std::deque<std::string> rest = componentsOf(absolute);
  int links = 0;
  bool lastFromLink = false;  // what is left of the path is a link's text

  while (!rest.empty()) {
    const std::string part = rest.front();
    rest.pop_front();
    const bool last = rest.empty();
    if (part == ".") {
      if (last) break;
      continue;
    }
    if (part == "..") {
      Fd up(::openat(at.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (up.get() < 0) {
        r.error_ = errno;
        return r;
      }
      at = std::move(up);
      if (!where.empty()) where.pop_back();
      continue;
    }
    struct stat st {};
    if (::fstatat(at.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && last) {
        // Nothing stands at the end: a name to make, unless a link led here for a write.
        if (lastFromLink && use == NameUse::write) {
          r.outcome_ = Followed::danglingLink;
          return r;
        }
        r.folder_ = std::move(at);
        r.name_ = part;
        r.folderPath_ = joined(where);
        r.path_ = r.folderPath_ / part;
        r.outcome_ = Followed::done;
        return r;
      }
      r.error_ = errno;
      return r;
    }
    if (S_ISLNK(st.st_mode) && (followLast || !last)) {
      struct stat folder {};
      if (::fstat(at.get(), &folder) != 0) {
        r.error_ = errno;
        return r;
      }
      if (use != NameUse::readThroughAnyLink && !linkMayBeFollowedIn(at.get(), folder, st)) {
        r.outcome_ = Followed::untrustedLink;
        return r;
      }
      if (++links > kMostLinks) {
        r.outcome_ = Followed::tooDeep;
        return r;
      }
      std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 1, '\0');
      for (;;) {
        const ssize_t n = ::readlinkat(at.get(), part.c_str(), target.data(), target.size());
        if (n < 0) {
          r.error_ = errno;
          return r;
        }
        if (static_cast<std::size_t>(n) < target.size()) {
          target.resize(static_cast<std::size_t>(n));
          break;
        }
        target.resize(target.size() * 2);  // it grew since its stat
      }
      if (target.empty()) {
        r.error_ = ENOENT;
        return r;
      }
      const fs::path to = target;
      std::deque<std::string> more = componentsOf(to);
      if (to.is_absolute()) {
        Fd root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (root.get() < 0) {
          r.error_ = errno;
          return r;
        }
        at = std::move(root);
        where.clear();
      }
      if (more.empty()) more.push_back(".");  // a link to "/" names its folder
      rest.insert(rest.begin(), more.begin(), more.end());
      lastFromLink = lastFromLink || last;
      continue;
    }
    if (last) {
      r.folder_ = std::move(at);
      r.name_ = part;
      r.folderPath_ = joined(where);
      r.path_ = r.folderPath_ / part;
      r.exists_ = true;
      r.state_ = st;
      r.outcome_ = Followed::done;
      return r;
    }
    if (!S_ISDIR(st.st_mode)) {
      r.error_ = ENOTDIR;
      return r;
    }
    // O_NOFOLLOW: a link put at the name since its stat is not entered unjudged.
    Fd next(::openat(at.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) {
      if (errno == ELOOP || errno == ENOTDIR) {
        rest.push_front(part);  // changed under us: judged again
        if (++links > kMostLinks) {
          r.outcome_ = Followed::tooDeep;
          return r;
        }
        continue;
      }
      r.error_ = errno;
      return r;
    }
    at = std::move(next);
    where.push_back(part);
  }
  // The path named a folder as a whole: it is "." in itself.
  struct stat st {};
  if (::fstat(at.get(), &st) != 0) {
    r.error_ = errno;
    return r;
  }
  r.folder_ = std::move(at);
  r.name_ = ".";
  r.folderPath_ = joined(where);
  r.path_ = r.folderPath_;
  r.exists_ = true;
  r.state_ = st;
  r.outcome_ = Followed::done;
  return r;
}

Status ResolvedName::status() const {
  const std::string path = given_.string();
  switch (outcome_) {
    case Followed::done:
      return Status::success();
    case Followed::untrustedLink:
      return Status::failure(Error::accessDenied,
                             path +
                                 " is or leads through a link another user made in a shared "
                                 "folder; it is not followed");
    case Followed::danglingLink:
      return Status::failure(Error::accessDenied,
                             path + " is a link that leads nowhere; it is not written through");
    case Followed::tooDeep:
      return Status::failure(Error::invalidArgument, path + " leads through too many links");
    case Followed::failed:
      break;
  }
  return errnoStatus(error_, "open " + path);
}

Fd ResolvedName::open(int flags, mode_t mode) const {
  if (folder_.get() < 0) {
    errno = error_ ? error_ : ENOENT;
    return Fd(-1);
  }
  return Fd(::openat(folder_.get(), name_.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
}

std::string ResolvedName::heldPath() const {
  return "/proc/self/fd/" + std::to_string(folder_.get()) + "/" + name_;
}

Fd ResolvedName::openFolder() const {
  if (folder_.get() < 0) {
    errno = error_ ? error_ : ENOENT;
    return Fd(-1);
  }
  return Fd(::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace sys
