// Whole files read at once and replaced whole: through a temporary file and a rename, or, for a
// file this user may write but not give away, in place through a keep (keeps.h). A write that
// fails leaves the old content; one cut off leaves it, or a keep that whoever meets it settles.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/resolve.h"
#include "platform/system/status.h"

namespace sys {

Result<std::string> readWholeFile(const std::filesystem::path& path);

// Reads a file of ours that outside hands may have replaced: only a regular file (a link to
// one is followed) of at most maxBytes. Anything else is invalidArgument, a larger file
// damaged; neither a pipe nor a device is ever opened for reading, so neither can hang or
// flood the caller. A read the memory left cannot hold is refused too (ioFailed), never thrown.
Result<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

class InPlaceLock;

// One file as a stat of it saw it: which file, how large, when last written and changed, whose
// and with which mode. Wherever a program asks whether a file is still what it read, it compares
// these, taken from the descriptor it read the bytes from.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  uid_t owner = 0;
  mode_t mode = 0;
  static FileStamp of(const struct stat& st);
  // Of an open file; nothing where it cannot be stated.
  static std::optional<FileStamp> ofOpen(int fd);
  bool operator==(const FileStamp& other) const;
  // The same file (device and inode), whatever was done to it since.
  bool sameFile(const FileStamp& other) const {
    return device == other.device && inode == other.inode;
  }
  // Whether a write may come and leave every field as it is, so that only the content tells:
  // times in whole seconds (a file system with one-second times), or a change within the last
  // second (the clock the file system stamps by may not have moved on by the next write).
  bool timesMayHideAWrite() const;
};

// A digest of a file's content, kept with its stamp where the times cannot tell a write.
std::uint64_t contentDigest(std::string_view bytes);
// The digest of the first `size` bytes of the open file fd; none where they cannot be read.
std::optional<std::uint64_t> contentDigestOf(int fd, off_t size);

// What stood at a name when it was read: the entry, not followed (a link is itself), and the file
// it leads to. Neither where nothing stood there.
struct FileVersion {
  std::optional<FileStamp> entry;
  std::optional<FileStamp> file;
  // The digest of the content read or written, where its times may hide a write.
  std::optional<std::uint64_t> content;
  bool operator==(const FileVersion&) const = default;
  // Of the open file fd, read or written whole as bytes: what the next write must find.
  static FileVersion of(int fd, std::string_view bytes);
};
// The name as it stands: its entry (judged up to it, not followed) and what it leads to.
FileVersion versionAt(const std::filesystem::path& path);
// Whether the name resolved is still what `read` saw: the same file with the same stamp
// (nothing where the read found nothing) and, where its times may hide a write, the same
// content. The one question every write asks of what it read.
bool stillAsRead(const FileVersion& read, const ResolvedName& at);

struct ReplaceOptions {
  // Called after the new content is safely in the temporary file, just before the rename.
  // Returning false stops there, as a crash would: the temporary file is left behind.
  std::function<bool()> beforeRename;
  // False writes through a named temporary even where the file system has unnamed ones, as
  // on file systems without them.
  bool unnamedTemporary = true;
  // The file the caller opened and holds (a descriptor): written only while the name, not
  // followed where it is a link, still leads to it; else nothing is written and the status is
  // Error::replaced. -1: any file at the name.
  int heldFile = -1;
  // The content lock on heldFile the caller holds (a read-merge-write), or its share of it: a
  // write in place goes under it (a share made the lock first), as another open's lock would
  // wait for this one.
  InPlaceLock* heldLock = nullptr;
  // A file made new at the name (the one held was renamed away) takes this open file's mode and
  // access list, and its group where this user may give it. -1: the mode a new file of this user
  // gets.
  int modelFile = -1;
  // The file is the user's alone (0600), whatever it replaces: a list of his own files.
  bool privateFile = false;
  // What the caller's read of the file saw: the write goes only while the name shows just that
  // (nothing, where the read found nothing), asked again under the hold just before the write;
  // else nothing is written and the status is Error::replaced. None: no read to keep to.
  std::optional<FileVersion> read = std::nullopt;
  // Given the version the write left (from the file written), for the next write to pass as
  // `read`: a change by another program after it is then found.
  FileVersion* written = nullptr;
};

