// The marks that a document is open for editing: the owner file "~$NAME" beside it, which names
// who has it, and a lock on the file itself that any process that may write it finds.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/atomic_file.h"
#include "platform/system/resolve.h"

namespace sys {

// The file a name comes to, links and dots resolved (ResolvedName, each link judged): one file
// has one owner file whatever name it is opened by. As given where it cannot be resolved.
std::filesystem::path realFile(const std::filesystem::path& file);
// "~$" and the file's name (cut to fit a file name), beside it. file is a realFile.
std::filesystem::path ownerFileOf(const std::filesystem::path& file);
// Marks the file (a realFile) as open for editing by this process under the user's name, in an
// owner file no wider than the file. A mark is judged by the file's edit lock (EditLock), which
// its editor takes after it: one no edit holds is taken over, in either format, though the
// process it names may run (its id may be another's now), unless it names its process's start
// and that very process runs (between its mark and its lock). Where the lock cannot be told, it
// is judged by whether the process that made it runs. When another's edit holds the mark, its
// user's name and nothing is marked; "" otherwise, also where no mark can be made (a folder this
// user may not write): the file is then opened as if no one else had it.
std::string claimOwnerFile(const std::filesystem::path& file, std::string_view user);
// Removes the mark when it is this process's.
void releaseOwnerFile(const std::filesystem::path& file);
// Whether the file is an owner file "~$NAME" whose edit still holds NAME beside it (judged as
// claimOwnerFile judges it), or one this user may not read (another user's): not to be moved or
// deleted.
bool liveOwnerFile(const std::filesystem::path& file);

// The file held for editing by its identity rather than a name: an open-file lock on a byte far
// past any size it could reach, which a second open for editing by any name (a hard link too),
// in any process of any user who may write the file, finds. It ends with the open that holds
// it, also in a killed process, so it is never left behind.
class EditLock {
 public:
  EditLock() = default;
  EditLock(EditLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  EditLock& operator=(EditLock&& other) noexcept;
  ~EditLock() { release(); }
  // Holds the file now at that name (after a save that put a new file there, the new one),
  // resolved once for a write. False, and nothing held, when another open of the file holds it.
  // True, and nothing held, where this user may not write the file (or a link on the way may
  // not be followed) or its file system keeps no locks.
  bool take(const std::filesystem::path& file);
  void release();
  // The file held, open; -1 when nothing is held.
  int descriptor() const { return fd_; }

 private:
  int fd_ = -1;
};

// Whether another open of the file, in any process, holds it for editing (an EditLock), or a
// run holds it to write, move or delete it (a FileHold). False where it cannot be told: no such
// file, one this user may not open, or a file system that keeps no locks.
bool heldForEditing(const std::filesystem::path& file);

// One run's hold on a file from its read to its write, by an open-file lock: it ends with the
// hold, also in a killed process.
class FileHold {
 public:
  enum class Kind {
    // The edit lock's byte, as an editor holds it: a run that writes the file what it made of
    // its bytes (opens it to write). Two such runs, and a run and an editor, keep each other
    // out; a write in place under its own lock on the content (in this process too) is not met,
    // and shows in unchanged().
    write,
    remove,  // every byte, shared: a file moved or deleted, which no editor or run may hold
    read,    // the content only, shared: a copy, which a document open for editing allows
  };
  enum class Outcome {
    taken,
    held,      // another open holds it (an editor, another writer): nothing held
    unlocked,  // open, but the file system keeps no locks: the checks of unchanged() only
    unopened,  // no regular file there that this user may open so (errno says why)
  };
  FileHold() = default;
  FileHold(FileHold&& other) noexcept;
  FileHold& operator=(FileHold&& other) noexcept;
  ~FileHold() { release(); }

  // Opens the file now at that name (resolved once, each link judged) and locks it; a link that
  // may not be followed leaves it unopened (EACCES).
  Outcome take(const std::filesystem::path& file, Kind kind);
  // Whether the name taken, in the folder it was resolved to, still is the file held as it was
  // when taken: its stamp (FileStamp), and where its times are whole seconds its content. A write
  // by anyone, a rename away or over it, and a removal all show. `file` is the name taken.
  bool unchanged(const std::filesystem::path& file) const;
  // The same but for the change time: another name given to it since (which changes only that)
  // is no write.
  bool stillAt(const std::filesystem::path& file) const;
  // The file held as it was when taken, from its descriptor.
  const FileStamp& stamp() const { return stamp_; }
  int descriptor() const { return fd_; }
  // The name taken, through the folder it was resolved to (ResolvedName::heldPath), for a call
  // that takes a path: what unchanged() and stillAt() compare is what it names.
  std::string heldPath() const { return name_.heldPath(); }
  void release();

 private:
  // Whether the entry now at the name is the file held as taken, its change time aside or not.
  bool same(bool changeTime) const;
  int fd_ = -1;
  ResolvedName name_;
  FileStamp stamp_;
  // Where its times are whole seconds: the digest of its content when taken.
  bool needsContent_ = false;
  std::optional<std::uint64_t> content_;
};

}  // namespace sys
