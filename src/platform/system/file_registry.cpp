#include "platform/system/file_registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/system/xdg.h"

namespace sys {
namespace {

namespace fs = std::filesystem;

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

// Holds an exclusive lock on the hive's lock file while it lives.
class HiveLock {
 public:
  explicit HiveLock(const fs::path& lockFile) {
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~HiveLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;

 private:
  int fd_ = -1;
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

RegStatus FileRegistry::load(Hive& hive) {
  auto bytes = readWholeFile(path_);
  if (!bytes.ok()) {
    if (bytes.error() == Error::notFound) {
      hive = Hive{};
      return RegStatus::success;
    }
    return fromStatus(bytes.status());
  }
  std::string why;
  if (auto parsed = parseHive(*bytes, &why)) {
    hive = std::move(*parsed);
    return RegStatus::success;
  }
  // Keep the damaged file for the user to look at; never write over it.
  const fs::path aside = asideName(path_);
  if (::rename(path_.c_str(), aside.c_str()) != 0) {
    lastDamage_ = path_.string() + " is damaged (" + why + ") and could not be set aside";
    return RegStatus::badDb;
  }
  lastDamage_ = path_.string() + " was damaged (" + why + "); set aside as " + aside.string();
  setAside_.push_back(aside);
  hive = Hive{};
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

  if (change) removeLeftovers();
  Hive hive;
  if (RegStatus s = load(hive); s != RegStatus::success) return s;
  const Hive before = change ? hive : Hive{};
  RegStatus s = work(hive);
  if (!change || s != RegStatus::success || hive == before) return s;
  return fromStatus(replaceWholeFile(path_, serializeHive(hive), writeOptions_));
}

}  // namespace sys
