#include "encryption/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "base/text.h"

namespace encryption {
namespace {

class PosixFile : public File {
 public:
  // `named`: the file already has a name (made without O_TMPFILE). `beforeNaming` runs just
  // before an unnamed file gets its name; false keeps it unnamed.
  explicit PosixFile(int fd, std::string named = {}, std::function<bool()> beforeNaming = {})
      : fd_(fd), named_(std::move(named)), beforeNaming_(std::move(beforeNaming)) {}
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::int64_t size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
  }
  bool seek(std::int64_t offset) override {
    return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
  }
  bool readExactly(std::span<std::uint8_t> buffer) override {
    std::size_t done = 0;
    while (done < buffer.size()) {
      ssize_t got = ::read(fd_, buffer.data() + done, buffer.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  }
  // Whole pages of zeros that fall on the file's page boundaries are left as holes, so that a
  // sparse file comes back sparse.
  bool writeAll(std::span<const std::uint8_t> bytes) override {
    const off_t start = ::lseek(fd_, 0, SEEK_CUR);
    if (start < 0) return writeRun(bytes);
    std::size_t at = 0;
    while (at < bytes.size()) {
      const std::size_t intoPage = static_cast<std::size_t>(start + static_cast<off_t>(at)) % kPage;
      std::size_t zeros = 0;
      if (intoPage == 0) {
        while (at + zeros + kPage <= bytes.size() && zeroPage(bytes.data() + at + zeros)) {
          zeros += kPage;
        }
      }
      if (zeros > 0) {
        const off_t end = start + static_cast<off_t>(at + zeros);
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || ::lseek(fd_, end, SEEK_SET) != end ||
            (st.st_size < end && ::ftruncate(fd_, end) != 0)) {
          return writeRun(bytes.subspan(at));  // no holes here: written as it is
        }
        at += zeros;
        continue;
      }
      // Up to the next page that may be a hole.
      std::size_t next = at + (kPage - intoPage);
      while (next + kPage <= bytes.size() && !zeroPage(bytes.data() + next)) next += kPage;
      next = std::min(next, bytes.size());
      if (!writeRun(bytes.subspan(at, next - at))) return false;
      at = next;
    }
    return true;
  }
  bool outOfSpace() const override { return full_; }
  int descriptor() const override { return fd_; }
  bool linkAs(const std::u16string& path) override {
    const std::string target = base::toUtf8(path);
    if (!named_.empty()) return named_ == target || ::rename(named_.c_str(), target.c_str()) == 0;
    if (beforeNaming_ && !beforeNaming_()) return false;
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
          ::linkat(fd_, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0) {
        return true;
      }
      if (errno != EEXIST) return false;
      ::unlink(target.c_str());
    }
    return false;
  }

 private:
  static constexpr std::size_t kPage = 4096;

  static bool zeroPage(const std::uint8_t* page) {
    std::uint64_t any = 0;
    for (std::size_t i = 0; i < kPage; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, page + i, 8);
      any |= word;
    }
    return any == 0;
  }

  bool writeRun(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        full_ = put < 0 && (errno == ENOSPC || errno == EDQUOT);
        return false;
      }
      done += static_cast<std::size_t>(put);
    }
    return true;
  }

  int fd_;
  std::string named_;
  std::function<bool()> beforeNaming_;
  bool full_ = false;
};

// Stands in front of a file and fails its reads or writes once a byte budget is spent.
class BudgetFile : public File {
 public:
  BudgetFile(std::unique_ptr<File> inner, std::int64_t readBudget, std::int64_t writeBudget,
             bool full)
      : inner_(std::move(inner)), readBudget_(readBudget), writeBudget_(writeBudget), full_(full) {}

  std::int64_t size() override { return inner_->size(); }
  bool seek(std::int64_t offset) override { return inner_->seek(offset); }
  bool readExactly(std::span<std::uint8_t> buffer) override {
    if (!spend(readBudget_, buffer.size())) return false;
    return inner_->readExactly(buffer);
  }
  bool writeAll(std::span<const std::uint8_t> bytes) override {
    if (!spend(writeBudget_, bytes.size())) {
      (void)inner_->writeAll(bytes.first(static_cast<std::size_t>(writeBudget_)));
      failed_ = true;
      return false;
    }
    return inner_->writeAll(bytes);
  }
  bool outOfSpace() const override { return (failed_ && full_) || inner_->outOfSpace(); }
  bool linkAs(const std::u16string& path) override { return inner_->linkAs(path); }
  int descriptor() const override { return inner_->descriptor(); }

