#include "platform/system/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/system/file_locks.h"
#include "platform/system/file_owner.h"
#include "platform/system/unfinished_files.h"

namespace sys {
namespace {

namespace fs = std::filesystem;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.release();
    }
    return *this;
  }
  int get() const { return fd_; }
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }

 private:
  int fd_;
};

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

void noteReplacement(const fs::path& temp) {
  fs::path journal;
  {
    std::lock_guard<std::mutex> hold(journalLock);
    journal = replacementJournal();
  }
  UnfinishedFiles(journal).note(temp.string());
}

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Temporaries hold a save's new bytes; keeps hold a file's old ones while it is rewritten in
// place.
constexpr std::string_view kTemporary = ".tmp";
constexpr std::string_view kKeep = ".old";

// The process that made a file of ours named ".NAME.tmpPID-N" (or of `kind` in place of
// ".tmp"), or 0 when the name is not one.
pid_t makerOf(std::string_view name, std::string_view kind = kTemporary) {
  const auto tmp = name.rfind(kind);
  if (name.size() < 2 || name[0] != '.' || tmp == std::string_view::npos || tmp < 2) return 0;
  const std::string_view rest = name.substr(tmp + 4);
  const auto dash = rest.find('-');
  if (dash == std::string_view::npos || !allDigits(rest.substr(0, dash)) ||
      !allDigits(rest.substr(dash + 1)) || dash > 9)
    return 0;
  return static_cast<pid_t>(std::atol(std::string(rest.substr(0, dash)).c_str()));
}

// The start of the temporaries' names of a file of that name: ".NAME.tmp" (or `kind`), the
// name cut short (at a character's start) so that the pid and number after it stay within a
// file name's 255 bytes.
constexpr std::size_t kMostName =
    255 - std::char_traits<char>::length("..tmp4294967295-4294967295");

std::string temporaryStem(const std::string& name, std::string_view kind = kTemporary) {
  return "." + cutUtf8(name, kMostName) + std::string(kind);
}

std::atomic<unsigned> nameCounter{0};

// A fresh name of ours beside the file.
fs::path nameBeside(const fs::path& folder, const fs::path& file, std::string_view kind) {
  return folder / (temporaryStem(file.filename().string(), kind) + std::to_string(::getpid()) +
                   "-" + std::to_string(nameCounter++));
}

// A hook of the tests between an in-place write and the file (setInPlaceWriterForTesting).
std::mutex writerHookLock;
std::function<std::size_t(std::int64_t, std::size_t)>& writerHook() {
  static std::function<std::size_t(std::int64_t, std::size_t)> hook;
  return hook;
}

// Copies `length` bytes of `from` (to its end when negative) from offset `at` into `to` from
// offset `toAt`; the bytes copied, or -1. `over` marks a write over the file itself, which the
// tests' writer hook may cut short.
std::int64_t copyFrom(int from, off_t at, std::int64_t length, int to, off_t toAt,
                      bool over = false) {
  std::function<std::size_t(std::int64_t, std::size_t)> hook;
  if (over) {
    std::lock_guard<std::mutex> hold(writerHookLock);
    hook = writerHook();
  }
  std::string buffer(1 << 20, '\0');
  std::int64_t done = 0;
  for (;;) {
    std::size_t want = buffer.size();
    if (length >= 0) want = static_cast<std::size_t>(std::min<std::int64_t>(length - done, want));
    if (want == 0) return done;
    const ssize_t n = ::pread(from, buffer.data(), want, at + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) return done;
    for (ssize_t put = 0; put < n;) {
      auto size = static_cast<std::size_t>(n - put);
      const off_t where = toAt + done + put;
      if (hook) size = std::min(size, hook(where, size));
      if (size == 0) {
        errno = ENOSPC;
        return -1;
      }
      const ssize_t w = ::pwrite(to, buffer.data() + put, size, where);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return -1;
      put += w;
    }
    done += n;
  }
}

// Writes `length` bytes of `from` (from offset `at`) over the open file `file`, truncates it
// there and puts it on disk.
bool overwrite(int file, int from, off_t at, std::int64_t length) {
  const std::int64_t size = copyFrom(from, at, length, file, 0, true);
  return size == length && ::ftruncate(file, size) == 0 && ::fsync(file) == 0;
}

