#include "encryption/batch_run.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "base/text.h"
#include "encryption/file_passes.h"
#include "encryption/key_derivation.h"
#include "encryption/pass_messages.h"
#include "encryption/space_watch.h"
#include "platform/forms/constants.h"
#include "platform/system/atomic_file.h"
#include "platform/system/file_owner.h"
#include "platform/system/keeps.h"
#include "platform/system/resolve.h"

namespace encryption {
namespace {

namespace fs = std::filesystem;

std::string utf8(const std::u16string& path) { return base::toUtf8(path); }

// Overwrites a secret before it is let go.
void wipe(std::u16string& text) {
  std::fill(text.begin(), text.end(), u'\0');
  text.clear();
}

bool syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Marks a temporary folder as this program's, so that only ours are ever cleared.
constexpr char kRunMark[] = "vaultine.run";
// Lines of each list in the summary; the rest is counted.
constexpr std::size_t kShownPerList = 5;
// Results that wait, unnamed, to go to the disk together: at most this many files (each holds
// three descriptors: itself, its source's hold and the folder the hold resolved) or about this many
// bytes, so that a large file is not held back for long.
constexpr std::size_t kBatchFiles = 256;
constexpr std::uint64_t kBatchBytes = 64ull << 20;

std::u16string replacedText(const std::u16string& path) {
  return u"File Was Replaced Or Written Meanwhile; It Is Left As It Was :\r" + path;
}

bool isTempFolderName(const std::string& name) {
  if (name.size() <= 6 || name.compare(0, 6, "Folder") != 0) return false;
  return std::all_of(name.begin() + 6, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Clears a temporary folder that an earlier run left (killed, or the machine stopped): ours by
// its mark and owner, holding nothing but our files, and locked by no run still going.
void clearLeftover(const fs::path& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    return;
  }
  std::error_code error;
  if (!fs::exists(folder / kRunMark, error)) return;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    std::vector<fs::path> inside;
    bool onlyOurs = true;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      onlyOurs = onlyOurs && entry.is_regular_file(error) && !entry.is_symlink(error) &&
                 (name == kRunMark || name.rfind("filetemp", 0) == 0);
      inside.push_back(entry.path());
    }
    if (onlyOurs && !error) {
      for (const fs::path& file : inside) ::unlink(file.c_str());
      ::rmdir(folder.c_str());
    }
  }
  ::close(fd);
}

void clearLeftovers(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (isTempFolderName(entry.path().filename().string())) clearLeftover(entry.path());
  }
}

}  // namespace

void removeUnfinishedTemporaries(const sys::UnfinishedFiles& journal) {
  // Its notes are of temporaries and run folders, never of keeps: nothing to say.
  std::vector<std::string> notices;
  journal.removeLeftovers([&](const std::string& folder) {
    // A save of a setting file.
    if (const sys::Leftover left = sys::removeUnfinishedReplacement(folder, notices);
        left != sys::Leftover::notOne)
      return left == sys::Leftover::gone;
    if (isTempFolderName(fs::path(folder).filename().string())) clearLeftover(folder);
    return true;
  });
}

void makefoldermaywarn(forms::Host& host, std::u16string_view title, std::u16string& path,
                       bool warn, FileAccess* access) {
  PosixFileAccess disk;
  if ((access ? *access : disk).makePrivateFolder(path)) return;
  if (warn) host.msgBox(u"Can NOT Create " + path, forms::vbExclamation | forms::vbOKOnly, title);
  path.clear();
}

std::optional<SourceStamp> stampOf(const std::u16string& path) {
  struct stat st {};
  if (::stat(utf8(path).c_str(), &st) != 0) return std::nullopt;
  return SourceStamp{
      static_cast<std::uint32_t>(st.st_mode & 07777), st.st_atim, st.st_mtim, st.st_uid, st.st_gid,
      static_cast<std::uint64_t>(st.st_nlink)};
}

bool stampResult(int fd, const std::u16string& source, const SourceStamp& stamp, bool sync) {
  if (fd < 0) return false;
  // Owner and group where this user may give them (a change of owner clears the set-user-ID
  // bits, so it comes before the permissions), the extended attributes, the permissions, the
  // times, then the bytes to the disk.
  (void)sys::keepOwnerAndAttributes(utf8(source), fd, stamp.owner, stamp.group);
  const timespec times[2] = {stamp.accessed, stamp.written};
  return ::fchmod(fd, static_cast<mode_t>(stamp.mode)) == 0 && ::futimens(fd, times) == 0 &&
         (!sync || ::fsync(fd) == 0);
}

