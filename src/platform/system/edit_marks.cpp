#include "platform/system/edit_marks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/system/access_rules.h"
#include "platform/system/atomic_file.h"
#include "platform/system/file_locks.h"
#include "platform/system/file_owner.h"
#include "platform/system/processes.h"
#include "platform/system/unfinished_files.h"

namespace sys {

namespace {

// A mark reads "user\npid\nstart\n", start being when the process started (in clock ticks
// after boot), so that a process that later got the same id is not taken for the holder.
struct OwnerMark {
  std::string user;
  int pid = 0;
  std::string start;  // "" in a mark without it
};

OwnerMark readOwnerFile(const std::filesystem::path& owner) {
  OwnerMark mark;
  auto text = readRegularFile(owner, 4096);
  if (!text.ok()) return mark;
  const std::size_t line = text->find('\n');
  if (line == std::string::npos) return mark;
  mark.user = text->substr(0, line);
  mark.pid = std::atoi(text->c_str() + line + 1);
  const std::size_t second = text->find('\n', line + 1);
  if (second != std::string::npos) {
    const std::size_t end = text->find('\n', second + 1);
    if (end != std::string::npos) mark.start = text->substr(second + 1, end - second - 1);
  }
  return mark;
}

// The program a process runs; "" when this user may not see it.
std::string programOf(const std::string& process) {
  std::error_code error;
  std::string exe = std::filesystem::read_symlink("/proc/" + process + "/exe", error).string();
  if (error) return "";
  // A program replaced while it runs (an update) is still the same program.
  constexpr std::string_view kDeleted = " (deleted)";
  if (exe.ends_with(kDeleted)) exe.resize(exe.size() - kDeleted.size());
  return exe;
}

// Whether the mark's process still runs and is the one that made it: a mark with its start
// time must match it; an older mark must at least be of this program (where it can be seen).
bool holderRuns(const OwnerMark& mark) {
  if (mark.pid <= 0 || !processRunning(mark.pid)) return false;
  if (!mark.start.empty()) {
    const std::string start = processStartTime(mark.pid);
    return start.empty() || start == mark.start;
  }
  const std::string theirs = programOf(std::to_string(mark.pid));
  return theirs.empty() || theirs == programOf("self");
}

enum class EditLockState { held, free, unknown };

// The edit lock on the file, where it can be told: not where the file cannot be opened (gone,
// or not this user's to read) or its file system keeps no locks.
EditLockState editLockOf(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return EditLockState::unknown;
  errno = 0;
  const bool held = locks::rangeHeld(fd, F_WRLCK, locks::kEditByte, 1);
  const bool told = held || errno == 0;
  ::close(fd);
  return !told ? EditLockState::unknown : held ? EditLockState::held : EditLockState::free;
}

// Whether a mark on `file` stands for an edit still going on. The edit lock tells, whatever
// the mark's format: a mark whose lock is free is left over, though the process it names runs
// (its id may be another's now). Only a mark with its start time whose very process runs counts
// while the lock is free, between the mark and the lock and while a save moves the lock to the
// new file. Where the lock cannot be told, the process named decides.
bool markLive(const OwnerMark& mark, const std::filesystem::path& file) {
  switch (editLockOf(file)) {
    case EditLockState::held:
      return true;
    case EditLockState::free:
      return !mark.start.empty() && holderRuns(mark);
    case EditLockState::unknown:
      break;
  }
  return holderRuns(mark);
}

}  // namespace

std::filesystem::path realFile(const std::filesystem::path& file) {
  const ResolvedName real = ResolvedName::of(file, NameUse::read);
  return real.ok() ? real.path() : file;
}

std::filesystem::path ownerFileOf(const std::filesystem::path& file) {
  return file.parent_path() / ("~$" + cutUtf8(file.filename().string(), 255 - 2));
}

std::string claimOwnerFile(const std::filesystem::path& file, std::string_view user) {
  const std::filesystem::path owner = ownerFileOf(file);
  const std::string text = std::string(user) + "\n" + std::to_string(::getpid()) + "\n" +
                           processStartTime(::getpid()) + "\n";
  // No one may read the mark who may not read the file.
  struct stat st {};
  const mode_t mode = ::stat(file.c_str(), &st) == 0 ? (st.st_mode & 0666) | S_IRUSR : 0600;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd =
        ::open(owner.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) {
      // The file's group where this user may give it; else the group, which is not the
      // file's, gets nothing.
      struct stat made {};
      const bool fileGroup = st.st_mode != 0 && ::fstat(fd, &made) == 0 &&
                             (made.st_gid == st.st_gid || ::fchown(fd, -1, st.st_gid) == 0);
      // The file's access list too: whoever may open the file may read who has it; and no list
      // the folder's default gave the mark where the file has none.
      (void)keepUserAttributes(file.string(), fd);
      if (st.st_mode != 0 && ::getxattr(file.c_str(), acl::kAccess, nullptr, 0) < 0)
        (void)withoutAccessList(fd);
      if (!fileGroup && ::fstat(fd, &made) == 0) {
        (void)::fchmod(fd, made.st_mode & (S_IRWXU | S_IRWXO));
      }
      const bool written =
          ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      ::close(fd);
      if (!written) ::unlink(owner.c_str());
      return "";
    }
    if (errno != EEXIST) return "";
    // A mark this user may not read is another's, not one to take over.
    if (::access(owner.c_str(), R_OK) != 0 && errno == EACCES) return "another user";
    const OwnerMark mark = readOwnerFile(owner);
    if (markLive(mark, file)) return mark.user.empty() ? "another user" : mark.user;
    // Left by a process that is gone, or whose id another program has now: taken over.
    if (::unlink(owner.c_str()) != 0) return "";
  }
  return "";
}

