#include "platform/system/atomic_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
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
  // The next start of the saver's programs; a keep is his alone to put back.
  auto start = [&] {
    if (!c.inPlace) return keepReplacementJournal("saver");
    ASSERT_EQ(testing::asUser(kSaver, kSaver, {kGroup},
                              [] {
                                keepReplacementJournal("saver");
                                return 0;
                              }),
              0);
  };
  std::mt19937 random(7);
  for (int round = 0; round < 12; ++round) {
    // A write in place is cut off at a random byte of its new content.
    const std::int64_t cut = 1 + static_cast<std::int64_t>(random() % (b.size() - 1));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const gid_t groups[] = {kGroup};
      if (c.inPlace && (::setgroups(1, groups) != 0 || ::setresgid(kSaver, kSaver, kSaver) != 0 ||
                        ::setresuid(kSaver, kSaver, kSaver) != 0))
        ::_exit(2);
      keepReplacementJournal("saver");
      if (c.inPlace) {
        setInPlaceWriterForTesting([cut](std::int64_t at, std::size_t size) {
          if (at >= cut) ::raise(SIGKILL);
          return std::min<std::size_t>(size, static_cast<std::size_t>(cut - at));
        });
      }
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
    // A write in place is cut off by the writer itself, mid-overwrite.
    if (!c.inPlace) ::kill(child, SIGKILL);
    int how = 0;
    ::waitpid(child, &how, 0);
    ASSERT_TRUE(WIFSIGNALED(how)) << "the saver stopped before it was killed";
    // A file written in place is whole again once the next start has put back its old bytes.
    if (c.inPlace) {
      const std::string half = readBytes(file);
      EXPECT_TRUE(half != a && half != b) << "round " << round << ": not cut off";
      start();
    }
    const std::string now = readBytes(file);
    EXPECT_TRUE(now == a || now == b) << "round " << round << ", " << now.size() << " bytes";
  }
  if (c.cleanedByStart) {
    start();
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

// A write in place cut off halfway (here killed at a known byte) leaves the old bytes beside
// the file, and the next start puts them back.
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
      setInPlaceWriterForTesting([](std::int64_t at, std::size_t size) {
        if (at >= (3 << 19)) ::raise(SIGKILL);
        return std::min<std::size_t>(size, (3 << 19) - at);
      });
      const int from = ::open(next.c_str(), O_RDONLY | O_CLOEXEC);
      if (from < 0) ::_exit(2);
      (void)rewriteInPlace(file, from);
      ::_exit(0);
    }
    int how = 0;
    ASSERT_EQ(::waitpid(child, &how, 0), child);
    ASSERT_TRUE(WIFSIGNALED(how) && WTERMSIG(how) == SIGKILL);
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

// A keep beside a shared file, in every order of saves, kills and users: the newest save stays,
// nothing outside the file changes, and a keep that was not used is said.
enum class Plant { none, namingAnotherFile, namingTheTarget, link, fifo };
enum class Act {
  plant,          // the other user plants a keep (the row's kind) beside the file
  killedSave,     // the saver's save in place, killed halfway through its write
  saverSaves,     // the saver's save
  anotherSaves,   // the other user's save
  failedTwice,    // the saver's save fails and so does its put-back; then a good save in his
                  // same process
  ownerRewrites,  // the file's owner writes it, without the suite
  saverStarts,    // a start of the saver's programs
};
struct KeepStep {
  Act act;
  bool said = false;  // the save says what it did not use
};
struct KeepRow {
  const char* name;
  Plant plant;
  std::vector<KeepStep> steps;
  const char* newest;
};