// Renames `from` over `to`, both through held folders; `source` names the file for the message.
std::u16string replaceWithResult(const std::u16string& source, const std::string& from,
                                 const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    ::unlink(from.c_str());
    return u"Can Not Rename Result File With " + source + u".";
  }
  return {};
}

std::u16string BatchRun::tempFolderFor(const std::u16string& folder) {
  auto known = tempFolders_.find(folder);
  if (known != tempFolders_.end()) return known->second;
  clearLeftovers(utf8(folder));
  std::u16string made;
  for (int k = 1; k <= 9999 && made.empty(); ++k) {
    std::u16string path = folder + u"/Folder" + base::fromUtf8(std::to_string(k));
    std::error_code error;
    if (fs::exists(utf8(path), error) || fs::is_symlink(utf8(path), error)) continue;
    makefoldermaywarn(s_.host, title_, path, true, &s_.access);
    made = path;
    if (made.empty()) break;
    // Marked as ours, and locked while this run lasts, so that no other run clears it.
    const std::string mark = utf8(made) + "/" + kRunMark;
    const int markFd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (markFd >= 0) ::close(markFd);
    const int lock = ::open(utf8(made).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock >= 0) {
      (void)::flock(lock, LOCK_EX | LOCK_NB);
      locks_[made] = lock;
    }
  }
  // Empty when it failed: the warning was shown once, and the folder's other files fail
  // without another.
  tempFolders_[folder] = made;
  return made;
}

void BatchRun::removeTempFolders() {
  for (const auto& [folder, temp] : tempFolders_) {
    if (temp.empty()) continue;
    std::error_code ignored;
    fs::remove_all(utf8(temp), ignored);
  }
  tempFolders_.clear();
  for (const auto& [temp, lock] : locks_) ::close(lock);
  locks_.clear();
}

