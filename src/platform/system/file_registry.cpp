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
  // Keep the damaged file for the user to look at; never write over it. What is renamed is the
  // entry at the registry's name, a link itself, never what it leads to.
  const ResolvedName at = ResolvedName::entryOf(path_);
  const fs::path aside = at.ok() ? asideName(at.path()) : fs::path();
  if (!at.ok() ||
      ::renameat(at.folder(), at.name().c_str(), at.folder(), aside.filename().c_str()) != 0) {
    lastDamage_ = path_.string() + " is damaged (" + why + ") and could not be set aside";
    cached_.reset();
    return RegStatus::badDb;
  }
  lastDamage_ = path_.string() + " was damaged (" + why + "); set aside as " + aside.string();
  setAside_.push_back(aside);
  loaded_ = FileVersion{};
  cached_ = Hive{};
  cachedId_.reset();
  return RegStatus::success;
}

RegStatus FileRegistry::load() {
  const ResolvedName at = ResolvedName::of(path_, NameUse::read);
  if (!at.ok()) return fromStatus(at.status());
  const auto empty = [&] {
    loaded_ = FileVersion{};
    cached_ = Hive{};
    cachedId_.reset();
    return RegStatus::success;
  };
  if (!at.exists()) return empty();
  // A pipe, a device or a folder is no hive: reading it could hang or never end.
  if (!S_ISREG(at.state().st_mode)) return setAsideDamaged("not a regular file");
  const Fd fd = at.open(O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd.get() < 0) {
    if (errno == ENOENT) return empty();
    return fromStatus(errnoStatus(errno, "open " + path_.string()));
  }
  const std::optional<FileStamp> stamp = FileStamp::ofOpen(fd.get());
  if (!stamp) return fromStatus(errnoStatus(errno, "stat " + path_.string()));
  if (!S_ISREG(stamp->mode)) return setAsideDamaged("not a regular file");
  if (cached_ && cachedId_ && *cachedId_ == *stamp) return RegStatus::success;

  // Read from the descriptor the version is taken from, told by the registry's name.
  const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
  auto bytes = readRegularFile(self, kMaxHiveBytes);
  if (!bytes.ok()) {
    Status failed = bytes.status();
    if (const auto where = failed.detail.find(self); where != std::string::npos)
      failed.detail.replace(where, self.size(), path_.string());
    if (failed.error == Error::damaged || failed.error == Error::invalidArgument)
      return setAsideDamaged(failed.detail);
    return fromStatus(failed);
  }
  loaded_ = FileVersion::of(fd.get(), *bytes);
  std::string why;
  auto parsed = parseHive(*bytes, &why);
  if (!parsed) return setAsideDamaged(why);
  cached_ = std::move(*parsed);
  cachedId_ = loaded_.file;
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
  FileVersion written;
  options.written = &written;
  const Status done = replaceWholeFile(path_, serializeHive(hive), options);
  if (!done.ok()) return fromStatus(done);
  cached_ = std::move(hive);
  // What this write left is what the next load finds unchanged, and the next write must find.
  loaded_ = written;
  cachedId_ = written.file;
  return RegStatus::success;
}

}  // namespace sys
