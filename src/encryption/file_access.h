// The file access the cipher's passes need, behind an interface so that tests (and callers
// that watch the disk) can stand between the passes and the files.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/system/unfinished_files.h"

namespace encryption {

// An open file. Reads and writes move the whole amount or report failure.
class File {
 public:
  virtual ~File() = default;
  virtual std::int64_t size() = 0;  // -1 when it cannot be told
  virtual bool seek(std::int64_t offset) = 0;
  virtual bool readExactly(std::span<std::uint8_t> buffer) = 0;    // false on a short read
  virtual bool writeAll(std::span<const std::uint8_t> bytes) = 0;  // false on a short write
  // Whether the last failed write failed because the volume was full.
  virtual bool outOfSpace() const { return false; }
  // Gives a temporary file the name `path` (replacing a file of that name), so that it
  // outlives its handle. A file that was made under its name keeps it.
  virtual bool linkAs(const std::u16string& path) { return !path.empty(); }
  // The open file's descriptor, so its owner, mode and times can be set before it is named;
  // -1 where there is none (a file in memory).
  virtual int descriptor() const { return -1; }
};

class FileAccess {
 public:
  virtual ~FileAccess() = default;
  virtual bool exists(const std::u16string& path) = 0;
  // Nothing when the file cannot be opened.
  virtual std::unique_ptr<File> openToRead(const std::u16string& path) = 0;
  // A new empty file in the folder of `path`, readable and writable by the owner only. It has
  // no name until linkAs(path), so that it vanishes with the process however that ends (where
  // the file system cannot do that it is made under `path`, in a folder the next run clears).
  virtual std::unique_ptr<File> createTemporary(const std::u16string& path) = 0;
  // Errors are ignored.
  virtual void remove(const std::u16string& path) = 0;
  // A new folder (the last level only) that only the owner may enter; false when it cannot be
  // made.
  virtual bool makePrivateFolder(const std::u16string& path);
};

// The real files (paths as UTF-8). Where a file system has no unnamed files (vfat, exFAT,
// network shares) the temporaries are made under their names, and each folder holding them
// is noted in `journal` (when given) so that a later start clears what a killed run left; so
// is every private folder it makes, before it is made.
class PosixFileAccess : public FileAccess {
 public:
  // `unnamedFiles` false makes every temporary under its name, as on such a file system.
  explicit PosixFileAccess(const sys::UnfinishedFiles* journal = nullptr, bool unnamedFiles = true)
      : journal_(journal), unnamedFiles_(unnamedFiles) {}

  bool exists(const std::u16string& path) override;
  std::unique_ptr<File> openToRead(const std::u16string& path) override;
  std::unique_ptr<File> createTemporary(const std::u16string& path) override;
  void remove(const std::u16string& path) override;
  bool makePrivateFolder(const std::u16string& path) override;

 private:
  // False where the journal could not take the note.
  bool note(const std::string& folder);

  const sys::UnfinishedFiles* journal_;
  bool unnamedFiles_;
  std::set<std::string> noted_;  // folders already in the journal
};

// A file held in memory, for tests and for coding bytes in memory.
class MemoryFile : public File {
 public:
  MemoryFile() = default;
  explicit MemoryFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::int64_t size() override { return static_cast<std::int64_t>(bytes_.size()); }
  bool seek(std::int64_t offset) override;
  bool readExactly(std::span<std::uint8_t> buffer) override;
  bool writeAll(std::span<const std::uint8_t> bytes) override;

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// Passes everything to another FileAccess, failing where a test asks: opening a path, or a
// read or write that would go past a byte budget on a path.
class FaultyFileAccess : public FileAccess {
 public:
  explicit FaultyFileAccess(FileAccess& inner) : inner_(inner) {}

  void failOpening(const std::u16string& path) { failOpen_[path] = true; }
  // After `bytes` bytes have been read from (or written to) the path, the next read (write)
  // comes up short.
  void failReadingAfter(const std::u16string& path, std::int64_t bytes) {
    readBudget_[path] = bytes;
  }
  void failWritingAfter(const std::u16string& path, std::int64_t bytes) {
    writeBudget_[path] = bytes;
  }
  // The same, as a volume that has filled up.
  void fillVolumeAfter(const std::u16string& path, std::int64_t bytes) {
    writeBudget_[path] = bytes;
    full_[path] = true;
  }
  void failMakingFolder(const std::u16string& path) { failFolder_[path] = true; }

  bool exists(const std::u16string& path) override { return inner_.exists(path); }
  std::unique_ptr<File> openToRead(const std::u16string& path) override;
  std::unique_ptr<File> createTemporary(const std::u16string& path) override;
  void remove(const std::u16string& path) override { inner_.remove(path); }
  bool makePrivateFolder(const std::u16string& path) override {
    return !failFolder_.contains(path) && inner_.makePrivateFolder(path);
  }

 private:
  std::unique_ptr<File> wrap(const std::u16string& path, std::unique_ptr<File> file);

  FileAccess& inner_;
  std::map<std::u16string, bool> failOpen_;
  std::map<std::u16string, std::int64_t> readBudget_;
  std::map<std::u16string, std::int64_t> writeBudget_;
  std::map<std::u16string, bool> full_;
  std::map<std::u16string, bool> failFolder_;
};

}  // namespace encryption
