// The file operations of a run, on this machine's file system. Paths are the system's own
// bytes (names need not be valid UTF-8). Files are told apart by device and inode, never by
// how their paths are spelt.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/atomic_file.h"

namespace filemanager {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct FileFacts {
  FileIdentity identity;
  std::uint64_t size = 0;
  timespec written{};  // last modification
  bool folder = false;
  // Whether the file is still what was seen compares this, as every other such check does.
  sys::FileStamp stamp;
};

// What a path leads to (links followed), or nothing when it leads nowhere.
std::optional<FileFacts> factsOf(const std::string& path);
// The same, or the link itself when path is a link that leads nowhere.
std::optional<FileFacts> entryFacts(const std::string& path);
bool isFolder(const std::string& path);
// True when anything (even a dangling link) stands at path.
bool pathTaken(const std::string& path);
// Earlier, equal or later, to the nanosecond.
int compareTimes(const timespec& a, const timespec& b);

struct FolderListing {
  bool opened = false;
  std::vector<std::string> files;    // regular files, links to them and links to nothing
  std::vector<std::string> folders;  // real folders only: a link to a folder is not entered
};
FolderListing listFolder(const std::string& folder);

enum class [[nodiscard]] FileOp{
    done,
    doneOwnerLost,  // moved, but its owner, group or an extended attribute could not be kept
    sameFile,
    denied,    // the file it would replace is one this user may not write; left as it was
    held,      // the file is held by another program: a document open for editing, an owner file
               // "~$NAME" of a running editor, a file written in place; left as it was
    inUse,     // the file it would write over is held by another program (for editing, by a
               // reader or another run, past the wait); left as it was
    replaced,  // the file at the target was replaced or written since it was checked; both left
    untrustedLink,  // the target is a link another user made in a folder others may write
    danglingLink,   // the target is a link that leads nowhere: never written through
    sourceChanged,  // a move's source was written since it was copied: it stays, its copy went
    copyChanged,    // as sourceChanged, but the copy was changed since it was placed: it stays
    folderDenied,   // the folder may not be changed by this user: the file stays
    linkOnTheWay,   // a folder on the way to the file (or its target) is a link another user
                    // made in a folder others may write: the file stays
    failed,
};

// Whether this user may not remove the file from its folder (folderDenied): he may not write the
// folder, or it is sticky and neither it nor the file is his.
bool removalDenied(const std::string& path);

// Whether a folder on the way to the entry at path is a link another user made in a folder
// others may write (FileOp::linkOnTheWay): not to be moved, deleted, trashed or moved onto. The
// entry itself, a link too, is what goes or is replaced, not what it leads to.
bool linkOnTheWay(const std::string& path);

// Whether another program holds the file (FileOp::held): not to be moved, deleted or trashed.
bool heldByAnother(const std::string& path);

// Why a name may not be written, where a link on its way is the reason: the end of a sentence
// whose subject is the name (" Is A Link That Leads Nowhere."); empty where it is not.
std::u16string linkRefusal(const std::string& path);

// Copies src to dst, replacing a file there. src is held (sys::FileHold) while it is read; a
// copy of a src that changed meanwhile is made again, and fails when src keeps changing or went
// away; a dst held by another program is refused (denied). The data goes into a new file beside dst
// that takes dst's name only when complete, so a failed copy leaves dst as it was; that file has no
// name while it is written where the file system allows, so a killed run leaves nothing. A file
// replaced keeps its owner and group: one this user may write but not give away is written over in
// place (its old bytes kept aside until the new ones are on disk), keeping its mode and access list
// too; one he may not write is refused (denied). Mode, times and the extended attributes any user
// may set ("user.") are kept, the latter where dst's file system takes them. A dst that is src
// itself (by identity) is refused. A link at dst is written through and stays, where it may be
// followed (else untrustedLink) and leads to a file (else danglingLink); the file it leads to keeps
// no wider a mode than it had. Only the file checked at dst, as it was (size and time written), is
// replaced: one put there or written meanwhile, or one that appeared where nothing stood, is left
// (replaced). `met` gets what a write in place met beside dst and did not use (another
// user's copy of its old bytes), to be told; empty when nothing.
// `seen`, where given, is what the caller saw at dst (links followed) when it chose to copy: the
// copy goes only onto that file as it was (identity, size, time written), or where nothing stood,
// only while nothing stands; else replaced.
FileOp copyFile(const std::string& src, const std::string& dst, std::string* met = nullptr,
                const std::optional<FileFacts>* seen = nullptr);

// Moves src to dst, replacing a file there in one step. Within a file system this is a
// rename; across file systems the data is copied, synced and compared before src goes, and
// the owner, group and extended attributes go with it where this user may set them. A
// symbolic link moves as a link either way. When src cannot be removed, the copy goes again
// and a file it replaced comes back: a failed move leaves both places as they were, and takes
// back only its own copy as it placed it (size and times), never a file saved at dst since
// (copyChanged); a source written meanwhile is sourceChanged. Where nothing stood at dst, a file
// that appeared there during the copy is left (replaced). A file at
// dst this user may not write is refused (denied). src is held from before the copy until it
// goes, and goes only while it is still what was copied and compared; else the copy goes and
// the move fails. A src another program holds is refused (held).
// `seen` as copyFile's.
FileOp moveFile(const std::string& src, const std::string& dst,
                const std::optional<FileFacts>* seen = nullptr);

// Moves each pair (source, destination) as moveFile does, the results in the same order; the
// copies across file systems that replace nothing go on disk together, one sync of each
// target file system before any of their sources goes, rather than each waiting for the disk.
// `seen`, where not empty, holds each destination's as copyFile's does.
std::vector<FileOp> moveFiles(const std::vector<std::pair<std::string, std::string>>& moves,
                              const std::vector<std::optional<FileFacts>>& seen = {});

// Removes the file and checks that it is gone; one another program holds is refused (held), one
// whose folder this user may not change too (folderDenied).
FileOp deleteFile(const std::string& path);

// For tests: called with each source once its copy is complete (in a move, compared too), just
// before the copy takes its place, and in a move across file systems again before the source
// goes.
void onCopied(std::function<void(const std::string& source)> hook);

// Makes one folder level granting no more than the folder `like` (sys::makeFolderLike). True
// when it is there afterwards.
[[nodiscard]] bool makeFolder(const std::string& path, const std::string& like);
// Removes an empty folder; false when it is not empty or cannot be removed.
bool removeEmptyFolder(const std::string& path);

// Where a file system cannot make nameless files, a copy carries a short hidden name of ours
// until complete, noted in $XDG_DATA_HOME/shiftwell/unfinished; the program calls this at
// start to remove what a killed run left (runs still going keep theirs).
void removeUnfinishedCopies();

}  // namespace filemanager
