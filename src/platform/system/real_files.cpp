#include "platform/system/real_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "base/text.h"
#include "platform/system/atomic_file.h"
#include "platform/system/keeps.h"
#include "platform/system/trash.h"
#include "platform/system/volumes.h"
#include "platform/system/xdg.h"

namespace sys {
namespace {

namespace fs = std::filesystem;
using std::chrono::nanoseconds;
using std::chrono::seconds;

Instant fromStatx(const statx_timestamp& t) {
  return Instant{seconds{t.tv_sec}} + nanoseconds{t.tv_nsec};
}

timespec toTimespec(Instant t) {
  const auto secs = std::chrono::floor<seconds>(t);
  return timespec{static_cast<time_t>(secs.time_since_epoch().count()),
                  static_cast<long>((t - secs).count())};
}

}  // namespace

bool isHiddenName(const fs::path& path) {
  const std::string name = path.lexically_normal().filename().string();
  return name.size() > 1 && name[0] == '.' && name != "..";
}

SystemTextBytes toSystemText(std::u16string_view text) {
  SystemTextBytes r;
  r.bytes = base::toUtf8(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF)
      ++i;
    else if (c >= 0xD800 && c <= 0xDFFF)
      ++r.substituted;
  }
  return r;
}

std::u16string fromSystemText(std::string_view bytes) {
  return base::isUtf8(bytes) ? base::fromUtf8(bytes) : base::fromAnsi(bytes);
}

Result<FileTimes> RealFiles::times(const fs::path& path) {
  struct statx sx {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME,
              &sx) != 0)
    return errnoStatus(errno, "times of " + path.string());
  FileTimes t;
  if (sx.stx_mask & STATX_BTIME) {
    t.created = fromStatx(sx.stx_btime);
  } else {
    t.created = fromStatx(sx.stx_ctime);
    t.createdIsChangeTime = true;
  }
  t.accessed = fromStatx(sx.stx_atime);
  t.written = fromStatx(sx.stx_mtime);
  return t;
}

bool RealFiles::stillAsRead(const fs::path& path, const ResolvedName& at) const {
  const auto read = read_.find(path);
  return read != read_.end() && sys::stillAsRead(read->second, at);
}

void RealFiles::noteChanged(const fs::path& path, const ResolvedName& at) {
  const Fd fd = at.open(O_RDONLY | O_NONBLOCK | O_NOCTTY);
  const std::optional<FileStamp> now = fd.get() >= 0 ? FileStamp::ofOpen(fd.get()) : std::nullopt;
  FileVersion& version = read_[path];
  version.entry = version.file = now;
  if (version.content && now) version.content = contentDigestOf(fd.get(), now->size);
}

Status RealFiles::setTimes(const fs::path& path, const FileTimes& times) {
  const ResolvedName at = ResolvedName::of(path, NameUse::write);
  if (!at.ok()) return at.status();
  const bool asRead = stillAsRead(path, at);
  const timespec both[2] = {toTimespec(times.accessed), toTimespec(times.written)};
  if (::utimensat(at.folder(), at.name().c_str(), both, AT_SYMLINK_NOFOLLOW) != 0)
    return errnoStatus(errno, "set times of " + path.string());
  if (asRead) noteChanged(path, at);
  return Status::success();
}

Result<std::uint32_t> RealFiles::attributes(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errnoStatus(errno, "attributes of " + path.string());
  std::uint32_t a = attribute::normal;
  if (!(st.st_mode & S_IWUSR)) a |= attribute::readOnly;
  if (isHiddenName(path)) a |= attribute::hidden;
  if (S_ISDIR(st.st_mode)) a |= attribute::directory;
  return a;
}

SetAttributesResult RealFiles::setAttributes(const fs::path& path, std::uint32_t wanted) {
  SetAttributesResult r;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    r.status = errnoStatus(errno, "attributes of " + path.string());
    return r;
  }
  const bool hidden = isHiddenName(path);
  if (((wanted & attribute::hidden) != 0) != hidden) r.notKept |= attribute::hidden;
  r.notKept |= wanted & (attribute::system | attribute::archive);

  mode_t mode = st.st_mode & 07777;
  const mode_t writable = S_IWUSR | S_IWGRP | S_IWOTH;
  // Read-only takes every write permission away; clearing it gives the owner's back.
  const mode_t next = (wanted & attribute::readOnly) ? (mode & ~writable)
                      : (mode & S_IWUSR)             ? mode
                                                     : (mode | S_IWUSR);
  const ResolvedName at = ResolvedName::of(path, NameUse::write);
  if (!at.ok()) {
    r.status = at.status();
    return r;
  }
  const bool asRead = stillAsRead(path, at);
  if (next != mode && ::fchmodat(at.folder(), at.name().c_str(), next, 0) != 0) {
    r.status = errnoStatus(errno, "set attributes of " + path.string());
  } else if (asRead) {
    noteChanged(path, at);
  }
  return r;
}