// The content lock: every in-place writer's, short of the edit lock's byte.
bool lockContent(int fd, bool wait) {
  if (locks::lockRange(fd, F_WRLCK, 0, locks::kContentEnd, wait)) return true;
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

// A keep is headed by what it was made for (the file's device and inode) and the sizes of the
// old bytes and of the new that follow them.
constexpr std::string_view kKeepMark = "old bytes\n";

std::string keepHeader(const struct stat& st, std::int64_t newSize) {
  return std::string(kKeepMark) + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) +
         " " + std::to_string(st.st_size) + " " + std::to_string(newSize) + "\n";
}

struct KeepHeader {
  unsigned long long device = 0, inode = 0;
  long long oldSize = -1, newSize = -1;
  off_t at = 0;  // where the old bytes start
};

std::optional<KeepHeader> readKeepHeader(int keep) {
  std::string head(kKeepMark.size() + 100, '\0');
  const ssize_t n = ::pread(keep, head.data(), head.size(), 0);
  head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  const auto end = head.find('\n', kKeepMark.size());
  KeepHeader h;
  if (head.compare(0, kKeepMark.size(), kKeepMark) != 0 || end == std::string::npos ||
      std::sscanf(head.c_str() + kKeepMark.size(), "%llu %llu %lld %lld", &h.device, &h.inode,
                  &h.oldSize, &h.newSize) != 4 ||
      h.oldSize < 0 || h.newSize < 0)
    return std::nullopt;
  h.at = static_cast<off_t>(end + 1);
  return h;
}

// The length of the common start of `a` from offset aAt and `b` from bAt, looking at most
// `length` bytes; -1 when a read failed.
std::int64_t sameFor(int a, off_t aAt, int b, off_t bAt, std::int64_t length) {
  std::string x(1 << 16, '\0'), y(1 << 16, '\0');
  std::int64_t done = 0;
  while (done < length) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(length - done, x.size()));
    const ssize_t n = ::pread(a, x.data(), want, aAt + done);
    const ssize_t m = n > 0 ? ::pread(b, y.data(), static_cast<std::size_t>(n), bAt + done) : n;
    if (n < 0 || m < 0) return -1;
    if (n == 0 || m != n) return done;  // one ended early (changed meanwhile)
    const auto diff = std::mismatch(x.begin(), x.begin() + n, y.begin()).first - x.begin();
    done += diff;
    if (diff < n) return done;
  }
  return done;
}

// Whether `file` holds what an in-place write of the keep's new bytes over its old ones left:
// the new bytes, or the new ones up to some byte and the old ones after it (the old ones whole
// among them). Anything else was written since.
bool holdsInterruptedWrite(int file, int keep, const KeepHeader& h) {
  struct stat st {};
  if (::fstat(file, &st) != 0) return false;
  const std::int64_t size = st.st_size;
  const off_t newAt = h.at + static_cast<off_t>(h.oldSize);
  const std::int64_t k = sameFor(file, 0, keep, newAt, std::min<std::int64_t>(size, h.newSize));
  if (k < 0) return false;
  if (size == h.newSize && k == h.newSize) return true;
  if (size != std::max<std::int64_t>(k, h.oldSize)) return false;
  return sameFor(file, static_cast<off_t>(k), keep, h.at + static_cast<off_t>(k), size - k) ==
         size - k;
}

// Settles a private keep of this user, `keep` named keepName in `dir`, made for the open
// (and locked) file `file`: its old bytes go back while the file holds what the write left,
// and the keep goes once nothing of it is left to put back. False when a put-back failed.
bool settleKeep(int dir, const std::string& keepName, int keep, int file) {
  const std::optional<KeepHeader> h = readKeepHeader(keep);
  struct stat kept {};
  struct stat st {};
  bool done = true;
  // The header, the old and the new bytes go on disk before the file is touched: a keep
  // without them all was cut off before that, and holds nothing to put back.
  if (h && ::fstat(keep, &kept) == 0 && kept.st_size == h->at + h->oldSize + h->newSize &&
      ::fstat(file, &st) == 0 && st.st_dev == h->device && st.st_ino == h->inode &&
      holdsInterruptedWrite(file, keep, *h)) {
    done = overwrite(file, keep, h->at, h->oldSize);
  }
  if (done) ::unlinkat(dir, keepName.c_str(), 0);
  return done;
}

