// The batch run: encrypts or decrypts each listed file in place. Each result is made in a
// private folder ("Folder" and a number, mode 0700) inside the source's own folder, so it is
// on the same file system, and replaces the source by one rename once it is complete and on
// disk; until then the source is only read, and a failure leaves it as it was. The temporary
// files have no name until the result is complete, so a killed run leaves nothing readable;
// the empty folder it leaves is cleared by the next run in that folder. Where the file system
// has no unnamed files the temporaries have names, and the program's next start clears them.
// A source this user may write but not own is written over in place instead (its old bytes
// kept beside it until the new ones are on disk), so that it keeps its owner and group; one he
// may not write is refused. Each listed name is resolved once (sys::ResolvedName): one that is, or
// leads through, a link another user made in a folder others may write is refused and left, and
// the file then held is the one judged there. Each source is held (sys::FileHold) from before its
// read until its result is in place, and replaced only while it is still the file read: a file
// another run or an editor holds, or that changed meanwhile, is left as it was and counted as
// failed. Results wait unnamed in batches: the whole batch goes to the disk together, then each is
// renamed over its source, then each source folder is synced once, as a sync per file would cost
// far more than the work on a small one.
#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "encryption/file_access.h"
#include "encryption/sealed_file.h"
#include "platform/forms/host.h"
#include "platform/system/edit_marks.h"
#include "platform/system/files.h"
#include "platform/system/resolve.h"
#include "platform/system/secure_random.h"
#include "platform/system/seeded_generator.h"

namespace encryption {

enum class RunMode { encrypt, decrypt };

struct BatchRequest {
  RunMode mode = RunMode::encrypt;
  std::vector<std::u16string> files;  // full paths, in order
  std::u16string firstPassword;
  std::u16string secondPassword;  // empty: the first one serves for both
  KdfCost kdfCost = kDefaultKdfCost;
};

struct BatchSummary {
  std::vector<std::u16string> done;
  std::vector<std::u16string> skipped;  // not found at their turn
  std::vector<std::u16string> failed;   // left as they were
  // Whether any file's passes began. Until then the window keeps the passwords and the list.
  bool started = false;
};

class BatchRun {
 public:
  struct Services {
    forms::Host& host;
    FileAccess& access;  // the passes' files (tests put failures here)
    sys::Files& files;   // free space
    sys::SeededGenerator& generator;
    sys::SecureRandom& random;
  };

  // `title` titles every message (the window's caption).
  BatchRun(Services services, std::u16string title) : s_(services), title_(std::move(title)) {}

  // Called once, when the first file's passes are about to begin: the window clears the
  // passwords and the list here (not before, so a run that cannot start loses nothing).
  std::function<void()> onStarted;
  // Called with each file's path before its passes (the window's status label).
  std::function<void(const std::u16string&)> onFile;
  // Called with each source just before its result replaces it, after the whole batch is on
  // disk (tests put another run or writer there).
  std::function<void(const std::u16string&)> beforeReplacing;
  // Called with each source once it is found unchanged, just before its result is named and
  // renamed over it (tests put a folder on its way there).
  std::function<void(const std::u16string&)> beforeRenaming;

  // Runs the whole list, shows each failure as it happens and the summary at the end.
  BatchSummary run(const BatchRequest& request);

 private:
  enum class FileOutcome { done, skipped, failed, waiting };
  // A result complete and stamped, without a name, waiting for the rest of its batch.
  struct Waiting {
    std::size_t index;          // in the request's list
    std::u16string source;      // the file it replaces
    std::u16string resultPath;  // its name in the private folder, given just before the rename
    std::unique_ptr<File> result;
    // Written over the source, which this user may write but not give away, as a rename
    // would hand it to him.
    bool inPlace = false;
    sys::FileHold hold;  // the source, from before its read
    // resultPath through the private folder's descriptor: the result is named there and renamed
    // over the name the hold holds, whatever is put on their way since.
    std::string heldResult;
  };
  FileOutcome runFile(const std::u16string& path, RunMode mode, class FilePasses& passes,
                      class SpaceWatchingFileAccess& watch, BatchSummary& summary,
                      std::size_t index);
  // Puts the waiting results on disk, renames each over its source, and syncs each folder.
  void replaceWaiting();
  // The private temporary folder for files of `folder`, made on first use; empty when it
  // cannot be made (warned once).
  std::u16string tempFolderFor(const std::u16string& folder);
  void removeTempFolders();
  void showSummary(const BatchSummary& summary);
  // "No Permission To Write The File; ..." for the file.
  void refuseWriting(const std::u16string& path);
  // The listed name is, or leads through, a link that is not followed (sys::ResolvedName).
  void refuseLink(const std::u16string& path, sys::Followed why);
  // Another program holds the file (a Word, a run, a reader) past the wait.
  void tellInUse(const std::u16string& path);
  // The name no longer leads to the file read, or that file was written since.
  void tellReplaced(const std::u16string& path);

  Services s_;
  std::u16string title_;
  std::map<std::u16string, std::u16string> tempFolders_;
  // The temporary folders, by path, held and locked while the run lasts.
  std::map<std::u16string, int> locks_;
  std::vector<FileOutcome> outcomes_;  // of the run under way, by place in its list
  std::vector<Waiting> waiting_;
  std::uint64_t waitingBytes_ = 0;
};

// Clears the temporary folders noted in `journal` by runs that are no longer going (killed,
// or the machine stopped), wherever they are: on file systems without unnamed files they
// hold what those runs had written. Only our folders (marked, owned by this user, holding
// nothing but our files, locked by no run) are cleared.
void removeUnfinishedTemporaries(const sys::UnfinishedFiles& journal);

// Makes the folder (the last level only, mode 0700). On failure empties `path` and, with
// `warn`, says "Can NOT Create " and the path. The folder is made through `access` where given.
void makefoldermaywarn(forms::Host& host, std::u16string_view title, std::u16string& path,
                       bool warn, FileAccess* access = nullptr);

// What of the source its result takes over, read before the passes touch its access time.
struct SourceStamp {
  std::uint32_t mode = 0;  // permission bits (read-only among them)
  timespec accessed{};
  timespec written{};
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t links = 1;  // names of the file
};
std::optional<SourceStamp> stampOf(const std::u16string& path);

// Puts the source's stamp on the open result `fd`, and with `sync` flushes it to disk; false
// when it fails.
bool stampResult(int fd, const std::u16string& source, const SourceStamp& stamp, bool sync = true);

// Renames the finished (stamped, on disk) result over the source; the caller syncs the folder.
// On failure the result is deleted and the source is untouched; the message says why (empty on
// success).
std::u16string replaceWithResult(const std::u16string& source, const std::u16string& result);

}  // namespace encryption
