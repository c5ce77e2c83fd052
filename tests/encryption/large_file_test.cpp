// Files of 2 GiB and more pass whole: sizes are 64-bit throughout. The content is zeros from a
// stand-in file, so the test needs neither the disk space nor the memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "cipher_files.h"
#include "encryption/file_passes.h"

namespace encryption {
namespace {

constexpr std::int64_t kLargeSize = (std::int64_t{1} << 31) + 12'345;

// Reads as kLargeSize zero bytes.
class ZeroFile : public File {
 public:
  std::int64_t size() override { return kLargeSize; }
  bool seek(std::int64_t offset) override {
    position_ = offset;
    return true;
  }
  bool readExactly(std::span<std::uint8_t> buffer) override {
    if (position_ + static_cast<std::int64_t>(buffer.size()) > kLargeSize) return false;
    std::memset(buffer.data(), 0, buffer.size());
    position_ += static_cast<std::int64_t>(buffer.size());
    return true;
  }
  bool writeAll(std::span<const std::uint8_t>) override { return false; }

 private:
  std::int64_t position_ = 0;
};

// Counts what is written and whether it was all zeros, keeping none of it.
class CountingFile : public File {
 public:
  CountingFile(std::int64_t& written, bool& allZero) : written_(written), allZero_(allZero) {}
  std::int64_t size() override { return written_; }
  bool seek(std::int64_t) override { return true; }
  bool readExactly(std::span<std::uint8_t>) override { return false; }
  bool writeAll(std::span<const std::uint8_t> bytes) override {
    written_ += static_cast<std::int64_t>(bytes.size());
    // Every byte equal to the one after it, and the first zero: one memcmp, not a loop of the
    // test's own that the sanitizers would slow over 2 GiB.
    allZero_ =
        allZero_ && (bytes.empty() || (bytes[0] == 0 && std::memcmp(bytes.data(), bytes.data() + 1,
                                                                    bytes.size() - 1) == 0));
    return true;
  }

 private:
  std::int64_t& written_;
  bool& allZero_;
};

// A file shared between the access and its opener, so that what one pass writes the next reads.
class SharedMemoryFile : public File {
 public:
  explicit SharedMemoryFile(std::shared_ptr<MemoryFile> file) : file_(std::move(file)) {}
  std::int64_t size() override { return file_->size(); }
  bool seek(std::int64_t offset) override { return file_->seek(offset); }
  bool readExactly(std::span<std::uint8_t> b) override { return file_->readExactly(b); }
  bool writeAll(std::span<const std::uint8_t> b) override { return file_->writeAll(b); }

 private:
  std::shared_ptr<MemoryFile> file_;
};

class LargeFileAccess : public FileAccess {
 public:
  std::int64_t written = 0;
  bool allZero = true;

  bool exists(const std::u16string& path) override {
    return path == u"large" || files_.count(path) != 0;
  }
  std::unique_ptr<File> openToRead(const std::u16string& path) override {
    if (path == u"large") return std::make_unique<ZeroFile>();
    auto found = files_.find(path);
    if (found == files_.end()) return nullptr;
    found->second->seek(0);
    return std::make_unique<SharedMemoryFile>(found->second);
  }
  std::unique_ptr<File> createTemporary(const std::u16string& path) override {
    if (path == u"plain") return std::make_unique<CountingFile>(written, allZero);
    files_[path] = std::make_shared<MemoryFile>();
    return std::make_unique<SharedMemoryFile>(files_[path]);
  }
  void remove(const std::u16string& path) override { files_.erase(path); }

 private:
  std::map<std::u16string, std::shared_ptr<MemoryFile>> files_;
};

TEST(LargeFile, MoreThanTwoGigabytesPassWhole) {
  LargeFileAccess files;
  sys::SeededGenerator generator;
  sys::OsSecureRandom random;
  const RunKeys keys = testing::quickKeys(u"large", u"", generator);
  FilePasses passes(keys, generator, random, files);
  PassResult encrypted = passes.encryptsumber(u"large", u"t1", u"encrypted", u"t3");
  ASSERT_TRUE(encrypted.done()) << encrypted.message.size();
  PassResult decrypted = passes.decryptsumber(u"encrypted", u"t1", u"t2", u"plain");
  ASSERT_TRUE(decrypted.done()) << decrypted.message.size();
  EXPECT_EQ(files.written, kLargeSize);
  EXPECT_TRUE(files.allZero);
}

}  // namespace
}  // namespace encryption
