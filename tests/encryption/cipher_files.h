// A private folder with the run's three temporary file names, and the finishing step the batch
// run performs (the result renamed over the source), for tests of whole files.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/text.h"
#include "encryption/file_passes.h"

namespace encryption::testing {

// The cheapest key derivation Argon2id allows, so that tests need not pay the real cost.
inline constexpr KdfCost kQuickKdf{1, 8};

inline RunKeys quickKeys(std::u16string_view first, std::u16string_view second,
                         sys::SeededGenerator& generator) {
  RunKeys keys = makeRunKeys(first, second, generator);
  keys.kdfCost = kQuickKdf;
  return keys;
}

class CipherFolder {
 public:
  CipherFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cipher-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directory(root_ / "Folder1");
  }
  ~CipherFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  CipherFolder(const CipherFolder&) = delete;
  CipherFolder& operator=(const CipherFolder&) = delete;

  std::u16string path(const std::string& name) const {
    return base::fromUtf8((root_ / name).string());
  }
  std::u16string temp(int n) const { return path("Folder1/filetemp" + std::to_string(n)); }

  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(root_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<std::uint8_t> read(const std::string& name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> tempFilesLeft() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_ / "Folder1")) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // Runs one routine on `name` and, when it succeeds, puts the result in the source's place.
  PassResult encrypt(FilePasses& passes, const std::string& name) const {
    return finish(passes.encryptsumber(path(name), temp(1), temp(2), temp(3)), name);
  }
  PassResult decrypt(FilePasses& passes, const std::string& name) const {
    return finish(passes.decryptsumber(path(name), temp(1), temp(2), temp(3)), name);
  }

 private:
  PassResult finish(PassResult result, const std::string& name) const {
    if (result.done()) {
      std::filesystem::rename(base::toUtf8(result.resultPath), root_ / name);
    }
    return result;
  }

  std::filesystem::path root_;
};

}  // namespace encryption::testing