// Whether a link at path may be followed (linkMayBeFollowedIn, resolve.h). Anything not a link
// may.
bool linkMayBeFollowed(const std::filesystem::path& path);
// Resolves path for a write (ResolvedName): path becomes the file it names, without links.
Followed followLinks(std::filesystem::path& path);

// Whether the name, not followed where it is a link, is the open file `held`.
bool nameLeadsTo(const std::filesystem::path& path, int held);

// Replaces (or makes) the file at path with bytes. The folder must exist. Only the file the name
// led to at the start is replaced: another put at the name meanwhile (a link, a file renamed
// there) is left, and where a new file is made, one that appeared at the name meanwhile is left
// too; either way nothing is written and the status is Error::replaced. A wait for another
// program's lock on the file is bounded (file_locks.h): then Error::inUse, nothing written. A
// symbolic link is followed, so the link stays. An existing file keeps its permissions, owner,
// group and extended attributes: where this user may write it but not give a new file its owner and
// group, it is rewritten in place (rewriteInPlace) rather than change hands. The new content
// is otherwise written where
// no one else can read it: into a file without a name (linked just before the rename) where
// the file system has them, else into `.NAME.tmpPID-N`, private to this user and noted in the
// journal given to noteReplacementsIn. A save removes such names of its file left by saves
// that were killed. Another hard link to the file keeps the old content.
[[nodiscard]] Status replaceWholeFile(const std::filesystem::path& path, std::string_view bytes,
                                      const ReplaceOptions& options = {});

// The lock every in-place write of a file takes on its content (rewriteInPlace). A caller that
// writes in place what it made from the file's bytes holds it from its read to its write, so that
// no other in-place writer, in any process of any user, comes between. An open-file lock on the
// content's range, short of the byte the edit lock (edit_marks.h) takes, so an editor is not met.
class InPlaceLock {
 public:
  InPlaceLock() = default;
  InPlaceLock(const InPlaceLock&) = delete;
  InPlaceLock& operator=(const InPlaceLock&) = delete;
  ~InPlaceLock() { release(); }
  // Waits for the lock on the file at path (a link followed): the file the name leads to once
  // the lock is had. Fails where the file cannot be opened for writing; on a file system without
  // locks it holds nothing and succeeds.
  [[nodiscard]] Status take(const std::filesystem::path& path);
  // The same for a name resolved: the file in its held folder.
  [[nodiscard]] Status take(const ResolvedName& file);
  // Waits for the lock on the file a descriptor of the caller has open (as a FileHold does), by
  // no name: whatever stands at its name now is neither opened nor locked.
  [[nodiscard]] Status take(int open);
  // A share of the content, as readers take: no writer in place comes between while it lasts,
  // readers do. For a read, merge and write of the file, whose write calls exclusive().
  [[nodiscard]] Status share(int open);
  // Makes a share the lock, waiting for the readers within the bound; a lock stays as it is.
  [[nodiscard]] Status exclusive();
  void release();
  // The file held, open for reading and writing; -1 when none.
  int fd() const { return fd_; }

 private:
  Status takeOf(int open, short type);
  int fd_ = -1;
  bool shared_ = false;
};

// Writes the whole content of the open file `from` (from its start) over the file at
// `target` in place, so the file keeps its owner, group, mode and access lists: for a file
// this user may write but not give away. It holds the file's InPlaceLock meanwhile (a write that
// waited for it writes the file at target once it has it), or, given `held`, that lock of the
// caller, and then fails if the file at target is no longer the one held. The old and new bytes
// wait in a keep beside it until the new ones are on disk (keeps.h). Under the lock it first
// settles any cut-off write of the file, saying in the detail of a success where old bytes that
// could not go back are kept. On failure the file is as it was.
[[nodiscard]] Status rewriteInPlace(const std::filesystem::path& target, int from,
                                    const InPlaceLock* held = nullptr);
// The same for a name resolved: opened, settled and written through its held folder.
[[nodiscard]] Status rewriteInPlace(const ResolvedName& target, int from,
                                    const InPlaceLock* held = nullptr);