BatchRun::FileOutcome BatchRun::runFile(const std::u16string& listed, RunMode mode,
                                        FilePasses& passes, SpaceWatchingFileAccess& watch,
                                        BatchSummary& summary, std::size_t index) {
  // Resolved once, each link on the way judged: what is held, read and replaced below is the
  // file judged here. A link that leads nowhere has nothing to run on.
  const sys::ResolvedName name = sys::ResolvedName::of(utf8(listed), sys::NameUse::write);
  if (name.outcome() == sys::Followed::untrustedLink || name.outcome() == sys::Followed::tooDeep) {
    refuseLink(listed, name.outcome());
    return FileOutcome::failed;
  }
  if (!name.ok() || !name.exists()) return FileOutcome::skipped;
  const std::u16string path = base::fromUtf8(name.path().string());
  if (!s_.access.exists(path)) return FileOutcome::skipped;
  // A file named again (through a link) is read only once its first result is in place.
  if (std::any_of(waiting_.begin(), waiting_.end(),
                  [&](const Waiting& w) { return w.source == path; })) {
    replaceWaiting();
  }
  std::optional<SourceStamp> stamp = stampOf(path);
  if (!stamp) return FileOutcome::skipped;
  // Its other names would keep the old content: the file is left whole rather than half done.
  if (stamp->links > 1) {
    s_.host.msgBox(u"File Has Other Names (Hard Links) And Is Left As It Was :\r" + path,
                   forms::vbExclamation | forms::vbOKOnly, title_);
    return FileOutcome::failed;
  }
  // The read-only mark is the user's "do not change"; the folder alone would allow the rename.
  if ((stamp->mode & S_IWUSR) == 0) {
    s_.host.msgBox(u"File Is Read-Only And Is Left As It Was :\r" + path,
                   forms::vbExclamation | forms::vbOKOnly, title_);
    return FileOutcome::failed;
  }
  // Nor is a file whose permissions deny this user writing it replaced by the rename.
  if (sys::writeDenied(utf8(path))) {
    refuseWriting(path);
    return FileOutcome::failed;
  }
  // Held until its result is in place, so that no other writer in place (another run) comes
  // between the read and the write, and a document open in an editor is left to its editor,
  // as is the owner file that names who has it.
  if (sys::liveOwnerFile(utf8(path))) {
    tellInUse(path);
    return FileOutcome::failed;
  }
  // A cut-off write of it is settled before it is read. A file that had to be put back or backed
  // up is not what the user chose to run on: it is left, and said. One left torn by another user
  // whom this user may not stand in for is left too.
  const sys::KeepFindings keeps = sys::settleCutOffWrites(utf8(path));
  for (const std::string& notice : keeps.notices)
    s_.host.msgBox(base::fromUtf8(notice), forms::vbExclamation | forms::vbOKOnly, title_);
  if (!keeps.cutOffBy.empty()) {
    s_.host.msgBox(u"A Save Of The File By '" + base::fromUtf8(keeps.cutOffBy) +
                       u"' Was Cut Off, And Only One Who May Write It Can Put Back What It "
                       u"Held; It Is Left As It Was :\r" +
                       path,
                   forms::vbExclamation | forms::vbOKOnly, title_);
    return FileOutcome::failed;
  }
  if (keeps.mended || keeps.unsettled) {
    s_.host.msgBox((keeps.unsettled && keeps.mended
                        ? u"A Save Of The File Was Cut Off; What It Held Before Was Put Back, But "
                          u"What Kept It Could Not Be Removed; It Is Left As It Is :\r"
                    : keeps.unsettled ? u"A Save Of The File Was Cut Off, And What It Held Before "
                                        u"Could Not Be Put Back; It Is Left As It Is :\r"
                                      : u"A Save Of The File Was Cut Off, And What It Held Before "
                                        u"Was Put Back Or Kept; It Is Left As It Is Now, For You "
                                        u"To Look At :\r") +
                       path,
                   forms::vbExclamation | forms::vbOKOnly, title_);
    return FileOutcome::failed;
  }
  sys::FileHold hold;
  const sys::FileHold::Outcome taken = hold.take(utf8(path), sys::FileHold::Kind::write);
  if (taken == sys::FileHold::Outcome::unopened && errno == ENOENT) return FileOutcome::skipped;
  if (taken == sys::FileHold::Outcome::held) {
    tellInUse(path);
    return FileOutcome::failed;
  }
  if (taken == sys::FileHold::Outcome::unopened) {
    refuseWriting(path);
    return FileOutcome::failed;
  }
  // The stamp of the file held, should another have taken the name since; and the file held is
  // the one judged, not one another put on the way meanwhile.
  stamp = stampOf(path);
  const std::optional<sys::FileStamp> held = sys::FileStamp::ofOpen(hold.descriptor());
  if (!stamp || !held || !held->sameFile(sys::FileStamp::of(name.state())) ||
      !hold.unchanged(utf8(path))) {
    tellReplaced(path);
    return FileOutcome::failed;
  }
  fs::path folder = fs::path(utf8(path)).parent_path();
  if (folder.empty()) folder = ".";
  const std::u16string temp = tempFolderFor(base::fromUtf8(folder.string()));
  if (temp.empty()) return FileOutcome::failed;

  if (!summary.started) {
    summary.started = true;
    if (onStarted) onStarted();
  }
  if (onFile) onFile(listed);

  // Each waiting result has names of its own, in case the file system cannot leave it unnamed.
  const std::u16string slot =
      waiting_.empty() ? u"" : u"." + base::fromUtf8(std::to_string(waiting_.size()));
  const std::u16string t1 = temp + u"/filetemp1" + slot;
  const std::u16string t2 = temp + u"/filetemp2" + slot;
  const std::u16string t3 = temp + u"/filetemp3" + slot;
  watch.clearRanOut();
  // The result is stamped while it has no name; it goes to the disk with its batch and is
  // named just before the rename, so a kill leaves no named copy of it beside the source.
  passes.leaveUnnamed = true;
  bool inPlace = false;
  passes.beforeNaming = [&](File& result) -> std::u16string {
    if (stampResult(result.descriptor(), path, *stamp, false)) {
      // A file this user may write but not give away is written over, never handed to him.
      inPlace = !sys::takesOwnerOf(result.descriptor(), stamp->owner, stamp->group);
      return {};
    }
    return u"Can Not Rename Result File With " + path + u".\r\nThe File Is Left As It Was.";
  };
  // The pass opens the file by its name: what it reads must be the file held, not one another
  // put on the way since (a folder renamed away, a link at its name), even where he puts the
  // file held back before its result replaces it.
  passes.onSourceOpened = [&](File& source) -> std::u16string {
    const int fd = source.descriptor();
    // (A file of no descriptor is a stand-in in memory.)
    const std::optional<sys::FileStamp> read = fd < 0 ? held : sys::FileStamp::ofOpen(fd);
    if (read && read->sameFile(*held)) return {};
    return replacedText(path);
  };
  PassResult result = mode == RunMode::encrypt ? passes.encryptsumber(path, t1, t2, t3)
                                               : passes.decryptsumber(path, t1, t2, t3);
  if (!result.done() && watch.ranOut()) {
    result.message =
        u"Not Enough Free Space In Hard Disk\r" + path + u"\rThe File Is Left As It Was.";
  }
  if (showPassFailure(s_.host, result, title_)) return FileOutcome::failed;
  const std::int64_t size = result.unnamed->size();
  waitingBytes_ += size > 0 ? static_cast<std::uint64_t>(size) : 0;
  // Where the private folder could not be held, its path is all there is.
  const auto lock = locks_.find(temp);
  std::string heldResult = utf8(result.resultPath);
  if (lock != locks_.end())
    heldResult = "/proc/self/fd/" + std::to_string(lock->second) + "/" +
                 fs::path(heldResult).filename().string();
  waiting_.push_back({index, path, result.resultPath, std::move(result.unnamed), inPlace,
                      std::move(hold), std::move(heldResult)});
  return FileOutcome::waiting;
}

