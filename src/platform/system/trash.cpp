#include "platform/system/trash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/system/volumes.h"

namespace sys {
namespace {

namespace fs = std::filesystem;

Status makeFolder(const fs::path& p) {
  if (::mkdir(p.c_str(), 0700) == 0 || errno == EEXIST) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Status::success();
    return Status::failure(Error::invalidArgument, p.string() + " is not a folder");
  }
  return errnoStatus(errno, "make " + p.string());
}

bool sameDevice(const fs::path& a, const fs::path& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

Status makeTrash(const fs::path& trash) {
  std::error_code ec;
  fs::create_directories(trash.parent_path(), ec);
  for (const fs::path& p : {trash, trash / "files", trash / "info"})
    if (Status s = makeFolder(p); !s.ok()) return s;
  return Status::success();
}

// The volume's own trash: $topdir/.Trash/$uid when the admin made .Trash a sticky folder
// that is no link, else $topdir/.Trash-$uid.
Result<fs::path> volumeTrash(const fs::path& top) {
  const std::string uid = std::to_string(::getuid());
  struct stat st {};
  const fs::path shared = top / ".Trash";
  if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
    if (makeTrash(shared / uid).ok()) return shared / uid;
  }
  const fs::path own = top / (".Trash-" + uid);
  if (Status s = makeTrash(own); !s.ok()) return s;
  return own;
}

std::string localStamp(Instant t) {
  const std::time_t tt = static_cast<std::time_t>(
      std::chrono::floor<std::chrono::seconds>(t).time_since_epoch().count());
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

// The longest entry name that leaves room for ".trashinfo" within a file name's 255 bytes.
constexpr std::size_t kMaxEntryName = 255 - std::char_traits<char>::length(".trashinfo");

// Cuts text to at most `size` bytes without splitting a UTF-8 character.
std::string cutUtf8(const std::string& text, std::size_t size) {
  if (text.size() <= size) return text;
  while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
  return text.substr(0, size);
}

// "name", then "name.2", "name.3"... with the number before the extension of a file; a name
// too long for its record is shortened before the number and extension (the record keeps
// the whole original path).
std::string candidateName(const std::string& name, long n) {
  const auto dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot != 0;
  std::string stem = hasExtension ? name.substr(0, dot) : name;
  std::string tail = n == 1 ? "" : "." + std::to_string(n);
  if (hasExtension) tail += name.substr(dot);
  if (tail.size() > kMaxEntryName / 2) {  // an extension too long to keep whole
    return cutUtf8(name, kMaxEntryName - (n == 1 ? 0 : 1 + std::to_string(n).size())) +
           (n == 1 ? "" : "." + std::to_string(n));
  }
  return cutUtf8(stem, kMaxEntryName - tail.size()) + tail;
}

bool entryTaken(const fs::path& trash, const std::string& entry) {
  struct stat st {};
  return ::lstat((trash / "info" / (entry + ".trashinfo")).c_str(), &st) == 0 ||
         ::lstat((trash / "files" / entry).c_str(), &st) == 0;
}

// The first number to try for a name: 1 when that entry is free, else a free number found by
// doubling and halving, so that a name met thousands of times costs a few look-ups rather than
// one per earlier entry.
long firstFreeNumber(const fs::path& trash, const std::string& name) {
  if (!entryTaken(trash, candidateName(name, 1))) return 1;
  long taken = 1;
  long free = 2;
  while (entryTaken(trash, candidateName(name, free))) {
    taken = free;
    if (free > (1L << 40)) return free + 1;
    free *= 2;
  }
  while (free - taken > 1) {
    const long mid = taken + (free - taken) / 2;
    (entryTaken(trash, candidateName(name, mid)) ? taken : free) = mid;
  }
  return free;
}

Status writeRecord(int fd, const std::string& text) {
  std::string_view rest = text;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errnoStatus(errno, "write trash record");
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  return ::fsync(fd) == 0 ? Status::success() : errnoStatus(errno, "sync trash record");
}

}  // namespace

std::string trashPathEscaped(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string trashInfoText(std::string_view path, Instant deletedAt) {
  return "[Trash Info]\nPath=" + trashPathEscaped(path) +
         "\nDeletionDate=" + localStamp(deletedAt) + "\n";
}

Result<TrashedFile> moveToTrash(const fs::path& path, const fs::path& dataHome, Instant now) {
  std::error_code ec;
  const fs::path source = fs::absolute(path, ec).lexically_normal();
  if (ec || !source.has_filename())
    return Status::failure(Error::invalidArgument, "cannot trash " + path.string());
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0) return errnoStatus(errno, "trash " + source.string());

  const fs::path folder = source.parent_path();
  const fs::path homeTrash = dataHome / "Trash";
  fs::path trash;
  std::string recordedPath = source.string();
  if (Status s = makeTrash(homeTrash); s.ok() && sameDevice(homeTrash, folder)) {
    trash = homeTrash;
  } else {
    const fs::path top = mountPointOf(folder);
    auto own = volumeTrash(top);
    if (!own.ok()) return own.status();
    trash = *own;
    recordedPath = source.lexically_relative(top).string();  // relative to the volume's top
  }

  const std::string name = source.filename().string();
  const long first = firstFreeNumber(trash, name);
  for (long n = first; n < first + 10000; ++n) {
    const std::string entry = candidateName(name, n);
    const fs::path info = trash / "info" / (entry + ".trashinfo");
    const fs::path target = trash / "files" / entry;
    // Making the record first with O_EXCL claims the name against other programs.
    int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errnoStatus(errno, "make " + info.string());
    }
    Status written = writeRecord(fd, trashInfoText(recordedPath, now));
    ::close(fd);
    if (!written.ok()) {
      ::unlink(info.c_str());
      return written;
    }
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
      const int err = errno;
      ::unlink(info.c_str());
      if (err == EEXIST) continue;  // a leftover without its record: take the next name
      return errnoStatus(err, "move " + source.string() + " to the trash");
    }
    struct stat moved {};
    struct stat left {};
    if (::lstat(target.c_str(), &moved) != 0 || ::lstat(source.c_str(), &left) == 0 ||
        ::lstat(info.c_str(), &moved) != 0)
      return Status::failure(Error::ioFailed, "the trash did not take " + source.string());
    return TrashedFile{target, info};
  }
  return Status::failure(Error::alreadyExists, "no free name in the trash for " + name);
}

}  // namespace sys
