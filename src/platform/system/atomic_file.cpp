#include "platform/system/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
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
#include <stdexcept>
#include <vector>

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
std::string temporaryStem(const std::string& name, std::string_view kind = kTemporary) {
  constexpr std::size_t kMostName =
      255 - std::char_traits<char>::length("..tmp4294967295-4294967295");
  return "." + cutUtf8(name, kMostName) + std::string(kind);
}

std::atomic<unsigned> nameCounter{0};

// A fresh name of ours beside the file.
fs::path nameBeside(const fs::path& folder, const fs::path& file, std::string_view kind) {
  return folder / (temporaryStem(file.filename().string(), kind) + std::to_string(::getpid()) +
                   "-" + std::to_string(nameCounter++));
}

// Copies `from` from offset `at` to its end into `to` from offset `toAt`; the bytes copied, or
// -1.
std::int64_t copyFrom(int from, off_t at, int to, off_t toAt) {
  std::string buffer(1 << 20, '\0');
  std::int64_t done = 0;
  for (;;) {
    const ssize_t n = ::pread(from, buffer.data(), buffer.size(), at + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) return done;
    for (ssize_t put = 0; put < n;) {
      const ssize_t w =
          ::pwrite(to, buffer.data() + put, static_cast<std::size_t>(n - put), toAt + done + put);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return -1;
      put += w;
    }
    done += n;
  }
}

// The header of a keep: what it keeps (device, inode, size) and where, so that it is put back
// only into that file and only when it is whole.
constexpr std::string_view kKeepMark = "old bytes\n";

std::string keepHeader(const fs::path& target, const struct stat& st) {
  std::error_code noFolder;
  const fs::path full = fs::absolute(target, noFolder);
  return std::string(kKeepMark) + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) +
         " " + std::to_string(st.st_size) + "\n" + (noFolder ? target : full).string() + '\0';
}

// Writes the rest of `from` (from offset `at`) over the open file `file`, to its end, and puts
// it on disk.
bool overwrite(int file, int from, off_t at) {
  const std::int64_t size = copyFrom(from, at, file, 0);
  return size >= 0 && ::ftruncate(file, size) == 0 && ::fsync(file) == 0;
}