void releaseOwnerFile(const std::filesystem::path& file) {
  const std::filesystem::path owner = ownerFileOf(file);
  if (readOwnerFile(owner).pid == ::getpid()) ::unlink(owner.c_str());
}

bool liveOwnerFile(const std::filesystem::path& file) {
  if (!file.filename().string().starts_with("~$")) return false;
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (::access(file.c_str(), R_OK) != 0) return errno == EACCES;
  // The file it marks is named after "~$" (unless the name was cut to fit).
  return markLive(readOwnerFile(file), file.parent_path() / file.filename().string().substr(2));
}

EditLock& EditLock::operator=(EditLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool EditLock::take(const std::filesystem::path& file) {
  const ResolvedName name = ResolvedName::of(file, NameUse::write);
  const int fd = name.ok() ? name.open(O_RDWR | O_NOCTTY).release() : -1;
  if (fd < 0) {
    release();
    return true;
  }
  struct stat now {};
  struct stat held {};
  if (fd_ >= 0 && ::fstat(fd, &now) == 0 && ::fstat(fd_, &held) == 0 && now.st_dev == held.st_dev &&
      now.st_ino == held.st_ino) {
    ::close(fd);  // the same file, written in place: held already
    return true;
  }
  // Far past the content, so that no program's lock on what the file holds meets it; a lock
  // of the whole file does, and is taken for an editor's.
  const bool locked = locks::lockRange(fd, F_WRLCK, locks::kEditByte, 1, false);
  const bool heldByAnother = !locked && (errno == EAGAIN || errno == EACCES);
  release();
  if (locked) {
    fd_ = fd;
  } else {
    ::close(fd);
  }
  return !heldByAnother;
}

void EditLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool heldForEditing(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  const bool held = locks::rangeHeld(fd, F_WRLCK, locks::kEditByte, 1);
  ::close(fd);
  return held;
}

FileHold::FileHold(FileHold&& other) noexcept { *this = std::move(other); }

FileHold& FileHold::operator=(FileHold&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    name_ = std::move(other.name_);
    stamp_ = other.stamp_;
    content_ = other.content_;
    needsContent_ = other.needsContent_;
    other.fd_ = -1;
  }
  return *this;
}

FileHold::Outcome FileHold::take(const std::filesystem::path& file, Kind kind) {
  release();
  // Not blocking, so that a pipe put at the name cannot hang the run.
  const int flags = (kind == Kind::write ? O_RDWR : O_RDONLY) | O_NOCTTY | O_NONBLOCK;
  // A copy's source is only read: a link on its way is followed whoever made it.
  ResolvedName name = ResolvedName::of(file, kind == Kind::write  ? NameUse::write
                                             : kind == Kind::read ? NameUse::readThroughAnyLink
                                                                  : NameUse::read);
  if (!name.ok()) {
    errno = name.outcome() == Followed::failed && name.error() != 0 ? name.error() : EACCES;
    return Outcome::unopened;
  }
  // A name that another program renames files onto meanwhile is tried again a few times.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = name.open(flags).release();
    if (fd < 0) return Outcome::unopened;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
      ::close(fd);
      errno = EINVAL;
      return Outcome::unopened;
    }
    const bool write = kind == Kind::write;
    Outcome outcome = Outcome::taken;
    if (!locks::lockRange(fd, write ? F_WRLCK : F_RDLCK, write ? locks::kEditByte : 0,
                          write                ? 1
                          : kind == Kind::read ? locks::kContentEnd
                                               : 0,
                          false)) {
      if (errno == EAGAIN || errno == EACCES) {
        ::close(fd);
        return Outcome::held;
      }
      outcome = Outcome::unlocked;
    }
    // What is held, and what the caller reads, is the file the name leads to once locked.
    struct stat now {};
    struct stat named {};
    if (::fstat(fd, &now) == 0 &&
        ::fstatat(name.folder(), name.name().c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_dev == named.st_dev && now.st_ino == named.st_ino) {
      fd_ = fd;
      name_ = std::move(name);
      stamp_ = FileStamp::of(now);
      // Times that cannot tell a write within their second: the content is kept to compare.
      // Whole-second times cannot tell a write within the second: the content is kept to
      // compare. (A change just made is not read for it: that read would touch every file a
      // run holds, and its access time.)
      needsContent_ = stamp_.modified.tv_nsec == 0 && stamp_.changed.tv_nsec == 0;
      content_ = needsContent_ ? contentDigestOf(fd, now.st_size) : std::nullopt;
      return outcome;
    }
    ::close(fd);
  }
  return Outcome::held;
}

bool FileHold::same(bool changeTime) const {
  struct stat st {};
  if (fd_ < 0 || ::fstatat(name_.folder(), name_.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(st.st_mode))
    return false;
  FileStamp now = FileStamp::of(st);
  if (!changeTime) now.changed = stamp_.changed;
  if (!(now == stamp_)) return false;
  return !needsContent_ || (content_ && contentDigestOf(fd_, stamp_.size) == content_);
}

bool FileHold::unchanged(const std::filesystem::path&) const { return same(true); }

bool FileHold::stillAt(const std::filesystem::path&) const { return same(false); }

void FileHold::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace sys