TEST_F(AtomicFileTest, AKeepIsOnlyItsOwnUsersAndNeverUndoesANewerSave) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other users";
  constexpr uid_t kSaver = 4321, kOther = 4444;
  constexpr gid_t kUsers = 4400;
  const std::string older(48 << 10, 'o');
  const std::string saved = std::string(80 << 10, 's');
  const std::string others = "the other user's save";
  const std::string owners = "the owner's own";
  const KeepRow rows[] = {
      {"planted keep naming another file of the saver",
       Plant::namingAnotherFile,
       {{Act::plant}, {Act::saverSaves, true}, {Act::saverStarts}},
       "saver"},
      {"planted keep naming the file, with other bytes",
       Plant::namingTheTarget,
       {{Act::plant}, {Act::saverSaves, true}, {Act::saverStarts}},
       "saver"},
      {"a link as the keep", Plant::link, {{Act::plant}, {Act::saverSaves, true}}, "saver"},
      {"a FIFO as the keep", Plant::fifo, {{Act::plant}, {Act::saverSaves, true}}, "saver"},
      {"kill, another user's save, start",
       Plant::none,
       {{Act::killedSave}, {Act::anotherSaves, true}, {Act::saverStarts}},
       "other"},
      {"failed write and put-back, good save, start",
       Plant::none,
       {{Act::failedTwice}, {Act::saverStarts}},
       "saver"},
      {"kill, the owner rewrites, start",
       Plant::none,
       {{Act::killedSave}, {Act::ownerRewrites}, {Act::saverStarts}},
       "owner"},
      {"kill, start", Plant::none, {{Act::killedSave}, {Act::saverStarts}}, "older"},
  };
  ASSERT_EQ(::chmod(root().c_str(), 0755), 0);
  // Each user's own home, with his journals.
  for (uid_t user : {kSaver, kOther}) {
    const fs::path home = root() / ("home" + std::to_string(user));
    fs::create_directories(home);
    ASSERT_EQ(::chown(home.c_str(), user, user), 0);
  }
  const fs::path victim = root() / ("home" + std::to_string(kSaver)) / "victim.txt";
  writeBytes(victim, "the saver's own file");
  ASSERT_EQ(::chown(victim.c_str(), kSaver, kSaver), 0);
  ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
  auto as = [&](uid_t user, const std::function<int()>& work) {
    return testing::asUser(user, user, {kUsers}, [&] {
      ::setenv("XDG_DATA_HOME", (root() / ("home" + std::to_string(user))).c_str(), 1);
      noteReplacementsIn(UnfinishedFiles::journalOf("program"));
      return work();
    });
  };
  // A save's result: 0 done, 1 done and saying what it did not use, 2 failed.
  auto save = [](const fs::path& file, const std::string& bytes) {
    const Status s = replaceWholeFile(file, bytes);
    return !s.ok() ? 2 : s.detail.empty() ? 0 : 1;
  };
  int round = 0;
  for (const KeepRow& row : rows) {
    SCOPED_TRACE(row.name);
    // A root:users 0775 folder holding a root:users 0664 file.
    const fs::path folder = root() / ("shared" + std::to_string(round++));
    fs::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), 0, kUsers), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0775), 0);
    const fs::path file = folder / "shared.txt";
    writeBytes(file, older);
    ASSERT_EQ(::chown(file.c_str(), 0, kUsers), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    const fs::path planted = folder / ".shared.txt.old99999-0";
    for (const KeepStep& step : row.steps) {
      int result = 0;
      switch (step.act) {
        case Act::plant:
          result = as(kOther, [&] {
            struct stat st {};
            const fs::path named = row.plant == Plant::namingAnotherFile ? victim : file;
            if (row.plant == Plant::link) return ::symlink(victim.c_str(), planted.c_str());
            if (row.plant == Plant::fifo) return ::mkfifo(planted.c_str(), 0666);
            ::stat(named.c_str(), &st);  // the victim's inode is anyone's to see
            const std::string bytes = "his bytes";
            writeBytes(planted, "old bytes\n" + std::to_string(st.st_dev) + " " +
                                    std::to_string(st.st_ino) + " " + std::to_string(bytes.size()) +
                                    " " + std::to_string(older.size()) + "\n" + bytes + older);
            return ::chmod(planted.c_str(), 0666);
          });
          break;
        case Act::killedSave:
          result = as(kSaver, [&] {
            setInPlaceWriterForTesting([&](std::int64_t at, std::size_t size) {
              if (at >= (40 << 10)) ::raise(SIGKILL);
              return std::min<std::size_t>(size, (40 << 10) - at);
            });
            return save(file, saved);
          });
          ASSERT_EQ(result, -1) << "killed";
          result = readBytes(file) != older && readBytes(file) != saved ? 0 : 3;  // cut off
          break;
        case Act::saverSaves:
          result = as(kSaver, [&] { return save(file, saved); });
          break;
        case Act::anotherSaves:
          result = as(kOther, [&] {
            // Who was writing it is said before his save too.
            return unfinishedWriterOf(file).empty() ? 3 : save(file, others);
          });
          break;
        case Act::failedTwice:
          result = as(kSaver, [&] {
            setInPlaceWriterForTesting([&](std::int64_t at, std::size_t size) {
              return at >= (40 << 10) ? 0 : std::min<std::size_t>(size, (40 << 10) - at);
            });
            if (save(file, saved) != 2) return 3;
            setInPlaceWriterForTesting({});
            return save(file, saved);
          });
          break;
        case Act::ownerRewrites:
          writeBytes(file, owners);
          break;
        case Act::saverStarts:
          result = as(kSaver, [] { return 0; });
          break;
      }
      EXPECT_EQ(result, step.said ? 1 : 0) << "step " << static_cast<int>(step.act);
    }
    const std::string newest = std::string(row.newest);
    const std::string now = readBytes(file);
    EXPECT_TRUE(now == (newest == "saver"   ? saved
                        : newest == "other" ? others
                        : newest == "owner" ? owners
                                            : older))
        << "newest: " << newest << ", " << now.size() << " bytes";
    EXPECT_EQ(readBytes(victim), "the saver's own file");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, kUsers);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    // Nothing of the saver's is left beside it; what the other user planted stays his.
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path() == file) continue;
      EXPECT_EQ(entry.path(), planted);
      ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, kOther);
    }
  }
}