 private:
  static bool spend(std::int64_t& budget, std::size_t amount) {
    if (budget < 0) return true;  // no limit
    if (static_cast<std::int64_t>(amount) > budget) return false;
    budget -= static_cast<std::int64_t>(amount);
    return true;
  }

  std::unique_ptr<File> inner_;
  std::int64_t readBudget_;
  std::int64_t writeBudget_;
  bool full_;
  bool failed_ = false;
};

}  // namespace

bool FileAccess::makePrivateFolder(const std::u16string& path) {
  const std::string folder = base::toUtf8(path);
  // mkdir with 0700 and no umask can widen; chmod again in case the umask narrowed it.
  return ::mkdir(folder.c_str(), 0700) == 0 && ::chmod(folder.c_str(), 0700) == 0;
}

bool MemoryFile::seek(std::int64_t offset) {
  if (offset < 0 || offset > size()) return false;
  position_ = static_cast<std::size_t>(offset);
  return true;
}

bool MemoryFile::readExactly(std::span<std::uint8_t> buffer) {
  if (buffer.size() > bytes_.size() - position_) return false;
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), buffer.size(),
              buffer.begin());
  position_ += buffer.size();
  return true;
}

bool MemoryFile::writeAll(std::span<const std::uint8_t> bytes) {
  if (position_ + bytes.size() > bytes_.size()) bytes_.resize(position_ + bytes.size());
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(position_));
  position_ += bytes.size();
  return true;
}

bool PosixFileAccess::exists(const std::u16string& path) {
  struct stat st {};
  return ::stat(base::toUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::unique_ptr<File> PosixFileAccess::openToRead(const std::u16string& path) {
  int fd = ::open(base::toUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixFile>(fd);
}

std::unique_ptr<File> PosixFileAccess::createTemporary(const std::u16string& path) {
  const std::string named = base::toUtf8(path);
  std::string folder = std::filesystem::path(named).parent_path().string();
  if (folder.empty()) folder = ".";
  int fd = unnamedFiles_ ? ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1;
  // Noted before the file has a name, so that no kill comes between its name and the note.
  if (fd >= 0)
    return std::make_unique<PosixFile>(fd, std::string(), [this, folder] { return note(folder); });
  // Only where the file system has no unnamed files.
  if (unnamedFiles_ && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return nullptr;
  if (!note(folder)) return nullptr;
  fd = ::open(named.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixFile>(fd, named);
}

bool PosixFileAccess::note(const std::string& folder) {
  if (journal_ == nullptr || noted_.contains(folder)) return true;
  if (!journal_->note(folder)) return false;
  noted_.insert(folder);
  return true;
}

bool PosixFileAccess::makePrivateFolder(const std::u16string& path) {
  // Noted before it is made, so that a later start clears it should this run be killed, also
  // where no file in it ever gets a name.
  return note(base::toUtf8(path)) && FileAccess::makePrivateFolder(path);
}

void PosixFileAccess::remove(const std::u16string& path) { ::unlink(base::toUtf8(path).c_str()); }

std::unique_ptr<File> FaultyFileAccess::openToRead(const std::u16string& path) {
  if (failOpen_.count(path) != 0) return nullptr;
  return wrap(path, inner_.openToRead(path));
}

std::unique_ptr<File> FaultyFileAccess::createTemporary(const std::u16string& path) {
  if (failOpen_.count(path) != 0) return nullptr;
  return wrap(path, inner_.createTemporary(path));
}

std::unique_ptr<File> FaultyFileAccess::wrap(const std::u16string& path,
                                             std::unique_ptr<File> file) {
  if (!file) return nullptr;
  auto read = readBudget_.find(path);
  auto write = writeBudget_.find(path);
  if (read == readBudget_.end() && write == writeBudget_.end()) return file;
  return std::make_unique<BudgetFile>(
      std::move(file), read == readBudget_.end() ? -1 : read->second,
      write == writeBudget_.end() ? -1 : write->second, full_.count(path) != 0);
}

}  // namespace encryption
