#include "encryption/space_watch.h"

#include <filesystem>

#include "base/text.h"

namespace encryption {
namespace {

class WatchedFile : public File {
 public:
  WatchedFile(std::unique_ptr<File> inner, SpaceWatchingFileAccess& watch, std::u16string path)
      : inner_(std::move(inner)), watch_(watch), path_(std::move(path)) {}

  std::int64_t size() override { return inner_->size(); }
  bool seek(std::int64_t offset) override { return inner_->seek(offset); }
  bool readExactly(std::span<std::uint8_t> buffer) override { return inner_->readExactly(buffer); }
  bool writeAll(std::span<const std::uint8_t> bytes) override {
    if (!watch_.makeRoom(path_, bytes.size())) return false;
    if (inner_->writeAll(bytes)) return true;
    // Another writer may have filled the volume between two questions.
    if (inner_->outOfSpace()) watch_.noteFull();
    return false;
  }
  bool outOfSpace() const override { return inner_->outOfSpace(); }
  bool linkAs(const std::u16string& path) override { return inner_->linkAs(path); }
  int descriptor() const override { return inner_->descriptor(); }

 private:
  std::unique_ptr<File> inner_;
  SpaceWatchingFileAccess& watch_;
  std::u16string path_;
};

}  // namespace

std::unique_ptr<File> SpaceWatchingFileAccess::createTemporary(const std::u16string& path) {
  auto file = inner_.createTemporary(path);
  if (!file) return nullptr;
  allowance_ = 0;  // another file, maybe another volume: ask again before its first write
  return std::make_unique<WatchedFile>(std::move(file), *this, path);
}

bool SpaceWatchingFileAccess::makeRoom(const std::u16string& path, std::uint64_t bytes) {
  if (bytes <= allowance_) {
    allowance_ -= bytes;
    return true;
  }
  // Asked again whenever the last answer is used up, so others' writes are seen too.
  auto space = files_.space(std::filesystem::path(base::toUtf8(path)).parent_path());
  const std::uint64_t free = space.ok() ? space->freeBytes : 0;
  const std::uint64_t usable = free > kSpaceReserve ? free - kSpaceReserve : 0;
  if (bytes > usable) {
    allowance_ = 0;
    ranOut_ = true;
    return false;
  }
  // At most 16 MiB between questions.
  allowance_ = std::min<std::uint64_t>(usable - bytes, 16ull << 20);
  return true;
}

}  // namespace encryption
