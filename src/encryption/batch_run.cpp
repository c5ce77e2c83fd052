#include "encryption/batch_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "base/text.h"
#include "encryption/file_passes.h"
#include "encryption/key_derivation.h"
#include "encryption/pass_messages.h"
#include "encryption/space_watch.h"
#include "platform/forms/constants.h"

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

// A symbolic link is followed, so that the file it names is the one replaced.
std::u16string followLinks(const std::u16string& path) {
  std::error_code error;
  if (!fs::is_symlink(utf8(path), error)) return path;
  fs::path target = fs::canonical(utf8(path), error);
  return error ? path : base::fromUtf8(target.string());
}

}  // namespace

void makefoldermaywarn(forms::Host& host, std::u16string_view title, std::u16string& path,
                       bool warn) {
  const std::string folder = utf8(path);
  // mkdir with 0700 and no umask can widen; chmod again in case the umask narrowed it.
  if (::mkdir(folder.c_str(), 0700) == 0 && ::chmod(folder.c_str(), 0700) == 0) return;
  if (warn) host.msgBox(u"Can NOT Create " + path, forms::vbExclamation | forms::vbOKOnly, title);
  path.clear();
}

std::optional<SourceStamp> stampOf(const std::u16string& path) {
  struct stat st {};
  if (::stat(utf8(path).c_str(), &st) != 0) return std::nullopt;
  return SourceStamp{static_cast<std::uint32_t>(st.st_mode & 07777), st.st_atim, st.st_mtim};
}

std::u16string replaceWithResult(const std::u16string& source, const std::u16string& result,
                                 const SourceStamp& stamp) {
  const std::string from = utf8(result);
  const std::string to = utf8(source);
  const std::u16string failed = u"Can Not Rename Result File With " + source + u".";
  auto fail = [&] {
    ::unlink(from.c_str());
    return failed;
  };
  int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail();
  // Permissions first (read-only included), then the times, then the bytes to the disk.
  const timespec times[2] = {stamp.accessed, stamp.written};
  const bool ready = ::fchmod(fd, static_cast<mode_t>(stamp.mode)) == 0 &&
                     ::futimens(fd, times) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  if (!ready || ::rename(from.c_str(), to.c_str()) != 0) return fail();
  // The rename itself must survive a crash too; the source is gone either way by now.
  (void)syncFolder(fs::path(to).parent_path().string());
  return {};
}

std::u16string BatchRun::tempFolderFor(const std::u16string& folder) {
  auto known = tempFolders_.find(folder);
  if (known != tempFolders_.end()) return known->second;
  std::u16string made;
  for (int k = 1; k <= 9999 && made.empty(); ++k) {
    std::u16string path = folder + u"/Folder" + base::fromUtf8(std::to_string(k));
    std::error_code error;
    if (fs::exists(utf8(path), error) || fs::is_symlink(utf8(path), error)) continue;
    makefoldermaywarn(s_.host, title_, path, true);
    made = path;
    break;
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
}

BatchRun::FileOutcome BatchRun::runFile(const std::u16string& listed, RunMode mode,
                                        FilePasses& passes, SpaceWatchingFileAccess& watch,
                                        BatchSummary& summary) {
  const std::u16string path = followLinks(listed);
  if (!s_.access.exists(path)) return FileOutcome::skipped;
  const std::optional<SourceStamp> stamp = stampOf(path);
  if (!stamp) return FileOutcome::skipped;
  fs::path folder = fs::path(utf8(path)).parent_path();
  if (folder.empty()) folder = ".";
  const std::u16string temp = tempFolderFor(base::fromUtf8(folder.string()));
  if (temp.empty()) return FileOutcome::failed;

  if (!summary.started) {
    summary.started = true;
    if (onStarted) onStarted();
  }
  if (onFile) onFile(listed);

  const std::u16string t1 = temp + u"/filetemp1";
  const std::u16string t2 = temp + u"/filetemp2";
  const std::u16string t3 = temp + u"/filetemp3";
  watch.clearRanOut();
  PassResult result = mode == RunMode::encrypt ? passes.encryptsumber(path, t1, t2, t3)
                                               : passes.decryptsumber(path, t1, t2, t3);
  if (!result.done() && watch.ranOut()) {
    result.message = u"Not Enough Free Space In Hard Disk\r" + path;
  }
  if (showPassFailure(s_.host, result, title_)) return FileOutcome::failed;
  const std::u16string renameFailure = replaceWithResult(path, result.resultPath, *stamp);
  if (!renameFailure.empty()) {
    s_.host.msgBox(renameFailure + u"\r\nThe File Is Left As It Was.",
                   forms::vbExclamation | forms::vbOKOnly, title_);
    return FileOutcome::failed;
  }
  return FileOutcome::done;
}

BatchSummary BatchRun::run(const BatchRequest& request) {
  BatchSummary summary;
  RunKeys keys = makeRunKeys(request.firstPassword, request.secondPassword, s_.generator);
  SpaceWatchingFileAccess watch(s_.access, s_.files);
  {
    FilePasses passes(keys, s_.generator, s_.random, watch);
    for (const std::u16string& file : request.files) {
      switch (runFile(file, request.mode, passes, watch, summary)) {
        case FileOutcome::done:
          summary.done.push_back(file);
          break;
        case FileOutcome::skipped:
          summary.skipped.push_back(file);
          break;
        case FileOutcome::failed:
          summary.failed.push_back(file);
          break;
      }
    }
  }
  // Nothing of the passwords stays behind the run.
  s_.generator.reset();
  s_.generator.seedFromClock(s_.host.clock());
  wipe(keys.firstPassword);
  wipe(keys.joinedText);
  wipe(keys.passwordNumber);
  removeTempFolders();
  showSummary(summary);
  return summary;
}

void BatchRun::showSummary(const BatchSummary& summary) {
  auto count = [](const char* label, const std::vector<std::u16string>& files) {
    std::u16string text = base::fromUtf8(label) + base::fromUtf8(std::to_string(files.size()));
    for (const auto& file : files) text += u"\r" + file;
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