void BatchRun::replaceWaiting() {
  // Only the batch's own results go to the disk, not whatever else waits on the same file
  // system: their writeback starts all at once, then each is waited for. The first wait's
  // journal commit carries the other results' metadata too, so the disk's cache is flushed about
  // once, not once a file. fsync rather than fdatasync: the stamped permissions and times are
  // part of the result. It reports a write of the file that failed since it was opened.
  for (const Waiting& w : waiting_) {
    const int fd = w.result->descriptor();
    if (fd >= 0) (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  std::vector<bool> onDisk;
  for (const Waiting& w : waiting_) {
    const int fd = w.result->descriptor();
    onDisk.push_back(fd >= 0 && ::fsync(fd) == 0);
  }
  // Only now, with every result of the batch on disk, is any source replaced.
  std::set<std::string> folders;
  for (std::size_t i = 0; i < waiting_.size(); ++i) {
    Waiting& w = waiting_[i];
    if (beforeReplacing) beforeReplacing(w.source);
    // Its writers in place (another user's save, a copy over it) are waited for, then kept out
    // from the check to the write. Not from the read: a copy of the file would be refused, and
    // an editor's save kept waiting, for as long as the batch is made.
    sys::InPlaceLock content;
    const sys::Status locked = content.take(w.hold.descriptor());
    // Written or replaced since its read (by a program that holds nothing), or gone: the
    // result would undo that write, or make the file again where it went away.
    if (!locked.ok() || !w.hold.unchanged(utf8(w.source))) {
      w.result.reset();
      ::unlink(w.heldResult.c_str());
      outcomes_[w.index] = FileOutcome::failed;
      if (locked.error == sys::Error::inUse) {
        tellInUse(w.source);
      } else if (locked.ok()) {
        tellReplaced(w.source);
      } else {
        refuseWriting(w.source);
      }
      continue;
    }
    if (beforeRenaming) beforeRenaming(w.source);
    if (w.inPlace) {
      const sys::Status status =
          onDisk[i] ? sys::rewriteInPlace(utf8(w.source), w.result->descriptor(), &content)
                    : sys::Status::failure(sys::Error::ioFailed);
      const bool written = status.ok();
      w.result.reset();
      // Where the file system had no unnamed files the result has its name already: it goes
      // now, not with the folder at a later run.
      ::unlink(w.heldResult.c_str());
      outcomes_[w.index] = written ? FileOutcome::done : FileOutcome::failed;
      if (status.error == sys::Error::replaced) {
        tellReplaced(w.source);
      } else if (!written) {
        s_.host.msgBox(
            u"Can Not Write Result File Into " + w.source + u".\r\nThe File Is Left As It Was.",
            forms::vbExclamation | forms::vbOKOnly, title_);
      } else if (!status.detail.empty()) {
        s_.host.msgBox(u"File Done :\r" + base::fromUtf8(status.detail),
                       forms::vbExclamation | forms::vbOKOnly, title_);
      }
      continue;
    }
    const bool named = onDisk[i] && w.result->linkAs(base::fromUtf8(w.heldResult));
    w.result.reset();
    if (onDisk[i] && !named) {
      s_.host.msgBox(u"Error Creating Temporary File", forms::vbCritical | forms::vbOKOnly, title_);
      outcomes_[w.index] = FileOutcome::failed;
      continue;
    }
    const std::u16string failure =
        named ? replaceWithResult(w.source, w.heldResult, w.hold.heldPath())
              : u"Can Not Rename Result File With " + w.source + u".";
    if (!failure.empty()) {
      s_.host.msgBox(failure + u"\r\nThe File Is Left As It Was.",
                     forms::vbExclamation | forms::vbOKOnly, title_);
      outcomes_[w.index] = FileOutcome::failed;
      continue;
    }
    outcomes_[w.index] = FileOutcome::done;
    folders.insert(fs::path(utf8(w.source)).parent_path().string());
  }
  // The renames must survive a crash too; the sources are gone either way by now.
  for (const std::string& folder : folders) (void)syncFolder(folder.empty() ? "." : folder);
  waiting_.clear();
  waitingBytes_ = 0;
}

BatchSummary BatchRun::run(const BatchRequest& request) {
  BatchSummary summary;
  RunKeys keys = makeRunKeys(request.firstPassword, request.secondPassword, s_.generator);
  keys.kdfCost = request.kdfCost;
  SpaceWatchingFileAccess watch(s_.access, s_.files);
  outcomes_.assign(request.files.size(), FileOutcome::failed);
  {
    // Each folder's keeps are looked for once in the run, not once a file.
    const sys::KeepCheckRun keepCheck;
    FilePasses passes(keys, s_.generator, s_.random, watch);
    for (std::size_t i = 0; i < request.files.size(); ++i) {
      outcomes_[i] = runFile(request.files[i], request.mode, passes, watch, summary, i);
      if (waiting_.size() >= kBatchFiles || waitingBytes_ >= kBatchBytes) {
        replaceWaiting();
      }
    }
    replaceWaiting();
  }
  for (std::size_t i = 0; i < request.files.size(); ++i) {
    switch (outcomes_[i]) {
      case FileOutcome::done:
        summary.done.push_back(request.files[i]);
        break;
      case FileOutcome::skipped:
        summary.skipped.push_back(request.files[i]);
        break;
      case FileOutcome::failed:
      case FileOutcome::waiting:
        summary.failed.push_back(request.files[i]);
        break;
    }
  }
  outcomes_.clear();
  // Nothing of the passwords stays behind the run.
  s_.generator.reset();
  s_.generator.seedFromClock(s_.host.clock());
  wipe(keys.firstPassword);
  wipe(keys.secondPassword);
  wipe(keys.joinedText);
  wipe(keys.passwordNumber);
  removeTempFolders();
  showSummary(summary);
  return summary;
}

void BatchRun::refuseWriting(const std::u16string& path) {
  s_.host.msgBox(u"No Permission To Write The File; It Is Left As It Was :\r" + path,
                 forms::vbExclamation | forms::vbOKOnly, title_);
}

void BatchRun::refuseLink(const std::u16string& path, sys::Followed why) {
  s_.host.msgBox((why == sys::Followed::tooDeep
                      ? u"File Leads Through Too Many Links; It Is Left As It Was :\r"
                      : u"File Is Or Leads Through A Link Another User Made In A Shared Folder; "
                        u"It Is Left As It Was :\r") +
                     path,
                 forms::vbExclamation | forms::vbOKOnly, title_);
}

void BatchRun::tellInUse(const std::u16string& path) {
  s_.host.msgBox(u"File Is In Use By Another Program; It Is Left As It Was :\r" + path,
                 forms::vbExclamation | forms::vbOKOnly, title_);
}

void BatchRun::tellReplaced(const std::u16string& path) {
  s_.host.msgBox(replacedText(path), forms::vbExclamation | forms::vbOKOnly, title_);
}

void BatchRun::showSummary(const BatchSummary& summary) {
  auto count = [](const char* label, const std::vector<std::u16string>& files) {
    std::u16string text = base::fromUtf8(label) + base::fromUtf8(std::to_string(files.size()));
    for (std::size_t i = 0; i < files.size() && i < kShownPerList; ++i) text += u"\r" + files[i];
    // A long list would push the box past the screen's edge.
    if (files.size() > kShownPerList) {
      text +=
          u"\r... And " + base::fromUtf8(std::to_string(files.size() - kShownPerList)) + u" More";
    }
    return text;
  };
  std::u16string text = count("Files Done : ", summary.done);
  text += u"\r\r" + count("Files Skipped (Not Found) : ", summary.skipped);
  text += u"\r\r" + count("Files Failed (Left As They Were) : ", summary.failed);
  const std::int32_t icon = summary.failed.empty() && summary.skipped.empty()
                                ? forms::vbInformation
                                : forms::vbExclamation;
  s_.host.msgBox(text, icon | forms::vbOKOnly, title_);
}

}  // namespace encryption