// What is said of a file another user's write of which was cut off: it may be torn, and is left.
std::string cutOffMessage(const std::string& path, const std::string& user);

// The user whose cut-off write in place left the file torn where this user may not mend it; a
// write running now is none. Empty when none. Cut-off writes this user may mend are settled.
std::string unfinishedWriterOf(const std::filesystem::path& path);

// For tests: called before each write of an in-place write or a put-back over the file, with
// where it starts and how many bytes it would put; returns how many to put, fewer failing the
// write there as on a full disk. Empty: no hook.
void setInPlaceWriterForTesting(std::function<std::size_t(std::int64_t at, std::size_t size)>);
// For tests: called after each step of an in-place write, a put-back or a backup of old bytes,
// where a test may kill the process.
enum class InPlaceStep {
  keepReady,
  dataWritten,
  truncated,
  synced,
  backupWritten,
  keepWritten,
  backupNamed
};
void setInPlaceStepForTesting(std::function<void(InPlaceStep)>);

// Gives the open file `fd` the name `target` only while nothing stands there: from `named`, a
// name of the caller's it has (kept), or by its descriptor where it has none. 0, or the errno:
// EEXIST where the name was taken.
int linkWithoutReplacing(int fd, const std::filesystem::path& named,
                         const std::filesystem::path& target);
// The same in held folders: `named` (empty: none) in fromDir, `target` in dir.
int linkWithoutReplacing(int fd, int fromDir, const std::string& named, int dir,
                         const std::string& target);
int linkWithoutReplacing(int fd, int dir, const std::string& named, const std::string& target);

// A fresh name for a temporary of this process beside a file named `name`: `.NAME.tmp<pid>-<n>`,
// which a later save of the file or start removes once the process is gone. No one can foresee
// <n>, so no name planted ahead stands in its way.
std::string freshTemporaryName(const std::string& name);

// The process a name's tail "<pid>-<n>" (a temporary's, a keep's) names; nothing where it is no
// such tail.
std::optional<pid_t> makerOfTail(std::string_view tail);
// A number no other user can foresee, in decimal (at most ten digits), for a name of a file.
std::string unforeseeableNumber();
// For tests: called with the file's name once a replaceWholeFile has its new content complete,
// before it checks the name a last time and puts the content there. Empty: no hook.
void setBeforeReplaceForTesting(std::function<void(const std::filesystem::path& target)>);

// Cuts text to at most `size` bytes without splitting a UTF-8 character: a file name made
// from another that must fit a file name's 255 bytes.
std::string cutUtf8(const std::string& text, std::size_t size);

// Whether a file at path stands that this user may not replace: one marked read-only (no owner
// write bit, which even root keeps to), or one whose permissions deny this user writing. The
// folder's permissions alone would let a rename replace it.
bool writeDenied(const std::filesystem::path& path);

// The journal in which this process notes its temporaries of replaceWholeFile, so that a
// later start removes what a killed save left; none is kept until this is called. Called at a
// program's start: given a journal, it first settles the keeps that in-place writes of this
// user's programs (any of the suite) left cut off, noted in a journal they share. Returns what
// is to be said of them: old bytes kept in a backup, by name and why.
std::vector<std::string> noteReplacementsIn(std::filesystem::path journal);
// For a program that keeps no other such journal: removes what killed saves of earlier runs
// left, noted in $XDG_DATA_HOME/<program>/unfinished, and notes this run's there.
std::vector<std::string> keepReplacementJournal(std::string_view program);

// What a journal's note was to removeUnfinishedReplacement.
enum class Leftover {
  notOne,  // no name of a temporary or keep
  gone,    // removed, or settled
  stays,   // a keep that must stay noted: its file is being written, or its bytes stay in it
};
// Removes path when it is a temporary of replaceWholeFile of this user; settles it when it is a
// keep (keeps.h), adding to notices what is to be said. For UnfinishedFiles::removeLeftovers.
Leftover removeUnfinishedReplacement(const std::string& path, std::vector<std::string>& notices);

}  // namespace sys