// The journal's notes: one added while a start reads and rewrites the journal stays.
TEST_F(AtomicFileTest, ANoteAddedWhileAStartRewritesTheJournalStays) {
  const UnfinishedFiles journal(root() / "data" / "journal");
  const pid_t gone = ::fork();
  if (gone == 0) {
    journal.note("/left/by/a/killed/run");
    ::_exit(0);
  }
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  // Another program, which notes a file of its own run once told to.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t noter = ::fork();
  if (noter == 0) {
    char c = 0;
    if (::read(go[0], &c, 1) != 1) ::_exit(1);
    journal.note("/noted/meanwhile");
    ::_exit(0);
  }
  ::close(go[0]);
  std::vector<std::string> handed;
  journal.removeLeftovers([&](const std::string& path) {
    handed.push_back(path);
    // Its note comes between the start's read and its rewrite: without the journal's lock it
    // lands before the rewrite, which drops it.
    (void)::write(go[1], "x", 1);
    for (int waited = 0; waited < 50 && ::waitpid(noter, nullptr, WNOHANG) == 0; ++waited)
      std::this_thread::sleep_for(4ms);
  });
  ::close(go[1]);
  ::waitpid(noter, nullptr, 0);
  EXPECT_EQ(handed, std::vector<std::string>{"/left/by/a/killed/run"});
  handed.clear();
  journal.removeLeftovers([&](const std::string& path) { handed.push_back(path); });
  EXPECT_EQ(handed, std::vector<std::string>{"/noted/meanwhile"});
}

// In-place writers of one file take turns: one waits while another holds the file from its read
// to its write, and a write for a file held that was replaced since is refused.
TEST_F(AtomicFileTest, InPlaceWritersOfOneFileTakeTurns) {
  const fs::path file = root() / "shared.txt";
  const fs::path next = root() / "next";
  writeBytes(file, "read");
  writeBytes(next, "written by the other");
  InPlaceLock held;
  ASSERT_TRUE(held.take(file).ok());
  const pid_t other = ::fork();
  if (other == 0) {
    held.release();  // the parent's, not this process's
    const int from = ::open(next.c_str(), O_RDONLY | O_CLOEXEC);
    ::_exit(from >= 0 && rewriteInPlace(file, from).ok() ? 0 : 1);
  }
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(readBytes(file), "read") << "written while held";
  const fs::path mine = root() / "mine";
  writeBytes(mine, "made from what was read");
  const int from = ::open(mine.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_TRUE(rewriteInPlace(file, from, &held).ok());
  held.release();
  int how = 0;
  ASSERT_EQ(::waitpid(other, &how, 0), other);
  EXPECT_TRUE(WIFEXITED(how) && WEXITSTATUS(how) == 0);
  EXPECT_EQ(readBytes(file), "written by the other");  // after, not amid, the held write

  ASSERT_TRUE(held.take(file).ok());
  ASSERT_TRUE(replaceWholeFile(file, "renamed over it").ok());
  EXPECT_FALSE(rewriteInPlace(file, from, &held).ok());
  EXPECT_EQ(readBytes(file), "renamed over it");
  ::close(from);

  // A writer that waited while a save renamed another file over the name writes that one, not
  // the file no one sees any more.
  ASSERT_TRUE(held.take(file).ok());
  const pid_t late = ::fork();
  if (late == 0) {
    held.release();
    const int bytes = ::open(next.c_str(), O_RDONLY | O_CLOEXEC);
    ::_exit(bytes >= 0 && rewriteInPlace(file, bytes).ok() ? 0 : 1);
  }
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(replaceWholeFile(file, "renamed over it again").ok());
  held.release();
  ASSERT_EQ(::waitpid(late, &how, 0), late);
  EXPECT_TRUE(WIFEXITED(how) && WEXITSTATUS(how) == 0);
  EXPECT_EQ(readBytes(file), "written by the other");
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
