#include "filemanager/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/system/atomic_file.h"
#include "platform/system/edit_marks.h"
#include "platform/system/file_owner.h"
#include "platform/system/keeps.h"
#include "platform/system/resolve.h"
#include "platform/system/unfinished_files.h"

namespace filemanager {

namespace {

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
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
  f.folder = S_ISDIR(st.st_mode);
  f.stamp = sys::FileStamp::of(st);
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

// A buffer for a file of `size` bytes: no larger than the file needs (one byte more shows its
// end), as a buffer of a megabyte for each small file costs more than the file.
std::size_t bufferFor(std::uint64_t size) {
  constexpr std::uint64_t kMost = 1 << 20;
  return static_cast<std::size_t>(std::min(size + 1, kMost));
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
  const std::size_t bufferSize = bufferFor(left);
  std::unique_ptr<char[]> buffer(new char[bufferSize]);
  for (;;) {
    const ssize_t n = ::read(in, buffer.get(), bufferSize);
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

// Whether the file at path holds exactly what fd holds (read from its start), fd holding
// `size` bytes.
bool sameContent(const std::string& path, int fd, std::uint64_t size) {
  Fd fa(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fa.ok() || ::lseek(fd, 0, SEEK_SET) != 0) return false;
  const std::size_t bufferSize = bufferFor(size);
  std::unique_ptr<char[]> ba(new char[bufferSize]);
  std::unique_ptr<char[]> bb(new char[bufferSize]);
  for (;;) {
    const long na = readFull(fa.get(), ba.get(), bufferSize);
    const long nb = readFull(fd, bb.get(), bufferSize);
    if (na < 0 || na != nb || std::memcmp(ba.get(), bb.get(), static_cast<std::size_t>(na))) {
      return false;
    }
    if (na < static_cast<long>(bufferSize)) return true;
  }
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joinPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// A short name of our own for a file on its way in: it must not depend on the destination's
// name, which may already be as long as a name can be.
std::string freshName() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[8] = {};
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    const auto t =
        static_cast<unsigned long>(::time(nullptr)) ^ static_cast<unsigned long>(::getpid());
    std::memcpy(random, &t, std::min(sizeof t, sizeof random));
  }
  std::string name = ".shiftwell-";
  for (unsigned char c : random) name += kLetters[c % (sizeof kLetters - 1)];
  return name;
}

// Notes a file under a name of ours, so that a later start removes it should this run be
// killed before the name goes; false where the note could not be written, and the name must
// not be made.
bool noteUnfinished(const std::string& path) {
  return sys::UnfinishedFiles(sys::UnfinishedFiles::journalOf("shiftwell")).note(path);
}

// A new file beside its destination. Where the file system allows, it has no name at all
// until it is complete (O_TMPFILE), so that a run killed meanwhile leaves nothing behind.
// Elsewhere it has a short hidden name, removed again on every failure.
class IncomingFile {
 public:
  bool open(const std::string& folder, mode_t mode) {
    folder_ = folder;
    fd_ = Fd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (fd_.ok()) return true;
    for (int tries = 0; tries < 100; ++tries) {
      named_ = joinPath(folder, freshName());
      if (!noteUnfinished(named_)) break;
      fd_ = Fd(::open(named_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
      if (fd_.ok()) return true;
      if (errno != EEXIST) break;
    }
    named_.clear();
    return false;
  }
  ~IncomingFile() { discard(); }
  int fd() const { return fd_.get(); }
  bool nameTaken() const { return taken_; }

  // Gives the complete file its destination's name, replacing a file there (`replaces`) in
  // one step. Where nothing stood there, it takes the name only while it is still free: a file
  // that appeared meanwhile is left, and nameTaken() tells.
  bool publish(const std::string& destination, bool replaces) {
    if (!replaces) {
      const int err = sys::linkWithoutReplacing(fd_.get(), named_, destination);
      taken_ = err == EEXIST;
      if (err != 0) return false;
      // A rename took ours already; a link left it.
      if (!named_.empty()) ::unlink(named_.c_str());
      named_.clear();
      published_ = true;
      return true;
    }
    if (named_.empty()) {
      // Renamed over the file there under a short name of ours.
      for (int tries = 0; tries < 100 && named_.empty(); ++tries) {
        const std::string name = joinPath(folder_, freshName());
        // The complete copy is noted before it has the name, as one killed before the rename
        // would otherwise stay.
        if (!noteUnfinished(name)) return false;
        const int err = sys::linkWithoutReplacing(fd_.get(), {}, name);
        if (err == 0)
          named_ = name;
        else if (err != EEXIST)
          return false;
      }
      if (named_.empty()) return false;
    }
    if (::rename(named_.c_str(), destination.c_str()) != 0) return false;
    named_.clear();
    published_ = true;
    return true;
  }

 private:
  void discard() {
    fd_.reset();
    if (!published_ && !named_.empty()) ::unlink(named_.c_str());
    named_.clear();
  }

  std::string folder_;
  std::string named_;  // the file's name while it has one of ours
  Fd fd_;
  bool published_ = false;
  bool taken_ = false;
};

enum class Copied {
  failed,
  done,
  ownerLost,
  changed,  // src is no longer what was copied: nothing placed
  held,     // the file to write over in place is held by another writer: nothing placed
  inUse,    // the file to write over is held by another program past the wait: nothing placed
  targetReplaced,  // the file at dst is no longer the one checked: nothing placed
};

std::function<void(const std::string&)>& copiedHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

// Copies src's data, mode, times and the extended attributes any user may set into a new file
// beside dst and gives it dst's name. `in` is src opened, `st` what it is, `replaces` whether
// something stands at dst, `file` the regular file there, if it is one. A copy keeps that
// file's owner and group: where this user may not give them, it is written over in place. With
// `durable` (a move), the owner, group and all extended attributes of src go with it as far as
// this user may set them, and the data is synced and compared with src before it takes the
// name; with `syncLater` as well the caller puts it on disk. `hold` holds src from before the
// copy: the copy is placed only while src is still what it held. `met` gets what a write in
// place met and did not use (another's copy of old bytes beside dst). `targetHeld` holds the
// file at dst from its check (a move's): the copy is placed only while dst is still that file.
// Where nothing stood at dst, a file that appeared there meanwhile is left (targetReplaced).
// `placed` gets the file the copy became as it stands placed, so that only it is ever taken back.
// `widest` bounds the copy's mode: a file at a link's end gets no more than it had.
Copied copyInto(int in, const struct stat& st, const std::string& src, const std::string& dst,
                bool replaces, const struct stat* file, sys::FileHold& hold, bool durable,
                bool syncLater = false, std::string* met = nullptr,
                const sys::FileHold* targetHeld = nullptr, sys::FileStamp* placed = nullptr,
                mode_t widest = 07777) {
  if (!S_ISREG(st.st_mode)) return Copied::failed;
  IncomingFile out;
  if (!out.open(folderOf(dst), 0600)) return Copied::failed;
  const timespec times[2] = {st.st_atim, st.st_mtim};
  if (!copyData(in, out.fd(), static_cast<std::uint64_t>(st.st_size))) return Copied::failed;
  bool kept = true;
  bool attributes = true;
  if (durable) {
    kept = sys::keepOwnerAndAttributes(src, out.fd(), st.st_uid, st.st_gid);
    attributes = kept;
  } else {
    // As far as the target's file system takes them: a copy goes on without, as cp does.
    attributes = sys::keepUserAttributes(src, out.fd());
  }
  // A file whose access list stayed behind must not give its group what the list's mask did.
  // Its group, else no more for the group it has than the source gave everyone.
  const mode_t mode =
      sys::keepGroup(out.fd(), st.st_gid,
                     attributes ? st.st_mode & 07777
                                : sys::modeWithoutAccessList(src, out.fd(), st.st_mode & 07777)) &
      widest;
  if (::fchmod(out.fd(), mode) != 0 || ::futimens(out.fd(), times) != 0) return Copied::failed;
  if (durable) {
    struct stat copied {};
    if ((!syncLater && ::fsync(out.fd()) != 0) || ::fstat(out.fd(), &copied) != 0 ||
        copied.st_size != st.st_size ||
        !sameContent(src, out.fd(), static_cast<std::uint64_t>(copied.st_size)))
      return Copied::failed;
  }
  // Renamed over a file that is there, the data must be on disk first: else after a power
  // cut some file systems show the destination empty.
  if (!durable && replaces && ::fdatasync(out.fd()) != 0) return Copied::failed;
  // (A move asks again before its source goes.)
  if (copiedHook()) copiedHook()(src);
  if (!hold.unchanged(src)) return Copied::changed;
  if (targetHeld != nullptr && !targetHeld->stillAt(dst)) return Copied::targetReplaced;
  // The file replaced is held as well, lest an editor or a run take it up meanwhile, or two
  // writers in place of it mix their bytes; and only the file checked: not one put at the name
  // since, nor one a link put there leads to.
  sys::FileHold target;
  const bool targetOpen = file != nullptr && [&] {
    const sys::FileHold::Outcome taken = target.take(dst, sys::FileHold::Kind::write);
    return taken != sys::FileHold::Outcome::unopened;
  }();
  if (file != nullptr && targetOpen && target.descriptor() < 0) return Copied::held;
  // Gone from the name, another put there, or written since: the copy was to replace that file
  // as it was checked, not this.
  const auto asChecked = [&](const struct stat& now) {
    return sys::FileStamp::of(now) == sys::FileStamp::of(*file);
  };
  if (file != nullptr && !targetOpen) {
    struct stat now {};
    if (::lstat(dst.c_str(), &now) != 0 || !asChecked(now)) return Copied::targetReplaced;
  }
  if (targetOpen) {
    struct stat now {};
    if (!sys::nameLeadsTo(dst, target.descriptor()) || ::fstat(target.descriptor(), &now) != 0 ||
        !asChecked(now))
      return Copied::targetReplaced;
  }
  if (!durable && file != nullptr && !sys::takesOwnerOf(out.fd(), file->st_uid, file->st_gid)) {
    // The copy is made: src is let go first, as a dst that has become src meanwhile would wait
    // on this very hold for its content lock.
    hold.release();
    sys::InPlaceLock content;
    sys::Status written = sys::Status::success();
    if (!targetOpen) {
      written = sys::rewriteInPlace(dst, out.fd());
    } else if (written = content.take(target.descriptor()); written.ok()) {
      written = sys::rewriteInPlace(dst, out.fd(), &content);
    }
    if (met != nullptr) *met = written.detail;
    if (written.error == sys::Error::inUse) return Copied::inUse;
    if (written.error == sys::Error::replaced) return Copied::targetReplaced;
    return written.ok() ? Copied::done : Copied::failed;
  }
  // Over a file, the copy lets no one read it who could read neither that file nor src.
  if (!durable && file != nullptr && !sys::keepAccessOfReplaced(out.fd(), src, st, dst, *file))
    return Copied::failed;
  if (!out.publish(dst, replaces)) return out.nameTaken() ? Copied::targetReplaced : Copied::failed;
  struct stat made {};
  if (placed != nullptr && ::fstat(out.fd(), &made) == 0) *placed = sys::FileStamp::of(made);
  return kept ? Copied::done : Copied::ownerLost;
}

// What the symbolic link at path holds; none where path is no link.
std::optional<std::string> linkText(const std::string& path) {
  std::string text(PATH_MAX, '\0');
  const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
  if (n < 0 || static_cast<std::size_t>(n) >= text.size()) return std::nullopt;
  text.resize(static_cast<std::size_t>(n));
  return text;
}

// Moves a symbolic link to another file system as a link: the same link text, made at dst where
// nothing stood there (a file that appeared meanwhile is left), else beside dst under a name of
// ours and renamed over it.
Copied moveLinkAcross(const std::string& src, const std::string& dst, bool replaces,
                      sys::FileStamp* placed) {
  const std::optional<std::string> read = linkText(src);
  if (!read) return Copied::failed;
  const std::string& text = *read;
  auto made = [&](const std::string& name) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0) *placed = sys::FileStamp::of(st);
  };
  if (!replaces) {
    if (::symlink(text.c_str(), dst.c_str()) != 0)
      return errno == EEXIST ? Copied::targetReplaced : Copied::failed;
    made(dst);
    return Copied::done;
  }
  const std::string folder = folderOf(dst);
  for (int tries = 0; tries < 100; ++tries) {
    const std::string name = joinPath(folder, freshName());
    if (::symlink(text.c_str(), name.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return Copied::failed;
    }
    if (::rename(name.c_str(), dst.c_str()) != 0) {
      ::unlink(name.c_str());
      return Copied::failed;
    }
    made(dst);
    return Copied::done;
  }
  return Copied::failed;
}

// Another name, of ours, for what stands at path, so that it can be put back; empty when the
// file system cannot give a file a second name.
std::string keepAside(const std::string& path) {
  const std::string folder = folderOf(path);
  for (int tries = 0; tries < 100; ++tries) {
    const std::string name = joinPath(folder, freshName());
    // Noted first: a run killed from here on leaves only the replaced file's extra name.
    if (!noteUnfinished(name)) break;
    if (::link(path.c_str(), name.c_str()) == 0) return name;
    if (errno != EEXIST) break;
  }
  return {};
}

// Resolves the name a copy writes, each link on the way followed only where it may be and the
// last leading to something: done (path then names the file without links), or why not.
FileOp followTarget(std::string& path) {
  const sys::ResolvedName resolved = sys::ResolvedName::of(path, sys::NameUse::write);
  if (resolved.ok()) path = resolved.path().string();
  const sys::Followed followed = resolved.outcome();
  return followed == sys::Followed::done            ? FileOp::done
         : followed == sys::Followed::untrustedLink ? FileOp::untrustedLink
         : followed == sys::Followed::danglingLink  ? FileOp::danglingLink
                                                    : FileOp::failed;
}

void syncFolderOf(const std::string& path) {
  Fd dir(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.ok()) ::fsync(dir.get());
}

}  // namespace

std::optional<FileFacts> factsOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return factsFrom(st);
}

std::optional<FileFacts> entryFacts(const std::string& path) {
  if (auto facts = factsOf(path)) return facts;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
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
    // The old bytes of a file written in place belong beside it.
    if (sys::isKeepName(name) && sys::isKeep(prefix + name)) continue;
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN || type == DT_LNK) {
      struct stat st {};
      if (::lstat((prefix + name).c_str(), &st) != 0) continue;
      if (S_ISLNK(st.st_mode)) {
        // A link counts as what it leads to, except that a link to a folder is not walked;
        // a link that leads nowhere (yet) is listed with the files, for a move to take.
        const bool leads = ::stat((prefix + name).c_str(), &st) == 0;
        if (leads && !S_ISREG(st.st_mode)) continue;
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

namespace {

// Whether what stands at a target now (links followed) is what the caller saw there when it chose.
bool asSeen(const std::optional<FileFacts>* seen, const std::optional<FileFacts>& now) {
  if (seen == nullptr) return true;
  if (!seen->has_value() || (*seen)->folder) return !now || now->folder;
  return now && now->stamp == (*seen)->stamp;
}

}  // namespace

namespace {

// Whether this user may not make or remove names in the folder.
bool folderWriteDenied(const std::string& folder) {
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return false;
  return errno == EACCES || errno == EPERM || errno == EROFS;
}

// Why a rename onto dst was refused (errno `error`; `there` what stood at dst), where the user
// can act on it: in a sticky folder another user's link there may be replaced only by him or
// the folder's owner.
FileOp renameRefused(int error, const std::string& dst, const struct stat* there) {
  if (error != EACCES && error != EPERM && error != EROFS) return FileOp::failed;
  if (there != nullptr && S_ISLNK(there->st_mode) && there->st_uid != ::geteuid() &&
      !folderWriteDenied(folderOf(dst)))
    return FileOp::untrustedLink;
  return FileOp::folderDenied;
}

}  // namespace

bool removalDenied(const std::string& path) {
  struct stat file {};
  struct stat folder {};
  const std::string where = folderOf(path);
  if (::lstat(path.c_str(), &file) != 0 || ::stat(where.c_str(), &folder) != 0) return false;
  if (folderWriteDenied(where)) return true;
  const uid_t me = ::geteuid();
  return (folder.st_mode & S_ISVTX) != 0 && me != 0 && file.st_uid != me && folder.st_uid != me;
}

bool linkOnTheWay(const std::string& path) {
  return sys::ResolvedName::entryOf(path).outcome() == sys::Followed::untrustedLink;
}

bool heldByAnother(const std::string& path) {
  struct stat st {};
  return sys::liveOwnerFile(path) ||
         (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && sys::heldForEditing(path));
}

std::u16string linkRefusal(const std::string& path) {
  switch (sys::ResolvedName::of(path, sys::NameUse::write).outcome()) {
    case sys::Followed::untrustedLink:
      return u" Is Or Leads Through A Link Another User Made In A Shared Folder.";
    case sys::Followed::danglingLink:
      return u" Is A Link That Leads Nowhere.";
    case sys::Followed::tooDeep:
      return u" Leads Through Too Many Links.";
    case sys::Followed::done:
    case sys::Followed::failed:
      break;
  }
  return {};
}

FileOp copyFile(const std::string& src, const std::string& target, std::string* met,
                const std::optional<FileFacts>* seen) {
  // A running Word's owner file names who has a document: its copy would tell the copy as open
  // for editing by someone who never opened it.
  if (sys::liveOwnerFile(src)) return FileOp::held;
  // A cut-off write of src is settled first; one that is not leaves src possibly torn.
  if (const sys::KeepFindings found = sys::settleCutOffWrites(src);
      !found.cutOffBy.empty() || found.unsettled)
    return FileOp::failed;
  // A link at the target is written through, as a save writes it: the link stays, and the file
  // it leads to is checked and held as any other. Not one another user could have put there.
  std::string dst = target;
  if (const FileOp followed = followTarget(dst); followed != FileOp::done) return followed;
  std::error_code unknown;
  const bool throughLink =
      dst != std::filesystem::absolute(target, unknown).lexically_normal().string();
  // A src written while it was read is copied again; one that keeps changing is not copied.
  for (int attempt = 0; attempt < 3; ++attempt) {
    sys::FileHold in;
    const sys::FileHold::Outcome taken = in.take(src, sys::FileHold::Kind::read);
    if (taken == sys::FileHold::Outcome::held) return FileOp::held;
    struct stat st {};
    if (taken == sys::FileHold::Outcome::unopened || ::fstat(in.descriptor(), &st) != 0)
      return FileOp::failed;
    struct stat there {};
    const bool replaces = ::lstat(dst.c_str(), &there) == 0;
    const bool file = replaces && S_ISREG(there.st_mode);
    if (replaces && there.st_dev == st.st_dev && there.st_ino == st.st_ino) return FileOp::sameFile;
    // Chosen on what stood there then: a file written or put there since is another's choice.
    if (!asSeen(seen, replaces ? std::optional(factsFrom(there)) : std::nullopt))
      return FileOp::replaced;
    // A document open for editing would be saved over the copy.
    if (file && sys::writeDenied(dst)) return FileOp::denied;
    if (file && heldByAnother(dst)) return FileOp::inUse;
    switch (copyInto(in.descriptor(), st, src, dst, replaces, file ? &there : nullptr, in, false,
                     false, met, nullptr, nullptr,
                     throughLink && file ? there.st_mode & 07777 : mode_t{07777})) {
      case Copied::done:
        return FileOp::done;
      case Copied::held:
      case Copied::inUse:
        return FileOp::inUse;
      case Copied::targetReplaced:
        return FileOp::replaced;
      case Copied::changed:
        continue;
      case Copied::failed:
      case Copied::ownerLost:
        return folderWriteDenied(folderOf(dst)) ? FileOp::folderDenied : FileOp::failed;
    }
  }
  return FileOp::failed;
}

namespace {

// How far a move got: `waiting` when it was copied across, complete and compared, but is not
// yet on disk, its source still there.
struct Moved {
  Moved(FileOp result, bool copied = false, sys::FileHold source = {}, sys::FileStamp copy = {})
      : op(result), waiting(copied), hold(std::move(source)), placed(copy) {}
  FileOp op;
  bool waiting;
  sys::FileHold hold;     // the source, while it waits
  sys::FileStamp placed;  // the copy at the target, while it waits
};

// Whether the name, not followed, is still the copy a move placed there, as it placed it: one
// saved in place since is another's work.
bool stillPlaced(const std::string& dst, const sys::FileStamp& placed) {
  struct stat now {};
  return ::lstat(dst.c_str(), &now) == 0 && sys::FileStamp::of(now) == placed;
}

// Why a move's source may not go: written since it was copied, or gone.
FileOp changedOrGone(const std::string& src) {
  return pathTaken(src) ? FileOp::sourceChanged : FileOp::failed;
}

// Takes back the copy a failed move placed, only while it is still as placed; what the move is
// to say.
FileOp takeBack(const std::string& dst, const sys::FileStamp& placed, FileOp why,
                const std::string& replaced = {}) {
  if (!stillPlaced(dst, placed)) return FileOp::copyChanged;
  if (replaced.empty() || ::rename(replaced.c_str(), dst.c_str()) != 0) ::unlink(dst.c_str());
  return why;
}

// Where a move copied across, whether its source may go: only while it is still what was
// copied and compared.
bool sourceMayGo(const std::string& src, const sys::FileHold& hold) {
  if (copiedHook()) copiedHook()(src);
  return hold.unchanged(src);
}

// A move; with `later`, one across file systems that replaces nothing stops short of the sync
// and of removing its source.
Moved moveStep(const std::string& src, const std::string& dst, bool later,
               const std::optional<FileFacts>* seen) {
  struct stat own {};
  if (::lstat(src.c_str(), &own) != 0) return {FileOp::failed};
  // Judged for each file, not only at the pair's folders: a folder on the way may be swapped for
  // a link while the run goes.
  if (linkOnTheWay(src) || linkOnTheWay(dst)) return {FileOp::linkOnTheWay};
  if (removalDenied(src)) return {FileOp::folderDenied};
  const bool link = S_ISLNK(own.st_mode);
  // Held from here until it goes, so that no editor takes it up and no writer in place comes
  // between; a file another program holds stays where it is.
  sys::FileHold hold;
  if (sys::liveOwnerFile(src)) return {FileOp::held};
  if (!link && hold.take(src, sys::FileHold::Kind::remove) == sys::FileHold::Outcome::held)
    return {FileOp::held};
  // The usual case, nothing at dst: one step that cannot replace anything, so that no file
  // can be its own destination and the checks below are not needed.
  if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0)
    return {FileOp::done};
  const bool across = errno == EXDEV;
  // Renaming a file onto another name of itself would do nothing (or, done as delete and
  // move, destroy the only copy): refuse it. A link is itself and what it leads to.
  struct stat there {};
  const bool replaces = ::lstat(dst.c_str(), &there) == 0;
  if (replaces && there.st_dev == own.st_dev && there.st_ino == own.st_ino)
    return {FileOp::sameFile};
  // Links are followed only where there are links.
  auto from = link ? factsOf(src) : std::optional(factsFrom(own));
  auto to = !replaces                ? std::nullopt
            : S_ISLNK(there.st_mode) ? factsOf(dst)
                                     : std::optional(factsFrom(there));
  if (from && to && to->identity == from->identity) return {FileOp::sameFile};
  if (!asSeen(seen, to)) return {FileOp::replaced};
  if (!link && !from) return {FileOp::failed};
  // The folder alone would let the rename replace a file this user may not write.
  if (replaces && S_ISREG(there.st_mode) && sys::writeDenied(dst)) return {FileOp::denied};
  if (replaces && S_ISREG(there.st_mode) && heldByAnother(dst)) return {FileOp::inUse};
  // Where the first rename found two file systems, another would too.
  if (!across) {
    if (::rename(src.c_str(), dst.c_str()) == 0) return {FileOp::done};
    if (errno != EXDEV) return {renameRefused(errno, dst, replaces ? &there : nullptr)};
  }
  // The file replaced is held from here to the rename, as a copy holds it: no editor takes it
  // up while the copy is made, and one written or replaced meanwhile stays.
  sys::FileHold target;
  if (replaces && S_ISREG(there.st_mode)) {
    if (target.take(dst, sys::FileHold::Kind::write) == sys::FileHold::Outcome::held)
      return {FileOp::inUse};
    if (target.descriptor() >= 0 && (!target.stillAt(dst) || there.st_ino != [&] {
          struct stat now {};
          return ::fstat(target.descriptor(), &now) == 0 ? now.st_ino : ino_t{0};
        }()))
      return {FileOp::replaced};
  }
  // What is copied is what is held.
  struct stat st {};
  if (!link && (hold.descriptor() < 0 || ::fstat(hold.descriptor(), &st) != 0))
    return {FileOp::failed};
  const int in = hold.descriptor();
  if (later && !link && !replaces) {
    sys::FileStamp placed;
    const Copied copied =
        copyInto(in, st, src, dst, false, nullptr, hold, true, true, nullptr, nullptr, &placed);
    if (copied == Copied::targetReplaced) return {FileOp::replaced};
    if (copied == Copied::changed) return {changedOrGone(src)};
    if (copied != Copied::done && copied != Copied::ownerLost) return {FileOp::failed};
    return {copied == Copied::ownerLost ? FileOp::doneOwnerLost : FileOp::done, true,
            std::move(hold), placed};
  }
  // The file the copy replaces is kept at hand until the source is gone.
  const std::string replaced = replaces ? keepAside(dst) : std::string();
  // Across file systems a link stays a link, as a rename keeps it within one.
  sys::FileStamp placed;
  const Copied copied =
      link ? moveLinkAcross(src, dst, replaces, &placed)
           : copyInto(in, st, src, dst, replaces, nullptr, hold, true, false, nullptr,
                      target.descriptor() >= 0 ? &target : nullptr, &placed);
  if (copied != Copied::done && copied != Copied::ownerLost) {
    if (!replaced.empty()) ::unlink(replaced.c_str());
    return {copied == Copied::targetReplaced ? FileOp::replaced
            : copied == Copied::changed      ? changedOrGone(src)
                                             : FileOp::failed};
  }
  syncFolderOf(dst);
  const bool sourceStays = !link && !sourceMayGo(src, hold);
  if (sourceStays || ::unlink(src.c_str()) != 0) {
    // The source is still whole: the copy goes again, and what it replaced comes back, so a
    // move that fails leaves the target as it was, as a failed copy does.
    const FileOp why =
        takeBack(dst, placed, sourceStays ? changedOrGone(src) : FileOp::failed, replaced);
    // A copy left at the target keeps what it replaced beside it no longer.
    if (why == FileOp::copyChanged && !replaced.empty()) ::unlink(replaced.c_str());
    return {why};
  }
  if (!replaced.empty()) ::unlink(replaced.c_str());
  if (pathTaken(src)) return {FileOp::failed};
  return {copied == Copied::ownerLost ? FileOp::doneOwnerLost : FileOp::done};
}

}  // namespace

FileOp moveFile(const std::string& src, const std::string& dst,
                const std::optional<FileFacts>* seen) {
  return moveStep(src, dst, false, seen).op;
}

std::vector<FileOp> moveFiles(const std::vector<std::pair<std::string, std::string>>& moves,
                              const std::vector<std::optional<FileFacts>>& seen) {
  std::vector<FileOp> results;
  std::vector<std::size_t> waiting;
  std::vector<sys::FileHold> holds(moves.size());
  std::vector<sys::FileStamp> placed(moves.size());
  for (const auto& [src, dst] : moves) {
    const std::size_t at = results.size();
    Moved moved = moveStep(src, dst, true, at < seen.size() ? &seen[at] : nullptr);
    results.push_back(moved.op);
    if (moved.waiting) {
      waiting.push_back(results.size() - 1);
      holds[results.size() - 1] = std::move(moved.hold);
      placed[results.size() - 1] = moved.placed;
    }
  }
  // One sync of each target file system puts the copies and their names on disk before any
  // source goes; where it fails, the copies go again and the sources stay.
  std::set<dev_t> synced, unsynced;
  for (std::size_t i : waiting) {
    const std::string& dst = moves[i].second;
    Fd folder(::open(folderOf(dst).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (!folder.ok() || ::fstat(folder.get(), &st) != 0) {
      results[i] = FileOp::failed;
      continue;
    }
    if (!synced.contains(st.st_dev) && !unsynced.contains(st.st_dev))
      (::syncfs(folder.get()) == 0 ? synced : unsynced).insert(st.st_dev);
    if (unsynced.contains(st.st_dev)) results[i] = FileOp::failed;
  }
  for (std::size_t i : waiting) {
    const auto& [src, dst] = moves[i];
    if (results[i] == FileOp::failed) {
      results[i] = takeBack(dst, placed[i], FileOp::failed);
    } else if (!sourceMayGo(src, holds[i])) {
      results[i] = takeBack(dst, placed[i], changedOrGone(src));
    } else if (::unlink(src.c_str()) != 0) {
      results[i] = takeBack(dst, placed[i], FileOp::failed);
    } else if (pathTaken(src)) {
      results[i] = FileOp::failed;
    }
  }
  return results;
}

FileOp deleteFile(const std::string& path) {
  struct stat st {};
  sys::FileHold hold;
  if (sys::liveOwnerFile(path)) return FileOp::held;
  if (linkOnTheWay(path)) return FileOp::linkOnTheWay;
  if (removalDenied(path)) return FileOp::folderDenied;
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      hold.take(path, sys::FileHold::Kind::remove) == sys::FileHold::Outcome::held)
    return FileOp::held;
  if (::unlink(path.c_str()) != 0) return FileOp::failed;
  return pathTaken(path) ? FileOp::failed : FileOp::done;
}

bool makeFolder(const std::string& path, const std::string& like) {
  return sys::makeFolderLike(path, like) || isFolder(path);
}

bool removeEmptyFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

void onCopied(std::function<void(const std::string& source)> hook) {
  copiedHook() = std::move(hook);
}

void removeUnfinishedCopies() {
  // Its notes are of temporaries, never of keeps: nothing to say.
  std::vector<std::string> notices;
  sys::UnfinishedFiles(sys::UnfinishedFiles::journalOf("shiftwell"))
      .removeLeftovers([&](const std::string& path) {
        // A save of a setting file.
        if (const sys::Leftover left = sys::removeUnfinishedReplacement(path, notices);
            left != sys::Leftover::notOne)
          return left == sys::Leftover::gone;
        // Only a name of ours is removed, whatever the journal says.
        const auto slash = path.rfind('/');
        if (path.compare(slash == std::string::npos ? 0 : slash + 1, 11, ".shiftwell-") == 0)
          ::unlink(path.c_str());
        return true;
      });
}

}  // namespace filemanager
