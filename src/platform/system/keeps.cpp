#include "platform/system/keeps.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "platform/system/access_rules.h"
#include "platform/system/atomic_file.h"
#include "platform/system/file_locks.h"
#include "platform/system/unfinished_files.h"
#include "platform/system/unique_fd.h"

namespace sys {
namespace {

namespace fs = std::filesystem;

// ---- Names ----------------------------------------------------------------------------------

constexpr std::string_view kKind = ".old";
// Access asked of a file: read, write.
constexpr unsigned kRead = 4, kWrite = 2;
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

// Whether `tail` is what follows a stem: "<pid>-<n>".
bool keepTail(std::string_view tail) { return makerOfTail(tail).has_value(); }

// ---- Listings of folders --------------------------------------------------------------------

// The names shaped as keeps' in a folder, as last listed. Trusted while the folder's time stands,
// or throughout a KeepCheckRun: a program that reads every file of a large folder lists it once,
// not once a file, also while it fills another folder between.
struct Listing {
  timespec modified{};
  timespec listed{};  // when the listing began
  std::vector<std::string> names;
};
std::mutex listingsLock;
int runs = 0;
std::map<std::pair<dev_t, ino_t>, Listing>& listings() {
  static std::map<std::pair<dev_t, ino_t>, Listing> known;
  return known;
}
// Outside a run: the folders of a few files at a time.
constexpr std::size_t kMostListings = 256;

// Whether a file of state `file` may have changed since `listed`, read from the clock file times
// come from; a file system whose times are whole seconds (as coarse as two) gets their margin.
bool changedSince(const struct stat& file, const timespec& listed) {
  if (file.st_ctim.tv_nsec == 0) return file.st_ctim.tv_sec + 2 >= listed.tv_sec;
  return file.st_ctim.tv_sec > listed.tv_sec ||
         (file.st_ctim.tv_sec == listed.tv_sec && file.st_ctim.tv_nsec >= listed.tv_nsec);
}

// The names of the keeps of the file `name` in the folder `dir`; `fresh` lists the folder again
// whatever is known (a time may be as coarse as two seconds). In a run a listing is trusted for
// a file (of state `file`) not changed since it was made: a keep made since, of a write cut off,
// changed its file.
std::vector<std::string> keepsOf(int dir, const std::string& name, bool fresh = false,
                                 const struct stat* file = nullptr) {
  std::vector<std::string> keeps;
  struct stat st {};
  if (::fstat(dir, &st) != 0) return keeps;
  const std::pair<dev_t, ino_t> key(st.st_dev, st.st_ino);
  std::vector<std::string> shaped;
  bool known = false;
  {
    std::lock_guard<std::mutex> hold(listingsLock);
    const auto at = listings().find(key);
    const bool sameTime = at != listings().end() &&
                          at->second.modified.tv_sec == st.st_mtim.tv_sec &&
                          at->second.modified.tv_nsec == st.st_mtim.tv_nsec;
    // In a run a write lists again only where the folder changed, as files made by the run do.
    known = at != listings().end() &&
            (runs > 0 ? sameTime ||
                            (!fresh && file != nullptr && !changedSince(*file, at->second.listed))
                      : !fresh && sameTime);
    if (known) shaped = at->second.names;
  }
  if (!known) {
    // Its time is taken before the listing: a name added meanwhile changes it again.
    timespec listed{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &listed);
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
    std::lock_guard<std::mutex> hold(listingsLock);
    if (runs == 0 && listings().size() >= kMostListings) listings().clear();
    listings()[key] = {st.st_mtim, listed, shaped};
  }
  const std::string stem = keepStem(name);
  for (const std::string& found : shaped) {
    if (found.starts_with(stem) && keepTail(std::string_view(found).substr(stem.size())))
      keeps.push_back(found);
  }
  return keeps;
}

// Makes or removes a keep's name by `change` (false, with errno, where it failed), keeping the
// folder's listing current: one current before stays so.
bool changeName(int dir, const std::string& keepName, bool there,
                const std::function<bool()>& change) {
  struct stat before {};
  const bool timed = ::fstat(dir, &before) == 0;
  if (!change()) return false;
  struct stat after {};
  if (!timed || ::fstat(dir, &after) != 0) return true;
  std::lock_guard<std::mutex> hold(listingsLock);
  const auto at = listings().find({after.st_dev, after.st_ino});
  if (at == listings().end()) return true;
  std::vector<std::string>& names = at->second.names;
  names.erase(std::remove(names.begin(), names.end(), keepName), names.end());
  if (there) names.push_back(keepName);
  if (at->second.modified.tv_sec == before.st_mtim.tv_sec &&
      at->second.modified.tv_nsec == before.st_mtim.tv_nsec)
    at->second.modified = after.st_mtim;
  return true;
}

bool removeName(int dir, const std::string& keepName) {
  return changeName(dir, keepName, false,
                    [&] { return ::unlinkat(dir, keepName.c_str(), 0) == 0; });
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

// A keep starts with this mark and a record of fixed width: its phase and the sizes of the old
// bytes and the new that follow the record.
constexpr std::string_view kMark = "in-place keep 3\n";
constexpr int kFields = 3;
constexpr std::size_t kRecordSize = kFields * 21;
constexpr off_t kOldAt = static_cast<off_t>(kMark.size() + kRecordSize);
// Keeps of earlier builds, private to their writer: the last recorded ten fields, the first its
// phase (2: the write was done), the fourth and fifth the sizes; the one before it a line of the
// device, inode and both sizes, and only the old bytes.
constexpr std::string_view kMark2 = "in-place keep 2\n";
constexpr off_t kOldAt2 = static_cast<off_t>(kMark2.size() + 10 * 21);
constexpr std::string_view kMark1 = "old bytes\n";

// Written, and synced, before the file is touched; a keep still preparing was cut off before.
enum Phase : long long { kPreparing = 1, kReady = 2, kSettled = 3 };

struct Record {
  long long phase = kPreparing;
  off_t oldAt = kOldAt;
  long long oldSize = 0;
  long long newSize = 0;
  bool hasNew = true;  // none in the earliest keeps
  off_t size() const { return oldAt + oldSize + (hasNew ? newSize : 0); }
};

std::string recordText(const Record& r) {
  const long long fields[kFields] = {r.phase, r.oldSize, r.newSize};
  std::string text;
  char field[32];
  for (int i = 0; i < kFields; ++i) {
    std::snprintf(field, sizeof field, "%020lld%c", fields[i], i + 1 < kFields ? ' ' : '\n');
    text += field;
  }
  return text;
}

std::optional<Record> readRecord(int keep) {
  std::string head(static_cast<std::size_t>(std::max(kOldAt, kOldAt2)) + 100, '\0');
  const ssize_t n = ::pread(keep, head.data(), head.size(), 0);
  head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  Record r;
  long long unused = 0;
  if (head.starts_with(kMark)) {
    if (head.size() < static_cast<std::size_t>(kOldAt) || head[kOldAt - 1] != '\n' ||
        std::sscanf(head.c_str() + kMark.size(), "%lld %lld %lld", &r.phase, &r.oldSize,
                    &r.newSize) != kFields)
      return std::nullopt;
  } else if (head.starts_with(kMark2)) {
    long long phase = 0;
    if (head.size() < static_cast<std::size_t>(kOldAt2) || head[kOldAt2 - 1] != '\n' ||
        std::sscanf(head.c_str() + kMark2.size(), "%lld %lld %lld %lld %lld", &phase, &unused,
                    &unused, &r.oldSize, &r.newSize) != 5)
      return std::nullopt;
    r.phase = phase == 2 ? kSettled : kReady;
    r.oldAt = kOldAt2;
  } else if (head.starts_with(kMark1)) {
    const auto end = head.find('\n', kMark1.size());
    if (end == std::string::npos || std::sscanf(head.c_str() + kMark1.size(), "%lld %lld %lld %lld",
                                                &unused, &unused, &r.oldSize, &r.newSize) != 4)
      return std::nullopt;
    r.phase = kReady;
    r.oldAt = static_cast<off_t>(end + 1);
    r.hasNew = false;
  } else {
    return std::nullopt;
  }
  if (r.oldSize < 0 || r.newSize < 0 || r.phase < kPreparing || r.phase > kSettled)
    return std::nullopt;
  return r;
}

bool putPhase(int keep, Record& r, Phase phase) {
  r.phase = phase;
  const std::string text = recordText(r);
  return ::pwrite(keep, text.data(), text.size(), static_cast<off_t>(kMark.size())) ==
         static_cast<ssize_t>(text.size());
}

// ---- Users ----------------------------------------------------------------------------------

std::string userName(uid_t uid) {
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->pw_name;
  return "user " + std::to_string(uid);
}

// ---- Writing over a file --------------------------------------------------------------------

std::mutex writerHookLock;
std::function<std::size_t(std::int64_t, std::size_t)>& writerHook() {
  static std::function<std::size_t(std::int64_t, std::size_t)> hook;
  return hook;
}
std::function<void(InPlaceStep)>& stepHook() {
  static std::function<void(InPlaceStep)> hook;
  return hook;
}

void step(InPlaceStep done) {
  std::function<void(InPlaceStep)> hook;
  {
    std::lock_guard<std::mutex> hold(writerHookLock);
    hook = stepHook();
  }
  if (hook) hook(done);
}

// Copies `length` bytes of `from` (to its end when negative) from offset `at` into `to` from
// offset `toAt`; the bytes copied, or -1. With `overFile`, it is a write over the file itself,
// which the tests' hooks may cut short.
std::int64_t copyFrom(int from, off_t at, std::int64_t length, int to, off_t toAt,
                      bool overFile = false) {
  std::function<std::size_t(std::int64_t, std::size_t)> hook;
  if (overFile) {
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
      if (overFile) step(InPlaceStep::dataWritten);
    }
    done += n;
  }
}

// Writes `length` bytes of `from` (from offset `at`) over the open file `file`, truncates it
// there and puts it on disk. Cut off anywhere, each byte of the file is what it was or what was
// written, within the two sizes.
bool overwrite(int file, int from, off_t at, std::int64_t length) {
  if (copyFrom(from, at, length, file, 0, true) != length || ::ftruncate(file, length) != 0)
    return false;
  step(InPlaceStep::truncated);
  if (::fsync(file) != 0) return false;
  step(InPlaceStep::synced);
  return true;
}

// The content lock without waiting: false while another holds it.
bool tryContentLock(int fd) { return locks::lockContent(fd, false); }

// ---- Deciding by the bytes ------------------------------------------------------------------

// A keep found beside a file, open for reading without following a link.
struct FoundKeep {
  std::string name;
  Fd fd{-1};
  struct stat st {};
  Record record;
  bool counts = true;  // its owner may write the file
  // One this user may not open (he was given the file after the cut): it cannot say what the
  // file held, and its bytes are not his to see.
  bool unreadable = false;
};

// The keep `name` beside a file, where it is one: a well-formed keep whose every size stands
// within its own (a ready one's its record's), with one name. Settled ones are none. Whether its
// owner may write the file (open as `file`, of state `st`; -1 where it is gone) is `counts`:
// only such a keep may put bytes into it.
std::optional<FoundKeep> openKeep(int dir, const std::string& name, int file,
                                  const struct stat& st) {
  FoundKeep found;
  found.name = name;
  found.fd =
      Fd(::openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (found.fd.get() < 0 && errno == EACCES) {
    // Unread, it counts only as one whose owner may write the file, shared as a writer shares
    // his keeps with the file's readers (one private to its maker is none), and not once
    // settled (emptied to its record, or never more than one).
    if (file < 0 || ::fstatat(dir, name.c_str(), &found.st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(found.st.st_mode) || found.st.st_nlink != 1 || found.st.st_size <= kOldAt ||
        (found.st.st_mode & 077) == 0 || !mayAccess(personOf(found.st.st_uid), file, st, kWrite))
      return std::nullopt;
    found.unreadable = true;
    found.record.phase = kReady;
    return found;
  }
  if (found.fd.get() < 0 || ::fstat(found.fd.get(), &found.st) != 0 || !S_ISREG(found.st.st_mode) ||
      found.st.st_nlink != 1)
    return std::nullopt;
  const std::optional<Record> r = readRecord(found.fd.get());
  const long long size = found.st.st_size;
  if (!r || r->phase == kSettled ||
      (r->phase == kReady && (r->oldSize > size || r->newSize > size || r->size() != size)))
    return std::nullopt;
  // Every byte of a ready keep was written: one with a hole claims what it does not hold.
  if (const off_t hole = r->phase == kReady ? ::lseek(found.fd.get(), 0, SEEK_HOLE) : size;
      hole >= 0 && hole < size)
    return std::nullopt;
  found.record = *r;
  found.counts = file >= 0 && mayAccess(personOf(found.st.st_uid), file, st, kWrite);
  // A cut-off write changed the file after its keep was ready. One of a user who may not write
  // it, made after the file last changed, was planted: it never wrote a byte, and says nothing.
  const timespec& fileChanged = st.st_ctim;
  const timespec& keepChanged = found.st.st_ctim;
  if (!found.counts && file >= 0 &&
      (fileChanged.tv_sec < keepChanged.tv_sec ||
       (fileChanged.tv_sec == keepChanged.tv_sec && fileChanged.tv_nsec < keepChanged.tv_nsec)))
    return std::nullopt;
  return found;
}

enum class Found { old, whole, torn, other, unread };

// What the open file holds, against the keep's old and new bytes.
Found compare(int file, const FoundKeep& keep) {
  struct stat st {};
  if (::fstat(file, &st) != 0) return Found::unread;
  const Record& r = keep.record;
  const long long size = st.st_size;
  const long long a = r.oldSize, b = r.hasNew ? r.newSize : -1;
  bool old = size == a, whole = size == b;
  bool torn = r.hasNew && size >= std::min(a, b) && size <= std::max(a, b);
  constexpr std::size_t kChunk = 1 << 20;
  std::string f(kChunk, '\0'), o(kChunk, '\0'), n(kChunk, '\0');
  for (long long at = 0; at < size && (old || whole || torn); at += kChunk) {
    const auto want = static_cast<std::size_t>(std::min<long long>(kChunk, size - at));
    const auto part = [&](int fd, std::string& into, off_t from, long long have) -> bool {
      const auto count = static_cast<std::size_t>(std::clamp<long long>(have - at, 0, want));
      std::size_t got = 0;
      while (got < count) {
        const ssize_t m = ::pread(fd, into.data() + got, count - got, from + at + got);
        if (m < 0 && errno == EINTR) continue;
        if (m <= 0) return false;
        got += static_cast<std::size_t>(m);
      }
      return true;
    };
    if (!part(file, f, 0, size) || !part(keep.fd.get(), o, r.oldAt, a) ||
        (r.hasNew && !part(keep.fd.get(), n, r.oldAt + a, b)))
      return Found::unread;
    const auto oldHas = static_cast<std::size_t>(std::clamp<long long>(a - at, 0, want));
    const auto newHas = static_cast<std::size_t>(std::clamp<long long>(b - at, 0, want));
    if (old) old = std::memcmp(f.data(), o.data(), want) == 0;
    if (whole) whole = std::memcmp(f.data(), n.data(), want) == 0;
    // A torn write is whole blocks of one or the other, but for a block or two.
    constexpr std::size_t kBlock = 4096;
    for (std::size_t from = 0; torn && !old && !whole && from < want; from += kBlock) {
      const std::size_t end = std::min(want, from + kBlock);
      if ((end <= oldHas && std::memcmp(&f[from], &o[from], end - from) == 0) ||
          (end <= newHas && std::memcmp(&f[from], &n[from], end - from) == 0))
        continue;
      for (std::size_t i = from; i < end && torn; ++i)
        torn = (i < oldHas && f[i] == o[i]) || (i < newHas && f[i] == n[i]);
    }
  }
  return old ? Found::old : whole ? Found::whole : torn ? Found::torn : Found::other;
}

// ---- Settling -------------------------------------------------------------------------------

// Takes a settled keep away; where the folder lets only its owner remove it (sticky), it is
// marked settled, as whoever may write the file may, and emptied of its bytes. False where it
// could do neither: the keep would be judged again.
bool drop(int dir, FoundKeep& keep) {
  if (removeName(dir, keep.name)) return true;
  const Fd out(::openat(dir, keep.name.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat st {};
  if (out.get() < 0 || ::fstat(out.get(), &st) != 0 || st.st_ino != keep.st.st_ino ||
      st.st_dev != keep.st.st_dev || keep.record.oldAt != kOldAt)
    return false;
  if (!putPhase(out.get(), keep.record, kSettled)) return false;
  (void)::ftruncate(out.get(), kOldAt);
  return true;
}

// Whether `length` bytes of `a` from `atA` are those of `b` from `atB`.
bool sameBytes(int a, off_t atA, int b, off_t atB, long long length) {
  constexpr std::size_t kChunk = 1 << 20;
  std::string x(kChunk, '\0'), y(kChunk, '\0');
  for (long long done = 0; done < length;) {
    const auto want = static_cast<std::size_t>(std::min<long long>(kChunk, length - done));
    if (::pread(a, x.data(), want, atA + done) != static_cast<ssize_t>(want) ||
        ::pread(b, y.data(), want, atB + done) != static_cast<ssize_t>(want) ||
        std::memcmp(x.data(), y.data(), want) != 0)
      return false;
    done += static_cast<long long>(want);
  }
  return true;
}

// A backup of this user's beside the file named as backUp names them that holds exactly `size`
// bytes of the keep from `at`: one a settle killed before its keep went left whole. Its name;
// empty when there is none.
std::string backupMadeBefore(int dir, const std::string& base, const FoundKeep& keep, off_t at,
                             long long size) {
  std::string found;
  const int again = ::dup(dir);
  DIR* list = again >= 0 ? ::fdopendir(again) : nullptr;
  if (list == nullptr) {
    if (again >= 0) ::close(again);
    return found;
  }
  ::rewinddir(list);
  while (const dirent* entry = ::readdir(list)) {
    const std::string_view named = entry->d_name;
    if (!named.starts_with(base)) continue;
    const std::string_view tail = named.substr(base.size());
    if (!(tail.empty() || (tail.size() == 1 && tail[0] >= '2' && tail[0] <= '9') ||
          (tail.size() > 1 && tail[0] == '-' &&
           std::all_of(tail.begin() + 1, tail.end(), [](char c) { return c >= '0' && c <= '9'; }))))
      continue;
    struct stat st {};
    if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || st.st_size != size)
      continue;
    const Fd backup(::openat(dir, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (backup.get() >= 0 && sameBytes(backup.get(), 0, keep.fd.get(), at, size)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(list);
  return found;
}

// Keeps `size` bytes of the keep from `at` in a backup beside the file, `NAME.backup` (or a
// free name after it), readable by those who may read the file, open as `like` of state
// `likeSt`: complete and on disk before it has its name. The backup's name; empty when it could
// not be made.
std::string backUp(int dir, const std::string& name, const FoundKeep& keep, off_t at,
                   long long size, int like, const struct stat& likeSt) {
  const std::string base = cutUtf8(name, 232) + ".backup";
  if (std::string made = backupMadeBefore(dir, base, keep, at, size); !made.empty()) return made;
  std::string temp;
  Fd out(::openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  while (out.get() < 0) {
    temp = freshTemporaryName(name);
    out = Fd(::openat(dir, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (out.get() < 0 && errno != EEXIST) return "";
  }
  auto give = [&](std::string made) {
    if (!temp.empty()) ::unlinkat(dir, temp.c_str(), 0);
    return made;
  };
  // Its permissions before its bytes: none of them is ever another's to read.
  if (!sharePermissionsOf(out.get(), like, likeSt, kRead) ||
      copyFrom(keep.fd.get(), at, size, out.get(), 0) != size || ::fsync(out.get()) != 0)
    return give("");
  step(InPlaceStep::backupWritten);
  const std::string self = "/proc/self/fd/" + std::to_string(out.get());
  // The first few plain names, then ones no one can foresee: names others took never stop it.
  for (unsigned n = 1;; ++n) {
    const std::string backup = base + (n == 1   ? ""
                                       : n < 10 ? std::to_string(n)
                                                : "-" + unforeseeableNumber());
    const int linked =
        temp.empty() ? ::linkat(AT_FDCWD, self.c_str(), dir, backup.c_str(), AT_SYMLINK_FOLLOW)
                     : ::linkat(dir, temp.c_str(), dir, backup.c_str(), 0);
    if (linked == 0) {
      (void)::fsync(dir);
      step(InPlaceStep::backupNamed);
      return give(backup);
    }
    if (errno != EEXIST) return give("");
  }
}

// mendedStays: put back, but its keep could be neither removed nor marked done.
enum class Settled { gone, mended, kept, stays, mendedStays };

// Settles the hot keep (open as `keep`) of the file `name` in `dir`, open for writing as `file`
// under its content lock, or -1 where the file is gone.
Settled settleOne(int dir, const fs::path& folder, const std::string& name, FoundKeep& keep,
                  int file, std::vector<std::string>& notices) {
  const std::string shown = (folder / name).string();
  const std::string who =
      keep.st.st_uid == ::geteuid() ? "this user" : "'" + userName(keep.st.st_uid) + "'";
  const auto unsettled = [&](bool putBack = false) {
    notices.push_back(shown + ": a save of it by " + who + " was cut off" +
                      (putBack ? ", what it held before was put back," : "") + " and its keep " +
                      (folder / keep.name).string() +
                      " could be neither removed nor marked done; the file is left as it is.");
    return putBack ? Settled::mendedStays : Settled::stays;
  };
  // Cut off before it was ready: the file was not touched. Its bytes go where they may; one that
  // stays changes nothing, as it is never ready.
  if (keep.record.phase == kPreparing) {
    (void)drop(dir, keep);
    return Settled::gone;
  }
  const Record& r = keep.record;
  struct stat st {};
  const bool here = file >= 0 && ::fstat(file, &st) == 0;
  const Found found = here ? compare(file, keep) : Found::other;
  if (found == Found::unread) return Settled::stays;
  if (found == Found::old || found == Found::whole)
    return drop(dir, keep) || !keep.counts ? Settled::gone : unsettled();
  if (found == Found::torn && keep.counts) {
    if (!overwrite(file, keep.fd.get(), r.oldAt, r.oldSize)) return Settled::stays;
    return drop(dir, keep) ? Settled::mended : unsettled(true);
  }
  // A keep of one who may not write the file says something only of a file torn against it;
  // any other it leaves be, as it may be planted: the next save, which no tear matches, says
  // nothing of it.
  if (!keep.counts && found != Found::torn) return Settled::gone;
  // Written since by another hand, gone, or a keep of one who may not write the file (now): no
  // byte of it goes into the file, which stays; what it held before is kept beside it.
  const std::string reason = !keep.counts ? who + " may not write it (now)"
                             : here       ? "it was written since by a program outside the suite"
                                          : "the file was replaced, moved or removed since";
  const std::string backup =
      backUp(dir, name, keep, r.oldAt, r.oldSize, here ? file : keep.fd.get(), here ? st : keep.st);
  if (backup.empty()) {
    notices.push_back(shown + ": a save of it by " + who + " was cut off, and " + reason +
                      "; what it held before stays in " + (folder / keep.name).string() + ".");
    return keep.counts ? Settled::stays : Settled::kept;
  }
  if (!drop(dir, keep) && keep.counts) {
    // Kept once is enough: the next who meets it says so again. One that does not count, left
    // where its owner alone may take it, is met again only while the file is as torn.
    (void)::unlinkat(dir, backup.c_str(), 0);
    notices.push_back(shown + ": a save of it by " + who + " was cut off, and " + reason +
                      "; it is left as it is, and what it held before stays in " +
                      (folder / keep.name).string() + ".");
    return keep.counts ? Settled::stays : Settled::kept;
  }
  notices.push_back(shown + ": a save of it by " + who + " was cut off, and " + reason +
                    "; it is left as it is, and what it held before is kept in " +
                    (folder / backup).string() + ".");
  return Settled::kept;
}

// Settles the keeps beside the open `file` (opened for writing), under its content lock. A read
// (`reading`, which can tell no one) settles only what goes without a word: a counting keep whose
// file is as old, whole or torn; the rest waits for a save, which says what it did. A keep
// claiming more than `bound` bytes is not met: the file is then refused; so is a counting one
// this user may not read.
Status settleKeepsOf(int dir, const fs::path& folder, const std::string& name, int file,
                     KeepFindings& found, bool fresh, long long bound = -1, bool reading = false) {
  const std::string shown = (folder / name).string();
  struct stat st {};
  if (::fstat(file, &st) != 0) return errnoStatus(errno, "stat " + shown);
  for (const std::string& keepName : keepsOf(dir, name, fresh, &st)) {
    std::optional<FoundKeep> keep = openKeep(dir, keepName, file, st);
    if (!keep || (reading && !keep->counts)) continue;  // a link, a planted name, ...
    if (keep->unreadable) {
      found.unsettled = true;
      found.cutOffBy = userName(keep->st.st_uid);
      return Status::failure(Error::damaged, cutOffMessage(shown, found.cutOffBy));
    }
    if (bound >= 0 && (keep->record.oldSize > bound || keep->record.newSize > bound))
      return Status::failure(Error::damaged, shown + " is larger than such a file can be");
    if (reading && keep->record.phase == kReady && compare(file, *keep) == Found::other) continue;
    const Settled settled = settleOne(dir, folder, name, *keep, file, found.notices);
    if (settled == Settled::mended || settled == Settled::kept || settled == Settled::mendedStays)
      found.mended = true;
    if (settled == Settled::stays || settled == Settled::mendedStays) {
      found.unsettled = true;
      return Status::failure(Error::ioFailed, settled == Settled::mendedStays
                                                  ? "could not clear the keep of " + shown
                                                  : "could not put back the old bytes of " + shown);
    }
  }
  return Status::success();
}

// Whether a keep beside the open `file` is hot: one a settler would act on.
bool anyHot(int dir, const std::string& name, int file, const struct stat& st) {
  for (const std::string& keepName : keepsOf(dir, name, false, &st))
    if (openKeep(dir, keepName, file, st)) return true;
  return false;
}

// What one who reads a file, locked against writers, is to read instead of it.
struct ReadInstead {
  // torn: the file as it stands, told, as its keep's owner may not write it now
  enum { file, old, torn, refused } what = file;
  std::string bytes;  // old: the whole old content a cut-off write's keep holds
  uid_t writer = 0;   // whose write was cut off
};

// For one who does not settle: where a cut-off write left the file torn, the old content its keep
// holds (with `read`; else only whose it is), at most maxBytes, or the file refused; refused too
// where the keep is one this user may not open. A keep whose owner may not write the file now
// puts nothing into what is read: the file as it stands.
ReadInstead readInsteadOf(int dir, const std::string& name, int file, std::size_t maxBytes,
                          bool read) {
  ReadInstead instead;
  struct stat st {};
  if (::fstat(file, &st) != 0) return instead;
  for (const std::string& keepName : keepsOf(dir, name, false, &st)) {
    std::optional<FoundKeep> keep = openKeep(dir, keepName, file, st);
    if (!keep || keep->record.phase != kReady) continue;
    // One unread may hold what the file is to be: not judged, nothing is served.
    if (!keep->unreadable && compare(file, *keep) != Found::torn) continue;
    instead.writer = keep->st.st_uid;
    if (!keep->counts) {
      instead.what = ReadInstead::torn;
      continue;
    }
    if (keep->unreadable || static_cast<unsigned long long>(keep->record.oldSize) > maxBytes) {
      instead.what = ReadInstead::refused;
      return instead;
    }
    if (!read) {
      instead.what = ReadInstead::old;
      return instead;
    }
    std::string old(static_cast<std::size_t>(keep->record.oldSize), '\0');
    if (::pread(keep->fd.get(), old.data(), old.size(), keep->record.oldAt) ==
        static_cast<ssize_t>(old.size())) {
      instead.what = ReadInstead::old;
      instead.bytes = std::move(old);
      return instead;
    }
  }
  return instead;
}

fs::path folderOf(const fs::path& path) {
  return path.parent_path().empty() ? fs::path(".") : path.parent_path();
}

fs::path canonicalOr(const fs::path& path) {
  std::error_code error;
  fs::path target = fs::canonical(path, error);
  return error ? path : target;
}

}  // namespace

bool isKeepName(std::string_view name) {
  const auto kind = name.rfind(kKind);
  return name.size() > 1 && name[0] == '.' && kind != std::string_view::npos && kind > 1 &&
         keepTail(name.substr(kind + kKind.size()));
}

bool isKeep(const std::filesystem::path& path) {
  struct stat st {};
  return isKeepName(path.filename().string()) && ::lstat(path.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode) && st.st_nlink == 1;
}

void setInPlaceWriterForTesting(std::function<std::size_t(std::int64_t, std::size_t)> hook) {
  std::lock_guard<std::mutex> hold(writerHookLock);
  writerHook() = std::move(hook);
}

void setInPlaceStepForTesting(std::function<void(InPlaceStep)> hook) {
  std::lock_guard<std::mutex> hold(writerHookLock);
  stepHook() = std::move(hook);
}

KeepCheckRun::KeepCheckRun() {
  std::lock_guard<std::mutex> hold(listingsLock);
  ++runs;
}

KeepCheckRun::~KeepCheckRun() {
  std::lock_guard<std::mutex> hold(listingsLock);
  if (--runs == 0) listings().clear();
}

KeepFindings settleCutOffWrites(const std::filesystem::path& path) {
  KeepFindings found;
  const fs::path target = canonicalOr(path);
  const fs::path folder = folderOf(target);
  const std::string name = target.filename().string();
  const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return found;
  // The lock first, then the keeps: one made before it is had is seen.
  const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  Fd file(::openat(dir.get(), name.c_str(), O_RDWR | flags));
  const bool writer = file.get() >= 0;
  if (!writer) file = Fd(::openat(dir.get(), name.c_str(), O_RDONLY | flags));
  struct stat st {};
  if (file.get() < 0 || !locks::lockRange(file.get(), F_RDLCK, 0, locks::kContentEnd, false) ||
      ::fstat(file.get(), &st) != 0 || !anyHot(dir.get(), name, file.get(), st))
    return found;  // a write runs, which settles them; or there are none
  if (writer) {
    if (!tryContentLock(file.get())) return found;
    // Said once: a settle that failed for a reason its notices give adds nothing to them.
    if (Status s = settleKeepsOf(dir.get(), folder, name, file.get(), found, false);
        !s.ok() && found.cutOffBy.empty() && found.notices.empty())
      found.notices.push_back(s.detail);
    return found;
  }
  // Not this user's to write: a torn file is told, while no write runs; only whose keep it is
  // is learnt, never what it holds.
  const ReadInstead instead = readInsteadOf(dir.get(), name, file.get(), SIZE_MAX, false);
  if (instead.what == ReadInstead::old || instead.what == ReadInstead::refused)
    found.cutOffBy = userName(instead.writer);
  if (instead.what == ReadInstead::torn)
    found.notices.push_back(target.string() + " may be incomplete: a save of it by '" +
                            userName(instead.writer) +
                            "' was cut off, and that user may not write it now; it is read as "
                            "it stands.");
  return found;
}

Result<std::string> readSettled(const std::filesystem::path& path, std::size_t maxBytes) {
  const fs::path target = canonicalOr(path);
  const fs::path folder = folderOf(target);
  const std::string name = target.filename().string();
  struct stat st {};
  // A device is not opened at all: opening some has effects of its own.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return Status::failure(Error::invalidArgument, path.string() + " is not a regular file");
  const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Opened for writing only where it may have to be settled: keep-shaped names stand beside it.
  const bool shaped = dir.get() >= 0 && !keepsOf(dir.get(), name).empty();
  const int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  Fd file(shaped ? ::open(path.c_str(), O_RDWR | flags) : -1);
  const bool writer = file.get() >= 0;
  if (!writer) file = Fd(::open(path.c_str(), O_RDONLY | flags));
  if (file.get() < 0) return errnoStatus(errno, "open " + path.string());
  if (::fstat(file.get(), &st) != 0) return errnoStatus(errno, "stat " + path.string());
  if (!S_ISREG(st.st_mode))
    return Status::failure(Error::invalidArgument, path.string() + " is not a regular file");
  // A share as readers take, which a Word's own hold does not meet; made the lock without
  // waiting only where a keep is to be settled.
  if (!locks::lockRange(file.get(), F_RDLCK, 0, locks::kContentEnd, true) &&
      (errno == EAGAIN || errno == EACCES))
    return Status::failure(Error::inUse, path.string() + " is in use by another program");
  if (dir.get() >= 0 && anyHot(dir.get(), name, file.get(), st)) {
    // A keep of more than is read, or one this user may not open, refuses the file while it may
    // be torn; else one who may write settles it, and another reads the old bytes. A keep whose
    // owner may not write the file now puts nothing into it: the file is read as it stands.
    const bool settles = writer && tryContentLock(file.get());
    ReadInstead instead = readInsteadOf(dir.get(), name, file.get(), maxBytes, !settles);
    if (instead.what == ReadInstead::refused)
      return Status::failure(Error::damaged,
                             cutOffMessage(path.string(), userName(instead.writer)));
    KeepFindings found;
    if (settles) {
      if (Status s = settleKeepsOf(
              dir.get(), folder, name, file.get(), found, false,
              static_cast<long long>(std::min<std::size_t>(maxBytes, LLONG_MAX)), true);
          !s.ok())
        return s;
    } else if (instead.what == ReadInstead::old) {
      return std::move(instead.bytes);
    }
  }
  const std::string self = "/proc/self/fd/" + std::to_string(file.get());
  auto bytes = readRegularFile(self, maxBytes);
  if (!bytes.ok()) {
    // Told by the name asked for, not the descriptor's.
    Status failed = bytes.status();
    if (const auto at = failed.detail.find(self); at != std::string::npos)
      failed.detail.replace(at, self.size(), path.string());
    return failed;
  }
  return bytes;
}

std::string unfinishedWriterOf(const std::filesystem::path& path) {
  return settleCutOffWrites(path).cutOffBy;
}

namespace keeps {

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
  // A name taken (by anyone) is passed over for another no one could foresee.
  const std::string stem = keepStem(name);
  FoundKeep keep;
  while (keep.fd.get() < 0) {
    keep.name = stem + std::to_string(::getpid()) + "-" + unforeseeableNumber();
    if (!journal.empty() && !UnfinishedFiles(journal).note((folder / keep.name).string()))
      return Status::failure(Error::ioFailed, "could not note the copy of " + shown + " in " +
                                                  journal.string() + ": it was not written");
    if (!changeName(dir, keep.name, true,
                    [&] {
                      keep.fd = Fd(::openat(
                          dir, keep.name.c_str(),
                          O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
                      return keep.fd.get() >= 0;
                    }) &&
        errno != EEXIST)
      return errnoStatus(errno, "create " + keep.name);
  }
  const auto lose = [&](Status s) {
    (void)removeName(dir, keep.name);
    return s;
  };
  // The record, the old bytes and the new, whole and on disk, and then marked ready, before the
  // file is touched. Whoever may read the file may read its keep, and no one else; whoever may
  // write it may mark the keep done, also one never made ready.
  Record& r = keep.record;
  r.oldSize = st.st_size;
  r.newSize = source.st_size;
  const std::string head = std::string(kMark) + recordText(r);
  // Each step's own errno: a step before may leave one (ENODATA where the file has no access
  // list) that is no cause of a later failure; `otherwise` is the cause of one that sets none.
  const auto stepped = [](bool done, int otherwise) {
    if (done || errno == 0) errno = done ? 0 : otherwise;
    return done;
  };
  errno = 0;
  if (!stepped(sharePermissionsOf(keep.fd.get(), file, st, kRead | kWrite), EIO) ||
      !stepped(
          ::pwrite(keep.fd.get(), head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()),
          ENOSPC) ||
      !stepped(copyFrom(file, 0, st.st_size, keep.fd.get(), kOldAt) == st.st_size, 0) ||
      !stepped(
          copyFrom(from, 0, source.st_size, keep.fd.get(), kOldAt + st.st_size) == source.st_size,
          EIO) ||
      ::fsync(keep.fd.get()) != 0) {
    // The old bytes cut short with no error: the file ended before its size, shortened by a
    // writer that took no lock meanwhile.
    if (errno == 0)
      return lose(Status::failure(Error::replaced, shown +
                                                       " was shortened by another program while "
                                                       "its old bytes were kept; it is left as "
                                                       "it is"));
    return lose(errnoStatus(errno, "keep the old bytes of " + shown));
  }
  // Its bytes are on disk before the mark that makes them count.
  step(InPlaceStep::keepWritten);
  if (!putPhase(keep.fd.get(), r, kReady) || ::fsync(keep.fd.get()) != 0 || ::fsync(dir) != 0)
    return lose(errnoStatus(errno ? errno : EIO, "keep the old bytes of " + shown));
  step(InPlaceStep::keepReady);
  if (!overwrite(file, from, 0, source.st_size)) {
    Status s = errnoStatus(errno ? errno : EIO, "write " + shown);
    // Put back at once; where even that fails the keep waits for whoever meets it next.
    std::vector<std::string> notices;
    (void)settleOne(dir, folder, name, keep, file, notices);
    for (const std::string& notice : notices) s.detail += "\n" + notice;
    return s;
  }
  (void)removeName(dir, keep.name);
  return Status::success();
}

bool settleNoted(const std::filesystem::path& path, std::vector<std::string>& notices) {
  const fs::path folder = folderOf(path);
  const std::string keepName = path.filename().string();
  if (!isKeepName(keepName)) return true;
  const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return errno != EACCES;  // a folder gone took the keep with it
  struct stat mine {};
  if (::fstatat(dir.get(), keepName.c_str(), &mine, AT_SYMLINK_NOFOLLOW) != 0 ||
      mine.st_uid != ::geteuid() || !S_ISREG(mine.st_mode))
    return true;  // gone (settled by another), or never ours
  const std::string name = fileOfKeep(dir.get(), keepName);
  Fd file(name.empty() ? -1
                       : ::openat(dir.get(), name.c_str(),
                                  O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  const int why = name.empty() ? ENOENT : errno;
  // A file this user may no longer write is left with its keep to those who may: the note goes.
  if (file.get() < 0 && why != ENOENT && why != ENOTDIR && why != ELOOP) return true;
  // A write of the file running now settles its keeps; else a later start does.
  if (file.get() >= 0 && !tryContentLock(file.get())) return false;
  struct stat st {};
  if (file.get() >= 0 ? ::fstat(file.get(), &st) != 0 : ::fstat(dir.get(), &st) != 0) return false;
  std::optional<FoundKeep> keep = openKeep(dir.get(), keepName, file.get(), st);
  if (!keep) {
    // Settled, or no keep at all: this user's name goes.
    (void)removeName(dir.get(), keepName);
    return true;
  }
  // Gone, the file is judged against its keep alone, which is this user's own.
  if (file.get() < 0) keep->counts = true;
  return settleOne(dir.get(), folder, name.empty() ? keepName : name, *keep, file.get(), notices) !=
         Settled::stays;
}

}  // namespace keeps
}  // namespace sys
