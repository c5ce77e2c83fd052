// The Word's own file format: opening and saving documents, and the marks and locks that say a
// file is open for editing.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/system/atomic_file.h"
#include "platform/system/edit_marks.h"
#include "platform/system/file_locks.h"
#include "platform/system/platform_info.h"
#include "platform/system/resolve.h"
#include "platform/word/document/document.h"
#include "platform/word/document/document_files.h"
#include "platform/word/docx/docx_file.h"
#include "platform/word/docx/origin.h"
#include "platform/word/docx/picture_parts.h"
#include "platform/word/text/error.h"

namespace word::docx {

// ---- The application's file format -------------------------------------------------------

namespace {

// What tells one version of a file from another: the file's stamp, and a digest of the content
// read or saved, for where the stamp cannot tell.
struct Version {
  sys::FileStamp stamp;
  std::string content;
};

std::string digestOf(std::string_view bytes) {
  return std::to_string(sys::contentDigest(bytes)) + "." + std::to_string(bytes.size());
}

// As Document::fileVersion keeps it: the same version gives the same text.
std::string textOf(const Version& v) {
  const sys::FileStamp& s = v.stamp;
  return std::to_string(s.device) + ":" + std::to_string(s.inode) + ":" + std::to_string(s.size) +
         ":" + std::to_string(s.modified.tv_sec) + "." + std::to_string(s.modified.tv_nsec) + ":" +
         std::to_string(s.changed.tv_sec) + "." + std::to_string(s.changed.tv_nsec) + ":" +
         std::to_string(s.owner) + ":" + std::to_string(s.mode) + ":" + v.content;
}

// The version textOf gave; none for "" (no file) or any other text.
std::optional<Version> versionFrom(const std::string& text) {
  Version v;
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  const auto number = [&](auto& into, char then) {
    const auto [past, error] = std::from_chars(at, end, into);
    if (error != std::errc() || past == end || *past != then) return false;
    at = past + 1;
    return true;
  };
  sys::FileStamp& s = v.stamp;
  if (!number(s.device, ':') || !number(s.inode, ':') || !number(s.size, ':') ||
      !number(s.modified.tv_sec, '.') || !number(s.modified.tv_nsec, ':') ||
      !number(s.changed.tv_sec, '.') || !number(s.changed.tv_nsec, ':') || !number(s.owner, ':') ||
      !number(s.mode, ':'))
    return std::nullopt;
  v.content.assign(at, end);
  return v;
}

// Whether the open file `fd` is still the version `read`: its whole stamp, save where the
// times cannot tell (whole seconds, on a file system that keeps no finer ones), or where only the
// change time moved (a change of mode, a move, or a write in place that put the modification time
// back): there the content read or saved tells.
bool stillVersion(int fd, const std::optional<Version>& read, const std::filesystem::path& named) {
  const std::optional<sys::FileStamp> now = sys::FileStamp::ofOpen(fd);
  if (!read || !now) return false;
  const sys::FileStamp& was = read->stamp;
  const bool coarse = was.modified.tv_nsec == 0 && was.changed.tv_nsec == 0;
  if (*now == was && !coarse) return true;
  if (!now->sameFile(was) || now->size != was.size || now->owner != was.owner ||
      now->modified.tv_sec != was.modified.tv_sec || now->modified.tv_nsec != was.modified.tv_nsec)
    return false;
  auto bytes = readOpenFile(fd, named);
  return bytes.ok() && digestOf(bytes.value()) == read->content;
}

[[noreturn]] void refuseUnopened(const std::u16string& fullName, const Status& s) {
  const std::string& detail = s.detail;
  switch (s.problem) {
    case Problem::notFound:
      throw Error(Error::kFileNotFound, "This file could not be found. (" + detail + ")");
    case Problem::encrypted:
      throw Error(Error::kPasswordNeeded, "The document is encrypted and cannot be opened.");
    case Problem::ioFailed:
      throw Error(Error::kCommandFailed, "The file could not be read. (" + detail + ")");
    case Problem::refused:
      throw Error(Error::kCommandFailed, "The file could not be opened. (" + detail + ")");
    default:
      throw Error(Error::kFileDamaged,
                  "The file " + base::toUtf8(fullName) + " cannot be opened: " + detail);
  }
}

}  // namespace

std::shared_ptr<Document> DocxFiles::open(const std::u16string& fullName) {
  const std::filesystem::path path = base::toUtf8(fullName);
  // Opened once: its version and its bytes are both this descriptor's file's, whatever is put
  // at the name meanwhile, and it is held with the document.
  auto opened = openPackageFile(path);
  if (!opened.ok()) refuseUnopened(fullName, opened.status());
  const auto file = std::make_shared<const sys::Fd>(std::move(opened).value());
  std::optional<sys::FileStamp> stamp;
  Result<std::string> bytes = Status{};
  // A write in place between the stamp and the read: read again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    stamp = sys::FileStamp::ofOpen(file->get());
    moment(Moment::opened, fullName);
    bytes = readOpenFile(file->get(), path);
    if (!bytes.ok() || !stamp || sys::FileStamp::ofOpen(file->get()) == stamp) break;
  }
  if (!bytes.ok()) refuseUnopened(fullName, bytes.status());
  if (!stamp) refuseUnopened(fullName, Status::failure(Problem::ioFailed, path.string()));
  auto doc = readPackage(bytes.value(), fullName);
  if (!doc.ok()) refuseUnopened(fullName, doc.status());
  auto read = std::move(doc).value();
  read->fileVersion() = textOf(Version{*stamp, digestOf(bytes.value())});
  if (auto origin = std::dynamic_pointer_cast<Origin>(read->fileOrigin())) origin->file = file;
  read->barsAsRead() = read->savedBars();
  moment(Moment::read, fullName);
  return read;
}