// Puts the old bytes of a keep back into their file, if an in-place write may have begun (the
// keep is whole and the file is still that one), and removes the keep.
void putBack(const fs::path& keep) {
  Fd in(::open(keep.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat kept {};
  if (in.get() < 0 || ::fstat(in.get(), &kept) != 0 || !S_ISREG(kept.st_mode)) return;
  std::string head(kKeepMark.size() + 80 + PATH_MAX, '\0');
  const ssize_t n = ::pread(in.get(), head.data(), head.size(), 0);
  head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  const auto end = head.find('\0');
  const auto line = head.find('\n', kKeepMark.size());
  unsigned long long device = 0, inode = 0;
  long long size = -1;
  // The header goes on disk before the file is touched: a keep named as ours whose header is
  // not whole was cut off before that, and holds nothing to put back.
  if (head.compare(0, kKeepMark.size(), kKeepMark) != 0 || end == std::string::npos ||
      line == std::string::npos || line > end ||
      std::sscanf(head.c_str() + kKeepMark.size(), "%llu %llu %lld", &device, &inode, &size) != 3) {
    ::unlink(keep.c_str());
    return;
  }
  const off_t at = static_cast<off_t>(end + 1);
  // A keep cut short was made before the file was touched.
  bool done = kept.st_size != at + size;
  if (!done) {
    const std::string target = head.substr(line + 1, end - line - 1);
    Fd file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    const bool same = file.get() >= 0 && ::fstat(file.get(), &st) == 0 && st.st_dev == device &&
                      st.st_ino == inode;
    // Gone or another file by now: nothing of it to mend.
    done = file.get() < 0 ? errno == ENOENT : !same || overwrite(file.get(), in.get(), at);
  }
  if (done) ::unlink(keep.c_str());
}

// Files of `kind` of this file that runs killed earlier left behind: temporaries are removed,
// keeps put back (before another in-place write, lest the dead run's next start put its old
// bytes over that write).
void removeAbandoned(const fs::path& folder, const std::string& name,
                     std::string_view kind = kTemporary) {
  const std::string prefix = temporaryStem(name, kind);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<fs::path> keeps;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view found = entry->d_name;
    if (found.substr(0, prefix.size()) != prefix) continue;
    const pid_t maker = makerOf(found, kind);
    if (maker <= 0 || maker == ::getpid() || processRunning(maker)) continue;
    if (kind == kKeep) {
      keeps.push_back(folder / entry->d_name);
    } else {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
  for (const fs::path& keep : keeps) putBack(keep);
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

}  // namespace

void noteReplacementsIn(std::filesystem::path journal) {
  std::lock_guard<std::mutex> hold(journalLock);
  replacementJournal() = std::move(journal);
}

void keepReplacementJournal(std::string_view program) {
  const UnfinishedFiles journal(UnfinishedFiles::journalOf(program));
  journal.removeLeftovers([](const std::string& path) { (void)removeUnfinishedReplacement(path); });
  noteReplacementsIn(journal.journal());
}

bool removeUnfinishedReplacement(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  if (makerOf(name, kKeep) != 0) {
    putBack(path);
    return true;
  }
  if (makerOf(name) == 0) return false;
  ::unlink(path.c_str());
  return true;
}

Status rewriteInPlace(const std::filesystem::path& path, int from) {
  const fs::path target = finalTarget(path);
  removeAbandoned(target.parent_path().empty() ? fs::path(".") : target.parent_path(),
                  target.filename().string(), kKeep);
  Fd file(::open(target.c_str(), O_RDWR | O_CLOEXEC));
  struct stat st {};
  if (file.get() < 0) return errnoStatus(errno, "open " + target.string());
  if (::fstat(file.get(), &st) != 0) return errnoStatus(errno, "stat " + target.string());
  if (!S_ISREG(st.st_mode))
    return Status::failure(Error::invalidArgument, target.string() + " is not a file");
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // The old bytes first, whole and on disk, in a file of ours beside it.
  const fs::path keep = nameBeside(folder, target, kKeep);
  noteReplacement(keep);
  Fd out(::open(keep.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (out.get() < 0) return errnoStatus(errno, "create " + keep.string());
  const std::string header = keepHeader(target, st);
  const off_t at = static_cast<off_t>(header.size());
  Status kept = writeAll(out.get(), header, "write " + keep.string());
  if (kept.ok() &&
      (copyFrom(file.get(), 0, out.get(), at) != st.st_size || ::fsync(out.get()) != 0)) {
    kept = errnoStatus(errno, "keep the old bytes of " + target.string());
  }
  if (::close(out.release()) != 0 && kept.ok()) kept = errnoStatus(errno, "close " + keep.string());
  if (!kept.ok()) {
    ::unlink(keep.c_str());
    return kept;
  }
  if (!overwrite(file.get(), from, 0)) {
    Status s = errnoStatus(errno, "write " + target.string());
    putBack(keep);
    return s;
  }
  ::unlink(keep.c_str());
  return Status::success();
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

Status replaceWholeFile(const std::filesystem::path& path, std::string_view bytes,
                        const ReplaceOptions& options) {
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
  if (existed) {
    (void)keepOwnerAndAttributes(target.string(), fd.get(), old.st_uid, old.st_gid);
    struct stat now {};
    if (::fstat(fd.get(), &now) != 0) return abandon(errnoStatus(errno, "stat " + temp.string()));
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
      if (options.beforeRename && !options.beforeRename())
        return abandon(Status::failure(Error::ioFailed, "write stopped before the rename"));
      return abandon(rewriteInPlace(target, fd.get()));
    }
  }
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
