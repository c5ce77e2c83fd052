#include "platform/system/trash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <set>

#include "platform/system/atomic_file.h"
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

Status writeRecord(int fd, const std::string& text, bool sync) {
  std::string_view rest = text;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errnoStatus(errno, "write trash record");
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (!sync) return Status::success();
  return ::fsync(fd) == 0 ? Status::success() : errnoStatus(errno, "sync trash record");
}

// Where the files of a folder go: the trash, and for a volume's own trash its top, to which
// the records' paths are relative.
struct Place {
  fs::path trash;
  fs::path top;

  std::string recordedPath(const fs::path& source) const {
    return top.empty() ? source.string() : source.lexically_relative(top).string();
  }
};

Result<Place> placeFor(const fs::path& folder, const fs::path& dataHome) {
  const fs::path homeTrash = dataHome / "Trash";
  if (Status s = makeTrash(homeTrash); s.ok() && sameDevice(homeTrash, folder))
    return Place{homeTrash, {}};
  const fs::path top = mountPointOf(folder);
  auto own = volumeTrash(top);
  if (!own.ok()) return own.status();
  return Place{*own, top};
}

Result<fs::path> sourcePath(const fs::path& path) {
  std::error_code ec;
  const fs::path source = fs::absolute(path, ec).lexically_normal();
  if (ec || !source.has_filename())
    return Status::failure(Error::invalidArgument, "cannot trash " + path.string());
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0) return errnoStatus(errno, "trash " + source.string());
  return source;
}

// A name of the trash taken by its record, the file not yet moved in.
struct Claim {
  fs::path source;
  fs::path trash;
  std::string entry;
  fs::path info;
  long number = 0;
};

constexpr long kNamesTried = 10000;

// Writes the record under the first free name from `from` on (synced when asked): making it
// with O_EXCL claims the name against other programs.
Result<Claim> claimName(const fs::path& source, const Place& place, Instant now, long from,
                        long last, bool sync) {
  const std::string name = source.filename().string();
  for (long n = from; n < last; ++n) {
    Claim c{source, place.trash, candidateName(name, n), {}, n};
    c.info = place.trash / "info" / (c.entry + ".trashinfo");
    int fd = ::open(c.info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errnoStatus(errno, "make " + c.info.string());
    }
    Status written = writeRecord(fd, trashInfoText(place.recordedPath(source), now), sync);
    ::close(fd);
    if (!written.ok()) {
      ::unlink(c.info.c_str());
      return written;
    }
    return c;
  }
  return Status::failure(Error::alreadyExists, "no free name in the trash for " + name);
}

// Moves the file of a claim in. A name taken in files/ (a leftover without its record) gives
// up the claim and fails with alreadyExists, so that the caller takes the next name.
Result<TrashedFile> moveIn(const Claim& c) {
  const fs::path target = c.trash / "files" / c.entry;
  if (::renameat2(AT_FDCWD, c.source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    const int err = errno;
    ::unlink(c.info.c_str());
    return errnoStatus(err, "move " + c.source.string() + " to the trash");
  }
  struct stat moved {};
  struct stat left {};
  if (::lstat(target.c_str(), &moved) != 0 || ::lstat(c.source.c_str(), &left) == 0 ||
      ::lstat(c.info.c_str(), &moved) != 0)
    return Status::failure(Error::ioFailed, "the trash did not take " + c.source.string());
  return TrashedFile{target, c.info};
}

// One file, its record synced on its own before the file moves.
Result<TrashedFile> trashOne(const fs::path& source, const Place& place, Instant now) {
  const long first = firstFreeNumber(place.trash, source.filename().string());
  for (long n = first; n < first + kNamesTried; ++n) {
    auto claim = claimName(source, place, now, n, first + kNamesTried, true);
    if (!claim.ok()) return claim.status();
    auto moved = moveIn(*claim);
    if (moved.ok() || moved.error() != Error::alreadyExists) return moved;
    n = claim->number;
  }
  return Status::failure(Error::alreadyExists,
                         "no free name in the trash for " + source.filename().string());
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
  auto source = sourcePath(path);
  if (!source.ok()) return source.status();
  auto place = placeFor(source->parent_path(), dataHome);
  if (!place.ok()) return place.status();
  return trashOne(*source, *place, now);
}

void moveAllToTrash(const std::vector<fs::path>& paths, const fs::path& dataHome, Instant now,
                    const std::function<bool(const Result<TrashedFile>&)>& each) {
  // Enough records to spread a sync over, few enough that a kill leaves few unused.
  constexpr std::size_t kBatch = 256;
  std::map<fs::path, Result<Place>> places;  // by folder: the files of a folder share one
  for (std::size_t from = 0; from < paths.size(); from += kBatch) {
    const std::size_t to = std::min(paths.size(), from + kBatch);
    std::vector<Result<Claim>> claims;
    std::set<fs::path> trashes;
    for (std::size_t i = from; i < to; ++i) {
      auto source = sourcePath(paths[i]);
      if (!source.ok()) {
        claims.push_back(source.status());
        continue;
      }
      auto found = places.find(source->parent_path());
      if (found == places.end())
        found =
            places.emplace(source->parent_path(), placeFor(source->parent_path(), dataHome)).first;
      if (!found->second.ok()) {
        claims.push_back(found->second.status());
        continue;
      }
      const Place& place = *found->second;
      const long first = firstFreeNumber(place.trash, source->filename().string());
      claims.push_back(claimName(*source, place, now, first, first + kNamesTried, false));
      if (claims.back().ok()) trashes.insert(place.trash);
    }
    // The records on disk before any file moves: a file never sits in the trash without one.
    for (const fs::path& trash : trashes) {
      const int fd = ::open((trash / "info").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      const int err = fd < 0 || ::syncfs(fd) != 0 ? errno : 0;
      if (fd >= 0) ::close(fd);
      if (err == 0) continue;
      for (auto& c : claims) {
        if (!c.ok() || c->trash != trash) continue;
        ::unlink(c->info.c_str());
        c = errnoStatus(err, "sync trash records");
      }
    }
    for (std::size_t k = 0; k < claims.size(); ++k) {
      Result<TrashedFile> moved = claims[k].status();
      if (claims[k].ok()) {
        moved = moveIn(*claims[k]);
        // A leftover took the name: this one file claims another on its own.
        if (!moved.ok() && moved.error() == Error::alreadyExists)
          moved = trashOne(claims[k]->source, *places.at(claims[k]->source.parent_path()), now);
      }
      if (!each(moved)) {
        for (std::size_t rest = k + 1; rest < claims.size(); ++rest)
          if (claims[rest].ok()) ::unlink(claims[rest]->info.c_str());
        return;
      }
    }
  }
}

}  // namespace sys
