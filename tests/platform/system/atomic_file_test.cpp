#include "platform/system/atomic_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/system/unfinished_files.h"
#include "temp_home.h"

namespace sys {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class AtomicFileTest : public testing::TempHome {
 protected:
  void TearDown() override {
    noteReplacementsIn({});
    TempHome::TearDown();
  }

  // Everything in the folder but the file itself.
  std::vector<std::string> othersThan(const fs::path& file) const {
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
      if (entry.path() != file) others.push_back(entry.path().filename().string());
    return others;
  }
};

struct KillCase {
  const char* name;
  bool unnamed;
  bool cleanedByStart;    // else by the next save
  bool longName = false;  // 250 bytes: the temporaries' names must be cut to fit
  // Saved by another user who may write the file but not give it away: written in place.
  bool inPlace = false;
};

class KilledSaveTest : public AtomicFileTest, public ::testing::WithParamInterface<KillCase> {};

// A save killed at any moment leaves the old or the new content, never lets anyone else read
// the new one meanwhile, and whatever it left goes with the next save or start.
TEST_P(KilledSaveTest, LeavesOldOrNewContentAndNothingForLong) {
  const KillCase& c = GetParam();
  if (c.inPlace && ::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
  fs::create_directories(root() / "docs");
  const fs::path file =
      root() / "docs" / (c.longName ? std::string(246, 'p') + ".txt" : "private.txt");
  const std::string a(1 << 21, 'a'), b(1 << 21, 'b');
  writeBytes(file, a);
  const mode_t mode = c.inPlace ? 0664 : 0600;
  ::chmod(file.c_str(), mode);
  // Another's file, group-writable, in a folder of that group, which the saver is in.
  constexpr uid_t kOwner = 4444, kSaver = 4321;
  constexpr gid_t kGroup = 4400;
  if (c.inPlace) {
    for (const fs::path& open : {root(), root() / "data"}) ::chmod(open.c_str(), 0777);
    ASSERT_EQ(::chown(file.c_str(), kOwner, kGroup), 0);
    ASSERT_EQ(::chown(file.parent_path().c_str(), kOwner, kGroup), 0);
    ::chmod(file.parent_path().c_str(), 0775);
  }
  std::mt19937 random(7);
  for (int round = 0; round < 12; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const gid_t groups[] = {kGroup};
      if (c.inPlace && (::setgroups(1, groups) != 0 || ::setresgid(kSaver, kSaver, kSaver) != 0 ||
                        ::setresuid(kSaver, kSaver, kSaver) != 0))
        ::_exit(2);
      keepReplacementJournal("saver");
      ReplaceOptions options;
      options.unnamedTemporary = c.unnamed;
      for (int i = 0;; ++i) (void)replaceWholeFile(file, i % 2 ? a : b, options);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(random() % 40);
    while (std::chrono::steady_clock::now() < until) {
      for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        struct stat st {};
        // A file written in place is the group's to read before and after.
        if ((!c.inPlace || entry.path() != file) && ::lstat(entry.path().c_str(), &st) == 0) {
          EXPECT_EQ(st.st_mode & 077, 0u) << entry.path();
        }
      }
    }
    ::kill(child, SIGKILL);
    int how = 0;
    ::waitpid(child, &how, 0);
    ASSERT_TRUE(WIFSIGNALED(how)) << "the saver stopped before it was killed";
    // A file written in place is whole again once the next start has put back its old bytes.
    if (c.inPlace) keepReplacementJournal("saver");
    const std::string now = readBytes(file);
    EXPECT_TRUE(now == a || now == b) << "round " << round << ", " << now.size() << " bytes";
  }
  if (c.cleanedByStart) {
    keepReplacementJournal("saver");
  } else {
    ASSERT_TRUE(replaceWholeFile(file, "last").ok());
  }
  EXPECT_EQ(othersThan(file), std::vector<std::string>());
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, mode);
  if (c.inPlace) {
    EXPECT_EQ(st.st_uid, kOwner);
    EXPECT_EQ(st.st_gid, kGroup);
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, KilledSaveTest,
                         ::testing::Values(KillCase{"Unnamed", true, false},
                                           KillCase{"NamedNextSave", false, false},
                                           KillCase{"NamedNextStart", false, true},
                                           KillCase{"LongNameUnnamed", true, false, true},
                                           KillCase{"LongNameNamedNextSave", false, false, true},
                                           KillCase{"LongNameNamedNextStart", false, true, true},
                                           KillCase{"InPlace", true, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A write in place cut off halfway (here by the file size limit, at a known byte) leaves the
// old bytes beside the file, and the next start puts them back.
TEST_F(AtomicFileTest, AnInPlaceWriteCutOffIsPutBackAtTheNextStart) {
  // Put back by the killed program's next start, or first by another program's in-place write
  // of the same file, which the later start then leaves as it is.
  for (bool anotherWriteFirst : {false, true}) {
    SCOPED_TRACE(anotherWriteFirst ? "another write first" : "the next start");
    fs::create_directories(root() / "docs");
    const fs::path file = root() / "docs" / "shared.txt";
    const fs::path next = root() / "next";
    const std::string a(1 << 20, 'a'), b(2 << 20, 'b');
    writeBytes(file, a);
    writeBytes(next, b);
    ::chmod(file.c_str(), 0664);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      keepReplacementJournal("saver");
      const rlimit limit{3 << 19, 3 << 19};
      const int from = ::open(next.c_str(), O_RDONLY | O_CLOEXEC);
      if (from < 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
      (void)rewriteInPlace(file, from);
      ::_exit(0);
    }
    int how = 0;
    ASSERT_EQ(::waitpid(child, &how, 0), child);
    ASSERT_TRUE(WIFSIGNALED(how) && WTERMSIG(how) == SIGXFSZ);
    ASSERT_EQ(readBytes(file).size(), std::size_t{3 << 19});  // half written
    std::string expected = a;
    if (anotherWriteFirst) {
      writeBytes(next, "newer");
      const int from = ::open(next.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_TRUE(rewriteInPlace(file, from).ok());
      ::close(from);
      expected = "newer";
    }
    keepReplacementJournal("saver");
    EXPECT_TRUE(readBytes(file) == expected) << readBytes(file).size() << " bytes";
    EXPECT_EQ(othersThan(file), std::vector<std::string>());
  }
}

TEST_F(AtomicFileTest, ASaveKeepsOwnerGroupModeAndExtendedAttributes) {
  fs::create_directories(root() / "docs");
  const fs::path file = root() / "docs" / "shared.txt";
  writeBytes(file, "old");
  ::chmod(file.c_str(), 0640);
  const bool tagged = ::setxattr(file.c_str(), "user.tag", "kept", 4, 0) == 0;
  // Saved by someone else than its owner, where the test may make it another's.
  const bool asRoot = ::geteuid() == 0 && ::chown(file.c_str(), 4321, 4322) == 0;
  ASSERT_TRUE(replaceWholeFile(file, "new").ok());
  EXPECT_EQ(readBytes(file), "new");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (asRoot) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
  if (tagged) {
    char value[16] = {};
    EXPECT_EQ(::getxattr(file.c_str(), "user.tag", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
  }
  EXPECT_EQ(othersThan(file), std::vector<std::string>());
}

// The journal is read as any file of ours: what stands in its place can neither hang a start
// nor flood it.
TEST_F(AtomicFileTest, AJournalThatIsNoRegularFileIsIgnored) {
  const fs::path fifo = root() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path zero = root() / "zero";
  fs::create_symlink("/dev/zero", zero);
  for (const fs::path& journal : {fifo, zero}) {
    int handed = 0;
    UnfinishedFiles(journal).removeLeftovers([&](const std::string&) { ++handed; });
    UnfinishedFiles(journal).note("/nowhere");
    EXPECT_EQ(handed, 0) << journal;
  }
}

}  // namespace
}  // namespace sys
