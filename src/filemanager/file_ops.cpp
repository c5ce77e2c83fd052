#include "filemanager/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace filemanager {

namespace {

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

FileFacts factsFrom(const struct stat& st) {
  FileFacts f;
  f.identity = {st.st_dev, st.st_ino};
  f.size = static_cast<std::uint64_t>(st.st_size);
  f.written = st.st_mtim;
  return f;
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies the whole content of in to out, letting the kernel move the data when it can.
bool copyData(int in, int out, std::uint64_t size) {
  std::uint64_t left = size;
  bool kernel = true;
  while (kernel && left > 0) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, left, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
          errno == EPERM) {
        kernel = false;
        break;
      }
      return false;
    }
    if (n == 0) break;  // the file shrank meanwhile
    left -= static_cast<std::uint64_t>(n);
  }
  if (kernel) return true;
  const off_t done = static_cast<off_t>(size - left);
  if (::lseek(in, done, SEEK_SET) != done || ::lseek(out, done, SEEK_SET) != done) return false;
  constexpr std::size_t kBuffer = 1 << 20;
  std::unique_ptr<char[]> buffer(new char[kBuffer]);
  for (;;) {
    const ssize_t n = ::read(in, buffer.get(), kBuffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    if (!writeAll(out, buffer.get(), static_cast<std::size_t>(n))) return false;
  }
}

// Reads up to size bytes; the count read, or -1 on failure.
long readFull(int fd, char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

bool sameContent(const std::string& a, const std::string& b) {
  Fd fa(::open(a.c_str(), O_RDONLY | O_CLOEXEC));
  Fd fb(::open(b.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fa.ok() || !fb.ok()) return false;
  constexpr std::size_t kBuffer = 1 << 20;
  std::unique_ptr<char[]> ba(new char[kBuffer]);
  std::unique_ptr<char[]> bb(new char[kBuffer]);
  for (;;) {
    const long na = readFull(fa.get(), ba.get(), kBuffer);
    const long nb = readFull(fb.get(), bb.get(), kBuffer);
    if (na < 0 || na != nb || std::memcmp(ba.get(), bb.get(), static_cast<std::size_t>(na))) {
      return false;
    }
    if (na < static_cast<long>(kBuffer)) return true;
  }
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes src's data into a fresh temporary file beside dst; returns its path, or "" on
// failure (nothing left behind). With `durable`, the data is synced to the disk.
std::string copyToTemporary(const std::string& src, const std::string& dst, bool durable) {
  Fd in(::open(src.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.ok()) return {};
  struct stat st {};
  if (::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const std::string dir = folderOf(dst);
  const auto slash = dst.rfind('/');
  std::string pattern = (dir == "/" ? std::string("/") : dir + "/") + "." +
                        (slash == std::string::npos ? dst : dst.substr(slash + 1)) +
                        ".shiftwell-XXXXXX";
  Fd out(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!out.ok()) return {};
  const timespec times[2] = {st.st_atim, st.st_mtim};
  const bool ok = copyData(in.get(), out.get(), static_cast<std::uint64_t>(st.st_size)) &&
                  ::fchmod(out.get(), st.st_mode & 07777) == 0 &&
                  ::futimens(out.get(), times) == 0 && (!durable || ::fsync(out.get()) == 0) &&
                  out.close();
  if (!ok) {
    out.reset();
    ::unlink(pattern.c_str());
    return {};
  }
  return pattern;
}

}  // namespace

std::optional<FileFacts> factsOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return factsFrom(st);
}

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool pathTaken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

int compareTimes(const timespec& a, const timespec& b) {
  if (a.tv_sec != b.tv_sec) return a.tv_sec < b.tv_sec ? -1 : 1;
  if (a.tv_nsec != b.tv_nsec) return a.tv_nsec < b.tv_nsec ? -1 : 1;
  return 0;
}

FolderListing listFolder(const std::string& folder) {
  FolderListing out;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return out;
  out.opened = true;
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN || type == DT_LNK) {
      struct stat st {};
      if (::lstat((prefix + name).c_str(), &st) != 0) continue;
      if (S_ISLNK(st.st_mode)) {
        // A link counts as what it leads to, except that a link to a folder is not walked.
        if (::stat((prefix + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        out.files.push_back(name);
        continue;
      }
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_DIR) {
      out.folders.push_back(name);
    } else if (type == DT_REG) {
      out.files.push_back(name);
    }
  }
  ::closedir(dir);
  return out;
}

FileOp copyFile(const std::string& src, const std::string& dst) {
  auto from = factsOf(src);
  if (!from) return FileOp::failed;
  if (auto to = factsOf(dst); to && to->identity == from->identity) return FileOp::sameFile;
  const std::string temporary = copyToTemporary(src, dst, false);
  if (temporary.empty()) return FileOp::failed;
  if (::rename(temporary.c_str(), dst.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return FileOp::failed;
  }
  return FileOp::done;
}

FileOp moveFile(const std::string& src, const std::string& dst) {
  auto from = factsOf(src);
  if (!from) return FileOp::failed;
  // Renaming a file onto another name of itself would do nothing (or, done as delete and
  // move, destroy the only copy): refuse it.
  if (auto to = factsOf(dst); to && to->identity == from->identity) return FileOp::sameFile;
  if (::rename(src.c_str(), dst.c_str()) == 0) return FileOp::done;
  if (errno != EXDEV) return FileOp::failed;
  const std::string temporary = copyToTemporary(src, dst, true);
  if (temporary.empty()) return FileOp::failed;
  auto copied = factsOf(temporary);
  if (!copied || copied->size != from->size || !sameContent(src, temporary) ||
      ::rename(temporary.c_str(), dst.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return FileOp::failed;
  }
  {
    Fd dir(::open(folderOf(dst).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.ok()) ::fsync(dir.get());
  }
  return deleteFile(src);
}

FileOp deleteFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return FileOp::failed;
  return pathTaken(path) ? FileOp::failed : FileOp::done;
}

bool makeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  return errno == EEXIST && isFolder(path);
}

bool removeEmptyFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

}  // namespace filemanager
