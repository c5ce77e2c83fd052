// Stands between the passes and the disk and fails a temporary file's write, before it is
// made, when it would leave less than a reserve free on the volume. Decoding can grow a file
// far beyond its size, so the room is checked as the passes write rather than guessed before.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "encryption/file_access.h"
#include "platform/system/files.h"

namespace encryption {

inline constexpr std::uint64_t kSpaceReserve = 1ull << 20;

class SpaceWatchingFileAccess : public FileAccess {
 public:
  SpaceWatchingFileAccess(FileAccess& inner, sys::Files& files) : inner_(inner), files_(files) {}

  bool exists(const std::u16string& path) override { return inner_.exists(path); }
  std::unique_ptr<File> openToRead(const std::u16string& path) override {
    return inner_.openToRead(path);
  }
  std::unique_ptr<File> createTemporary(const std::u16string& path) override;
  void remove(const std::u16string& path) override { inner_.remove(path); }

  // Whether a write was refused for want of room since the last clear.
  bool ranOut() const { return ranOut_; }
  void clearRanOut() { ranOut_ = false; }
  void noteFull() { ranOut_ = true; }

  // Asks the volume again; false when `bytes` more would cut into the reserve.
  bool makeRoom(const std::u16string& path, std::uint64_t bytes);

 private:
  FileAccess& inner_;
  sys::Files& files_;
  bool ranOut_ = false;
  // Bytes that may still be written before the volume is asked again.
  std::uint64_t allowance_ = 0;
};

}  // namespace encryption
