#include "platform/system/file_registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/system/file_locks.h"
#include "platform/system/xdg.h"

namespace sys {
namespace {

namespace fs = std::filesystem;

// Far above what the suite's settings take; a larger file is not ours.
constexpr std::size_t kMaxHiveBytes = 16u << 20;

RegStatus fromStatus(const Status& s) {
  switch (s.error) {
    case Error::none:
      return RegStatus::success;
    case Error::accessDenied:
      return RegStatus::accessDenied;
    default:
      return RegStatus::ioFailed;
  }
}

// Holds an exclusive lock on the hive's lock file while it lives. A program that holds it for
// ever (stopped, hung) is waited for no longer than any other lock (file_locks.h).
class HiveLock {
 public:
  explicit HiveLock(const fs::path& lockFile) {
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) busy_ = !locks::withinWait([&] { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0; });
  }
  ~HiveLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;
  bool busy() const { return busy_; }

 private:
  int fd_ = -1;
  bool busy_ = false;
};

fs::path asideName(const fs::path& hive) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  fs::path base = hive;
  base += std::string(".damaged-") + stamp;
  fs::path candidate = base;
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n) {
    candidate = base;
    candidate += "-" + std::to_string(n);
  }
  return candidate;
}

}  // namespace

fs::path FileRegistry::defaultPath() { return configHome() / "quillmate" / "registry.hive"; }

FileRegistry::FileRegistry(fs::path hiveFile, ReplaceOptions writeOptions)
    : path_(std::move(hiveFile)), writeOptions_(std::move(writeOptions)) {}

std::vector<fs::path> FileRegistry::takeSetAside() {
  std::vector<fs::path> fresh(setAside_.begin() + static_cast<std::ptrdiff_t>(setAsideTold_),
                              setAside_.end());
  setAsideTold_ = setAside_.size();
  return fresh;
}

RegStatus FileRegistry::setAsideDamaged(const std::string& why) {
  // Keep the damaged file for the user to look at; never write over it.
  const fs::path aside = asideName(path_);
  if (::rename(path_.c_str(), aside.c_str()) != 0) {
    lastDamage_ = path_.string() + " is damaged (" + why + ") and could not be set aside";
    cached_.reset();
    return RegStatus::badDb;
  }
  lastDamage_ = path_.string() + " was damaged (" + why + "); set aside as " + aside.string();
  setAside_.push_back(aside);
  loaded_ = versionAt(path_);
  cached_ = Hive{};
  cachedId_.reset();
  return RegStatus::success;
}

RegStatus FileRegistry::load() {
  loaded_ = versionAt(path_);
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    if (errno != ENOENT) return fromStatus(errnoStatus(errno, "stat " + path_.string()));
    cached_ = Hive{};
    cachedId_.reset();
    return RegStatus::success;
  }
  // A pipe, a device or a folder is no hive: reading it could hang or never end.
  if (!S_ISREG(st.st_mode)) return setAsideDamaged("not a regular file");
  if (cached_ && cachedId_ && *cachedId_ == FileStamp::of(st)) return RegStatus::success;

  auto bytes = readRegularFile(path_, kMaxHiveBytes);
  if (!bytes.ok()) {
    if (bytes.error() == Error::notFound) {
      cached_ = Hive{};
      cachedId_.reset();
      return RegStatus::success;
    }
    if (bytes.error() == Error::damaged || bytes.error() == Error::invalidArgument)
      return setAsideDamaged(bytes.status().detail);
    return fromStatus(bytes.status());
  }
  std::string why;
  auto parsed = parseHive(*bytes, &why);
  if (!parsed) return setAsideDamaged(why);
  cached_ = std::move(*parsed);
  cachedId_ = FileStamp::of(st);
  return RegStatus::success;
}

void FileRegistry::removeLeftovers() {
  // Every writer holds the lock, so a temporary file seen under it is one a crash left.
  const std::string prefix = "." + path_.filename().string() + ".tmp";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(path_.parent_path(), ec)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) fs::remove(entry.path(), ec);
  }
}

RegStatus FileRegistry::withHive(bool change, const Work& work) {
  const fs::path folder = path_.parent_path();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    if (!change) {
      Hive empty;  // no hive yet
      return work(empty);
    }
    fs::create_directories(folder, ec);
    if (ec)
      return ec == std::errc::permission_denied ? RegStatus::accessDenied : RegStatus::ioFailed;
    fs::permissions(folder, fs::perms::owner_all, ec);
  }
  fs::path lockFile = path_;
  lockFile += ".lock";
  HiveLock lock(lockFile);
  if (lock.busy()) return RegStatus::busy;

  if (change) removeLeftovers();
  if (RegStatus s = load(); s != RegStatus::success) return s;
  if (!change) return work(*cached_);
  Hive hive = *cached_;
  RegStatus s = work(hive);
  if (s != RegStatus::success || hive == *cached_) return s;
  // Only over the hive read: another program's file put at the name since is left.
  ReplaceOptions options = writeOptions_;
  options.read = loaded_;
  const Status written = replaceWholeFile(path_, serializeHive(hive), options);
  if (!written.ok()) return fromStatus(written);
  cached_ = std::move(hive);
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0) {
    cachedId_ = FileStamp::of(st);
  } else {
    cachedId_.reset();
  }
  return RegStatus::success;
}

}  // namespace sys