// The part ".NAME.old" of a keep's name, and NAME.
std::string keepStem(const std::string& keepName) {
  return keepName.substr(0, keepName.rfind(kKeep) + kKeep.size());
}
// A keep found beside a file, opened without following a link; `usable` when it is a private
// regular file of this user with no other name, the only kind ever read.
struct FoundKeep {
  Fd fd{-1};
  uid_t owner = 0;
  bool usable = false;
};

FoundKeep openKeep(int dir, const std::string& name) {
  FoundKeep found;
  found.fd =
      Fd(::openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  struct stat st {};
  if (found.fd.get() >= 0 ? ::fstat(found.fd.get(), &st) != 0
                          : ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    found.owner = ::geteuid();
    return found;
  }
  found.owner = st.st_uid;
  found.usable = found.fd.get() >= 0 && st.st_uid == ::geteuid() && S_ISREG(st.st_mode) &&
                 (st.st_mode & 077) == 0 && st.st_nlink == 1;
  return found;
}

std::string userName(uid_t uid) {
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->pw_name;
  return "user " + std::to_string(uid);
}

// The names of the keeps of the file `name` in the folder `dir`.
std::vector<std::string> keepsOf(int dir, const std::string& name) {
  std::vector<std::string> keeps;
  const int again = ::dup(dir);
  DIR* list = again >= 0 ? ::fdopendir(again) : nullptr;
  if (list == nullptr) {
    if (again >= 0) ::close(again);
    return keeps;
  }
  const std::string prefix = temporaryStem(name, kKeep);
  while (const dirent* entry = ::readdir(list)) {
    const std::string found = entry->d_name;
    if (found.starts_with(prefix) && makerOf(found, kKeep) > 0) keeps.push_back(found);
  }
  ::closedir(list);
  return keeps;
}

// Settles the keeps beside the open file `file`, named `name` in `dir`, while this process
// holds its content lock: no in-place write of it runs, so every keep of this user made for
// it is left over, whichever process made it (also this one, by a put-back that failed).
// Others' keeps and ones not fit to read are left alone and named in `refused`.
Status settleKeepsBeside(int dir, const std::string& name, int file, std::string& refused) {
  // A name cut short in the keeps' names may be another file's: only a keep made for this
  // very file is settled then.
  const bool cut = cutUtf8(name, kMostName) != name;
  struct stat st {};
  if (::fstat(file, &st) != 0) return errnoStatus(errno, "stat " + name);
  for (const std::string& keepName : keepsOf(dir, name)) {
    FoundKeep keep = openKeep(dir, keepName);
    if (!keep.usable) {
      refused += (refused.empty() ? "" : "; ") + keepName +
                 (keep.owner != ::geteuid() ? " is " + userName(keep.owner) + "'s"
                                            : " is not a private file of this user");
      continue;
    }
    const std::optional<KeepHeader> h = readKeepHeader(keep.fd.get());
    if (cut && (!h || h->device != st.st_dev || h->inode != st.st_ino)) continue;
    if (!settleKeep(dir, keepName, keep.fd.get(), file))
      return errnoStatus(errno, "put back the old bytes of " + name);
  }
  return Status::success();
}

// Files of this file that runs killed earlier left behind: temporaries of dead processes are
// removed.
void removeAbandoned(const fs::path& folder, const std::string& name) {
  const std::string prefix = temporaryStem(name);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view found = entry->d_name;
    if (found.substr(0, prefix.size()) != prefix) continue;
    const pid_t maker = makerOf(found);
    if (maker <= 0 || maker == ::getpid() || processRunning(maker)) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Puts back or removes a keep noted in a journal by a process now gone: found by its own place
// and name, put back only into the file of that name beside it.
void settleNotedKeep(const fs::path& path) {
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const std::string keepName = path.filename().string();
  if (dir.get() < 0) return;
  FoundKeep keep = openKeep(dir.get(), keepName);
  if (!keep.usable) return;
  const std::optional<KeepHeader> h = readKeepHeader(keep.fd.get());
  const std::string stem = keepStem(keepName);
  std::string name = stem.substr(1, stem.size() - 1 - kKeep.size());
  if (h && name.size() + 4 > kMostName) {
    // Cut short: the file is the one of the folder with that start whose inode it was made for.
    name.clear();
    const int again = ::dup(dir.get());
    if (DIR* list = again >= 0 ? ::fdopendir(again) : nullptr) {
      while (const dirent* entry = ::readdir(list)) {
        struct stat st {};
        if (temporaryStem(entry->d_name, kKeep) == stem &&
            ::fstatat(dir.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            st.st_dev == h->device && st.st_ino == h->inode)
          name = entry->d_name;
      }
      ::closedir(list);
    } else if (again >= 0) {
      ::close(again);
    }
  }
  const Fd file(name.empty() || !h
                    ? -1
                    : ::openat(dir.get(), name.c_str(),
                               O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) {
    // Gone, replaced or never begun: nothing of it to mend.
    if (!h || name.empty() || errno == ENOENT || errno == ELOOP)
      ::unlinkat(dir.get(), keepName.c_str(), 0);
    return;
  }
  // An in-place write of the file running now settles it instead.
  if (!lockContent(file.get(), false)) return;
  (void)settleKeep(dir.get(), keepName, keep.fd.get(), file.get());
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

}  // namespace

void noteReplacementsIn(std::filesystem::path journal) {
  {
    std::lock_guard<std::mutex> hold(journalLock);
    replacementJournal() = std::move(journal);
  }
  UnfinishedFiles(keepJournal()).removeLeftovers([](const std::string& path) {
    (void)removeUnfinishedReplacement(path);
  });
}

void keepReplacementJournal(std::string_view program) {
  const UnfinishedFiles journal(UnfinishedFiles::journalOf(program));
  journal.removeLeftovers([](const std::string& path) { (void)removeUnfinishedReplacement(path); });
  noteReplacementsIn(journal.journal());
}

bool removeUnfinishedReplacement(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  if (makerOf(name, kKeep) != 0) {
    settleNotedKeep(path);
    return true;
  }
  if (makerOf(name) == 0) return false;
  ::unlink(path.c_str());
  return true;
}

void setInPlaceWriterForTesting(std::function<std::size_t(std::int64_t, std::size_t)> hook) {
  std::lock_guard<std::mutex> hold(writerHookLock);
  writerHook() = std::move(hook);
}

Status InPlaceLock::take(const std::filesystem::path& path) {
  release();
  Fd file = openLocked(AT_FDCWD, finalTarget(path).string());
  if (file.get() < 0) return lockFailure(errno, path.string());
  fd_ = file.release();
  return Status::success();
}

Status InPlaceLock::take(int open) {
  release();
  // Opened again, so that the lock is this open's own and goes with it.
  const std::string self = "/proc/self/fd/" + std::to_string(open);
  Fd file(::open(self.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) return errnoStatus(errno, "open " + self);
  if (!lockContent(file.get(), true)) return lockFailure(errno, self);
  fd_ = file.release();
  return Status::success();
}

void InPlaceLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string unfinishedWriterOf(const std::filesystem::path& path) {
  const fs::path target = finalTarget(path);
  const Fd dir(::open((target.parent_path().empty() ? fs::path(".") : target.parent_path()).c_str(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return "";
  for (const std::string& keepName : keepsOf(dir.get(), target.filename().string())) {
    const FoundKeep keep = openKeep(dir.get(), keepName);
    if (keep.owner != ::geteuid()) return userName(keep.owner);
  }
  return "";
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
  std::string refused;
  if (Status s = settleKeepsBeside(dir.get(), name, file.get(), refused); !s.ok()) return s;
  if (::fstat(file.get(), &st) != 0) return errnoStatus(errno, "stat " + target.string());
  struct stat source {};
  if (::fstat(from, &source) != 0) return errnoStatus(errno, "stat the new " + target.string());
  // The old bytes and the new first, whole and on disk, in a file of ours beside it: the new
  // ones show later whether the file still holds what this write left.
  const fs::path keep = nameBeside(folder, target, kKeep);
  if (const fs::path journal = keepJournal(); !journal.empty())
    UnfinishedFiles(journal).note(keep.string());
  Fd out(::open(keep.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (out.get() < 0) return errnoStatus(errno, "create " + keep.string());
  const std::string header = keepHeader(st, source.st_size);
  const off_t at = static_cast<off_t>(header.size());
  Status kept = writeAll(out.get(), header, "write " + keep.string());
  if (kept.ok() &&
      (copyFrom(file.get(), 0, st.st_size, out.get(), at) != st.st_size ||
       copyFrom(from, 0, source.st_size, out.get(), at + st.st_size) != source.st_size ||
       ::fsync(out.get()) != 0)) {
    kept = errnoStatus(errno ? errno : EIO, "keep the old bytes of " + target.string());
  }
  if (!kept.ok()) {
    ::unlink(keep.c_str());
    return kept;
  }
  if (!overwrite(file.get(), from, 0, source.st_size)) {
    Status s = errnoStatus(errno, "write " + target.string());
    // Left for the next write or start where even this fails.
    (void)settleKeep(dir.get(), keep.filename().string(), out.get(), file.get());
    return s;
  }
  ::unlink(keep.c_str());
  Status done = Status::success();
  done.detail =
      refused.empty()
          ? ""
          : target.string() + ": a copy of old bytes beside it was not used (" + refused + ")";
  return done;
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
  if (options.heldFile >= 0 && !nameLeadsTo(path, options.heldFile)) return replaced();
  const fs::path target = finalTarget(path);
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode))
    return Status::failure(Error::invalidArgument, target.string() + " is not a file");

  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  auto nextName = [&] { return nameBeside(folder, target, kTemporary); };
  // Until the rename the content is this user's alone: a file without a name, else a name
  // only this user can open. Either gets the old file's mode only once it is complete.
  fs::path temp;
  int raw =
      options.unnamedTemporary ? ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1;
  const bool unnamed = raw >= 0;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temp = nextName();
    noteReplacement(temp);
    raw = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (raw < 0 && errno != EEXIST) return errnoStatus(errno, "create " + temp.string());
  }
  if (raw < 0)
    return Status::failure(Error::ioFailed, "no free temporary name in " + folder.string());
  Fd fd(raw);

  auto abandon = [&](Status s) {
    ::close(fd.release());
    if (!unnamed) ::unlink(temp.c_str());
    return s;
  };
  if (Status s = writeAll(fd.get(), bytes, "write " + temp.string()); !s.ok()) return abandon(s);
  // The owner first: a change of owner clears the set-user-ID bits the mode gives back. A file
  // this user may write but not give its owner and group is written in place instead, never
  // handed to the saver.
  if (existed && !takesOwnerOf(fd.get(), old.st_uid, old.st_gid)) {
    if (options.beforeRename && !options.beforeRename())
      return abandon(Status::failure(Error::ioFailed, "write stopped before the rename"));
    if (options.heldFile < 0) return abandon(rewriteInPlace(target, fd.get()));
    // Under the content lock of the very file held, which rewriteInPlace finds at the name.
    InPlaceLock content;
    if (Status s = content.take(options.heldFile); !s.ok()) return abandon(s);
    if (!nameLeadsTo(path, options.heldFile)) return abandon(replaced());
    return abandon(rewriteInPlace(target, fd.get(), &content));
  }
  if (existed) (void)keepOwnerAndAttributes(target.string(), fd.get(), old.st_uid, old.st_gid);
  if (::fchmod(fd.get(), existed ? (old.st_mode & 07777) : newFileMode()) != 0)
    return abandon(errnoStatus(errno, "chmod " + target.string()));
  if (::fsync(fd.get()) != 0) return abandon(errnoStatus(errno, "sync " + target.string()));
  if (unnamed) {
    // Named only for the moment before the rename; should a kill come between the two, the
    // next save of this file removes it.
    temp = nextName();
    const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
        ::linkat(fd.get(), "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) != 0)
      return abandon(errnoStatus(errno, "link " + temp.string()));
  }
  if (::close(fd.release()) != 0) {
    Status s = errnoStatus(errno, "close " + temp.string());
    ::unlink(temp.c_str());
    return s;
  }
  if (options.beforeRename && !options.beforeRename())
    return Status::failure(Error::ioFailed, "write stopped before the rename");
  if (options.heldFile >= 0 && !nameLeadsTo(path, options.heldFile)) {
    ::unlink(temp.c_str());
    return replaced();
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
  return Status::success();
}

}  // namespace sys
