#include "platform/system/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

#include "platform/system/access_rules.h"
#include "platform/system/file_locks.h"
#include "platform/system/file_owner.h"
#include "platform/system/keeps.h"
#include "platform/system/secure_random.h"
#include "platform/system/unfinished_files.h"
#include "platform/system/unique_fd.h"

namespace sys {
namespace {

namespace fs = std::filesystem;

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
  return makerOfTail(found.substr(stem.size())).value_or(0);
}

// The maker of a temporary named so, whatever file it was for: 0 when the name is none.
pid_t makerOf(std::string_view name) {
  const auto kind = name.rfind(kTemporary);
  if (name.size() < 2 || name[0] != '.' || kind == std::string_view::npos || kind < 2) return 0;
  return makerOf(name, name.substr(0, kind + kTemporary.size()));
}

std::atomic<unsigned> nameCounter{0};

// The status of a lock on `what` not had: another program holds it, or the file could not be
// opened (no permission) or locked.
Status lockFailure(int err, const std::string& what) {
  if (err == EAGAIN) return Status::failure(Error::inUse, what + " is in use by another program");
  return errnoStatus(err, (err == EACCES ? "open " : "lock ") + what);
}

// Opens the file at `name` (in `dir`, or a path) for writing and waits for its content lock:
// the file the name leads to once the lock is had, as a save that renamed another file there
// while this waited would leave this lock, and a write under it, on a file no one sees again.
Fd openLocked(int dir, const std::string& name) {
  for (int attempt = 0; attempt < 64; ++attempt) {
    Fd file(::openat(dir, name.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) return file;
    if (!locks::lockContent(file.get(), true)) return Fd(-1);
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
// removed from the held folder `dir`.
void removeAbandoned(int dir, const std::string& name) {
  const std::string prefix = temporaryStem(name);
  const int listed = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* folder = listed >= 0 ? ::fdopendir(listed) : nullptr;
  if (folder == nullptr) {
    if (listed >= 0) ::close(listed);
    return;
  }
  while (const dirent* entry = ::readdir(folder)) {
    const pid_t maker = makerOf(entry->d_name, prefix);
    if (maker <= 0 || maker == ::getpid() || processRunning(maker)) continue;
    ::unlinkat(::dirfd(folder), entry->d_name, 0);
  }
  ::closedir(folder);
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

// Gives a complete new file the name resolved, where nothing stood when the save began: by a
// link in the held folder, which fails when anything stands there now, so a file that appeared
// meanwhile is left. `temp` is its temporary's name in that folder, empty for an unnamed one.
Status linkNew(int fd, const std::string& temp, const ResolvedName& target,
               const ReplaceOptions& options) {
  if (options.beforeRename && !options.beforeRename())
    return Status::failure(Error::ioFailed, "write stopped before the rename");
  const int linked = linkWithoutReplacing(fd, target.folder(), temp, target.name());
  if (linked == EEXIST)
    return Status::failure(Error::replaced, target.path().string() +
                                                " was made by another program while this was "
                                                "saved; it is left as it is");
  if (linked != 0) return errnoStatus(linked, "link " + target.path().string());
  Fd dir = target.openFolder();
  if (dir.get() >= 0) (void)::fsync(dir.get());
  return Status::success();
}

// Whether the entry in `dir` named `name` (not followed) is the regular file `st` describes.
bool entryIs(int dir, const std::string& name, const struct stat& st) {
  struct stat now {};
  return ::fstatat(dir, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(now.st_mode) &&
         now.st_dev == st.st_dev && now.st_ino == st.st_ino;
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
  const ResolvedName resolved = ResolvedName::of(path, NameUse::write);
  if (!resolved.ok()) {
    release();
    return resolved.status();
  }
  return take(resolved);
}

Status InPlaceLock::take(const ResolvedName& file) {
  release();
  Fd locked = openLocked(file.folder(), file.name());
  if (locked.get() < 0) return lockFailure(errno, file.path().string());
  fd_ = locked.release();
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
  if (!locks::lockContent(file.get(), true, type)) return lockFailure(errno, self);
  fd_ = file.release();
  shared_ = type == F_RDLCK;
  return Status::success();
}

Status InPlaceLock::exclusive() {
  if (fd_ < 0 || !shared_) return Status::success();
  // The same open's lock changes kind: only other opens are waited for.
  if (!locks::lockContent(fd_, true))
    return lockFailure(errno, "/proc/self/fd/" + std::to_string(fd_));
  shared_ = false;
  return Status::success();
}

void InPlaceLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  shared_ = false;
}

Status rewriteInPlace(const std::filesystem::path& path, int from, const InPlaceLock* held) {
  const ResolvedName resolved = ResolvedName::of(path, NameUse::write);
  if (!resolved.ok()) return resolved.status();
  return rewriteInPlace(resolved, from, held);
}

Status rewriteInPlace(const ResolvedName& target, int from, const InPlaceLock* held) {
  const fs::path& shown = target.path();
  const std::string& name = target.name();
  const Fd dir = target.openFolder();
  if (dir.get() < 0) return errnoStatus(errno, "open " + target.folderPath().string());
  Fd file = held != nullptr ? target.open(O_RDWR | O_NONBLOCK | O_NOCTTY)
                            : openLocked(target.folder(), name);
  struct stat st {};
  if (file.get() < 0 && held == nullptr && errno == EAGAIN)
    return lockFailure(errno, shown.string());
  if (file.get() < 0) return errnoStatus(errno, "open " + shown.string());
  if (::fstat(file.get(), &st) != 0) return errnoStatus(errno, "stat " + shown.string());
  if (!S_ISREG(st.st_mode))
    return Status::failure(Error::invalidArgument, shown.string() + " is not a file");
  if (held != nullptr) {
    struct stat was {};
    if (held->fd() < 0 || ::fstat(held->fd(), &was) != 0 || was.st_dev != st.st_dev ||
        was.st_ino != st.st_ino)
      return Status::failure(Error::replaced, shown.string() + " was replaced since it was read");
  }
  // A reader's whole-file lock of the other kind (flock) is waited for as the suite's own are.
  if (!locks::withinWait([&] { return ::flock(file.get(), LOCK_EX | LOCK_NB) == 0; }) &&
      errno == EAGAIN)
    return lockFailure(errno, shown.string());
  // Under the lock no write of it runs: every keep beside it is left over from one cut off.
  KeepFindings found;
  const fs::path& folder = target.folderPath();
  if (Status s = keeps::settleBeside(dir.get(), folder, name, file.get(), found); !s.ok()) {
    for (const std::string& notice : found.notices) s.detail += "\n" + notice;
    return s;
  }
  if (!found.cutOffBy.empty())
    return Status::failure(Error::accessDenied, cutOffMessage(shown.string(), found.cutOffBy));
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
  // Its folder judged on the way; anything at the name itself, a link too, is a name taken.
  const ResolvedName to = ResolvedName::entryOf(target);
  if (!to.ok()) return to.outcome() == Followed::failed && to.error() != 0 ? to.error() : EACCES;
  if (to.exists()) return EEXIST;
  if (named.empty()) return linkWithoutReplacing(fd, to.folder(), {}, to.name());
  const ResolvedName from = ResolvedName::entryOf(named);
  if (!from.ok()) return from.error() != 0 ? from.error() : EACCES;
  return linkWithoutReplacing(fd, from.folder(), from.name(), to.folder(), to.name());
}

int linkWithoutReplacing(int fd, int dir, const std::string& named, const std::string& target) {
  return linkWithoutReplacing(fd, dir, named, dir, target);
}

int linkWithoutReplacing(int fd, int fromDir, const std::string& named, int dir,
                         const std::string& target) {
  if (!named.empty()) {
    if (::linkat(fromDir, named.c_str(), dir, target.c_str(), 0) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    // Without hard links, a rename that refuses a name taken.
    return ::renameat2(fromDir, named.c_str(), dir, target.c_str(), RENAME_NOREPLACE) == 0 ? 0
                                                                                           : errno;
  }
  // By the descriptor where this process may (the superuser), else through its /proc link,
  // which costs a walk through /proc.
  static std::atomic<bool> byDescriptor{true};
  if (byDescriptor) {
    if (::linkat(fd, "", dir, target.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return errno;
    byDescriptor = false;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), dir, target.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

std::optional<pid_t> makerOfTail(std::string_view tail) {
  const auto dash = tail.find('-');
  auto digits = [](std::string_view text) {
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (dash == std::string_view::npos || !digits(tail.substr(0, dash)) ||
      !digits(tail.substr(dash + 1)))
    return std::nullopt;
  return static_cast<pid_t>(std::atol(std::string(tail.substr(0, dash)).c_str()));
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
  const ResolvedName at = ResolvedName::of(path, NameUse::read);
  if (!at.ok() || !at.exists() || !S_ISREG(at.state().st_mode)) return false;
  if (!(at.state().st_mode & S_IWUSR)) return true;
  if (::faccessat(at.folder(), at.name().c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0)
    return false;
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

bool FileStamp::timesMayHideAWrite() const {
  if (modified.tv_nsec == 0 && changed.tv_nsec == 0) return true;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - changed.tv_sec <= 1;
}

bool FileStamp::operator==(const FileStamp& o) const {
  return sameFile(o) && size == o.size && modified.tv_sec == o.modified.tv_sec &&
         modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
         changed.tv_nsec == o.changed.tv_nsec && owner == o.owner && mode == o.mode;
}

namespace {

constexpr std::uint64_t kDigestStart = 14695981039346656037ull;

// FNV-1a, carried on from `h`: a change of content, not an adversary's collision, is what it must
// tell.
std::uint64_t digestOn(std::uint64_t h, std::string_view bytes) {
  for (const unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

std::uint64_t contentDigest(std::string_view bytes) { return digestOn(kDigestStart, bytes); }

std::optional<std::uint64_t> contentDigestOf(int fd, off_t size) {
  if (size < 0) return std::nullopt;
  // A piece at a time: the file may be far larger than the memory.
  char buffer[65536];
  std::uint64_t h = kDigestStart;
  for (off_t at = 0; at < size;) {
    const auto want = static_cast<std::size_t>(std::min<off_t>(size - at, sizeof buffer));
    const ssize_t n = ::pread(fd, buffer, want, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    h = digestOn(h, std::string_view(buffer, static_cast<std::size_t>(n)));
    at += n;
  }
  return h;
}

FileVersion FileVersion::of(int fd, std::string_view bytes) {
  FileVersion version;
  version.file = FileStamp::ofOpen(fd);
  version.entry = version.file;
  if (version.file && version.file->timesMayHideAWrite()) version.content = contentDigest(bytes);
  return version;
}

bool stillAsRead(const FileVersion& read, const ResolvedName& at) {
  struct stat st {};
  if (::fstatat(at.folder(), at.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return !read.file && errno == ENOENT;
  if (!read.file || !(FileStamp::of(st) == *read.file)) return false;
  if (!read.content) return true;
  // Times that cannot tell a write within their second: the content does.
  const Fd fd = at.open(O_RDONLY | O_NONBLOCK | O_NOCTTY);
  const std::optional<FileStamp> open = fd.get() >= 0 ? FileStamp::ofOpen(fd.get()) : std::nullopt;
  return open && *open == *read.file && contentDigestOf(fd.get(), open->size) == read.content;
}

FileVersion versionAt(const std::filesystem::path& path) {
  FileVersion version;
  const ResolvedName entry = ResolvedName::entryOf(path);
  if (!entry.ok() || !entry.exists()) return version;
  version.entry = FileStamp::of(entry.state());
  if (!S_ISLNK(entry.state().st_mode)) {
    version.file = version.entry;
    return version;
  }
  const ResolvedName file = ResolvedName::of(path, NameUse::read);
  if (file.ok() && file.exists()) version.file = FileStamp::of(file.state());
  return version;
}

bool linkMayBeFollowed(const std::filesystem::path& path) {
  const ResolvedName entry = ResolvedName::entryOf(path);
  if (!entry.ok()) return entry.outcome() == Followed::failed;
  if (!entry.exists() || !S_ISLNK(entry.state().st_mode)) return true;
  struct stat folder {};
  return ::fstat(entry.folder(), &folder) == 0 &&
         linkMayBeFollowedIn(entry.folder(), folder, entry.state());
}

Followed followLinks(std::filesystem::path& path) {
  const ResolvedName resolved = ResolvedName::of(path, NameUse::write);
  if (resolved.ok()) path = resolved.path();
  return resolved.outcome();
}

bool nameLeadsTo(const std::filesystem::path& path, int held) {
  if (held < 0) return false;
  const ResolvedName entry = ResolvedName::entryOf(path);
  struct stat open {};
  return entry.ok() && entry.exists() && ::fstat(held, &open) == 0 &&
         entryIs(entry.folder(), entry.name(), open);
}

namespace {

// Gives the new file `fd` the access list of the open file `model`, the list itself: its group
// bits are the list's mask, which as group bits alone would give the owning group what the list
// gave only its named entries. False where the list could not be given.
bool keepAccessList(int fd, int model) {
  const std::optional<std::string> list = acl::rawOf(model);
  if (!list) return errno == ENODATA || errno == ENOTSUP;  // none to keep
  return ::fsetxattr(fd, acl::kAccess, list->data(), list->size(), 0) == 0;
}

}  // namespace

Status replaceWholeFile(const std::filesystem::path& path, std::string_view bytes,
                        const ReplaceOptions& options) {
  // Asked before anything is made, and again just before the write reaches the file.
  const auto replaced = [&] {
    return Status::failure(Error::replaced,
                           path.string() + " was replaced by another file since it was opened");
  };
  const auto changed = [&] {
    return Status::failure(Error::replaced, path.string() +
                                                " was changed by another program since it was "
                                                "opened; it is left as it is");
  };
  // The name is resolved once, each link on the way judged (a link is written through only to a
  // file, and only one this user may trust); all after goes through the folder it ends in.
  const ResolvedName resolved = ResolvedName::of(path, NameUse::write);
  if (!resolved.ok()) return resolved.status();
  const fs::path& target = resolved.path();
  const int dir = resolved.folder();
  const std::string& name = resolved.name();
  const bool existed = resolved.exists();
  const struct stat old = resolved.state();
  if (name == "." || (existed && !S_ISREG(old.st_mode)))
    return Status::failure(Error::invalidArgument, target.string() + " is not a file");
  struct stat held {};
  if (options.heldFile >= 0 && ::fstat(options.heldFile, &held) != 0)
    return errnoStatus(errno, "stat " + path.string());
  // What this save replaces is the file the name led to (the one held), and nothing put there
  // later; a file made new (the held one gone) is made only where nothing stands.
  const auto stillOld = [&] {
    if (options.heldFile >= 0) return entryIs(dir, name, held);
    return existed && entryIs(dir, name, old);
  };
  const auto changedSinceRead = [&] {
    return options.read && !stillAsRead(*options.read, resolved);
  };
  if (options.heldFile >= 0 && !stillOld()) return replaced();
  if (options.modelFile >= 0 && existed) return replaced();
  if (changedSinceRead()) return changed();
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

  const fs::path& folder = resolved.folderPath();
  // Until the rename the content is this user's alone: a file without a name, else a name
  // only this user can open. Either gets the old file's mode only once it is complete.
  std::string temp;
  int raw =
      options.unnamedTemporary ? ::openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1;
  const bool unnamed = raw >= 0;
  while (raw < 0) {
    temp = freshTemporaryName(name);
    if (Status s = noteReplacement(folder / temp); !s.ok()) return s;
    raw = ::openat(dir, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (raw < 0 && errno != EEXIST) return errnoStatus(errno, "create " + (folder / temp).string());
  }
  Fd fd(raw);
  const auto unlinkTemp = [&] {
    if (!temp.empty()) ::unlinkat(dir, temp.c_str(), 0);
  };
  auto abandon = [&](Status s) {
    ::close(fd.release());
    if (!unnamed) unlinkTemp();
    return s;
  };
  // Made for the file it replaces, it has that file's access alone: a list the folder's default
  // gave it goes before any byte is written (the file's own comes with its attributes).
  if (existed && !withoutAccessList(fd.get()))
    return abandon(errnoStatus(errno, "chmod " + (folder / temp).string()));
  // What the write left, for the next write to find.
  const auto noteWritten = [&](int file) {
    if (options.written != nullptr) *options.written = FileVersion::of(file, bytes);
  };
  if (Status s = writeAll(fd.get(), bytes, "write " + (folder / temp).string()); !s.ok())
    return abandon(s);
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
      Status s = options.heldFile >= 0 ? content.take(options.heldFile) : content.take(resolved);
      if (!s.ok()) return abandon(s);
      lock = &content;
    }
    if (!stillOld()) return abandon(replaced());
    if (changedSinceRead()) return abandon(changed());
    Status done = withNotices(rewriteInPlace(resolved, fd.get(), lock), notices);
    if (done.ok()) noteWritten(lock->fd());
    return abandon(done);
  }
  mode_t mode = options.privateFile ? 0600 : existed ? (old.st_mode & 07777) : newFileMode();
  bool modelList = false;
  if (existed) {
    (void)keepOwnerAndAttributes(resolved.heldPath(), fd.get(), old.st_uid, old.st_gid);
  } else if (struct stat model{}; !options.privateFile && options.modelFile >= 0 &&
                                  ::fstat(options.modelFile, &model) == 0) {
    mode = keepGroup(fd.get(), model.st_gid, model.st_mode & 07777);
    struct stat made {};
    // Made again as it was, or not at all: another group, or its list left out, would give
    // others what the file did not.
    if (::fstat(fd.get(), &made) != 0 || made.st_gid != model.st_gid)
      return abandon(Status::failure(Error::accessDenied,
                                     target.string() +
                                         " was moved or deleted since it was opened, and a new "
                                         "file would not have the group it had; it was not made"));
    modelList = true;
  }
  if (::fchmod(fd.get(), mode) != 0) return abandon(errnoStatus(errno, "chmod " + target.string()));
  if (modelList && !keepAccessList(fd.get(), options.modelFile))
    return abandon(errnoStatus(errno, "give " + target.string() + " the access list it had"));
  if (::fsync(fd.get()) != 0) return abandon(errnoStatus(errno, "sync " + target.string()));
  if (!existed) {
    Status done = linkNew(fd.get(), temp, resolved, options);
    if (done.ok()) noteWritten(fd.get());
    return abandon(done);
  }
  if (unnamed) {
    // Named only for the moment before the rename; should a kill come between the two, the
    // next save of this file or the next start removes it, noted first. A name taken, by
    // whoever, is passed over for the next.
    for (int attempt = 0;; ++attempt) {
      temp = freshTemporaryName(name);
      if (Status s = noteReplacement(folder / temp); !s.ok()) return abandon(s);
      const int err = linkWithoutReplacing(fd.get(), dir, {}, temp);
      if (err == 0) break;
      if (err != EEXIST || attempt == 99) {
        temp.clear();
        return abandon(errnoStatus(err, "link a temporary in " + folder.string()));
      }
    }
  }
  const auto fail = [&](Status s) {
    unlinkTemp();
    return s;
  };
  if (options.beforeRename && !options.beforeRename())
    return Status::failure(Error::ioFailed, "write stopped before the rename");
  if (!stillOld()) return fail(replaced());
  if (changedSinceRead()) return fail(changed());
  if (::renameat(dir, temp.c_str(), dir, name.c_str()) != 0)
    return fail(errnoStatus(errno, "rename to " + target.string()));
  noteWritten(fd.get());
  if (::close(fd.release()) != 0) return errnoStatus(errno, "close " + target.string());
  // The rename itself must reach the disk too.
  if (Fd folderFd = resolved.openFolder(); folderFd.get() >= 0) (void)::fsync(folderFd.get());
  removeAbandoned(dir, name);
  return withNotices(Status::success(), notices);
}

}  // namespace sys
