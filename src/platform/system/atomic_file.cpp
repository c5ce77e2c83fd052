#include "platform/system/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/system/file_locks.h"
#include "platform/system/file_owner.h"
#include "platform/system/keeps.h"
#include "platform/system/secure_random.h"
#include "platform/system/unfinished_files.h"
#include "platform/system/unique_fd.h"

namespace sys {
namespace {

namespace fs = std::filesystem;

// The file a path finally names, following symbolic links (also dangling ones).
fs::path finalTarget(fs::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    fs::path next = fs::read_symlink(path, ec);
    if (ec) return path;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;
}

Status writeAll(int fd, std::string_view bytes, const std::string& what) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errnoStatus(errno, what);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Status::success();
}

}  // namespace

namespace {

// The rest of an open file, refused once it passes maxBytes (the file may grow while it is
// read).
Result<std::string> readToEnd(int fd, const fs::path& path, std::size_t sizeHint,
                              std::size_t maxBytes) {
  std::string bytes;
  bytes.reserve(sizeHint);
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errnoStatus(errno, "read " + path.string());
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes)
      return Status::failure(Error::damaged, path.string() + " is larger than such a file can be");
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace

Result<std::string> readWholeFile(const std::filesystem::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return errnoStatus(errno, "open " + path.string());
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errnoStatus(errno, "stat " + path.string());
  if (S_ISDIR(st.st_mode))
    return Status::failure(Error::invalidArgument, path.string() + " is a folder");
  return readToEnd(fd.get(), path, 0, std::string().max_size());
}

Result<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
  struct stat st {};
  // A device is not opened at all: opening some has effects of its own.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return Status::failure(Error::invalidArgument, path.string() + " is not a regular file");
  // O_NONBLOCK: a FIFO put in its place since would otherwise wait for a writer.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return errnoStatus(errno, "open " + path.string());
  if (::fstat(fd.get(), &st) != 0) return errnoStatus(errno, "stat " + path.string());
  if (!S_ISREG(st.st_mode))
    return Status::failure(Error::invalidArgument, path.string() + " is not a regular file");
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
    return Status::failure(Error::damaged, path.string() + " is larger than such a file can be");
  // A file within the bound may still not fit in the memory left: refused, not an abort.
  try {
    return readToEnd(fd.get(), path, static_cast<std::size_t>(st.st_size), maxBytes);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return Status::failure(Error::ioFailed, path.string() + " needs more memory than there is");
}

namespace {

std::mutex journalLock;
fs::path& replacementJournal() {
  static fs::path journal;
  return journal;
}

// Notes a temporary in this process's journal, where it keeps one: the failure, naming the
// journal, where the note could not be written.
Status noteReplacement(const fs::path& temp) {
  fs::path journal;
  {
    std::lock_guard<std::mutex> hold(journalLock);
    journal = replacementJournal();
  }
  if (UnfinishedFiles(journal).note(temp.string())) return Status::success();
  return Status::failure(Error::ioFailed, "could not note " + temp.string() + " in the journal " +
                                              journal.string() + ": it was not written");
}

// Temporaries hold a save's new bytes until the rename.
constexpr std::string_view kTemporary = ".tmp";

// The start of the temporaries' names of a file of that name: ".NAME.tmp", the name cut short
// (at a character's start) so that the pid and number after it stay within a file name's 255
// bytes.
constexpr std::size_t kMostName =
    255 - std::char_traits<char>::length("..tmp4294967295-4294967295");

std::string temporaryStem(const std::string& name) {
  return "." + cutUtf8(name, kMostName) + std::string(kTemporary);
}

// The process that made the temporary `found` of a file whose temporaries start with `stem`
// (".NAME.tmp<pid>-<n>" exactly), or 0 when it is none.
pid_t makerOf(std::string_view found, std::string_view stem) {
  if (!found.starts_with(stem)) return 0;
  const std::string_view rest = found.substr(stem.size());
  const auto dash = rest.find('-');
  auto digits = [](std::string_view text) {
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) ||
      !digits(rest.substr(dash + 1)))
    return 0;
  return static_cast<pid_t>(std::atol(std::string(rest.substr(0, dash)).c_str()));
}

// The maker of a temporary named so, whatever file it was for: 0 when the name is none.
pid_t makerOf(std::string_view name) {
  const auto kind = name.rfind(kTemporary);
  if (name.size() < 2 || name[0] != '.' || kind == std::string_view::npos || kind < 2) return 0;
  return makerOf(name, name.substr(0, kind + kTemporary.size()));
}

std::atomic<unsigned> nameCounter{0};

// A fresh name of ours beside the file.
fs::path nameBeside(const fs::path& folder, const fs::path& file) {
  return folder / freshTemporaryName(file.filename().string());
}

// The content lock: every in-place writer's, short of the edit lock's byte.
bool lockContent(int fd, bool wait, short type = F_WRLCK) {
  if (locks::lockRange(fd, type, 0, locks::kContentEnd, wait)) return true;
  // A file system without locks: nothing to hold, nothing to wait for.
  return errno != EAGAIN && errno != EACCES && errno != EDEADLK;
}

// The status of a lock on `what` not had: another program holds it, or the call failed.
Status lockFailure(int err, const std::string& what) {
  if (err == EAGAIN || err == EACCES)
    return Status::failure(Error::inUse, what + " is in use by another program");
  return errnoStatus(err, "lock " + what);
}

// Opens the file at `name` (in `dir`, or a path) for writing and waits for its content lock:
// the file the name leads to once the lock is had, as a save that renamed another file there
// while this waited would leave this lock, and a write under it, on a file no one sees again.
Fd openLocked(int dir, const std::string& name) {
  for (int attempt = 0; attempt < 64; ++attempt) {
    Fd file(::openat(dir, name.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) return file;
    if (!lockContent(file.get(), true)) return Fd(-1);
    struct stat held {};
    struct stat now {};
    if (::fstat(file.get(), &held) != 0) return Fd(-1);
    if (::fstatat(dir, name.c_str(), &now, 0) == 0 && now.st_dev == held.st_dev &&
        now.st_ino == held.st_ino)
      return file;
  }
  errno = EAGAIN;
  return Fd(-1);
}

// Files of this file that runs killed earlier left behind: temporaries of dead processes are
// removed.
void removeAbandoned(const fs::path& folder, const std::string& name) {
  const std::string prefix = temporaryStem(name);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t maker = makerOf(entry->d_name, prefix);
    if (maker <= 0 || maker == ::getpid() || processRunning(maker)) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// The mode a new file gets: 0666 less the umask, read without changing it.
mode_t newFileMode() {
  mode_t mask = 022;
  if (auto status = readRegularFile("/proc/self/status", 1 << 16); status.ok()) {
    const auto at = status->find("\nUmask:");
    if (at != std::string::npos)
      mask = static_cast<mode_t>(std::strtoul(status->c_str() + at + 7, nullptr, 8));
  }
  return 0666 & ~mask;
}

// The journal of the keeps of all the suite's programs of this user, so that a start of any of
// them mends what an in-place write of another left cut off; none while this process keeps no
// journal.
fs::path keepJournal() {
  std::lock_guard<std::mutex> hold(journalLock);
  return replacementJournal().empty() ? fs::path() : UnfinishedFiles::journalOf("in-place-writes");
}

std::function<void(const fs::path&)>& beforeReplaceHook() {
  static std::function<void(const fs::path&)> hook;
  return hook;
}

// A status with what the settling of old keeps found to say added to its detail.
Status withNotices(Status done, const std::vector<std::string>& notices) {
  for (const std::string& notice : notices)
    done.detail += (done.detail.empty() ? "" : "\n") + notice;
  return done;
}

// Gives a complete new file the name `target`, where nothing stood when the save began: by a
// link, which fails when anything stands there now, so a file that appeared meanwhile is left.
Status linkNew(int fd, bool unnamed, const fs::path& temp, const fs::path& target,
               const ReplaceOptions& options) {
  if (options.beforeRename && !options.beforeRename())
    return Status::failure(Error::ioFailed, "write stopped before the rename");
  const int linked = linkWithoutReplacing(fd, unnamed ? fs::path() : temp, target);
  if (linked == EEXIST)
    return Status::failure(Error::replaced, target.string() +
                                                " was made by another program while this was "
                                                "saved; it is left as it is");
  if (linked != 0) return errnoStatus(linked, "link " + target.string());
  const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) (void)::fsync(dir.get());
  return Status::success();
}

}  // namespace

std::vector<std::string> noteReplacementsIn(std::filesystem::path journal) {
  {
    std::lock_guard<std::mutex> hold(journalLock);
    replacementJournal() = std::move(journal);
  }
  std::vector<std::string> notices;
  UnfinishedFiles(keepJournal()).removeLeftovers([&](const std::string& path) {
    return removeUnfinishedReplacement(path, notices) != Leftover::stays;
  });
  return notices;
}

std::vector<std::string> keepReplacementJournal(std::string_view program) {
  const UnfinishedFiles journal(UnfinishedFiles::journalOf(program));
  std::vector<std::string> notices;
  journal.removeLeftovers([&](const std::string& path) {
    return removeUnfinishedReplacement(path, notices) != Leftover::stays;
  });
  std::vector<std::string> more = noteReplacementsIn(journal.journal());
  notices.insert(notices.end(), more.begin(), more.end());
  return notices;
}

Leftover removeUnfinishedReplacement(const std::string& path, std::vector<std::string>& notices) {
  const std::string name = fs::path(path).filename().string();
  if (isKeepName(name)) return keeps::settleNoted(path, notices) ? Leftover::gone : Leftover::stays;
  if (makerOf(name) == 0) return Leftover::notOne;
  // Only this user's: the name may have been taken by another since.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && st.st_uid == ::geteuid()) ::unlink(path.c_str());
  return Leftover::gone;
}

Status InPlaceLock::take(const std::filesystem::path& path) {
  release();
  Fd file = openLocked(AT_FDCWD, finalTarget(path).string());
  if (file.get() < 0) return lockFailure(errno, path.string());
  fd_ = file.release();
  return Status::success();
}

Status InPlaceLock::take(int open) { return takeOf(open, F_WRLCK); }

Status InPlaceLock::share(int open) { return takeOf(open, F_RDLCK); }

Status InPlaceLock::takeOf(int open, short type) {
  release();
  // Opened again, so that the lock is this open's own and goes with it.
  const std::string self = "/proc/self/fd/" + std::to_string(open);
  Fd file(::open(self.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) return errnoStatus(errno, "open " + self);
  if (!lockContent(file.get(), true, type)) return lockFailure(errno, self);
  fd_ = file.release();
  shared_ = type == F_RDLCK;
  return Status::success();
}

Status InPlaceLock::exclusive() {
  if (fd_ < 0 || !shared_) return Status::success();
  // The same open's lock changes kind: only other opens are waited for.
  if (!lockContent(fd_, true)) return lockFailure(errno, "/proc/self/fd/" + std::to_string(fd_));
  shared_ = false;
  return Status::success();
}

void InPlaceLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  shared_ = false;
}

Status rewriteInPlace(const std::filesystem::path& path, int from, const InPlaceLock* held) {
  const fs::path target = finalTarget(path);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const std::string name = target.filename().string();
  const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return errnoStatus(errno, "open " + folder.string());
  Fd file = held != nullptr
                ? Fd(::openat(dir.get(), name.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY))
                : openLocked(dir.get(), name);
  struct stat st {};
  if (file.get() < 0 && held == nullptr && (errno == EAGAIN || errno == EACCES))
    return lockFailure(errno, target.string());
  if (file.get() < 0) return errnoStatus(errno, "open " + target.string());
  if (::fstat(file.get(), &st) != 0) return errnoStatus(errno, "stat " + target.string());
  if (!S_ISREG(st.st_mode))
    return Status::failure(Error::invalidArgument, target.string() + " is not a file");
  if (held != nullptr) {
    struct stat was {};
    if (held->fd() < 0 || ::fstat(held->fd(), &was) != 0 || was.st_dev != st.st_dev ||
        was.st_ino != st.st_ino)
      return Status::failure(Error::replaced, target.string() + " was replaced since it was read");
  }
  // A reader's whole-file lock of the other kind (flock) is waited for as the suite's own are.
  if (!locks::withinWait([&] { return ::flock(file.get(), LOCK_EX | LOCK_NB) == 0; }) &&
      errno == EAGAIN)
    return lockFailure(errno, target.string());
  // Under the lock no write of it runs: every keep beside it is left over from one cut off.
  KeepFindings found;
  if (Status s = keeps::settleBeside(dir.get(), folder, name, file.get(), found); !s.ok()) {
    for (const std::string& notice : found.notices) s.detail += "\n" + notice;
    return s;
  }
  if (!found.cutOffBy.empty())
    return Status::failure(Error::accessDenied, cutOffMessage(target.string(), found.cutOffBy));
  Status done = keeps::writeThrough(dir.get(), folder, name, file.get(), from, keepJournal());
  for (const std::string& notice : found.notices)
    done.detail += (done.detail.empty() ? "" : "\n") + notice;
  return done;
}

std::string cutOffMessage(const std::string& path, const std::string& user) {
  return path + " may be incomplete: a save of it by '" + user +
         "' was cut off, and only one who may write it can put back what it held. It is left "
         "as it was.";
}

int linkWithoutReplacing(int fd, const fs::path& named, const fs::path& target) {
  if (!named.empty()) {
    if (::link(named.c_str(), target.c_str()) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    // Without hard links, a rename that refuses a name taken.
    return ::renameat2(AT_FDCWD, named.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0
               ? 0
               : errno;
  }
  // By the descriptor where this process may (the superuser), else through its /proc link,
  // which costs a walk through /proc.
  static std::atomic<bool> byDescriptor{true};
  if (byDescriptor) {
    if (::linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return errno;
    byDescriptor = false;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                            : errno;
}

std::string freshTemporaryName(const std::string& name) {
  return temporaryStem(name) + std::to_string(::getpid()) + "-" + unforeseeableNumber();
}

std::string unforeseeableNumber() {
  OsSecureRandom random;
  if (const auto n = random.below(4'000'000'000u)) return std::to_string(*n);
  // No randomness to be had: the clock's nanoseconds, which no one reads ahead either.
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::to_string((static_cast<std::uint64_t>(now.tv_nsec) + nameCounter++) % 4'000'000'000u);
}

std::string cutUtf8(const std::string& text, std::size_t size) {
  if (text.size() <= size) return text;
  while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
  return text.substr(0, size);
}

bool writeDenied(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (!(st.st_mode & S_IWUSR)) return true;
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return false;
  return errno == EACCES || errno == EPERM || errno == EROFS;
}

void setBeforeReplaceForTesting(std::function<void(const std::filesystem::path& target)> hook) {
  beforeReplaceHook() = std::move(hook);
}

FileStamp FileStamp::of(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, st.st_uid, st.st_mode};
}

std::optional<FileStamp> FileStamp::ofOpen(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return of(st);
}

bool FileStamp::operator==(const FileStamp& o) const {
  return sameFile(o) && size == o.size && modified.tv_sec == o.modified.tv_sec &&
         modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
         changed.tv_nsec == o.changed.tv_nsec && owner == o.owner && mode == o.mode;
}

FileVersion versionAt(const std::filesystem::path& path) {
  FileVersion version;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return version;
  version.entry = FileStamp::of(st);
  if (!S_ISLNK(st.st_mode)) {
    version.file = version.entry;
  } else if (::stat(path.c_str(), &st) == 0) {
    version.file = FileStamp::of(st);
  }
  return version;
}

bool linkMayBeFollowed(const std::filesystem::path& path) {
  struct stat link {};
  struct stat folder {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
  const fs::path where = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  Fd dir(::open(where.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0 || ::fstat(dir.get(), &folder) != 0) return false;
  return linkMayBeFollowedIn(dir.get(), folder, link);
}

Followed followLinks(std::filesystem::path& path) {
  const ResolvedName resolved = ResolvedName::of(path, NameUse::write);
  if (resolved.ok()) path = resolved.path();
  return resolved.outcome();
}

bool nameLeadsTo(const std::filesystem::path& path, int held) {
  struct stat named {};
  struct stat open {};
  return held >= 0 && ::lstat(path.c_str(), &named) == 0 && ::fstat(held, &open) == 0 &&
         S_ISREG(named.st_mode) && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

Status replaceWholeFile(const std::filesystem::path& path, std::string_view bytes,
                        const ReplaceOptions& options) {
  // Asked before anything is made, and again just before the write reaches the file.
  const auto replaced = [&] {
    return Status::failure(Error::replaced,
                           path.string() + " was replaced by another file since it was opened");
  };
  const auto changedSinceRead = [&] { return options.read && versionAt(path) != *options.read; };
  const auto changed = [&] {
    return Status::failure(Error::replaced, path.string() +
                                                " was changed by another program since it was "
                                                "opened; it is left as it is");
  };
  if (options.heldFile >= 0 && !nameLeadsTo(path, options.heldFile)) return replaced();
  if (changedSinceRead()) return changed();
  // A link is written through only to a file, and only one this user may trust.
  const ResolvedName resolved = ResolvedName::of(path, NameUse::write);
  if (!resolved.ok()) return resolved.status();
  const fs::path target = resolved.path();
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode))
    return Status::failure(Error::invalidArgument, target.string() + " is not a file");
  // What this save replaces is the file the name leads to now, and nothing put there later.
  const auto stillOld = [&] {
    struct stat now {};
    return ::lstat(target.c_str(), &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == old.st_dev &&
           now.st_ino == old.st_ino;
  };
  std::vector<std::string> notices;
  if (existed) {
    KeepFindings found = settleCutOffWrites(target);
    if (!found.cutOffBy.empty())
      return Status::failure(Error::accessDenied, cutOffMessage(target.string(), found.cutOffBy));
    // A keep that could not be settled would be judged again against this save's bytes.
    if (found.unsettled) {
      Status s = Status::failure(Error::ioFailed, "could not settle a cut-off save of " +
                                                      target.string() + "; it was not written");
      for (const std::string& notice : found.notices) s.detail += "\n" + notice;
      return s;
    }
    notices = std::move(found.notices);
  }

  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  auto nextName = [&] { return nameBeside(folder, target); };
  // Until the rename the content is this user's alone: a file without a name, else a name
  // only this user can open. Either gets the old file's mode only once it is complete.
  fs::path temp;
  int raw =
      options.unnamedTemporary ? ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1;
  const bool unnamed = raw >= 0;
  while (raw < 0) {
    temp = nextName();
    if (Status s = noteReplacement(temp); !s.ok()) return s;
    raw = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (raw < 0 && errno != EEXIST) return errnoStatus(errno, "create " + temp.string());
  }
  Fd fd(raw);

  auto abandon = [&](Status s) {
    ::close(fd.release());
    if (!unnamed) ::unlink(temp.c_str());
    return s;
  };
  if (Status s = writeAll(fd.get(), bytes, "write " + temp.string()); !s.ok()) return abandon(s);
  if (beforeReplaceHook()) beforeReplaceHook()(target);
  // The owner first: a change of owner clears the set-user-ID bits the mode gives back. A file
  // this user may write but not give its owner and group is written in place instead, never
  // handed to the saver.
  if (existed && !takesOwnerOf(fd.get(), old.st_uid, old.st_gid)) {
    if (options.beforeRename && !options.beforeRename())
      return abandon(Status::failure(Error::ioFailed, "write stopped before the rename"));
    // Under the content lock of the very file held (or the one at the name checked), which
    // rewriteInPlace finds at the name.
    InPlaceLock content;
    InPlaceLock* lock = options.heldLock;
    if (lock != nullptr) {
      if (Status s = lock->exclusive(); !s.ok()) return abandon(s);
    } else {
      Status s = options.heldFile >= 0 ? content.take(options.heldFile) : content.take(target);
      if (!s.ok()) return abandon(s);
      lock = &content;
    }
    if (options.heldFile >= 0 ? !nameLeadsTo(path, options.heldFile) : !stillOld())
      return abandon(replaced());
    if (changedSinceRead()) return abandon(changed());
    return abandon(withNotices(rewriteInPlace(target, fd.get(), lock), notices));
  }
  mode_t mode = options.privateFile ? 0600 : existed ? (old.st_mode & 07777) : newFileMode();
  if (existed) {
    (void)keepOwnerAndAttributes(target.string(), fd.get(), old.st_uid, old.st_gid);
  } else if (struct stat model{}; !options.privateFile && options.modelFile >= 0 &&
                                  ::fstat(options.modelFile, &model) == 0) {
    mode = keepAccessListOf(options.modelFile, fd.get(),
                            keepGroup(fd.get(), model.st_gid, model.st_mode & 07777));
  }
  if (::fchmod(fd.get(), mode) != 0) return abandon(errnoStatus(errno, "chmod " + target.string()));
  if (::fsync(fd.get()) != 0) return abandon(errnoStatus(errno, "sync " + target.string()));
  if (!existed) return abandon(linkNew(fd.get(), unnamed, temp, target, options));
  if (unnamed) {
    // Named only for the moment before the rename; should a kill come between the two, the
    // next save of this file or the next start removes it, noted first. A name taken, by
    // whoever, is passed over for the next.
    for (int attempt = 0;; ++attempt) {
      temp = nextName();
      if (Status s = noteReplacement(temp); !s.ok()) return abandon(s);
      const int err = linkWithoutReplacing(fd.get(), {}, temp);
      if (err == 0) break;
      if (err != EEXIST || attempt == 99) {
        temp.clear();
        return abandon(errnoStatus(err, "link a temporary in " + folder.string()));
      }
    }
  }
  if (::close(fd.release()) != 0) {
    Status s = errnoStatus(errno, "close " + temp.string());
    ::unlink(temp.c_str());
    return s;
  }
  if (options.beforeRename && !options.beforeRename())
    return Status::failure(Error::ioFailed, "write stopped before the rename");
  if (options.heldFile >= 0 ? !nameLeadsTo(path, options.heldFile) : !stillOld()) {
    ::unlink(temp.c_str());
    return replaced();
  }
  if (changedSinceRead()) {
    ::unlink(temp.c_str());
    return changed();
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    Status s = errnoStatus(errno, "rename to " + target.string());
    ::unlink(temp.c_str());
    return s;
  }
  // The rename itself must reach the disk too.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) (void)::fsync(dir.get());
  removeAbandoned(folder, target.filename().string());
  return withNotices(Status::success(), notices);
}

}  // namespace sys
