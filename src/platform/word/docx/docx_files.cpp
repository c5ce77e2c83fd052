// The Word's own file format: opening and saving documents, and the marks and locks that say a
// file is open for editing.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/system/atomic_file.h"
#include "platform/system/edit_marks.h"
#include "platform/system/file_locks.h"
#include "platform/system/platform_info.h"
#include "platform/word/document/document.h"
#include "platform/word/document/document_files.h"
#include "platform/word/docx/docx_file.h"
#include "platform/word/docx/picture_parts.h"
#include "platform/word/text/error.h"

namespace word::docx {

// ---- The application's file format -------------------------------------------------------

std::shared_ptr<Document> DocxFiles::open(const std::u16string& fullName) {
  // Taken before the read: a write that comes between shows as one at the next save.
  std::string read = version(fullName);
  auto doc = readFile(base::toUtf8(fullName));
  if (doc.ok()) {
    auto opened = std::move(doc).value();
    opened->fileVersion() = std::move(read);
    opened->barsAsRead() = opened->savedBars();
    moment(Moment::read, fullName);
    return opened;
  }
  const Status& s = doc.status();
  std::string detail = s.detail;
  switch (s.problem) {
    case Problem::notFound:
      throw Error(Error::kFileNotFound, "This file could not be found. (" + detail + ")");
    case Problem::encrypted:
      throw Error(Error::kPasswordNeeded, "The document is encrypted and cannot be opened.");
    case Problem::ioFailed:
      throw Error(Error::kCommandFailed, "The file could not be read. (" + detail + ")");
    default:
      throw Error(Error::kFileDamaged,
                  "The file " + base::toUtf8(fullName) + " cannot be opened: " + detail);
  }
}

namespace {

// A file's version as DocxFiles::version tells it. A change of mode or a new name is no write,
// so the change time is left out.
std::string versionOf(const struct stat& st) {
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
         std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_uid);
}

// Whether a file made new by this user can have the group of `was`: with its mode, everyone
// who could write or read it still can.
bool mayRemake(const struct stat& was) {
  if (::geteuid() == 0 || was.st_gid == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
  if (count > 0 && ::getgroups(count, groups.data()) != count) return false;
  return std::find(groups.begin(), groups.end(), was.st_gid) != groups.end();
}

[[noreturn]] void refuseChanged(const std::filesystem::path& path) {
  throw Error(Error::kCommandFailed,
              "The file was changed by another program since it was opened, and was not saved. "
              "Save it under another name to keep these changes. (" +
                  path.string() + ")");
}

}  // namespace

void DocxFiles::save(Document& doc, const std::u16string& fullName) {
  write(doc, fullName, Onto::held);
}

void DocxFiles::saveAs(Document& doc, const std::u16string& fullName) {
  write(doc, fullName, Onto::asked);
}

void DocxFiles::saveNew(Document& doc, const std::u16string& fullName) {
  write(doc, fullName, Onto::fresh);
}

void DocxFiles::write(Document& doc, const std::u16string& fullName, Onto onto) {
  std::filesystem::path path = base::toUtf8(fullName);
  struct stat there {};
  const auto appeared = [&] {
    throw Error(Error::kCommandFailed,
                "A file or link now stands at this name, which was free when it was chosen. It "
                "was left as it is, and the document was not saved. (" +
                    path.string() + ")");
  };
  if (onto == Onto::fresh && ::lstat(path.c_str(), &there) == 0) appeared();
  // A file this user may not write is not replaced, though its folder would let a rename do it.
  if (sys::writeDenied(path)) {
    throw Error(Error::kCommandFailed, "This file is read-only. (" + path.string() + ")");
  }
  // The file this Word opened and holds (or a merge read) is written only while the name still
  // leads to it, as it was read or last saved: a link or another file put at the name since is
  // no file of this document's, and a write by another program since is not written over.
  // Where nothing is there any more, the save makes the file again, as Word does, with the
  // mode and group the file had, or not at all.
  sys::ReplaceOptions options;
  if (auto merge = merging_.find(fullName);
      merge != merging_.end() && merge->second.content->fd() >= 0) {
    options.heldFile = merge->second.content->fd();
    options.heldLock = merge->second.content.get();
    path = merge->second.real;
  } else if (auto it = marked_.find(fullName); onto == Onto::held && it != marked_.end()) {
    const int held = it->second.lock.descriptor();
    struct stat file {};
    if (held < 0) {
      // Nothing held (no locks on its file system, or another program took the file first at
      // the last save): the name is all there is to compare.
      const std::string now = version(fullName);
      if (now.empty() && !doc.fileVersion().empty()) {
        throw Error(Error::kCommandFailed,
                    "The file was moved or deleted by another program since it was opened, and "
                    "was not saved. (" +
                        path.string() + ")");
      }
      if (now != doc.fileVersion()) refuseChanged(path);
    } else if (::fstat(held, &file) != 0 || versionOf(file) != doc.fileVersion()) {
      refuseChanged(path);
    } else if (::lstat(path.c_str(), &there) != 0) {
      if (errno != ENOENT || !mayRemake(file)) {
        throw Error(Error::kCommandFailed,
                    "The file was moved or deleted by another program since it was opened, and "
                    "was not saved: a new file would not have the group it had. (" +
                        path.string() + ")");
      }
      options.modelFile = held;
    } else {
      options.heldFile = held;
      if (sys::realFile(path) != it->second.real) {
        throw Error(Error::kCommandFailed,
                    "The file was replaced by another file since it was opened, and was not "
                    "saved. (" +
                        path.string() + ")");
      }
      path = it->second.real;
      // As compared above, asked again at the write: one in place meanwhile is not written over.
      options.read = sys::versionAt(path);
    }
  }
  // Nothing may stand at a name chosen where nothing stood: a file that appears while the
  // package is built or written is left to whoever made it.
  if (onto == Onto::fresh) options.read = sys::FileVersion{};
  moment(Moment::saving, fullName);
  std::string met;
  Status s = writeFile(doc, path, &met, options);
  saveNote_ = base::fromUtf8(met);
  if (s.problem == Problem::inUse) {
    throw Error(Error::kCommandFailed,
                "The file is in use by another program, and was not saved. (" + s.detail + ")");
  }
  if (onto == Onto::fresh && !s.ok() && ::lstat(path.c_str(), &there) == 0) appeared();
  if (s.problem == Problem::replaced && options.heldFile < 0) {
    throw Error(Error::kCommandFailed,
                "Another file was put at this name while the document was saved. It was left as "
                "it is, and the document was not saved. (" +
                    s.detail + ")");
  }
  if (s.problem == Problem::replaced) {
    // Still the file held: another program wrote it in place while this was saved.
    struct stat now {};
    struct stat held {};
    if (::lstat(path.c_str(), &now) == 0 && ::fstat(options.heldFile, &held) == 0 &&
        now.st_dev == held.st_dev && now.st_ino == held.st_ino)
      refuseChanged(path);
    throw Error(Error::kCommandFailed,
                "The file was replaced by another file since it was opened, and was not saved. (" +
                    s.detail + ")");
  }
  if (!s.ok())
    throw Error(Error::kCommandFailed, "The file could not be saved. (" + s.detail + ")");
  // The save put a new file in place (unless it wrote the old one over): the lock goes to it.
  // Another program that opened the new file first keeps it; the document is saved, but its
  // next save meets whatever that program did.
  if (auto it = marked_.find(fullName);
      it != marked_.end() && !it->second.lock.take(it->second.real)) {
    if (!saveNote_.empty()) saveNote_ += u"\n";
    saveNote_ +=
        u"The document was saved, but another program opened the file for editing "
        u"as it was saved, and holds it now. (" +
        fullName + u")";
  }
}

DocxFiles::~DocxFiles() {
  for (const auto& [name, mark] : marked_) sys::releaseOwnerFile(mark.real);
}

std::u16string DocxFiles::markInUse(const std::u16string& fullName, const std::u16string& user) {
  if (marked_.count(fullName)) return {};
  // The mark names who has the file: the login name while the option name is the one every
  // user starts with.
  std::u16string holder = user;
  if (user.empty() || user == kDefaultUserName) {
    if (auto login = sys::RealPlatformInfo().loginName()) holder = *login;
  }
  const std::filesystem::path real = sys::realFile(base::toUtf8(fullName));
  std::string other = sys::claimOwnerFile(real, base::toUtf8(holder));
  if (!other.empty()) return base::fromUtf8(other);
  // Opened by another of its names (a hard link), the file has its mark under that name; the
  // lock tells, though not who holds it.
  sys::EditLock lock;
  if (!lock.take(real)) {
    sys::releaseOwnerFile(real);
    return u"another user";
  }
  marked_.emplace(fullName, Mark{real, std::move(lock)});
  return {};
}

void DocxFiles::unmarkInUse(const std::u16string& fullName) {
  auto it = marked_.find(fullName);
  if (it == marked_.end()) return;
  sys::releaseOwnerFile(it->second.real);
  marked_.erase(it);
}

std::u16string DocxFiles::fullNameOf(const std::u16string& name) {
  const std::filesystem::path path(base::toUtf8(name));
  std::error_code ec;
  if (name.empty() || path.is_absolute()) return name;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? name : base::fromUtf8(full.lexically_normal().string());
}

std::shared_ptr<const PictureImage> DocxFiles::readPicture(const std::u16string& fullName) {
  auto image = pictureFromFile(base::toUtf8(fullName));
  if (!image.ok()) {
    throw Error(Error::kCommandFailed,
                "The picture could not be inserted: " + image.status().detail);
  }
  return std::move(image).value();
}

std::string DocxFiles::version(const std::u16string& fullName) {
  // A save writes a new file and renames it into place, so a write shows in the identity too.
  struct stat st {};
  if (::stat(base::toUtf8(fullName).c_str(), &st) != 0) return {};
  return versionOf(st);
}

bool DocxFiles::stillAsRead(const std::u16string& fullName, const std::string& asRead) {
  const std::string now = version(fullName);
  if (now.empty() || now != asRead) return false;
  // The hold is on the file the name led to when it was taken, which must be the one read.
  auto it = marked_.find(fullName);
  if (it == marked_.end() || it->second.lock.descriptor() < 0) return true;
  struct stat held {};
  return ::fstat(it->second.lock.descriptor(), &held) == 0 && versionOf(held) == asRead;
}

namespace {

// An open file or folder, closed when the last holder lets it go.
std::shared_ptr<void> heldBy(int fd) {
  return std::shared_ptr<void>(new int(fd), [](void* p) {
    ::close(*static_cast<int*>(p));
    delete static_cast<int*>(p);
  });
}

// Another Word holds the file longer than a wait lasts (stopped, or hung): this save is not done.
[[noreturn]] void throwInUse(const std::filesystem::path& path) {
  throw Error(Error::kCommandFailed,
              "The file is in use by another program, and was not saved. (" + path.string() + ")");
}

}  // namespace

std::u16string DocxFiles::takeSaveNote() { return std::exchange(saveNote_, {}); }

std::u16string DocxFiles::unfinishedWriter(const std::u16string& fullName) {
  return base::fromUtf8(sys::unfinishedWriterOf(base::toUtf8(fullName)));
}

namespace {

// Whether `now` (at the name, followed; `named` not followed) is the file a Word read as
// version `asRead`, or one a save of it put there: a save by rename keeps the file's owner,
// and a save in place its identity. A link to any other file is neither.
bool fileOrSaveOf(const std::string& asRead, const struct stat& now, const struct stat& named) {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  long long size = 0;
  long long seconds = 0;
  long long nanoseconds = 0;
  unsigned long owner = 0;
  if (std::sscanf(asRead.c_str(), "%llu:%llu:%lld:%lld.%lld:%lu", &device, &inode, &size, &seconds,
                  &nanoseconds, &owner) != 6)
    return true;  // none read, or of a form that tells nothing
  if (now.st_dev == device && now.st_ino == inode) return true;
  return S_ISREG(named.st_mode) && named.st_uid == owner;
}

}  // namespace

std::shared_ptr<void> DocxFiles::holdForMerge(const std::u16string& fullName,
                                              const std::string& asRead) {
  const std::filesystem::path path(base::toUtf8(fullName));
  // A save may put a new file at the name while this waits: the hold is on the file the name
  // has once it is taken.
  for (int attempt = 0; attempt < 64; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      if (errno != ENOENT) return nullptr;  // not this user's to write: the save says so
      // Not there yet: the Words that make it take turns by its folder, and one that finds it
      // made meanwhile merges under the file's hold.
      std::filesystem::path folder = path.parent_path();
      if (folder.empty()) folder = ".";
      const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir < 0) return nullptr;
      if (!sys::locks::withinWait([&] { return ::flock(dir, LOCK_EX | LOCK_NB) == 0; })) {
        ::close(dir);
        throwInUse(path);
      }
      if (::access(path.c_str(), F_OK) == 0) {
        ::close(dir);
        continue;
      }
      return heldBy(dir);
    }
    // Past the content, and apart from the byte that marks the file open for editing.
    const bool locked = sys::locks::lockRange(fd, F_WRLCK, sys::locks::kMergeByte, 1, true);
    if (!locked && (errno == EAGAIN || errno == EACCES)) {
      ::close(fd);
      throwInUse(path);
    }
    struct stat held {};
    struct stat now {};
    struct stat named {};
    if (!locked || ::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      ::close(fd);
      return nullptr;
    }
    if (::stat(path.c_str(), &now) != 0 || now.st_dev != held.st_dev || now.st_ino != held.st_ino ||
        ::lstat(path.c_str(), &named) != 0) {
      ::close(fd);
      continue;
    }
    const std::shared_ptr<void> merge = heldBy(fd);
    if (!fileOrSaveOf(asRead, now, named)) {
      throw Error(Error::kCommandFailed,
                  "The file was replaced by another file since it was opened, and was not "
                  "saved. (" +
                      path.string() + ")");
    }
    // Another Word's document: its next save would find this one's gone, or this one lost.
    if (!marked_.count(fullName) && sys::heldForEditing(path)) {
      throw Error(Error::kCommandFailed,
                  "The file is open for editing in another program, and was not saved. (" +
                      path.string() + ")");
    }
    // A share of the content lock as well, which every writer in place waits for: no copy or
    // other write lands between the merge's read and its write, while readers (this Word's own
    // read of it among them) go on. Its write makes it the lock.
    auto content = std::make_shared<sys::InPlaceLock>();
    if (const sys::Status taken = content->share(fd); !taken.ok()) {
      if (taken.error == sys::Error::inUse) throwInUse(path);
      return merge;
    }
    merging_[fullName] = Merge{sys::realFile(path), content};
    return std::shared_ptr<void>(new int(0), [this, fullName, merge](void* p) {
      merging_.erase(fullName);
      delete static_cast<int*>(p);
    });
  }
  return nullptr;
}

bool DocxFiles::sameFile(const std::u16string& a, const std::u16string& b) {
  if (a == b) return true;
  namespace fs = std::filesystem;
  const fs::path pa(base::toUtf8(a));
  const fs::path pb(base::toUtf8(b));
  std::error_code error;
  if (fs::equivalent(pa, pb, error)) return true;
  // Not both on disk yet: the same place once links and dots are resolved.
  const fs::path ca = fs::weakly_canonical(pa, error);
  if (error) return false;
  const fs::path cb = fs::weakly_canonical(pb, error);
  return !error && ca == cb;
}

}  // namespace word::docx