namespace {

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
  // A name that leads through a link that may not be followed is no place to save, whatever
  // stands there.
  const sys::ResolvedName resolved = sys::ResolvedName::of(path, sys::NameUse::write);
  if (!resolved.ok() && resolved.outcome() != sys::Followed::failed) {
    throw Error(Error::kCommandFailed,
                "The file could not be saved. (" + resolved.status().detail + ")");
  }
  if (onto == Onto::fresh && ::lstat(path.c_str(), &there) == 0) appeared();
  // A file this user may not write is not replaced, though its folder would let a rename do it.
  if (sys::writeDenied(path)) {
    throw Error(Error::kCommandFailed, "This file is read-only. (" + path.string() + ")");
  }
  const auto origin = std::dynamic_pointer_cast<Origin>(doc.fileOrigin());
  // The file this Word opened and holds (or a merge read) is written only while the name still
  // leads to it, as it was read or last saved: a link or another file put at the name since is
  // no file of this document's, and a write by another program since is not written over.
  // Where nothing is there any more, the save makes the file again, as Word does, with the
  // mode, group and access list the file had, or not at all.
  sys::ReplaceOptions options;
  int held = -1;
  const auto merge = merging_.find(fullName);
  const bool merged = merge != merging_.end() && merge->second.content->fd() >= 0;
  const auto mark = marked_.find(fullName);
  if (merged) {
    held = merge->second.content->fd();
    options.heldLock = merge->second.content.get();
  } else if (onto == Onto::held && mark != marked_.end()) {
    held = mark->second.lock.descriptor();
  }
  const std::optional<Version> asRead = versionFrom(doc.fileVersion());
  if ((merged || onto == Onto::held) && asRead) {
    // Without a lock (none on its file system, or another program took the file first at the
    // last save) the file read or last saved is still held open.
    const int file = held >= 0 ? held : origin && origin->file ? origin->file->get() : -1;
    if (!resolved.ok()) {
      throw Error(Error::kCommandFailed,
                  "The file could not be saved. (" + resolved.status().detail + ")");
    }
    const std::optional<sys::FileStamp> now =
        file >= 0 ? sys::FileStamp::ofOpen(file) : std::nullopt;
    if (resolved.exists() && now && sys::FileStamp::of(resolved.state()).sameFile(*now)) {
      if (!stillVersion(file, asRead, path)) refuseChanged(path);
      options.heldFile = held;
      // As compared here, asked again at the write: one in place meanwhile is not written over.
      options.read = sys::FileVersion{now, now, std::nullopt};
    } else if (resolved.exists()) {
      throw Error(Error::kCommandFailed,
                  "The file was replaced by another file since it was opened, and was not "
                  "saved. (" +
                      path.string() + ")");
    } else {
      if (!now || !stillVersion(file, asRead, path)) {
        throw Error(Error::kCommandFailed,
                    "The file was moved or deleted by another program since it was opened, and "
                    "was not saved. (" +
                        path.string() + ")");
      }
      struct stat had {};
      if (::fstat(file, &had) != 0 || !mayRemake(had)) {
        throw Error(Error::kCommandFailed,
                    "The file was moved or deleted by another program since it was opened, and "
                    "was not saved: a new file would not have the group it had. (" +
                        path.string() + ")");
      }
      // Made only where nothing stands by the time it is written.
      options.modelFile = file;
      options.read = sys::FileVersion{};
    }
    path = resolved.path();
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
  if (s.problem == Problem::replaced) {
    const std::optional<sys::FileStamp>& compared =
        options.read ? options.read->file : std::nullopt;
    // Still the file compared: another program wrote it in place while this was saved.
    struct stat now {};
    if (compared && ::lstat(path.c_str(), &now) == 0 && sys::FileStamp::of(now).sameFile(*compared))
      refuseChanged(path);
    if (compared || options.heldFile >= 0) {
      throw Error(Error::kCommandFailed,
                  "The file was replaced by another file since it was opened, and was not "
                  "saved. (" +
                      s.detail + ")");
    }
    throw Error(Error::kCommandFailed,
                "Another file was put at this name while the document was saved. It was left as "
                "it is, and the document was not saved. (" +
                    s.detail + ")");
  }
  if (!s.ok())
    throw Error(Error::kCommandFailed, "The file could not be saved. (" + s.detail + ")");
  // The document holds the file it now has at the name (a new one, unless it wrote the old one
  // over) for its next save.
  if (origin) {
    auto file = openPackageFile(path);
    origin->file = file.ok() ? std::make_shared<const sys::Fd>(std::move(file).value()) : nullptr;
  }
  // The save put a new file in place (unless it wrote the old one over): the lock goes to it.
  // Another program that opened the new file first keeps it; the document is saved, but its
  // next save meets whatever that program did.
  if (mark != marked_.end() && !mark->second.lock.take(mark->second.real)) {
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
  // Through a link that may not be followed nothing is marked: neither open nor save goes there.
  const sys::ResolvedName resolved =
      sys::ResolvedName::of(base::toUtf8(fullName), sys::NameUse::read);
  if (!resolved.ok() && resolved.outcome() != sys::Followed::failed) return {};
  const std::filesystem::path real =
      resolved.ok() ? resolved.path() : std::filesystem::path(base::toUtf8(fullName));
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
  const std::filesystem::path path = base::toUtf8(fullName);
  const sys::ResolvedName resolved = sys::ResolvedName::of(path, sys::NameUse::read);
  if (!resolved.ok() || !resolved.exists()) return {};
  const sys::Fd file = resolved.open(O_RDONLY | O_NONBLOCK | O_NOCTTY);
  const std::optional<sys::FileStamp> stamp =
      file.get() >= 0 ? sys::FileStamp::ofOpen(file.get()) : std::nullopt;
  // A file this user may not read is told by its stamp alone.
  if (!stamp) return textOf(Version{sys::FileStamp::of(resolved.state()), {}});
  auto bytes =
      S_ISREG(stamp->mode) ? readOpenFile(file.get(), path) : Result<std::string>(Status{});
  return textOf(Version{*stamp, bytes.ok() ? digestOf(bytes.value()) : std::string()});
}

bool DocxFiles::stillAsRead(const std::u16string& fullName, const std::string& asRead) {
  const std::filesystem::path path = base::toUtf8(fullName);
  const std::optional<Version> read = versionFrom(asRead);
  auto file = openPackageFile(path);
  if (!file.ok() || !stillVersion(file.value().get(), read, path)) return false;
  // The hold is on the file the name led to when it was taken, which must be the one read.
  auto it = marked_.find(fullName);
  if (it == marked_.end() || it->second.lock.descriptor() < 0) return true;
  return stillVersion(it->second.lock.descriptor(), read, path);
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

// Whether `named` (the file at the name, no link) is the file a Word read as version `asRead`,
// or one a save of it put there: a save by rename keeps the file's owner, and a save in place
// its identity.
bool fileOrSaveOf(const std::string& asRead, const struct stat& named) {
  const std::optional<Version> read = versionFrom(asRead);
  if (!read) return true;  // none read
  return sys::FileStamp::of(named).sameFile(read->stamp) ||
         (S_ISREG(named.st_mode) && named.st_uid == read->stamp.owner);
}

}  // namespace

std::shared_ptr<void> DocxFiles::holdForMerge(const std::u16string& fullName,
                                              const std::string& asRead) {
  const std::filesystem::path path(base::toUtf8(fullName));
  // A save may put a new file at the name while this waits: the hold is on the file the name
  // has once it is taken.
  for (int attempt = 0; attempt < 64; ++attempt) {
    const sys::ResolvedName resolved = sys::ResolvedName::of(path, sys::NameUse::write);
    if (!resolved.ok()) {
      if (resolved.outcome() == sys::Followed::failed) return nullptr;  // the save says why
      throw Error(Error::kCommandFailed,
                  "The file could not be saved. (" + resolved.status().detail + ")");
    }
    sys::Fd opened = resolved.open(O_RDWR | O_NONBLOCK | O_NOCTTY);
    if (opened.get() < 0) {
      if (errno != ENOENT) return nullptr;  // not this user's to write: the save says so
      // Not there yet: the Words that make it take turns by its folder, and one that finds it
      // made meanwhile merges under the file's hold.
      sys::Fd dir = resolved.openFolder();
      if (dir.get() < 0) return nullptr;
      if (!sys::locks::withinWait([&] { return ::flock(dir.get(), LOCK_EX | LOCK_NB) == 0; }))
        throwInUse(path);
      if (::faccessat(resolved.folder(), resolved.name().c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0)
        continue;
      return heldBy(dir.release());
    }
    const int fd = opened.get();
    // Past the content, and apart from the byte that marks the file open for editing.
    const bool locked = sys::locks::lockRange(fd, F_WRLCK, sys::locks::kMergeByte, 1, true);
    if (!locked && (errno == EAGAIN || errno == EACCES)) throwInUse(path);
    struct stat held {};
    struct stat named {};
    if (!locked || ::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) return nullptr;
    if (::fstatat(resolved.folder(), resolved.name().c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != held.st_dev || named.st_ino != held.st_ino)
      continue;
    const std::shared_ptr<void> merge = heldBy(opened.release());
    if (!fileOrSaveOf(asRead, named)) {
      throw Error(Error::kCommandFailed,
                  "The file was replaced by another file since it was opened, and was not "
                  "saved. (" +
                      path.string() + ")");
    }
    // Another Word's document: its next save would find this one's gone, or this one lost.
    if (!marked_.count(fullName) && sys::heldForEditing(resolved.path())) {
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
    merging_[fullName] = Merge{resolved.path(), content};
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