Result<SpaceInfo> RealFiles::space(const fs::path& path) {
  struct statvfs v {};
  if (::statvfs(path.c_str(), &v) != 0) return errnoStatus(errno, "space of " + path.string());
  return SpaceInfo{static_cast<std::uint64_t>(v.f_bavail) * v.f_frsize,
                   static_cast<std::uint64_t>(v.f_blocks) * v.f_frsize};
}

std::vector<Volume> RealFiles::volumes() {
  auto table = readWholeFile("/proc/self/mounts");
  return table.ok() ? parseMountTable(*table, &isRemovableDevice) : std::vector<Volume>{};
}

Result<fs::path> RealFiles::volumeRoot(const fs::path& path) {
  std::error_code ec;
  const fs::path p = fs::absolute(path, ec);
  struct stat st {};
  if (ec || ::stat(p.c_str(), &st) != 0) return errnoStatus(errno, "volume of " + path.string());
  return mountPointOf(p);
}

Result<TrashedFile> RealFiles::moveToTrash(const fs::path& path) {
  return sys::moveToTrash(path, dataHome(), std::chrono::system_clock::now());
}

void RealFiles::moveAllToTrash(const std::vector<fs::path>& paths,
                               const std::function<bool(const Result<TrashedFile>&)>& each) {
  sys::moveAllToTrash(paths, dataHome(), std::chrono::system_clock::now(), each);
}

fs::path RealFiles::programFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : exe.parent_path();
}

Result<fs::path> RealFiles::makePrivateTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  fs::path base = (tmp && tmp[0] == '/') ? fs::path(tmp) : fs::path("/tmp");
  std::string pattern = (base / "quillmate-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    return errnoStatus(errno, "make a folder in " + base.string());
  return fs::path(pattern);
}

Result<std::u16string> RealFiles::readText(const fs::path& path) {
  // The suite's text files are settings, filters and lists: far below this.
  constexpr std::size_t kMaxTextBytes = 64u << 20;
  // What the read saw, from the descriptor read, is what a later write keeps to: only a version
  // that stood still across the read (a settled keep changes it once).
  for (int attempt = 0;; ++attempt) {
    const ResolvedName at = ResolvedName::of(path, NameUse::read);
    if (!at.ok()) return at.status();
    if (!at.exists()) {
      read_[path] = FileVersion{};
      return errnoStatus(ENOENT, "open " + path.string());
    }
    // A device is not opened at all: opening some has effects of its own.
    if (!S_ISREG(at.state().st_mode))
      return Status::failure(Error::invalidArgument, path.string() + " is not a regular file");
    const Fd fd = at.open(O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd.get() < 0) return errnoStatus(errno, "open " + path.string());
    const std::optional<FileStamp> before = FileStamp::ofOpen(fd.get());
    // Another user's save may write the file in place: read whole, under the content lock.
    auto bytes = readSettled(at.path(), kMaxTextBytes);
    if (!bytes.ok()) return bytes.status();
    const FileVersion version = FileVersion::of(fd.get(), *bytes);
    struct stat named {};
    const bool still =
        before && version.file == before &&
        ::fstatat(at.folder(), at.name().c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        FileStamp::of(named) == *before;
    if (!still && attempt < 2) continue;
    read_[path] = version;
    return fromSystemText(*bytes);
  }
}

TextWritten RealFiles::writeTextWith(const fs::path& path, std::u16string_view text,
                                     ReplaceOptions options) {
  TextWritten r;
  if (writeDenied(path)) {
    r.status = Status::failure(Error::accessDenied, path.string() + " is read-only");
    return r;
  }
  auto encoded = toSystemText(text);
  r.substituted = encoded.substituted;
  const auto read = read_.find(path);
  if (read != read_.end()) options.read = read->second;
  FileVersion written;
  options.written = &written;
  r.status = replaceWholeFile(path, encoded.bytes, options);
  if (r.status.ok()) {
    // What this write left is what the next must find, also at a name first written, not read.
    read_[path] = written;
  } else if (r.status.error == Error::replaced && read != read_.end() && !versionAt(path).entry) {
    // Removed by another program since: said once; the next write makes it again where nothing
    // stands.
    read->second = FileVersion{};
  }
  return r;
}

TextWritten RealFiles::writeText(const fs::path& path, std::u16string_view text) {
  return writeTextWith(path, text, {});
}

TextWritten RealFiles::writePrivateText(const fs::path& path, std::u16string_view text) {
  ReplaceOptions options;
  options.privateFile = true;
  return writeTextWith(path, text, options);
}

Status RealFiles::makeFolder(const fs::path& path) {
  if (::mkdir(path.c_str(), 0777) != 0) return errnoStatus(errno, "make folder " + path.string());
  return Status::success();
}

}  // namespace sys
