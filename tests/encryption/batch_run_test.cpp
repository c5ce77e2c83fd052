#include "encryption/batch_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "base/text.h"
#include "encryption/space_watch.h"
#include "platform/forms/constants.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/edit_holder.h"
#include "platform/system/real_files.h"
#include "test_content.h"

namespace encryption {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr KdfCost kQuick{1, 8};

// The real disk, as if it were a volume of `capacity` bytes holding just the test's folder.
class LimitedSpaceFiles : public sys::RealFiles {
 public:
  fs::path folder;
  std::uint64_t capacity = 1ull << 40;
  sys::Result<sys::SpaceInfo> space(const fs::path&) override {
    std::uint64_t used = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file()) used += entry.file_size();
    }
    // The run's unnamed temporary files are seen only through its open handles.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      const std::string target = fs::read_symlink(entry.path(), error).string();
      if (!error && target.rfind(folder.string(), 0) == 0 &&
          target.find(" (deleted)") != std::string::npos) {
        used += fs::file_size(entry.path(), error);
      }
    }
    return sys::SpaceInfo{capacity > used ? capacity - used : 0, capacity};
  }
};

class BatchRunTest : public ::testing::Test {
 protected:
  BatchRunTest() {
    std::string pattern = (fs::temp_directory_path() / "batch-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    files.folder = root_;
    host.setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
  }
  ~BatchRunTest() override {
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::u16string path(const std::string& name) const {
    return base::fromUtf8((root_ / name).string());
  }
  void write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(root_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  Bytes read(const std::string& name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  struct stat status(const std::string& name) const {
    struct stat st {};
    EXPECT_EQ(::stat((root_ / name).c_str(), &st), 0) << name;
    return st;
  }
  // Everything in the folder, so a temporary left behind shows.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Gives the file a known past modification time.
  void age(const std::string& name) const {
    const timespec times[2] = {{1'000'000'000, 123}, {1'100'000'000, 456}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (root_ / name).c_str(), times, 0), 0);
  }

  // `messages`: how many message boxes the run shows (each answered OK).
  BatchSummary run(RunMode mode, std::vector<std::string> names, FileAccess& access,
                   int messages = 1, std::u16string first = u"secret",
                   std::u16string second = u"") {
    for (int i = 0; i < messages; ++i) host.answerMsgBox(forms::vbOK);
    BatchRequest request{mode, {}, std::move(first), std::move(second), kQuick};
    for (const auto& name : names) request.files.push_back(path(name));
    BatchRun batch({host, access, files, generator, random}, u"Vaultine");
    batch.onStarted = [&] { ++startedCalls; };
    batch.beforeReplacing = beforeReplacing;
    batch.onFile = [&](const std::u16string& file) {
      // The temporary folder exists while the file is in work, private to its owner.
      struct stat st {};
      EXPECT_EQ(::stat((root_ / "Folder1").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0700u);
      inWork.push_back(file);
    };
    BatchSummary summary = batch.run(request);
    EXPECT_TRUE(host.verifyDone());
    return summary;
  }
  const forms::MessageBoxRecord& lastMessage() const { return host.messageBoxes().back(); }

  fs::path root_;
  sys::VirtualClock clock;
  forms::ScriptedHost host{clock};
  LimitedSpaceFiles files;
  sys::SeededGenerator generator;
  sys::OsSecureRandom random;
  PosixFileAccess disk;
  int startedCalls = 0;
  std::vector<std::u16string> inWork;
  // Put into each run, between its read and its write.
  std::function<void(const std::u16string&)> beforeReplacing;
};

TEST_F(BatchRunTest, RunsTheListAndReportsEveryFileInTheSummary) {
  const Bytes plain = testing::mixedContent(70'000, 8.0);
  for (const char* name : {"a.txt", "private.txt", "bad.txt"}) {
    write(name, plain);
    ASSERT_NO_FATAL_FAILURE(age(name));
  }
  ::chmod((root_ / "private.txt").c_str(), 0600);
  const struct stat before = status("a.txt");
  FaultyFileAccess faulty(disk);
  faulty.failOpening(path("bad.txt"));

  BatchSummary summary =
      run(RunMode::encrypt, {"a.txt", "missing.txt", "private.txt", "bad.txt"}, faulty, 2);
  const struct stat after = status("a.txt");  // before the test's own reads touch it
  EXPECT_TRUE(summary.started);
  EXPECT_EQ(startedCalls, 1);
  EXPECT_EQ(summary.done, (std::vector{path("a.txt"), path("private.txt")}));
  EXPECT_EQ(summary.skipped, std::vector{path("missing.txt")});
  EXPECT_EQ(summary.failed, std::vector{path("bad.txt")});
  EXPECT_EQ(inWork, (std::vector{path("a.txt"), path("private.txt"), path("bad.txt")}));

  // The failure as it happened, then the summary naming every file.
  ASSERT_EQ(host.messageBoxes().size(), 2u);
  EXPECT_EQ(host.messageBoxes()[0].prompt, u"Error Reading From :\r" + path("bad.txt"));
  EXPECT_EQ(host.messageBoxes()[0].icon(), forms::vbCritical);
  const std::u16string& report = lastMessage().prompt;
  EXPECT_EQ(lastMessage().title, u"Vaultine");
  EXPECT_EQ(lastMessage().icon(), forms::vbExclamation);
  EXPECT_NE(report.find(u"Files Done : 2\r" + path("a.txt") + u"\r" + path("private.txt")),
            std::u16string::npos);
  EXPECT_NE(report.find(u"Files Skipped (Not Found) : 1\r" + path("missing.txt")),
            std::u16string::npos);
  EXPECT_NE(report.find(u"Files Failed (Left As They Were) : 1\r" + path("bad.txt")),
            std::u16string::npos);

  // Encrypted in place with the source's permissions and times; the failed one untouched.
  EXPECT_NE(read("a.txt"), plain);
  EXPECT_EQ(read("bad.txt"), plain);
  EXPECT_EQ(status("private.txt").st_mode & 07777, 0600u);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_atim.tv_sec, before.st_atim.tv_sec);
  EXPECT_EQ(entries(), (std::vector<std::string>{"a.txt", "bad.txt", "private.txt"}));

  // And back again; all done, so the summary carries no warning.
  BatchSummary back = run(RunMode::decrypt, {"a.txt", "private.txt"}, disk);
  EXPECT_EQ(back.done.size(), 2u);
  EXPECT_EQ(read("a.txt"), plain);
  EXPECT_EQ(read("private.txt"), plain);
  EXPECT_EQ(status("private.txt").st_mode & 07777, 0600u);
  EXPECT_EQ(status("a.txt").st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(lastMessage().icon(), forms::vbInformation);
  EXPECT_EQ(entries(), (std::vector<std::string>{"a.txt", "bad.txt", "private.txt"}));
}

// A failure at any pass, in either direction, leaves the source as it was and no temporary.
TEST_F(BatchRunTest, AFailureAtAnyPassLeavesTheSourceAsItWas) {
  const Bytes plain = testing::mixedContent(200'000, 6.0);
  write("plain.bin", plain);
  ASSERT_EQ(run(RunMode::encrypt, {"plain.bin"}, disk).done.size(), 1u);
  const Bytes cipher = read("plain.bin");
  write("cipher.bin", cipher);
  write("plain.bin", plain);
  ASSERT_NO_FATAL_FAILURE(age("plain.bin"));
  ASSERT_NO_FATAL_FAILURE(age("cipher.bin"));

  struct Case {
    const char* name;
    std::function<void(FaultyFileAccess&, const std::u16string& source,
                       const std::u16string& result)>
        fault;
    std::u16string message;  // the start of the failure's message
  };
  const Case cases[] = {
      {"source cannot be opened", [](auto& f, auto& s, auto&) { f.failOpening(s); },
       u"Error Reading From :"},
      {"source read short", [](auto& f, auto& s, auto&) { f.failReadingAfter(s, 1000); },
       u"Error Reading From :"},
      {"result not made", [](auto& f, auto&, auto& r) { f.failOpening(r); },
       u"Error Creating Temporary File"},
      {"result written short", [](auto& f, auto&, auto& r) { f.failWritingAfter(r, 100); },
       u"Error Writing To Temporary File"},
      {"result written short at once", [](auto& f, auto&, auto& r) { f.failWritingAfter(r, 0); },
       u"Error Writing To Temporary File"},
  };
  for (const Case& c : cases) {
    for (RunMode mode : {RunMode::encrypt, RunMode::decrypt}) {
      const std::string name = mode == RunMode::encrypt ? "plain.bin" : "cipher.bin";
      const Bytes& content = mode == RunMode::encrypt ? plain : cipher;
      const struct stat before = status(name);
      FaultyFileAccess faulty(disk);
      c.fault(faulty, path(name),
              path(mode == RunMode::encrypt ? "Folder1/filetemp2" : "Folder1/filetemp3"));
      const std::size_t shown = host.messageBoxes().size();
      BatchSummary summary = run(mode, {name}, faulty, 2);
      SCOPED_TRACE(std::string(c.name) +
                   (mode == RunMode::encrypt ? " encrypting" : " decrypting"));
      EXPECT_EQ(summary.failed, std::vector{path(name)});
      ASSERT_EQ(host.messageBoxes().size(), shown + 2);
      EXPECT_EQ(host.messageBoxes()[shown].prompt.rfind(c.message, 0), 0u)
          << base::toUtf8(host.messageBoxes()[shown].prompt);
      EXPECT_EQ(read(name), content);
      EXPECT_EQ(status(name).st_mtim.tv_sec, before.st_mtim.tv_sec);
      EXPECT_EQ(status(name).st_ino, before.st_ino);
      EXPECT_EQ(entries(), (std::vector<std::string>{"cipher.bin", "plain.bin"}));
    }
  }
}

TEST_F(BatchRunTest, AFileFailsCleanlyWhenTheDiskFillsUp) {
  // Decoding grows this file far beyond its size; the room is enough for the start only.
  write("runs.bin", Bytes(3'000'000, 'x'));
  ASSERT_EQ(run(RunMode::encrypt, {"runs.bin"}, disk).done.size(), 1u);
  const Bytes cipher = read("runs.bin");
  files.capacity = kSpaceReserve + 2'000'000;
  BatchSummary summary = run(RunMode::decrypt, {"runs.bin"}, disk, 2);
  EXPECT_EQ(summary.failed, std::vector{path("runs.bin")});
  EXPECT_EQ(host.messageBoxes().end()[-2].prompt, u"Not Enough Free Space In Hard Disk\r" +
                                                      path("runs.bin") +
                                                      u"\rThe File Is Left As It Was.");
  EXPECT_EQ(read("runs.bin"), cipher);
  EXPECT_EQ(entries(), std::vector<std::string>{"runs.bin"});

  // Another writer fills the volume between two looks at it: the write itself fails.
  files.capacity = 1ull << 40;
  FaultyFileAccess faulty(disk);
  faulty.fillVolumeAfter(path("Folder1/filetemp3"), 100'000);
  summary = run(RunMode::decrypt, {"runs.bin"}, faulty, 2);
  EXPECT_EQ(summary.failed, std::vector{path("runs.bin")});
  EXPECT_EQ(host.messageBoxes().end()[-2].prompt, u"Not Enough Free Space In Hard Disk\r" +
                                                      path("runs.bin") +
                                                      u"\rThe File Is Left As It Was.");
  EXPECT_EQ(read("runs.bin"), cipher);
}

TEST_F(BatchRunTest, TheTemporaryFolderTakesTheFirstFreeNumber) {
  write("a.txt", Bytes(100, 'a'));
  fs::create_directory(root_ / "Folder1");
  write("Folder1/keep", Bytes(3, 'k'));
  std::vector<bool> sawFolder2;
  BatchRequest request{RunMode::encrypt, {path("a.txt")}, u"pw", u"", kQuick};
  BatchRun batch({host, disk, files, generator, random}, u"Vaultine");
  batch.onFile = [&](const std::u16string&) {
    sawFolder2.push_back(fs::is_directory(root_ / "Folder2"));
  };
  host.answerMsgBox(forms::vbOK, u"Files Done : 1");
  EXPECT_EQ(batch.run(request).done.size(), 1u);
  EXPECT_EQ(sawFolder2, std::vector<bool>{true});
  EXPECT_EQ(entries(), (std::vector<std::string>{"Folder1", "a.txt"}));
  EXPECT_EQ(read("Folder1/keep"), Bytes(3, 'k'));
}

TEST_F(BatchRunTest, NothingStartsWhenNoTemporaryFolderCanBeMade) {
  write("a.txt", Bytes(100, 'a'));
  write("b.txt", Bytes(100, 'b'));
  FaultyFileAccess faulty(disk);
  faulty.failMakingFolder(path("Folder1"));
  BatchSummary summary = run(RunMode::encrypt, {"a.txt", "b.txt"}, faulty, 2);
  EXPECT_FALSE(summary.started);  // the window keeps the passwords and the list
  EXPECT_EQ(startedCalls, 0);
  EXPECT_EQ(summary.failed.size(), 2u);
  // One warning for the folder, then the summary.
  ASSERT_EQ(host.messageBoxes().size(), 2u);
  EXPECT_EQ(host.messageBoxes()[0].prompt, u"Can NOT Create " + path("Folder1"));
  EXPECT_EQ(read("a.txt"), Bytes(100, 'a'));
}

// Where a kill comes: once the temporaries have taken some bytes, as a complete result is
// stamped or put on disk (before it has a name: its descriptor is asked for), or as it gets its
// name.
enum class KillAt { bytes, stamping, naming };

// Kills its own process at one of the moments a crash or a kill -9 may come: after `budget`
// bytes, or at the event of its kind that follows `budget` others.
class KillingFileAccess : public FileAccess {
 public:
  KillingFileAccess(FileAccess& inner, KillAt at, std::int64_t budget = 0)
      : inner_(inner), at_(at), budget_(budget) {}

  bool exists(const std::u16string& path) override { return inner_.exists(path); }
  std::unique_ptr<File> openToRead(const std::u16string& path) override {
    return inner_.openToRead(path);
  }
  std::unique_ptr<File> createTemporary(const std::u16string& path) override {
    auto file = inner_.createTemporary(path);
    return file ? std::make_unique<Killing>(std::move(file), at_, budget_) : nullptr;
  }
  void remove(const std::u16string& path) override { inner_.remove(path); }
  bool makePrivateFolder(const std::u16string& path) override {
    return inner_.makePrivateFolder(path);
  }

 private:
  class Killing : public File {
   public:
    Killing(std::unique_ptr<File> inner, KillAt at, std::int64_t& budget)
        : inner_(std::move(inner)), at_(at), budget_(budget) {}
    std::int64_t size() override { return inner_->size(); }
    bool seek(std::int64_t offset) override { return inner_->seek(offset); }
    bool readExactly(std::span<std::uint8_t> b) override { return inner_->readExactly(b); }
    bool writeAll(std::span<const std::uint8_t> b) override {
      const bool done = inner_->writeAll(b);
      if (at_ != KillAt::bytes) return done;
      budget_ -= static_cast<std::int64_t>(b.size());
      if (budget_ <= 0) ::raise(SIGKILL);
      return done;
    }
    bool linkAs(const std::u16string& path) override {
      const bool done = inner_->linkAs(path);
      if (at_ == KillAt::naming && budget_-- == 0) ::raise(SIGKILL);
      return done;
    }
    int descriptor() const override {
      if (at_ == KillAt::stamping && budget_-- == 0) ::raise(SIGKILL);
      return inner_->descriptor();
    }

   private:
    std::unique_ptr<File> inner_;
    KillAt at_;
    std::int64_t& budget_;
  };

  FileAccess& inner_;
  KillAt at_;
  std::int64_t budget_;
};

bool holds(const Bytes& haystack, std::string_view needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

// A file of lines that say TOPSECRET, encrypted once; each case kills a run on it.
class KilledRunTest : public BatchRunTest {
 protected:
  void SetUp() override {
    for (int i = 0; plain.size() < 600'000; ++i) {
      const std::string line = "TOPSECRET line " + std::to_string(i) + "\r\n";
      plain.insert(plain.end(), line.begin(), line.end());
    }
    write("secret.bin", plain);
    ASSERT_EQ(run(RunMode::encrypt, {"secret.bin"}, disk).done.size(), 1u);
    cipher = read("secret.bin");
    ASSERT_FALSE(holds(cipher, "TOPSECRET"));
  }

  struct Case {
    RunMode mode;
    KillAt at;
    std::int64_t killAfter;  // bytes written, for KillAt::bytes
    bool resultNamed = false;
  };

  // Runs the case in a child on `access`'s files and returns the child, killed as asked; the
  // source is whole afterwards.
  pid_t runKilled(const Case& c, FileAccess& access) {
    write("secret.bin", c.mode == RunMode::encrypt ? plain : cipher);
    const pid_t child = killedRun(c.mode, {"secret.bin"}, c.at, c.killAfter, access);
    EXPECT_EQ(read("secret.bin"), c.mode == RunMode::encrypt ? plain : cipher);
    return child;
  }

  // Runs the list in a child that is killed as asked, and returns the child. Given a folder
  // `from`, the child works there and is handed the names as they are, relative to it.
  pid_t killedRun(RunMode mode, const std::vector<std::string>& names, KillAt at,
                  std::int64_t budget, FileAccess& access,
                  const std::optional<fs::path>& from = std::nullopt) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (from && ::chdir(from->c_str()) != 0) ::_exit(1);
      KillingFileAccess killing(access, at, budget);
      BatchRequest request{mode, {}, u"secret", u"", kQuick};
      for (const std::string& name : names) {
        request.files.push_back(from ? base::fromUtf8(name) : path(name));
      }
      BatchRun batch({host, killing, files, generator, random}, u"Vaultine");
      batch.run(request);
      ::_exit(0);  // not killed: the test fails below
    }
    int how = 0;
    EXPECT_EQ(::waitpid(child, &how, 0), child);
    EXPECT_TRUE(WIFSIGNALED(how) && WTERMSIG(how) == SIGKILL);
    return child;
  }

  static std::string trace(const Case& c) {
    return std::string(c.mode == RunMode::encrypt ? "encrypting" : "decrypting") + ", killed at " +
           std::to_string(static_cast<int>(c.at)) + " after " + std::to_string(c.killAfter);
  }

  Bytes plain;
  Bytes cipher;
};

TEST_F(KilledRunTest, AKilledRunLeavesNothingReadableAndTheNextRunClearsUp) {
  // Only a kill between naming the result and the rename that follows at once leaves it.
  const Case cases[] = {
      {RunMode::encrypt, KillAt::bytes, 1},    {RunMode::encrypt, KillAt::bytes, 300'000},
      {RunMode::encrypt, KillAt::stamping, 0}, {RunMode::encrypt, KillAt::naming, 0},
      {RunMode::decrypt, KillAt::bytes, 1},    {RunMode::decrypt, KillAt::bytes, 300'000},
      {RunMode::decrypt, KillAt::stamping, 0}, {RunMode::decrypt, KillAt::naming, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c));
    runKilled(c, disk);

    // What the run left beside the source holds no plaintext, except the named result of a
    // decryption, in the private folder.
    ASSERT_TRUE(fs::is_directory(root_ / "Folder1"));
    EXPECT_EQ(status("Folder1").st_mode & 07777, 0700u);
    bool plainLeft = false;
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "Folder1")) {
      if (!entry.is_regular_file()) continue;
      plainLeft = plainLeft || holds(read(fs::relative(entry.path(), root_).string()), "TOPSECRET");
    }
    EXPECT_EQ(plainLeft, c.resultNamed);

    // The next run in that folder clears what the killed one left.
    write("other.bin", Bytes(100, 'o'));
    ASSERT_EQ(run(RunMode::encrypt, {"other.bin"}, disk).done.size(), 1u);
    EXPECT_EQ(entries(), (std::vector<std::string>{"other.bin", "secret.bin"}));
  }
}

// Without unnamed files (vfat, exFAT, network shares) a killed run leaves its temporaries
// under their names, plaintext among them; the next start clears them wherever they are,
// but not those of a run still going.
TEST_F(KilledRunTest, WithoutUnnamedFilesTheNextStartClearsWhatAKilledRunLeft) {
  fs::create_directory(root_ / "data");
  const sys::UnfinishedFiles journal(root_ / "data" / "unfinished");
  auto journalText = [&] {
    std::ifstream in(journal.journal(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  auto setJournal = [&](const std::string& text) {
    std::ofstream(journal.journal(), std::ios::binary | std::ios::trunc) << text;
  };
  const Case cases[] = {
      {RunMode::encrypt, KillAt::bytes, 300'000},
      {RunMode::decrypt, KillAt::bytes, 300'000},
      {RunMode::decrypt, KillAt::stamping, 0},
      {RunMode::decrypt, KillAt::naming, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c));
    PosixFileAccess named(&journal, false);
    const pid_t child = runKilled(c, named);
    std::size_t left = 0;
    for (const auto& entry : fs::directory_iterator(root_ / "Folder1")) {
      left += entry.path().filename() != "vaultine.run";
    }
    EXPECT_GT(left, 0u);  // the named temporaries, as such a file system keeps them

    // A run still going keeps its folder; once it has ended the next start clears it.
    const std::string folder = (root_ / "Folder1").string();
    const std::string dead = std::to_string(child) + '\0' + folder + '\0';
    const std::string live = std::to_string(::getppid()) + '\0' + folder + '\0';
    EXPECT_EQ(journalText(), dead);
    setJournal(live);
    removeUnfinishedTemporaries(journal);
    EXPECT_TRUE(fs::exists(root_ / "Folder1"));
    EXPECT_EQ(journalText(), live);
    setJournal(dead);
    removeUnfinishedTemporaries(journal);
    EXPECT_EQ(entries(), (std::vector<std::string>{"data", "secret.bin"}));
    EXPECT_FALSE(fs::exists(journal.journal()));
  }
}

// A result that has just been given its name is in the journal before it has one, so that a
// kill before the rename leaves no plaintext until a run in that folder: the next start
// clears it.
TEST_F(KilledRunTest, AResultKilledAsItIsNamedIsClearedByTheNextStart) {
  fs::create_directory(root_ / "data");
  const sys::UnfinishedFiles journal(root_ / "data" / "unfinished");
  PosixFileAccess unnamed(&journal);
  runKilled({RunMode::decrypt, KillAt::naming, 0, true}, unnamed);
  ASSERT_TRUE(fs::is_directory(root_ / "Folder1"));
  removeUnfinishedTemporaries(journal);
  EXPECT_EQ(entries(), (std::vector<std::string>{"data", "secret.bin"}));
}

// With unnamed files a killed run leaves only its folder: noted as it was made, the next start
// clears it too.
TEST_F(KilledRunTest, TheFolderOfARunKilledWithUnnamedFilesIsClearedByTheNextStart) {
  fs::create_directory(root_ / "data");
  const sys::UnfinishedFiles journal(root_ / "data" / "unfinished");
  PosixFileAccess unnamed(&journal);
  runKilled({RunMode::encrypt, KillAt::bytes, 300'000}, unnamed);
  ASSERT_TRUE(fs::is_directory(root_ / "Folder1"));
  removeUnfinishedTemporaries(journal);
  EXPECT_EQ(entries(), (std::vector<std::string>{"data", "secret.bin"}));
}

// A run given relative names notes its folders in full: a start in another folder clears the
// plaintext it left.
TEST_F(KilledRunTest, WhatARunOnRelativeNamesLeftIsClearedFromAnotherFolder) {
  fs::create_directories(root_ / "data");
  fs::create_directories(root_ / "elsewhere");
  fs::create_directories(root_ / "rel");
  const sys::UnfinishedFiles journal(root_ / "data" / "unfinished");
  write("rel/secret.bin", cipher);
  PosixFileAccess named(&journal, false);
  killedRun(RunMode::decrypt, {"rel/secret.bin"}, KillAt::bytes, 300'000, named, root_);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(fs::is_directory(root_ / "rel" / "Folder1"));

  const fs::path before = fs::current_path();
  fs::current_path(root_ / "elsewhere");
  removeUnfinishedTemporaries(journal);
  fs::current_path(before);
  EXPECT_FALSE(fs::exists(root_ / "rel" / "Folder1"));
  EXPECT_EQ(read("rel/secret.bin"), cipher);
}

// The results of a list wait to go to the disk together, and no source is replaced before
// every result of its batch is on disk: at any kill each file is its whole source or its
// whole result.
TEST_F(KilledRunTest, AKilledListLeavesEachFileWholeAndNoneReplacedBeforeTheBatchIsOnDisk) {
  constexpr int kFiles = 4;
  std::vector<std::string> names;
  std::vector<Bytes> plains, ciphers;
  for (int f = 0; f < kFiles; ++f) {
    names.push_back("file" + std::to_string(f));
    Bytes bytes;
    for (int i = 0; bytes.size() < 50'000; ++i) {
      const std::string line = "TOPSECRET " + std::to_string(f) + " " + std::to_string(i) + "\n";
      bytes.insert(bytes.end(), line.begin(), line.end());
    }
    plains.push_back(bytes);
    write(names.back(), bytes);
  }
  ASSERT_EQ(run(RunMode::encrypt, names, disk).done.size(), std::size_t{kFiles});
  for (const std::string& name : names) ciphers.push_back(read(name));

  struct Case {
    RunMode mode;
    KillAt at;
    std::int64_t budget;  // bytes, or events of the kind that pass first
    int replaced;         // how many files (from the first) already hold their result
  };
  // Each result's descriptor is asked for once as it is stamped, then once more as the batch
  // goes to disk.
  const Case cases[] = {
      {RunMode::encrypt, KillAt::bytes, 100'000, 0},  // the third file under way
      {RunMode::encrypt, KillAt::stamping, kFiles - 1, 0},
      {RunMode::encrypt, KillAt::stamping, kFiles + 1, 0},  // the batch going to disk
      {RunMode::encrypt, KillAt::naming, 0, 0},
      {RunMode::encrypt, KillAt::naming, 2, 2},
      {RunMode::decrypt, KillAt::stamping, kFiles + 2, 0},
      {RunMode::decrypt, KillAt::naming, 1, 1},
      {RunMode::decrypt, KillAt::naming, kFiles - 1, kFiles - 1},
  };
  for (const Case& c : cases) {
    const bool encrypting = c.mode == RunMode::encrypt;
    SCOPED_TRACE(std::string(encrypting ? "encrypting" : "decrypting") + ", killed at " +
                 std::to_string(static_cast<int>(c.at)) + " after " + std::to_string(c.budget));
    for (int f = 0; f < kFiles; ++f) write(names[f], encrypting ? plains[f] : ciphers[f]);
    killedRun(c.mode, names, c.at, c.budget, disk);

    for (int f = 0; f < kFiles; ++f) {
      SCOPED_TRACE(names[f]);
      const Bytes now = read(names[f]);
      if (f >= c.replaced) {
        EXPECT_EQ(now, encrypting ? plains[f] : ciphers[f]);
      } else if (!encrypting) {
        EXPECT_EQ(now, plains[f]);
      } else {
        // A new encryption of the file: whole when it decrypts to the source.
        EXPECT_NE(now, plains[f]);
        EXPECT_EQ(run(RunMode::decrypt, {names[f]}, disk).done.size(), 1u);
        EXPECT_EQ(read(names[f]), plains[f]);
      }
    }
    // The next run in that folder clears what the killed one left.
    ASSERT_EQ(run(RunMode::encrypt, {names[0]}, disk).done.size(), 1u);
    std::vector<std::string> left = names;
    left.push_back("secret.bin");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(entries(), left);
  }
}

// Files that must not be replaced: each is told and listed among those left as they were.
TEST_F(BatchRunTest, FilesNotToReplaceAreToldAndLeftAsTheyWere) {
  // What each mode would change: plain bytes to encrypt, encrypted ones to decrypt.
  const Bytes plain(100, 'a');
  write("sealed", plain);
  ASSERT_EQ(run(RunMode::encrypt, {"sealed"}, disk).done.size(), 1u);
  const Bytes sealed = read("sealed");
  fs::remove(root_ / "sealed");
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> prepare;
    std::u16string told;
  };
  std::vector<Case> cases = {
      {"other names",
       [](const fs::path& file) {
         ASSERT_EQ(::link(file.c_str(), (file.string() + ".link").c_str()), 0);
       },
       u"File Has Other Names (Hard Links) And Is Left As It Was :\r"},
      {"read-only", [](const fs::path& file) { ASSERT_EQ(::chmod(file.c_str(), 0444), 0); },
       u"File Is Read-Only And Is Left As It Was :\r"},
  };
  // Another member's link, in a folder every member may write, to a file of this user's own.
  if (::geteuid() == 0) {
    cases.push_back(
        {"another's link",
         [this](const fs::path& file) {
           ASSERT_EQ(::chmod(root_.c_str(), 01777), 0);
           fs::create_directory(root_ / "private");
           const fs::path own = root_ / "private" / file.filename();
           fs::rename(file, own);
           ASSERT_EQ(::symlink(own.c_str(), file.c_str()), 0);
           ASSERT_EQ(::lchown(file.c_str(), 46102, 46102), 0);
         },
         u"File Is Or Leads Through A Link Another User Made In A Shared Folder; It Is Left As "
         u"It Was :\r"});
  }
  int n = 0;
  for (const RunMode mode : {RunMode::encrypt, RunMode::decrypt}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const std::string name = "file" + std::to_string(++n);
      const Bytes& content = mode == RunMode::encrypt ? plain : sealed;
      write(name, content);
      ASSERT_NO_FATAL_FAILURE(c.prepare(root_ / name));
      const struct stat before = status(name);
      const std::size_t shown = host.messageBoxes().size();
      BatchSummary summary = run(mode, {name}, disk, 2);
      EXPECT_FALSE(summary.started);
      EXPECT_EQ(summary.failed, std::vector{path(name)});
      ASSERT_EQ(host.messageBoxes().size(), shown + 2);
      EXPECT_EQ(host.messageBoxes()[shown].prompt, c.told + path(name));
      EXPECT_NE(lastMessage().prompt.find(u"Files Failed (Left As They Were) : 1\r" + path(name)),
                std::u16string::npos);
      EXPECT_EQ(read(name), content);
      EXPECT_EQ(status(name).st_ino, before.st_ino);
      EXPECT_EQ(status(name).st_mode, before.st_mode);
    }
  }
}

TEST_F(BatchRunTest, TheResultKeepsOwnerGroupAndExtendedAttributes) {
  write("a.txt", Bytes(100, 'a'));
  const std::string file = (root_ / "a.txt").string();
  const bool owner = ::geteuid() == 0 && ::chown(file.c_str(), 4321, 8765) == 0;
  const bool attribute = ::setxattr(file.c_str(), "user.note", "kept", 4, 0) == 0;
  if (!owner && !attribute) GTEST_SKIP() << "neither an owner nor an attribute can be set here";
  for (RunMode mode : {RunMode::encrypt, RunMode::decrypt}) {
    ASSERT_EQ(run(mode, {"a.txt"}, disk).done.size(), 1u);
    if (owner) {
      EXPECT_EQ(status("a.txt").st_uid, 4321u);
      EXPECT_EQ(status("a.txt").st_gid, 8765u);
    }
    if (attribute) {
      char value[16] = {};
      EXPECT_EQ(::getxattr(file.c_str(), "user.note", value, sizeof value), 4);
      EXPECT_STREQ(value, "kept");
    }
  }
  EXPECT_EQ(read("a.txt"), Bytes(100, 'a'));
}

TEST_F(BatchRunTest, ASparseFileComesBackSparse) {
  {
    std::ofstream out(root_ / "sparse.bin", std::ios::binary);
    out << "head of the file, then a hole";
    out.seekp(8 << 20);
    out << "tail after the hole";
  }
  const Bytes plain = read("sparse.bin");
  if (status("sparse.bin").st_blocks * 512 >= (8 << 20)) GTEST_SKIP() << "no holes here";
  ASSERT_EQ(run(RunMode::encrypt, {"sparse.bin"}, disk).done.size(), 1u);
  EXPECT_LT(read("sparse.bin").size(), 100'000u);
  ASSERT_EQ(run(RunMode::decrypt, {"sparse.bin"}, disk).done.size(), 1u);
  EXPECT_EQ(read("sparse.bin"), plain);
  EXPECT_LT(status("sparse.bin").st_blocks * 512, 1 << 20);
}

TEST_F(BatchRunTest, TheSummaryOfManyFilesShowsTheFirstFewAndCountsTheRest) {
  std::vector<std::string> names;
  for (int i = 1; i <= 12; ++i) {
    names.push_back("f" + std::to_string(i + 10));
    write(names.back(), Bytes(100, 'x'));
  }
  run(RunMode::encrypt, names, disk);
  std::u16string shown = u"Files Done : 12";
  for (int i = 0; i < 5; ++i) shown += u"\r" + path(names[i]);
  EXPECT_EQ(lastMessage().prompt.rfind(shown + u"\r... And 7 More\r\r", 0), 0u)
      << base::toUtf8(lastMessage().prompt);
}

// A waiting result keeps a few descriptors open until its batch is renamed in: a full batch stays
// within the usual limit of open files.
TEST_F(BatchRunTest, AFullBatchKeepsWithinTheUsualLimitOfOpenFiles) {
  rlimit was{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
  if (was.rlim_cur < 1024) GTEST_SKIP() << "fewer than 1,024 open files are allowed here";
  rlimit usual = was;
  usual.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &usual), 0);
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    names.push_back("n" + std::to_string(i));
    write(names.back(), Bytes(100, 'x'));
  }
  const BatchSummary summary = run(RunMode::encrypt, names, disk);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &was), 0);
  EXPECT_EQ(summary.done.size(), names.size());
}

}  // namespace
}  // namespace encryption

namespace encryption {
namespace {

// Another run, or a program that holds nothing, at the file between a run's read and its write:
// the file ends as one of the two left it, never a mix, and the run that lost says so.
TEST_F(BatchRunTest, AFileChangedBetweenTheReadAndTheWriteIsLeftAndSaid) {
  const Bytes plain = testing::mixedContent(50'000, 6.0);
  const Bytes other(50'000, 'o');
  struct Case {
    const char* name;
    bool sealedFirst;  // the file starts encrypted with "one"
    RunMode first;
    std::u16string firstPassword;
    // What happens inside the first run's window.
    std::function<void(const fs::path&)> meanwhile;
    // The passwords that open the file afterwards, outermost first, down to `plain`.
    std::vector<std::u16string> opens;
    // Else the first run loses: the file holds `other`, or no file is there.
    bool otherBytes = false;
    bool gone = false;
  };
  // A second vaultine run, which loses: told, and counted in its summary.
  auto secondRun = [this](RunMode mode, std::u16string password) {
    return [this, mode, password](const fs::path& file) {
      beforeReplacing = nullptr;
      BatchRun second({host, disk, files, generator, random}, u"Vaultine");
      const std::size_t shown = host.messageBoxes().size();
      BatchSummary summary =
          second.run({mode, {base::fromUtf8(file.string())}, password, u"", kQuick});
      EXPECT_EQ(summary.failed, std::vector{base::fromUtf8(file.string())});
      EXPECT_EQ(host.messageBoxes().at(shown).prompt,
                u"File Is In Use By Another Program; It Is Left As It Was :\r" +
                    base::fromUtf8(file.string()));
    };
  };
  const Case cases[] = {
      {"encrypt, then encrypt",
       false,
       RunMode::encrypt,
       u"one",
       secondRun(RunMode::encrypt, u"two"),
       {u"one"}},
      {"encrypt, then decrypt",
       true,
       RunMode::encrypt,
       u"two",
       secondRun(RunMode::decrypt, u"one"),
       {u"two", u"one"}},
      {"decrypt, then encrypt",
       true,
       RunMode::decrypt,
       u"one",
       secondRun(RunMode::encrypt, u"two"),
       {}},
      {"rewritten, same size",
       false,
       RunMode::encrypt,
       u"one",
       [&other](const fs::path& file) {
         std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out)
             .write(reinterpret_cast<const char*>(other.data()),
                    static_cast<std::streamsize>(other.size()));
       },
       {},
       true},
      {"another file renamed over it",
       true,
       RunMode::decrypt,
       u"one",
       [&other](const fs::path& file) {
         std::ofstream(file.string() + ".new", std::ios::binary)
             .write(reinterpret_cast<const char*>(other.data()),
                    static_cast<std::streamsize>(other.size()));
         EXPECT_EQ(::rename((file.string() + ".new").c_str(), file.c_str()), 0);
       },
       {},
       true},
      {"moved away",
       false,
       RunMode::encrypt,
       u"one",
       [this](const fs::path& file) {
         EXPECT_EQ(::rename(file.c_str(), (root_ / "moved").c_str()), 0);
       },
       {},
       false,
       true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "file" + std::to_string(++n);
    write(name, plain);
    if (c.sealedFirst) {
      ASSERT_EQ(run(RunMode::encrypt, {name}, disk, 1, u"one").done.size(), 1u);
    }
    bool inWindow = false;
    beforeReplacing = [&](const std::u16string& source) {
      EXPECT_EQ(source, path(name));
      inWindow = true;
      c.meanwhile(root_ / name);
    };
    const bool loses = c.otherBytes || c.gone;
    // The first run's refusal and summary, or the second run's and then the first's summary.
    BatchSummary summary = run(c.first, {name}, disk, loses ? 2 : 3, c.firstPassword);
    beforeReplacing = nullptr;
    EXPECT_TRUE(inWindow);
    if (loses) {
      EXPECT_EQ(summary.failed, std::vector{path(name)});
      EXPECT_EQ(host.messageBoxes()[host.messageBoxes().size() - 2].prompt,
                u"File Was Replaced Or Written Meanwhile; It Is Left As It Was :\r" + path(name));
    } else {
      EXPECT_EQ(summary.done, std::vector{path(name)});
    }
    if (c.gone) {
      EXPECT_FALSE(fs::exists(root_ / name));
      EXPECT_EQ(read("moved"), plain);
      fs::remove(root_ / "moved");
      continue;
    }
    if (c.otherBytes) {
      EXPECT_EQ(read(name), other);
      continue;
    }
    for (const std::u16string& password : c.opens) {
      EXPECT_EQ(run(RunMode::decrypt, {name}, disk, 1, password).done.size(), 1u);
    }
    EXPECT_EQ(read(name), plain);
  }
}

// Its folder renamed away, a link to another folder at its name, once the file is held (and
// put back before the result replaces it) or once it is found unchanged: the pass reads the file
// held or nothing, its result replaces that file or none, and the other folder's file of that
// name is left as it was.
TEST_F(BatchRunTest, WhatIsReadAndReplacedIsTheFileHeldWhateverIsPutOnItsWay) {
  const Bytes mine(40'000, 'm'), theirs(40'000, 't');
  const Bytes sealedStart = {0x89, 'V', 'L', 'T'};
  struct Case {
    const char* name;
    bool atTheRename;  // else before the read, put back before the replace
  };
  for (const Case& c : {Case{"before the read", false}, Case{"before the rename", true}}) {
    SCOPED_TRACE(c.name);
    for (const char* folder : {"sub", "other", "other/Folder1"}) {
      fs::create_directory(root_ / folder);
    }
    // Ready where the link leads, so that a temporary named through it finds its folder there.
    write("sub/doc.bin", mine);
    write("other/doc.bin", theirs);
    const auto putOnTheWay = [&](const std::u16string&) {
      fs::rename(root_ / "sub", root_ / "away");
      fs::create_directory_symlink(root_ / "other", root_ / "sub");
    };
    const auto putBack = [&] {
      if (!fs::exists(root_ / "away")) return;
      fs::remove(root_ / "sub");
      fs::rename(root_ / "away", root_ / "sub");
    };
    BatchRun batch({host, disk, files, generator, random}, u"Vaultine");
    if (c.atTheRename) {
      batch.beforeRenaming = putOnTheWay;
    } else {
      batch.onFile = putOnTheWay;
      batch.beforeReplacing = [&](const std::u16string&) { putBack(); };
    }
    host.answerMsgBox(forms::vbOK);
    if (!c.atTheRename) host.answerMsgBox(forms::vbOK);
    const BatchSummary summary =
        batch.run({RunMode::encrypt, {path("sub/doc.bin")}, u"pw", u"", kQuick});
    putBack();
    EXPECT_TRUE(host.verifyDone());
    if (c.atTheRename) {
      EXPECT_EQ(summary.done, std::vector{path("sub/doc.bin")});
      const Bytes sealed = read("sub/doc.bin");
      EXPECT_TRUE(std::equal(sealedStart.begin(), sealedStart.end(), sealed.begin()));
    } else {
      EXPECT_EQ(summary.failed, std::vector{path("sub/doc.bin")});
      EXPECT_EQ(host.messageBoxes().end()[-2].prompt,
                u"File Was Replaced Or Written Meanwhile; It Is Left As It Was :\r" +
                    path("sub/doc.bin"));
      EXPECT_EQ(read("sub/doc.bin"), mine);
    }
    EXPECT_EQ(read("other/doc.bin"), theirs);
    fs::remove_all(root_ / "sub");
    fs::remove_all(root_ / "other");
  }
}

// A document another process holds for editing, and its owner file, are left to it, whichever
// way the run goes.
TEST_F(BatchRunTest, ADocumentHeldForEditingIsLeftAndSaid) {
  const Bytes plain = testing::mixedContent(20'000, 6.0);
  write("held.docx", plain);
  ASSERT_EQ(run(RunMode::encrypt, {"held.docx"}, disk, 1, u"one").done.size(), 1u);
  const Bytes sealed = read("held.docx");
  const testing_support::EditHolder holder(root_ / "held.docx", "someone");
  ASSERT_TRUE(holder.held());
  ASSERT_TRUE(sys::heldForEditing(root_ / "held.docx"));
  const Bytes owner = read("~$held.docx");
  for (const RunMode mode : {RunMode::encrypt, RunMode::decrypt}) {
    for (const char* name : {"held.docx", "~$held.docx"}) {
      SCOPED_TRACE(name);
      const std::size_t shown = host.messageBoxes().size();
      BatchSummary summary = run(mode, {name}, disk, 2, u"one");
      EXPECT_EQ(summary.failed, std::vector{path(name)});
      EXPECT_EQ(host.messageBoxes().at(shown).prompt,
                u"File Is In Use By Another Program; It Is Left As It Was :\r" + path(name));
    }
    EXPECT_EQ(read("held.docx"), sealed);
    EXPECT_EQ(read("~$held.docx"), owner);
  }
}

}  // namespace
}  // namespace encryption
