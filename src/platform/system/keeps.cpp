#include "platform/system/keeps.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/system/atomic_file.h"
#include "platform/system/file_locks.h"
#include "platform/system/unfinished_files.h"
#include "platform/system/unique_fd.h"

namespace sys {
namespace {

namespace fs = std::filesystem;

// ---- Names ----------------------------------------------------------------------------------

constexpr std::string_view kKind = ".old";
// A name up to this long stands whole in its keeps' names. A longer one is cut, padded to one
// byte more than this and ended by a hash of the whole name: no two files share a stem, and the
// pid and number after it still fit a file name's 255 bytes.
constexpr std::size_t kWholeName = 228;
constexpr std::size_t kCutName = 212;

std::uint64_t nameHash(std::string_view name) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  return h;
}

// ".NAME.old", exactly NAME's.
std::string keepStem(const std::string& name) {
  if (name.size() <= kWholeName) return "." + name + std::string(kKind);
  std::string inner = cutUtf8(name, kCutName);
  inner.resize(kCutName + 1, '~');
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(nameHash(name)));
  return "." + inner + hash + std::string(kKind);
}

bool digits(std::string_view text) {
  return !text.empty() && text.size() <= 10 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `tail` is what follows a stem: "<pid>-<n>".
bool keepTail(std::string_view tail) {
  const auto dash = tail.find('-');
  return dash != std::string_view::npos && digits(tail.substr(0, dash)) &&
         digits(tail.substr(dash + 1));
}

// The names shaped as keeps' in a folder, as last listed while its modification time stood:
// a program that reads every file of a large folder lists it once, not once a file.
struct FolderKeeps {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  std::vector<std::string> names;
};
std::mutex folderKeepsLock;
FolderKeeps& folderKeeps() {
  static FolderKeeps known;
  return known;
}

// The names of the keeps of the file `name` in the folder `dir`; `fresh` lists the folder again
// whatever its time says (a time may be as coarse as two seconds).
std::vector<std::string> keepsOf(int dir, const std::string& name, bool fresh = false) {
  std::vector<std::string> keeps;
  struct stat st {};
  if (::fstat(dir, &st) != 0) return keeps;
  std::vector<std::string> shaped;
  bool known = false;
  {
    std::lock_guard<std::mutex> hold(folderKeepsLock);
    const FolderKeeps& last = folderKeeps();
    known = !fresh && last.device == st.st_dev && last.inode == st.st_ino &&
            last.modified.tv_sec == st.st_mtim.tv_sec &&
            last.modified.tv_nsec == st.st_mtim.tv_nsec;
    if (known) shaped = last.names;
  }
  if (!known) {
    // Its time is taken before the listing: a name added meanwhile changes it again.
    const int again = ::dup(dir);
    DIR* list = again >= 0 ? ::fdopendir(again) : nullptr;
    if (list == nullptr) {
      if (again >= 0) ::close(again);
      return keeps;
    }
    ::rewinddir(list);
    while (const dirent* entry = ::readdir(list)) {
      if (isKeepName(entry->d_name)) shaped.emplace_back(entry->d_name);
    }
    ::closedir(list);
    std::lock_guard<std::mutex> hold(folderKeepsLock);
    folderKeeps() = {st.st_dev, st.st_ino, st.st_mtim, shaped};
  }
  const std::string stem = keepStem(name);
  for (const std::string& found : shaped) {
    if (found.starts_with(stem) && keepTail(std::string_view(found).substr(stem.size())))
      keeps.push_back(found);
  }
  return keeps;
}

// The name of the file in `dir` whose keep `keepName` is; empty when none is there.
std::string fileOfKeep(int dir, const std::string& keepName) {
  std::string_view stem = keepName;
  stem = stem.substr(0, stem.rfind(kKind) + kKind.size());
  const std::string_view inner = stem.substr(1, stem.size() - 1 - kKind.size());
  if (inner.size() <= kWholeName) return std::string(inner);
  std::string name;
  const int again = ::dup(dir);
  if (DIR* list = again >= 0 ? ::fdopendir(again) : nullptr) {
    while (const dirent* entry = ::readdir(list)) {
      if (keepStem(entry->d_name) == stem) name = entry->d_name;
    }
    ::closedir(list);
  } else if (again >= 0) {
    ::close(again);
  }
  return name;
}

// ---- The record -----------------------------------------------------------------------------

// A keep starts with this mark and a record of fixed width: the file it was made for, the sizes
// of the old bytes and the new that follow the record, and the file's state after the writer's
// last step (rewritten after each).
constexpr std::string_view kMark = "in-place keep 2\n";
// Of keeps made by earlier builds, which recorded no state: "old bytes\n" and a line of the
// device, inode and both sizes.
constexpr std::string_view kEarlierMark = "old bytes\n";
constexpr int kFields = 10;
constexpr std::size_t kRecordSize = kFields * 21;
constexpr off_t kOldAt = static_cast<off_t>(kMark.size() + kRecordSize);

enum Phase : long long { kWriting = 1, kWritten = 2 };

struct FileState {
  long long size = 0, modified = 0, modifiedNs = 0, changed = 0, changedNs = 0;
  bool operator==(const FileState&) const = default;
};

FileState stateOf(const struct stat& st) {
  return {st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

struct Record {
  long long phase = kWriting;
  long long device = 0, inode = 0;
  long long oldSize = 0, newSize = 0;
  FileState state;
};

std::string recordText(const Record& r) {
  const long long fields[kFields] = {r.phase,          r.device,           r.inode,
                                     r.oldSize,        r.newSize,          r.state.size,
                                     r.state.modified, r.state.modifiedNs, r.state.changed,
                                     r.state.changedNs};
  std::string text;
  char field[32];
  for (int i = 0; i < kFields; ++i) {
    std::snprintf(field, sizeof field, "%020lld%c", fields[i], i + 1 < kFields ? ' ' : '\n');
    text += field;
  }
  return text;
}

std::optional<Record> readRecord(int keep) {
  std::string head(static_cast<std::size_t>(kOldAt), '\0');
  if (::pread(keep, head.data(), head.size(), 0) != kOldAt || !head.starts_with(kMark) ||
      head.back() != '\n')
    return std::nullopt;
  Record r;
  if (std::sscanf(head.c_str() + kMark.size(), "%lld %lld %lld %lld %lld %lld %lld %lld %lld %lld",
                  &r.phase, &r.device, &r.inode, &r.oldSize, &r.newSize, &r.state.size,
                  &r.state.modified, &r.state.modifiedNs, &r.state.changed,
                  &r.state.changedNs) != kFields ||
      r.oldSize < 0 || r.newSize < 0)
    return std::nullopt;
  return r;
}

// Where the old bytes of an earlier build's keep start, and how many: nothing when it is none.
std::optional<std::pair<off_t, long long>> earlierKeep(int keep) {
  std::string head(kEarlierMark.size() + 100, '\0');
  const ssize_t n = ::pread(keep, head.data(), head.size(), 0);
  head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  const auto end = head.find('\n', kEarlierMark.size());
  unsigned long long device = 0, inode = 0;
  long long oldSize = -1, newSize = -1;
  if (!head.starts_with(kEarlierMark) || end == std::string::npos ||
      std::sscanf(head.c_str() + kEarlierMark.size(), "%llu %llu %lld %lld", &device, &inode,
                  &oldSize, &newSize) != 4 ||
      oldSize < 0 || newSize < 0)
    return std::nullopt;
  return std::pair(static_cast<off_t>(end + 1), oldSize);
}

// Keeps the keep's record of the file's state after each step of a write over it.
class Recorder {
 public:
  Recorder(int keep, const Record& record) : keep_(keep), record_(record) {}
  bool after(int file) {
    struct stat st {};
    if (::fstat(file, &st) != 0) return false;
    record_.state = stateOf(st);
    return put();
  }
  bool finish() {
    record_.phase = kWritten;
    return put();
  }

 private:
  bool put() {
    const std::string text = recordText(record_);
    return ::pwrite(keep_, text.data(), text.size(), static_cast<off_t>(kMark.size())) ==
           static_cast<ssize_t>(text.size());
  }
  int keep_;
  Record record_;
};

// ---- Writing over a file --------------------------------------------------------------------

std::mutex writerHookLock;
std::function<std::size_t(std::int64_t, std::size_t)>& writerHook() {
  static std::function<std::size_t(std::int64_t, std::size_t)> hook;
  return hook;
}

// Copies `length` bytes of `from` (to its end when negative) from offset `at` into `to` from
// offset `toAt`; the bytes copied, or -1. Given a recorder, it is a write over the file itself:
// each step is recorded, and the tests' writer hook may cut it short.
std::int64_t copyFrom(int from, off_t at, std::int64_t length, int to, off_t toAt,
                      Recorder* record = nullptr) {
  std::function<std::size_t(std::int64_t, std::size_t)> hook;
  if (record != nullptr) {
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
      if (record != nullptr && !record->after(to)) return -1;
    }
    done += n;
  }
}

// Writes `length` bytes of `from` (from offset `at`) over the open file `file`, truncates it
// there and puts it on disk, recording each step.
bool overwrite(int file, int from, off_t at, std::int64_t length, Recorder& record) {
  const std::int64_t size = copyFrom(from, at, length, file, 0, &record);
  return size == length && ::ftruncate(file, size) == 0 && record.after(file) && ::fsync(file) == 0;
}

// The content lock without waiting: false while another holds it.
bool tryContentLock(int fd) {
  if (locks::lockRange(fd, F_WRLCK, 0, locks::kContentEnd, false)) return true;
  return errno != EAGAIN && errno != EACCES && errno != EDEADLK;
}

std::string userName(uid_t uid) {
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->pw_name;
  return "user " + std::to_string(uid);
}

// ---- Settling -------------------------------------------------------------------------------

// A keep found beside a file, opened without following a link.
struct FoundKeep {
  Fd fd{-1};
  struct stat st {};
  bool seen = false;
  // A private regular file of this user with no other name: the only kind ever read.
  bool usable() const {
    return fd.get() >= 0 && st.st_uid == ::geteuid() && S_ISREG(st.st_mode) &&
           (st.st_mode & 077) == 0 && st.st_nlink == 1;
  }
  // Another user's file as his keeps are: private, regular, one name and as large as a record.
  bool anothersKeep() const {
    return seen && st.st_uid != ::geteuid() && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0 &&
           st.st_nlink == 1 && st.st_size >= kOldAt;
  }
};

FoundKeep openKeep(int dir, const std::string& name) {
  FoundKeep found;
  found.fd =
      Fd(::openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  found.seen = found.fd.get() >= 0
                   ? ::fstat(found.fd.get(), &found.st) == 0
                   : ::fstatat(dir, name.c_str(), &found.st, AT_SYMLINK_NOFOLLOW) == 0;
  return found;
}

enum class Settled { gone, kept, stays };

// Keeps the old bytes of a keep that can no longer go back in a backup beside the file, named
// `NAME.backup` (or with a number), and says so; the keep goes once the backup is on disk.
Settled backUp(int dir, const fs::path& folder, const std::string& name,
               const std::string& keepName, int keep, off_t at, long long size,
               const std::string& reason, std::vector<std::string>& notices) {
  const std::string shown = (folder / name).string();
  std::string backup;
  Fd out(-1);
  for (int n = 1; n < 1000 && out.get() < 0; ++n) {
    backup = cutUtf8(name, 240) + ".backup" + (n > 1 ? std::to_string(n) : "");
    out = Fd(
        ::openat(dir, backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (out.get() < 0 && errno != EEXIST) break;
  }
  if (out.get() < 0 || copyFrom(keep, at, size, out.get(), 0) != size || ::fsync(out.get()) != 0) {
    if (out.get() >= 0) ::unlinkat(dir, backup.c_str(), 0);
    notices.push_back(shown + ": a save of it by this user was cut off, and " + reason +
                      "; what it held before stays in " + (folder / keepName).string() + ".");
    return Settled::stays;
  }
  ::unlinkat(dir, keepName.c_str(), 0);
  notices.push_back(shown + ": a save of it by this user was cut off, and " + reason +
                    "; what it held before is kept in " + (folder / backup).string() + ".");
  return Settled::kept;
}

// Settles this user's keep `keepName` (open as `keep`) of the file `name` in `dir`, open as
// `file` (or -1, with errno why not) and locked: its old bytes go back while the file is as the
// write's last step left it; else they are kept in a backup.
Settled settleOne(int dir, const fs::path& folder, const std::string& name,
                  const std::string& keepName, int keep, int file, int whyNoFile,
                  std::vector<std::string>& notices) {
  struct stat kept {};
  if (::fstat(keep, &kept) != 0) return Settled::stays;
  const std::optional<Record> r = readRecord(keep);
  if (!r) {
    if (const auto earlier = earlierKeep(keep)) {
      return backUp(dir, folder, name, keepName, keep, earlier->first, earlier->second,
                    "the copy was made by an earlier version, which kept no record of the file",
                    notices);
    }
    // Cut off before its record was whole: the file was not touched yet.
    std::string head(kMark.size(), '\0');
    const ssize_t n = ::pread(keep, head.data(), head.size(), 0);
    if (n >= 0 && kMark.starts_with(std::string_view(head.data(), static_cast<std::size_t>(n))))
      ::unlinkat(dir, keepName.c_str(), 0);
    return Settled::gone;  // else no keep at all: not ours to touch
  }
  // The file is touched only once the keep is whole and on disk, and the keep says when the
  // write was done: nothing to put back in either case.
  if (kept.st_size != kOldAt + r->oldSize + r->newSize || r->phase == kWritten) {
    ::unlinkat(dir, keepName.c_str(), 0);
    return Settled::gone;
  }
  struct stat st {};
  if (file < 0 || ::fstat(file, &st) != 0 || static_cast<long long>(st.st_dev) != r->device ||
      static_cast<long long>(st.st_ino) != r->inode) {
    const bool gone = file >= 0 || whyNoFile == ENOENT || whyNoFile == ELOOP;
    return backUp(dir, folder, name, keepName, keep, kOldAt, r->oldSize,
                  gone ? "the file was replaced, moved or removed since"
                       : "this user may no longer write the file",
                  notices);
  }
  if (stateOf(st) != r->state)
    return backUp(dir, folder, name, keepName, keep, kOldAt, r->oldSize,
                  "the file was written since", notices);
  // A put-back is a write over the file too: cut off, it is settled again the same way.
  const std::string self = "/proc/self/fd/" + std::to_string(keep);
  Fd record(::open(self.c_str(), O_WRONLY | O_CLOEXEC));
  if (record.get() < 0) return Settled::stays;
  Recorder recorder(record.get(), *r);
  if (!overwrite(file, keep, kOldAt, r->oldSize, recorder)) return Settled::stays;
  ::unlinkat(dir, keepName.c_str(), 0);
  return Settled::gone;
}

// Settles the keeps beside the open and locked `file`.
Status settleKeepsOf(int dir, const fs::path& folder, const std::string& name, int file,
                     KeepFindings& found, bool fresh) {
  for (const std::string& keepName : keepsOf(dir, name, fresh)) {
    FoundKeep keep = openKeep(dir, keepName);
    if (keep.anothersKeep()) {
      found.cutOffBy = userName(keep.st.st_uid);
      continue;
    }
    if (!keep.usable()) continue;  // not a keep: a link, a shared file, a planted name
    if (settleOne(dir, folder, name, keepName, keep.fd.get(), file, 0, found.notices) ==
        Settled::stays)
      return Status::failure(Error::ioFailed,
                             "could not put back the old bytes of " + (folder / name).string());
  }
  return Status::success();
}

fs::path folderOf(const fs::path& path) {
  return path.parent_path().empty() ? fs::path(".") : path.parent_path();
}

std::atomic<unsigned> keepCounter{0};

}  // namespace

bool isKeepName(std::string_view name) {
  const auto kind = name.rfind(kKind);
  return name.size() > 1 && name[0] == '.' && kind != std::string_view::npos && kind > 1 &&
         keepTail(name.substr(kind + kKind.size()));
}

bool isKeep(const std::filesystem::path& path) {
  struct stat st {};
  return isKeepName(path.filename().string()) && ::lstat(path.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode) && (st.st_mode & 077) == 0 && st.st_nlink == 1;
}

void setInPlaceWriterForTesting(std::function<std::size_t(std::int64_t, std::size_t)> hook) {
  std::lock_guard<std::mutex> hold(writerHookLock);
  writerHook() = std::move(hook);
}

KeepFindings settleCutOffWrites(const std::filesystem::path& path) {
  KeepFindings found;
  std::error_code error;
  fs::path target = fs::canonical(path, error);
  if (error) target = path;
  const fs::path folder = folderOf(target);
  const std::string name = target.filename().string();
  const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0 || keepsOf(dir.get(), name).empty()) return found;
  Fd file(
      ::openat(dir.get(), name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (file.get() >= 0) {
    if (!tryContentLock(file.get())) return found;  // a write runs: it settles them
    (void)settleKeepsOf(dir.get(), folder, name, file.get(), found, false);
    return found;
  }
  // Not this user's to write: only another's cut-off write is told, while no write runs.
  file = Fd(::openat(dir.get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (file.get() < 0 || locks::rangeHeld(file.get(), F_RDLCK, 0, locks::kContentEnd)) return found;
  for (const std::string& keepName : keepsOf(dir.get(), name)) {
    if (const FoundKeep keep = openKeep(dir.get(), keepName); keep.anothersKeep())
      found.cutOffBy = userName(keep.st.st_uid);
  }
  return found;
}

std::string unfinishedWriterOf(const std::filesystem::path& path) {
  const std::string cutOff = settleCutOffWrites(path).cutOffBy;
  return cutOff.empty() ? keeps::keepOwnerBeside(path) : cutOff;
}

namespace keeps {

std::string keepOwnerBeside(const std::filesystem::path& path) {
  std::error_code error;
  fs::path target = fs::canonical(path, error);
  if (error) target = path;
  const Fd dir(::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return "";
  for (const std::string& keepName : keepsOf(dir.get(), target.filename().string())) {
    if (const FoundKeep keep = openKeep(dir.get(), keepName); keep.anothersKeep())
      return userName(keep.st.st_uid);
  }
  return "";
}

Status settleBeside(int dir, const std::filesystem::path& folder, const std::string& name, int file,
                    KeepFindings& found) {
  return settleKeepsOf(dir, folder, name, file, found, true);
}

Status writeThrough(int dir, const std::filesystem::path& folder, const std::string& name, int file,
                    int from, const std::filesystem::path& journal) {
  const std::string shown = (folder / name).string();
  struct stat st {};
  struct stat source {};
  if (::fstat(file, &st) != 0) return errnoStatus(errno, "stat " + shown);
  if (::fstat(from, &source) != 0) return errnoStatus(errno, "stat the new " + shown);
  // A name taken (by anyone) is passed over for the next.
  const std::string stem = keepStem(name);
  std::string keepName;
  Fd keep(-1);
  for (int attempt = 0; attempt < 100 && keep.get() < 0; ++attempt) {
    keepName = stem + std::to_string(::getpid()) + "-" + std::to_string(keepCounter++);
    if (!journal.empty() && !UnfinishedFiles(journal).note((folder / keepName).string()))
      return Status::failure(Error::ioFailed, "could not note the copy of " + shown + " in " +
                                                  journal.string() + ": it was not written");
    keep = Fd(::openat(dir, keepName.c_str(),
                       O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
    if (keep.get() < 0 && errno != EEXIST) return errnoStatus(errno, "create " + keepName);
  }
  if (keep.get() < 0)
    return Status::failure(Error::ioFailed, "no free name beside " + shown + " for its old bytes");
  // The record, the old bytes and the new, whole and on disk before the file is touched.
  Record r;
  r.device = static_cast<long long>(st.st_dev);
  r.inode = static_cast<long long>(st.st_ino);
  r.oldSize = st.st_size;
  r.newSize = source.st_size;
  r.state = stateOf(st);
  const std::string head = std::string(kMark) + recordText(r);
  errno = 0;
  if (::pwrite(keep.get(), head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()) ||
      copyFrom(file, 0, st.st_size, keep.get(), kOldAt) != st.st_size ||
      copyFrom(from, 0, source.st_size, keep.get(), kOldAt + st.st_size) != source.st_size ||
      ::fsync(keep.get()) != 0) {
    Status s = errnoStatus(errno ? errno : EIO, "keep the old bytes of " + shown);
    ::unlinkat(dir, keepName.c_str(), 0);
    return s;
  }
  Recorder record(keep.get(), r);
  if (!overwrite(file, from, 0, source.st_size, record)) {
    Status s = errnoStatus(errno ? errno : EIO, "write " + shown);
    // Put back at once; where even that fails the keep waits for the next write or start.
    std::vector<std::string> notices;
    (void)settleOne(dir, folder, name, keepName, keep.get(), file, 0, notices);
    for (const std::string& notice : notices) s.detail += "\n" + notice;
    return s;
  }
  (void)record.finish();
  ::unlinkat(dir, keepName.c_str(), 0);
  return Status::success();
}

bool settleNoted(const std::filesystem::path& path, std::vector<std::string>& notices) {
  const fs::path folder = folderOf(path);
  const std::string keepName = path.filename().string();
  if (!isKeepName(keepName)) return true;
  const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return errno != EACCES;  // a folder gone took the keep with it
  FoundKeep keep = openKeep(dir.get(), keepName);
  if (!keep.usable()) return true;  // gone, or never ours
  const std::string name = fileOfKeep(dir.get(), keepName);
  Fd file(name.empty() ? -1
                       : ::openat(dir.get(), name.c_str(),
                                  O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  const int why = name.empty() ? ENOENT : errno;
  // A write of the file running now settles its keeps; else a later start does.
  if (file.get() >= 0 && !tryContentLock(file.get())) return false;
  return settleOne(dir.get(), folder, name.empty() ? keepName : name, keepName, keep.fd.get(),
                   file.get(), why, notices) != Settled::stays;
}

}  // namespace keeps
}  // namespace sys
