#include "encryption/batch_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/text.h"
#include "encryption/space_watch.h"
#include "platform/forms/constants.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/real_files.h"
#include "test_content.h"

namespace encryption {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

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
    BatchRequest request{mode, {}, std::move(first), std::move(second)};
    for (const auto& name : names) request.files.push_back(path(name));
    BatchRun batch({host, access, files, generator, random}, u"Vaultine");
    batch.onStarted = [&] { ++startedCalls; };
    batch.onFile = [&](const std::u16string& file) {
      // The temporary folder exists while the file is in work, private to its owner.
      struct stat st {};
      ASSERT_EQ(::stat((root_ / "Folder1").c_str(), &st), 0);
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
};

TEST_F(BatchRunTest, RunsTheListAndReportsEveryFileInTheSummary) {
  const Bytes plain = testing::mixedContent(70'000, 8.0);
  for (const char* name : {"a.txt", "readonly.txt", "bad.txt"}) {
    write(name, plain);
    age(name);
  }
  ::chmod((root_ / "readonly.txt").c_str(), 0444);
  const struct stat before = status("a.txt");
  FaultyFileAccess faulty(disk);
  faulty.failOpening(path("bad.txt"));

  BatchSummary summary =
      run(RunMode::encrypt, {"a.txt", "missing.txt", "readonly.txt", "bad.txt"}, faulty, 2);
  const struct stat after = status("a.txt");  // before the test's own reads touch it
  EXPECT_TRUE(summary.started);
  EXPECT_EQ(startedCalls, 1);
  EXPECT_EQ(summary.done, (std::vector{path("a.txt"), path("readonly.txt")}));
  EXPECT_EQ(summary.skipped, std::vector{path("missing.txt")});
  EXPECT_EQ(summary.failed, std::vector{path("bad.txt")});
  EXPECT_EQ(inWork, (std::vector{path("a.txt"), path("readonly.txt"), path("bad.txt")}));

  // The failure as it happened, then the summary naming every file.
  ASSERT_EQ(host.messageBoxes().size(), 2u);
  EXPECT_EQ(host.messageBoxes()[0].prompt, u"Error Reading From :\r" + path("bad.txt"));
  EXPECT_EQ(host.messageBoxes()[0].icon(), forms::vbCritical);
  const std::u16string& report = lastMessage().prompt;
  EXPECT_EQ(lastMessage().title, u"Vaultine");
  EXPECT_EQ(lastMessage().icon(), forms::vbExclamation);
  EXPECT_NE(report.find(u"Files Done : 2\r" + path("a.txt") + u"\r" + path("readonly.txt")),
            std::u16string::npos);
  EXPECT_NE(report.find(u"Files Skipped (Not Found) : 1\r" + path("missing.txt")),
            std::u16string::npos);
  EXPECT_NE(report.find(u"Files Failed (Left As They Were) : 1\r" + path("bad.txt")),
            std::u16string::npos);

  // Encrypted in place with the source's permissions and times; the failed one untouched.
  EXPECT_NE(read("a.txt"), plain);
  EXPECT_EQ(read("bad.txt"), plain);
  EXPECT_EQ(status("readonly.txt").st_mode & 07777, 0444u);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_atim.tv_sec, before.st_atim.tv_sec);
  EXPECT_EQ(entries(), (std::vector<std::string>{"a.txt", "bad.txt", "readonly.txt"}));

  // And back again; all done, so the summary carries no warning.
  BatchSummary back = run(RunMode::decrypt, {"a.txt", "readonly.txt"}, disk);
  EXPECT_EQ(back.done.size(), 2u);
  EXPECT_EQ(read("a.txt"), plain);
  EXPECT_EQ(read("readonly.txt"), plain);
  EXPECT_EQ(status("readonly.txt").st_mode & 07777, 0444u);
  EXPECT_EQ(status("a.txt").st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(lastMessage().icon(), forms::vbInformation);
  EXPECT_EQ(entries(), (std::vector<std::string>{"a.txt", "bad.txt", "readonly.txt"}));
}

// A failure at any pass, in either direction, leaves the source as it was and no temporary.
TEST_F(BatchRunTest, AFailureAtAnyPassLeavesTheSourceAsItWas) {
  const Bytes plain = testing::mixedContent(200'000, 6.0);
  write("plain.bin", plain);
  ASSERT_EQ(run(RunMode::encrypt, {"plain.bin"}, disk).done.size(), 1u);
  const Bytes cipher = read("plain.bin");
  write("cipher.bin", cipher);
  write("plain.bin", plain);
  age("plain.bin");
  age("cipher.bin");

  const std::u16string temp = path("Folder1/filetemp");
  struct Case {
    const char* name;
    std::function<void(FaultyFileAccess&, const std::u16string& source)> fault;
    std::u16string message;  // the start of the failure's message
  };
  const Case cases[] = {
      {"source cannot be opened", [](auto& f, auto& s) { f.failOpening(s); },
       u"Error Reading From :"},
      {"source read short", [](auto& f, auto& s) { f.failReadingAfter(s, 1000); },
       u"Error Reading From :"},
      {"temporary 1 not made", [&](auto& f, auto&) { f.failOpening(temp + u"1"); },
       u"Error Creating Temporary File"},
      {"temporary 2 not made", [&](auto& f, auto&) { f.failOpening(temp + u"2"); },
       u"Error Creating Temporary File"},
      {"temporary 3 not made", [&](auto& f, auto&) { f.failOpening(temp + u"3"); },
       u"Error Creating Temporary File"},
      {"temporary 1 written short", [&](auto& f, auto&) { f.failWritingAfter(temp + u"1", 100); },
       u"Error Writing To Temporary File"},
      {"temporary 2 written short", [&](auto& f, auto&) { f.failWritingAfter(temp + u"2", 100); },
       u"Error Writing To Temporary File"},
      {"temporary 3 written short", [&](auto& f, auto&) { f.failWritingAfter(temp + u"3", 100); },
       u"Error Writing To Temporary File"},
  };
  for (const Case& c : cases) {
    for (RunMode mode : {RunMode::encrypt, RunMode::decrypt}) {
      const std::string name = mode == RunMode::encrypt ? "plain.bin" : "cipher.bin";
      const Bytes& content = mode == RunMode::encrypt ? plain : cipher;
      const struct stat before = status(name);
      FaultyFileAccess faulty(disk);
      c.fault(faulty, path(name));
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
  EXPECT_EQ(host.messageBoxes().end()[-2].prompt,
            u"Not Enough Free Space In Hard Disk\r" + path("runs.bin"));
  EXPECT_EQ(read("runs.bin"), cipher);
  EXPECT_EQ(entries(), std::vector<std::string>{"runs.bin"});
}

TEST_F(BatchRunTest, TheTemporaryFolderTakesTheFirstFreeNumber) {
  write("a.txt", Bytes(100, 'a'));
  fs::create_directory(root_ / "Folder1");
  write("Folder1/keep", Bytes(3, 'k'));
  std::vector<bool> sawFolder2;
  BatchRequest request{RunMode::encrypt, {path("a.txt")}, u"pw", u""};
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
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  write("a.txt", Bytes(100, 'a'));
  write("b.txt", Bytes(100, 'b'));
  fs::permissions(root_, fs::perms::owner_write, fs::perm_options::remove);
  BatchSummary summary = run(RunMode::encrypt, {"a.txt", "b.txt"}, disk, 2);
  EXPECT_FALSE(summary.started);  // the window keeps the passwords and the list
  EXPECT_EQ(startedCalls, 0);
  EXPECT_EQ(summary.failed.size(), 2u);
  // One warning for the folder, then the summary.
  ASSERT_EQ(host.messageBoxes().size(), 2u);
  EXPECT_EQ(host.messageBoxes()[0].prompt, u"Can NOT Create " + path("Folder1"));
  EXPECT_EQ(read("a.txt"), Bytes(100, 'a'));
}

}  // namespace
}  // namespace encryption
