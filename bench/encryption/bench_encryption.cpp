// Drives the cipher for bench/encryption/run.sh:
//   bench_encryption make <file> <megabytes>    writes mixed content
//   bench_encryption noise <file> <megabytes>   writes bytes without runs, which the run-length
//       coding cannot shorten
//   bench_encryption files <folder> <count> <bytes>   writes <count> small files of mixed content
//   bench_encryption encrypt|decrypt <password> <file or folder>...
//       runs the program's batch run over the files (a folder: every file in it), syncs and
//       all, and prints its seconds, the seconds of the key derivation within it, and the
//       seconds from opening the last file to the end (that file's own, derivation long done)
//   bench_encryption kdf                        seconds of one key derivation
//   bench_encryption guess <file> <password>    seconds of one decryption attempt (refused)
//   bench_encryption list <folder> <count>      seconds to take a loaded list of <count> files
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "encryption/batch_run.h"
#include "encryption/file_passes.h"
#include "encryption/list_file.h"
#include "platform/forms/constants.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/real_files.h"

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

// Bytes of no pattern, as compressed or already encrypted files hold.
int makeNoise(const std::string& path, long megabytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::uint64_t x = 0x2545F4914F6CDD1DULL;
  std::vector<std::uint64_t> piece((1 << 16) / 8);
  for (long i = 0; i < megabytes * 16; ++i) {
    for (std::uint64_t& w : piece) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      w = x;
    }
    out.write(reinterpret_cast<const char*>(piece.data()), 1 << 16);
  }
  return out ? 0 : 1;
}

// Small files of the same mixed content, for a list of many.
int makeFiles(const std::string& folder, long count, long bytes) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  const std::string whole = (fs::path(folder) / "all.tmp").string();
  if (makeContent(whole, (count * bytes) / (1 << 20) + 1) != 0) return 1;
  std::ifstream in(whole, std::ios::binary);
  std::vector<char> piece(static_cast<std::size_t>(bytes));
  for (long i = 0; i < count; ++i) {
    in.read(piece.data(), bytes);
    char name[32];
    std::snprintf(name, sizeof name, "f%05ld.bin", i);
    std::ofstream(fs::path(folder) / name, std::ios::binary).write(piece.data(), bytes);
  }
  fs::remove(whole);
  return 0;
}

// The real files, noting when the key derivation ran: a pass opens its source, derives the
// key (once a run) and only then makes its result.
class TimingFileAccess : public encryption::PosixFileAccess {
 public:
  using Clock = std::chrono::steady_clock;
  explicit TimingFileAccess(std::u16string last) : last_(std::move(last)) {}
  std::unique_ptr<encryption::File> openToRead(const std::u16string& path) override {
    if (path == last_ && !lastOpened_) lastOpened_ = Clock::now();
    auto file = PosixFileAccess::openToRead(path);
    if (!created_) opened_ = Clock::now();
    return file;
  }
  std::unique_ptr<encryption::File> createTemporary(const std::u16string& path) override {
    if (!created_) derivation_ = Clock::now() - opened_;
    created_ = true;
    return PosixFileAccess::createTemporary(path);
  }
  double derivationSeconds() const { return derivation_.count(); }
  double lastSeconds(Clock::time_point end) const {
    return lastOpened_ ? std::chrono::duration<double>(end - *lastOpened_).count() : 0;
  }

 private:
  std::u16string last_;
  std::optional<Clock::time_point> lastOpened_;
  bool created_ = false;
  Clock::time_point opened_;
  std::chrono::duration<double> derivation_{};
};

int runBatch(bool encrypt, const std::string& password, char** paths, int count) {
  namespace fs = std::filesystem;
  encryption::BatchRequest request;
  request.mode = encrypt ? encryption::RunMode::encrypt : encryption::RunMode::decrypt;
  request.firstPassword = base::fromUtf8(password);
  for (int i = 0; i < count; ++i) {
    if (!fs::is_directory(paths[i])) {
      request.files.push_back(base::fromUtf8(paths[i]));
      continue;
    }
    std::vector<std::string> inside;
    for (const auto& entry : fs::directory_iterator(paths[i])) {
      if (entry.is_regular_file()) inside.push_back(entry.path().string());
    }
    std::sort(inside.begin(), inside.end());
    for (const auto& file : inside) request.files.push_back(base::fromUtf8(file));
  }
  sys::VirtualClock clock;
  forms::ScriptedHost host(clock);
  bool failed = false;
  host.setFailureHandler([&](const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    failed = true;
  });
  host.answerMsgBox(forms::vbOK);  // the summary
  TimingFileAccess access(request.files.empty() ? u"" : request.files.back());
  sys::RealFiles files;
  sys::SeededGenerator generator;
  sys::OsSecureRandom random;
  encryption::BatchRun batch({host, access, files, generator, random}, u"Vaultine");
  const auto start = std::chrono::steady_clock::now();
  const encryption::BatchSummary summary = batch.run(request);
  const auto end = std::chrono::steady_clock::now();
  const std::chrono::duration<double> spent = end - start;
  std::printf("%.6f %.6f %.6f\n", spent.count(), access.derivationSeconds(),
              access.lastSeconds(end));
  return !failed && summary.done.size() == request.files.size() ? 0 : 1;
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

// Seconds of one decryption attempt with a wrong password (refused).
int timeGuess(const std::string& path, const std::string& password) {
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
  encryption::PassResult result = passes.decryptsumber(file, temp(1), temp(2), temp(3));
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  std::printf("%.6f\n", spent.count());
  fs::remove_all(folder);
  return result.done() ? 1 : 0;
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
  if (argc >= 4 && (std::string(argv[1]) == "encrypt" || std::string(argv[1]) == "decrypt")) {
    return runBatch(std::string(argv[1]) == "encrypt", argv[2], argv + 3, argc - 3);
  }
  if (argc == 5 && std::string(argv[1]) == "files") {
    return makeFiles(argv[2], std::stol(argv[3]), std::stol(argv[4]));
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: see the head of bench/encryption/bench_encryption.cpp (%s)\n",
                 argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "guess") return timeGuess(argv[2], argv[3]);
  if (mode == "make") return makeContent(argv[2], std::stol(argv[3]));
  if (mode == "noise") return makeNoise(argv[2], std::stol(argv[3]));
  if (mode == "list") return timeListLoad(argv[2], std::stol(argv[3]));
  std::fprintf(stderr, "unknown mode %s\n", argv[1]);
  return 2;
}
