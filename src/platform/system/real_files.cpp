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

bool RealFiles::stillAsRead(const fs::path& path) const {
  const auto read = read_.find(path);
  return read != read_.end() && versionAt(path) == read->second;
}

Status RealFiles::setTimes(const fs::path& path, const FileTimes& times) {
  const bool asRead = stillAsRead(path);
  const timespec both[2] = {toTimespec(times.accessed), toTimespec(times.written)};
  if (::utimensat(AT_FDCWD, path.c_str(), both, 0) != 0)
    return errnoStatus(errno, "set times of " + path.string());
  if (asRead) read_[path] = versionAt(path);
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
  const bool asRead = stillAsRead(path);
  if (next != mode && ::chmod(path.c_str(), next) != 0) {
    r.status = errnoStatus(errno, "set attributes of " + path.string());
  } else if (asRead) {
    read_[path] = versionAt(path);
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
  // What the read saw is what a later write keeps to: only a version that stood still across the
  // read (a settled keep changes it once).
  for (int attempt = 0;; ++attempt) {
    const FileVersion before = versionAt(path);
    // Another user's save may write the file in place: read whole, under the content lock.
    auto bytes = readSettled(path, kMaxTextBytes);
    if (!bytes.ok() && bytes.error() != Error::notFound) return bytes.status();
    if (versionAt(path) != before && attempt < 2) continue;
    read_[path] = before;
    if (!bytes.ok()) return bytes.status();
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
  r.status = replaceWholeFile(path, encoded.bytes, options);
  if (r.status.ok() && read != read_.end()) read->second = versionAt(path);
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
