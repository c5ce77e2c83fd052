#include "platform/system/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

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
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return errnoStatus(errno, "open " + path.string());
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errnoStatus(errno, "stat " + path.string());
  if (!S_ISREG(st.st_mode))
    return Status::failure(Error::invalidArgument, path.string() + " is not a regular file");
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
    return Status::failure(Error::damaged, path.string() + " is larger than such a file can be");
  return readToEnd(fd.get(), path, static_cast<std::size_t>(st.st_size), maxBytes);
}

Status replaceWholeFile(const std::filesystem::path& path, std::string_view bytes,
                        const ReplaceOptions& options) {
  const fs::path target = finalTarget(path);
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode))
    return Status::failure(Error::invalidArgument, target.string() + " is not a file");

  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  static std::atomic<unsigned> counter{0};
  fs::path temp;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temp = folder / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter++));
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) return errnoStatus(errno, "create " + temp.string());
  }
  if (raw < 0)
    return Status::failure(Error::ioFailed, "no free temporary name in " + folder.string());
  Fd fd(raw);

  auto abandon = [&](Status s) {
    ::close(fd.release());
    ::unlink(temp.c_str());
    return s;
  };
  if (Status s = writeAll(fd.get(), bytes, "write " + temp.string()); !s.ok()) return abandon(s);
  if (existed && ::fchmod(fd.get(), old.st_mode & 07777) != 0)
    return abandon(errnoStatus(errno, "chmod " + temp.string()));
  if (::fsync(fd.get()) != 0) return abandon(errnoStatus(errno, "sync " + temp.string()));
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
  if (dir.get() >= 0) ::fsync(dir.get());
  return Status::success();
}

}  // namespace sys
