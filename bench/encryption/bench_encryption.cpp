// Drives the cipher's passes over one file for bench/encryption/run.sh:
//   bench_encryption make <file> <megabytes>    writes mixed content
//   bench_encryption encrypt|decrypt <file> <password>
//   bench_encryption kdf                        seconds of one key derivation
//   bench_encryption guess <file> <password>    seconds of one decryption attempt (refused)
//   bench_encryption list <folder> <count>      seconds to take a loaded list of <count> files
// The result replaces the file, through a private folder beside it, as the batch run does.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text.h"
#include "encryption/file_passes.h"
#include "encryption/list_file.h"

namespace {

// Text, runs, small numbers and noise in 64 KiB pieces, so every pass meets every kind.
int makeContent(const std::string& path, long megabytes) {
  static const char* const kWords[] = {"the ", "file ",     "cipher ", "block ",     "of ",
                                       "and ", "password ", "run ",    "temporary ", "folder\r\n"};
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::uint64_t x = 0x9E3779B97F4A7C15ULL;
  auto next = [&] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  std::vector<char> piece(1 << 16);
  for (long i = 0; i < megabytes * 16; ++i) {
    switch (next() % 4) {
      case 0:
        for (char& c : piece) c = static_cast<char>(next());
        break;
      case 1:
        for (std::size_t at = 0; at < piece.size();) {
          const char* w = kWords[next() % 10];
          for (; *w != 0 && at < piece.size(); ++w) piece[at++] = *w;
        }
        break;
      case 2:
        for (std::size_t at = 0; at < piece.size();) {
          const char value = static_cast<char>(next() % 3);
          for (std::size_t n = 1 + next() % 400; n > 0 && at < piece.size(); --n)
            piece[at++] = value;
        }
        break;
      default:
        for (char& c : piece) c = static_cast<char>(next() % 16);
        break;
    }
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  }
  return out ? 0 : 1;
}

int timeKeyDerivation() {
  sys::OsSecureRandom random;
  encryption::Keyring keyring(u"bench password", u"bench password", encryption::kDefaultKdfCost,
                              random);
  const auto start = std::chrono::steady_clock::now();
  if (!keyring.sealing()) return 1;
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  std::printf("%.6f\n", spent.count());
  return 0;
}

int runPasses(bool encrypt, const std::string& path, const std::string& password,
              bool guess = false) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(path).parent_path() / "Folder1";
  fs::create_directory(folder);
  ::chmod(folder.c_str(), 0700);
  auto temp = [&](int n) {
    return base::fromUtf8((folder / ("filetemp" + std::to_string(n))).string());
  };

  sys::SeededGenerator generator;
  sys::OsSecureRandom random;
  encryption::PosixFileAccess files;
  const encryption::RunKeys keys =
      encryption::makeRunKeys(base::fromUtf8(password), u"", generator);
  encryption::FilePasses passes(keys, generator, random, files);
  const std::u16string file = base::fromUtf8(path);
  const auto start = std::chrono::steady_clock::now();
  encryption::PassResult result = encrypt ? passes.encryptsumber(file, temp(1), temp(2), temp(3))
                                          : passes.decryptsumber(file, temp(1), temp(2), temp(3));
  if (guess) {
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    std::printf("%.6f\n", spent.count());
    fs::remove_all(folder);
    return result.done() ? 1 : 0;
  }
  if (!result.done()) {
    std::fprintf(stderr, "%s\n", base::toUtf8(result.message).c_str());
    fs::remove_all(folder);
    return 1;
  }
  fs::rename(base::toUtf8(result.resultPath), path);
  fs::remove_all(folder);
  return 0;
}

}  // namespace

// A list of `count` small files, each named twice (through a link to the folder), as Load
// takes it; the time should grow with the count, not its square.
int timeListLoad(const std::string& folder, long count) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  const fs::path again = fs::path(folder) / "again";
  std::error_code ignored;
  fs::create_directory_symlink(fs::absolute(folder), again, ignored);
  std::vector<std::u16string> lines;
  for (long i = 0; i < count; ++i) {
    const std::string name = "file" + std::to_string(i);
    std::ofstream(fs::path(folder) / name, std::ios::binary) << std::string(40, 'x');
    lines.push_back(base::fromUtf8((fs::path(folder) / name).string()));
  }
  for (long i = 0; i < count; ++i) {
    lines.push_back(base::fromUtf8((again / ("file" + std::to_string(i))).string()));
  }
  const auto start = std::chrono::steady_clock::now();
  const std::size_t taken = encryption::distinctfiles(lines, 1).size();
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  std::printf("%.6f\n", spent.count());
  return taken == static_cast<std::size_t>(count) ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "kdf") return timeKeyDerivation();
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s make|encrypt|decrypt|guess <file> <megabytes|password>\n",
                 argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "guess") return runPasses(false, argv[2], argv[3], true);
  if (mode == "make") return makeContent(argv[2], std::stol(argv[3]));
  if (mode == "list") return timeListLoad(argv[2], std::stol(argv[3]));
  if (mode == "encrypt" || mode == "decrypt") return runPasses(mode == "encrypt", argv[2], argv[3]);
  std::fprintf(stderr, "unknown mode %s\n", argv[1]);
  return 2;
}
