#include "platform/system/atomic_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "access_lists.h"
#include "platform/system/file_locks.h"
#include "platform/system/keeps.h"
#include "platform/system/unfinished_files.h"
#include "platform/system/unique_fd.h"
#include "temp_home.h"

namespace sys {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class AtomicFileTest : public testing::TempHome {
 protected:
  void TearDown() override {
    (void)noteReplacementsIn({});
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

// Where two contents part, briefly: their sizes, the first byte that differs and a few bytes from
// there; "" when they are the same. A failure of the long contents says this, not both.
std::string howTheyDiffer(const std::string& got, const std::string& want) {
  if (got == want) return "";
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin());
  auto from = [at](const std::string& s) {
    return '"' + s.substr(at, 12) + (s.size() > at + 12 ? "..." : "") + '"';
  };
  return std::to_string(got.size()) + " bytes for " + std::to_string(want.size()) +
         ", apart from byte " + std::to_string(at) + ": " + from(got) + " for " + from(want);
}

struct KillCase {
  const char* name;
  bool unnamed;
  bool cleanedByStart;    // else by the next save
  bool longName = false;  // 250 bytes: the temporaries' names must be cut to fit
  // Saved by another user who may write the file but not give it away: written in place.
  bool inPlace = false;
};
void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

class KilledSaveTest : public AtomicFileTest, public ::testing::WithParamInterface<KillCase> {};

// A save killed at any moment leaves the old or the new content, never lets anyone else read
// the new one meanwhile, and whatever it left goes with the next save or start.
TEST_P(KilledSaveTest, LeavesOldOrNewContentAndNothingForLong) {
  const KillCase& c = GetParam();
  if (c.inPlace && ::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
  fs::create_directories(root() / "docs");
  const fs::path file =
      root() / "docs" / (c.longName ? std::string(246, 'p') + ".txt" : "private.txt");
  // A write in place is cut off by its own hook, at a random byte: a smaller file does, and
  // leaves time for the second member's write each round.
  const std::size_t size = c.inPlace ? std::size_t{1} << 19 : std::size_t{1} << 21;
  const std::string a(size, 'a'), b(size, 'b');
  writeBytes(file, a);
  const mode_t mode = c.inPlace ? 0664 : 0600;
  ::chmod(file.c_str(), mode);
  // Another's file, group-writable, in a folder of that group, which the saver is in.
  constexpr uid_t kOwner = 4444, kSaver = 4321, kSecond = 4322;
  constexpr gid_t kGroup = 4400;
  if (c.inPlace) {
    for (const fs::path& open : {root(), root() / "data"}) ::chmod(open.c_str(), 0777);
    ASSERT_EQ(::chown(file.c_str(), kOwner, kGroup), 0);
    ASSERT_EQ(::chown(file.parent_path().c_str(), kOwner, kGroup), 0);
    ::chmod(file.parent_path().c_str(), 0775);
  }
  // The next start of the saver's programs; a keep is his alone to put back.
  auto start = [&] {
    if (!c.inPlace) return (void)keepReplacementJournal("saver");
    ASSERT_EQ(testing::asUser(kSaver, kSaver, {kGroup},
                              [] {
                                (void)keepReplacementJournal("saver");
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
      (void)keepReplacementJournal("saver");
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
        // A file written in place, and its keep, are the group's to read before and after.
        if (!c.inPlace && ::lstat(entry.path().c_str(), &st) == 0) {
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
      // Before the start a second member writes it: with the suite, which puts the old bytes
      // back first and then writes; or without, and then his write stays and the old bytes are
      // kept beside it.
      const bool outside = round % 2 == 1;
      const std::string second = "the second member's " + std::to_string(round);
      EXPECT_EQ(testing::asUser(kSecond, kSecond, {kGroup},
                                [&] {
                                  if (outside) return writeBytes(file, second), 0;
                                  return replaceWholeFile(file, second).ok() ? 0 : 1;
                                }),
                0);
      ASSERT_NO_FATAL_FAILURE(start());
      EXPECT_EQ(howTheyDiffer(readBytes(file), second), "") << "round " << round;
      const fs::path backup = file.string() + ".backup";
      if (outside) {
        const std::string old = readBytes(backup);
        EXPECT_TRUE(old == a || old == b) << "round " << round << ": no whole backup";
        fs::remove(backup);
      } else {
        EXPECT_FALSE(fs::exists(backup)) << "round " << round;
      }
      writeBytes(file, a);
    }
    const std::string now = readBytes(file);
    EXPECT_TRUE(now == a || now == b) << "round " << round << ", " << now.size() << " bytes";
  }
  if (c.cleanedByStart) {
    ASSERT_NO_FATAL_FAILURE(start());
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
      (void)keepReplacementJournal("saver");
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
    (void)keepReplacementJournal("saver");
    EXPECT_TRUE(readBytes(file) == expected) << readBytes(file).size() << " bytes";
    EXPECT_EQ(othersThan(file), std::vector<std::string>());
  }
}

// Names too long to stand whole in a keep's name: the keep still belongs to its one file, not
// to another of the same start.
TEST_F(AtomicFileTest, AKeepOfALongNameIsOnlyItsFilesKeep) {
  fs::create_directories(root() / "docs");
  const std::string start(240, 'l');
  const fs::path file = root() / "docs" / (start + "-first.txt");
  const fs::path other = root() / "docs" / (start + "-other.txt");
  const std::string a(1 << 16, 'a');
  writeBytes(file, a);
  writeBytes(other, a);
  writeBytes(root() / "next", std::string(1 << 17, 'b'));
  const pid_t child = ::fork();
  if (child == 0) {
    (void)keepReplacementJournal("saver");
    setInPlaceWriterForTesting([](std::int64_t at, std::size_t size) {
      if (at >= 1000) ::raise(SIGKILL);
      return std::min<std::size_t>(size, 1000 - at);
    });
    const int from = ::open((root() / "next").c_str(), O_RDONLY | O_CLOEXEC);
    (void)rewriteInPlace(file, from);
    ::_exit(0);
  }
  int how = 0;
  ASSERT_EQ(::waitpid(child, &how, 0), child);
  ASSERT_TRUE(WIFSIGNALED(how));
  ASSERT_NE(readBytes(file), a);
  // A write of the other file meets the keep and leaves it.
  const int from = ::open((root() / "next").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_TRUE(rewriteInPlace(other, from).ok());
  ::close(from);
  EXPECT_NE(readBytes(file), a);
  (void)keepReplacementJournal("saver");
  EXPECT_TRUE(readBytes(file) == a);
  EXPECT_EQ(howTheyDiffer(readBytes(other), std::string(1 << 17, 'b')), "");
  EXPECT_EQ(othersThan(file).size(), 1u) << "only the other file";
}

// A keep beside a shared file, in every order of saves, kills, starts and others' acts: no newer
// save is undone, what the file held before a cut-off save is never lost, a file torn is made
// whole by whoever meets it first, and nothing that is no keep holds anyone up.
enum class Plant { none, garbage, link, fifo, emptyNames, privateKeep, backupNames };
enum class Act {
  plant,              // the other user plants the row's kind of file at a keep's name
  killedSave,         // the saver's save in place, killed halfway through its write
  killedSaveBeside,   // the same, of the file NAME.old beside the file
  saverSaves,         // the saver's save (with the row's names planted first)
  otherSavesSame,     // the other user's save of the bytes the cut-off save was writing
  otherSavesPrefix,   // the other user's save of a prefix of them, longer than the old content
  otherSavesTorn,     // the other user's save of what the file held torn (a Word that kept it so)
  otherAsks,          // the other user asks who was writing the file (a Word's open)
  otherMovesAway,     // the other user renames the file away (a Move)
  failedTwice,        // the saver's save fails and so does its put-back; then a good save in his
                      // same process
  ownerRewrites,      // the file's owner writes it, without the suite
  ownerReplaces,      // the owner renames a new file over it (a run's result)
  ownerChmods,        // the owner changes its mode, and back
  ownerSetsAcl,       // the owner gives the other user an access list entry
  otherSetsXattr,     // the other user sets an extended attribute
  otherTouches,       // the other user sets its times to now
  lockedStart,        // a start of the saver's programs while another holds the file's lock
  killedStartBackup,  // a start of the saver's programs, killed once its backup is written
  saverStarts,        // a start of the saver's programs
};
// A save's result: 0 done, 1 done and saying something, 2 failed. A start's: how many backups
// it told of. An ask's: 1 when the saver is named.
struct KeepStep {
  Act act;
  int result = 0;
};
struct KeepRow {
  const char* name;
  Plant plant;
  std::vector<KeepStep> steps;
  const char* newest;   // older, saver, prefix, torn, owner or gone
  int backups = 0;      // copies of the older content kept beside it
  bool sticky = false;  // the folder is 1775: only a file's owner may remove it
};
void PrintTo(const KeepRow& row, std::ostream* out) { *out << '"' << row.name << '"'; }

std::vector<KeepRow> keepRows() {
  return {
      {"kill, start", Plant::none, {{Act::killedSave}, {Act::saverStarts}}, "older"},
      {"kill, another's save of the same bytes, start",
       Plant::none,
       {{Act::killedSave}, {Act::otherAsks, 0}, {Act::otherSavesSame}, {Act::saverStarts}},
       "saver"},
      {"kill, another's save of a prefix, start",
       Plant::none,
       {{Act::killedSave}, {Act::otherSavesPrefix}, {Act::saverStarts}},
       "prefix"},
      {"sticky: kill, another's save of a prefix, start",
       Plant::none,
       {{Act::killedSave}, {Act::otherSavesPrefix}, {Act::saverStarts}},
       "prefix",
       0,
       true},
      {"kill, another keeps the torn content and saves it, start",
       Plant::none,
       {{Act::killedSave}, {Act::otherSavesTorn}, {Act::saverStarts}},
       "torn"},
      {"kill, the owner rewrites, start",
       Plant::none,
       {{Act::killedSave}, {Act::ownerRewrites}, {Act::saverStarts, 1}},
       "owner",
       1},
      {"kill, the owner renames a new file over it, start",
       Plant::none,
       {{Act::killedSave}, {Act::ownerReplaces}, {Act::saverStarts, 1}},
       "owner",
       1},
      {"kill, another moves it away, start",
       Plant::none,
       {{Act::killedSave}, {Act::otherMovesAway}, {Act::saverStarts, 1}},
       "gone",
       1},
      {"kill, chmod, setfacl, setfattr and touch, start",
       Plant::none,
       {{Act::killedSave},
        {Act::ownerChmods},
        {Act::ownerSetsAcl},
        {Act::otherSetsXattr},
        {Act::otherTouches},
        {Act::saverStarts}},
       "older"},
      {"kill, a start meets the file locked, another start",
       Plant::none,
       {{Act::killedSave}, {Act::lockedStart}, {Act::saverStarts}},
       "older"},
      {"kill, the owner rewrites, a start killed at its backup, start",
       Plant::none,
       {{Act::killedSave},
        {Act::ownerRewrites},
        {Act::killedStartBackup, -1},
        {Act::saverStarts, 1}},
       "owner",
       1},
      {"backup names taken, kill, the owner rewrites, start",
       Plant::backupNames,
       {{Act::plant}, {Act::killedSave}, {Act::ownerRewrites}, {Act::saverStarts, 1}},
       "owner",
       1},
      {"failed write and put-back, good save, start",
       Plant::none,
       {{Act::failedTwice}, {Act::saverStarts}},
       "saver"},
      {"NAME.old's save cut off, then a save of NAME",
       Plant::none,
       {{Act::killedSaveBeside}, {Act::otherAsks, 0}, {Act::saverSaves}, {Act::saverStarts}},
       "saver"},
      {"empty files at the keep names the save would take",
       Plant::emptyNames,
       {{Act::saverSaves}, {Act::otherAsks, 0}, {Act::saverStarts}},
       "saver"},
      {"a file of other bytes at a keep's name",
       Plant::garbage,
       {{Act::plant}, {Act::otherAsks, 0}, {Act::saverSaves}, {Act::saverStarts}},
       "saver"},
      {"sticky: another's private file shaped as a ready keep",
       Plant::privateKeep,
       {{Act::plant}, {Act::saverSaves}, {Act::saverStarts}},
       "saver",
       0,
       true},
      {"a link as the keep", Plant::link, {{Act::plant}, {Act::saverSaves}}, "saver"},
      {"a FIFO as the keep", Plant::fifo, {{Act::plant}, {Act::saverSaves}}, "saver"},
  };
}

class KeepTableTest : public AtomicFileTest, public ::testing::WithParamInterface<KeepRow> {};

TEST_P(KeepTableTest, NoNewerSaveUndoneNoOnlyCopyLostNothingTornUnsaid) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other users";
  constexpr uid_t kSaver = 4321, kOther = 4444;
  constexpr gid_t kUsers = 4400;
  const std::string older(48 << 10, 'o');
  const std::string saved = std::string(40 << 10, 's') + std::string(40 << 10, 'S');
  const std::string owners = "the owner's own";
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
  // Runs work as that user, after a start of his programs; the start's backups are in `told`.
  auto as = [&](uid_t user, const std::function<int(int told)>& work,
                const std::function<void()>& first = {}) {
    return testing::asUser(
        user, user, {kUsers},
        [&] {
          ::setenv("XDG_DATA_HOME", (root() / ("home" + std::to_string(user))).c_str(), 1);
          return work(
              static_cast<int>(noteReplacementsIn(UnfinishedFiles::journalOf("program")).size()));
        },
        first);
  };
  auto save = [](const fs::path& file, const std::string& bytes) {
    const Status s = replaceWholeFile(file, bytes);
    return !s.ok() ? 2 : s.detail.empty() ? 0 : 1;
  };
  const std::string torn = std::string(40 << 10, 's') + std::string(8 << 10, 'o');
  auto killedSave = [&](const fs::path& file) {
    return as(kSaver, [&](int) {
      setInPlaceWriterForTesting([&](std::int64_t at, std::size_t size) {
        if (at >= (40 << 10)) ::raise(SIGKILL);
        return std::min<std::size_t>(size, (40 << 10) - at);
      });
      return save(file, saved);
    });
  };
  const KeepRow& row = GetParam();
  {
    // A root:users 0775 folder holding root:users 0664 files.
    const fs::path folder = root() / "shared";
    fs::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), 0, kUsers), 0);
    ASSERT_EQ(::chmod(folder.c_str(), row.sticky ? 01775 : 0775), 0);
    const fs::path file = folder / "shared.txt";
    const fs::path beside = folder / "shared.txt.old";
    for (const fs::path& made : {file, beside}) {
      writeBytes(made, older);
      ASSERT_EQ(::chown(made.c_str(), 0, kUsers), 0);
      ASSERT_EQ(::chmod(made.c_str(), 0664), 0);
    }
    const fs::path planted = folder / ".shared.txt.old99999-0";
    std::vector<fs::path> others;  // what the other user made beside it
    for (const KeepStep& step : row.steps) {
      int result = 0;
      switch (step.act) {
        case Act::plant:
          others.push_back(planted);
          for (int n = 1; row.plant == Plant::backupNames && n < 1000; ++n)
            others.push_back(folder / ("shared.txt.backup" + (n > 1 ? std::to_string(n) : "")));
          result = as(kOther, [&](int) {
            if (row.plant == Plant::link) return ::symlink(victim.c_str(), planted.c_str());
            if (row.plant == Plant::fifo) return ::mkfifo(planted.c_str(), 0666);
            if (row.plant == Plant::backupNames) {
              for (int n = 1; n < 1000; ++n) {
                const fs::path name =
                    folder / ("shared.txt.backup" + (n > 1 ? std::to_string(n) : ""));
                writeBytes(name, "planted");
              }
              return 0;
            }
            if (row.plant == Plant::privateKeep) {
              // Well formed and ready, saying the file's old bytes were others.
              char record[64];
              std::snprintf(record, sizeof record, "%020d %020zu %020zu\n", 2, std::size_t{5},
                            older.size());
              writeBytes(planted, "in-place keep 3\n" + std::string(record) + "other" + older);
              return ::chmod(planted.c_str(), 0600);
            }
            writeBytes(planted, "in-place keep 2\n" + std::string(300, '9'));
            return ::chmod(planted.c_str(), 0666);
          });
          break;
        case Act::killedSave:
        case Act::killedSaveBeside: {
          const fs::path cut = step.act == Act::killedSave ? file : beside;
          ASSERT_EQ(killedSave(cut), -1) << "killed";
          ASSERT_EQ(
              howTheyDiffer(readBytes(cut), std::string(40 << 10, 's') + std::string(8 << 10, 'o')),
              "");
          break;
        }
        case Act::saverSaves: {
          // The names a save of this process would take first are the other user's files.
          std::function<void()> first;
          if (row.plant == Plant::emptyNames) {
            first = [&] {
              for (int n = 0; n < 4; ++n) {
                const fs::path name = folder / (".shared.txt.old" + std::to_string(::getpid()) +
                                                "-" + std::to_string(n));
                writeBytes(name, "");
                (void)::chown(name.c_str(), kOther, kOther);
              }
            };
          }
          result = as(
              kSaver, [&](int) { return save(file, saved); }, first);
          if (row.plant == Plant::emptyNames) {
            for (const auto& entry : fs::directory_iterator(folder)) {
              if (entry.path().filename().string().starts_with(".shared.txt.old"))
                others.push_back(entry.path());
            }
          }
          break;
        }
        case Act::otherSavesSame:
          result = as(kOther, [&](int) { return save(file, saved); });
          break;
        case Act::otherSavesPrefix:
          result = as(kOther, [&](int) { return save(file, saved.substr(0, 60 << 10)); });
          break;
        case Act::otherSavesTorn:
          result = as(kOther, [&](int) { return save(file, torn); });
          break;
        case Act::otherAsks:
          result = as(kOther, [&](int) { return unfinishedWriterOf(file).empty() ? 0 : 1; });
          break;
        case Act::otherMovesAway:
          result = as(kOther, [&](int) {
            return ::rename(file.c_str(), (folder / "moved.txt").c_str()) == 0 ? 0 : 2;
          });
          others.push_back(folder / "moved.txt");
          break;
        case Act::failedTwice:
          result = as(kSaver, [&](int) {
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
        case Act::ownerReplaces: {
          const fs::path next = folder / "next";
          writeBytes(next, owners);
          ASSERT_EQ(::chown(next.c_str(), 0, kUsers), 0);
          ASSERT_EQ(::chmod(next.c_str(), 0664), 0);
          ASSERT_EQ(::rename(next.c_str(), file.c_str()), 0);
          break;
        }
        case Act::ownerChmods:
          ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
          ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
          break;
        case Act::ownerSetsAcl: {
          // user::rw-, user:kOther:rw-, group::rw-, mask::rw-, other::r--
          struct Entry {
            std::uint16_t tag, perm;
            std::uint32_t id;
          };
          struct {
            std::uint32_t version = 2;
            Entry entries[5] = {
                {0x01, 6, ~0u}, {0x02, 6, kOther}, {0x04, 6, ~0u}, {0x10, 6, ~0u}, {0x20, 4, ~0u}};
          } acl;
          ASSERT_EQ(::setxattr(file.c_str(), "system.posix_acl_access", &acl, sizeof acl, 0), 0);
          break;
        }
        case Act::otherSetsXattr:
          result = as(kOther, [&](int) {
            return ::setxattr(file.c_str(), "user.note", "x", 1, 0) == 0 || errno == ENOTSUP ? 0
                                                                                             : 2;
          });
          break;
        case Act::otherTouches:
          result = as(kOther, [&](int) { return ::utimensat(AT_FDCWD, file.c_str(), nullptr, 0); });
          break;
        case Act::killedStartBackup:
          result = as(
              kSaver, [](int) { return 0; },
              [] {
                setInPlaceStepForTesting([](InPlaceStep done) {
                  if (done == InPlaceStep::backupWritten) ::raise(SIGKILL);
                });
              });
          break;
        case Act::lockedStart: {
          InPlaceLock held;
          ASSERT_TRUE(held.take(file).ok());
          result = as(kSaver, [](int told) { return told; });
          EXPECT_NE(readBytes(file), older) << "settled while locked";
          break;
        }
        case Act::saverStarts:
          result = as(kSaver, [](int told) { return told; });
          break;
      }
      EXPECT_EQ(result, step.result) << "step " << static_cast<int>(step.act);
    }
    const std::string newest = row.newest;
    if (newest == "gone") {
      EXPECT_FALSE(fs::exists(file));
    } else {
      const std::string now = readBytes(file);
      EXPECT_TRUE(now == (newest == "saver"    ? saved
                          : newest == "prefix" ? saved.substr(0, 60 << 10)
                          : newest == "torn"   ? torn
                          : newest == "owner"  ? owners
                                               : older))
          << "newest: " << newest << ", " << now.size() << " bytes";
      struct stat st {};
      ASSERT_EQ(::stat(file.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, 0u);
      EXPECT_EQ(st.st_gid, kUsers);
      EXPECT_EQ(st.st_mode & 07777, 0664u);
    }
    EXPECT_EQ(howTheyDiffer(readBytes(beside), older), "");
    EXPECT_EQ(readBytes(victim), "the saver's own file");
    // Beside it only the older content in backups of the saver's, and what the other made.
    int backups = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path() == file || entry.path() == beside) continue;
      struct stat st {};
      ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
      if (std::find(others.begin(), others.end(), entry.path()) != others.end()) {
        // Moved away, the file keeps its owner, and what it holds is the saver's to settle.
        if (entry.path().filename() != "moved.txt") {
          EXPECT_EQ(st.st_uid, kOther) << entry.path();
        }
        continue;
      }
      EXPECT_TRUE(entry.path().filename().string().starts_with("shared.txt.backup"))
          << entry.path();
      // Visible to whoever may read the file.
      EXPECT_EQ(st.st_uid, kSaver);
      EXPECT_EQ(st.st_gid, kUsers);
      EXPECT_EQ(st.st_mode & 07777, 0644u);
      EXPECT_TRUE(readBytes(entry.path()) == older) << entry.path();
      ++backups;
    }
    EXPECT_EQ(backups, row.backups);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, KeepTableTest, ::testing::ValuesIn(keepRows()),
                         [](const auto& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != 0; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// Members of one group share a root:users 0664 file in a 0775 folder: the saver, another
// member, and a user who may only read it.
class SharedFileTest : public AtomicFileTest {
 protected:
  static constexpr uid_t kSaver = 4321, kOther = 4444, kReader = 4555;
  static constexpr gid_t kUsers = 4400;

  void SetUp() override {
    AtomicFileTest::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other users";
    folder = root() / "shared";
    file = folder / "shared.txt";
    ASSERT_EQ(::chmod(root().c_str(), 0755), 0);
    for (uid_t user : {kSaver, kOther, kReader}) {
      const fs::path home = root() / ("home" + std::to_string(user));
      fs::create_directories(home);
      ASSERT_EQ(::chown(home.c_str(), user, user), 0);
    }
    fs::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), 0, kUsers), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0775), 0);
  }

  void share(const std::string& bytes) {
    writeBytes(file, bytes);
    ASSERT_EQ(::chown(file.c_str(), 0, kUsers), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
  }

  // Runs work as that user (the reader in no group), with his own data folder.
  int as(uid_t user, const std::function<int()>& work, const std::function<void()>& first = {}) {
    const fs::path home = root() / ("home" + std::to_string(user));
    return testing::asUser(
        user, user, user == kReader ? std::vector<gid_t>{} : std::vector<gid_t>{kUsers},
        [&] {
          ::setenv("XDG_DATA_HOME", home.c_str(), 1);
          return work();
        },
        first);
  }

  // A start of the saver's programs: how many backups it told of.
  int saverStarts() {
    return as(kSaver, [] { return static_cast<int>(keepReplacementJournal("saver").size()); });
  }

  fs::path folder, file;
};

// A real kill of a large write in place, at an instant the writer's own hooks choose, so that
// load cannot move it: each round cuts a write that grows the file past its old size, then
// another write at a random instant (after a step, or at a byte of a growing or shrinking
// write). Whoever meets the file next, the writer's start, another member or one who may only
// read, gets it whole, and nothing is left beside it once the writer has started again.
TEST_F(SharedFileTest, AKillAtAnyInstantOfALargeWriteIsMadeWholeByWhoeverMeetsIt) {
  const std::string a(3 << 20, 'a'), b(5 << 20, 'b');
  const auto whole = [&](const std::string& bytes) { return bytes == a || bytes == b; };
  // The saver's saves write b over a, a over b, and so on; one is killed after a step, or at
  // a byte of its new content when `after` is empty.
  struct Instant {
    int save;
    std::optional<InPlaceStep> after;
    std::int64_t at = 0;
  };
  const auto describe = [](const Instant& when) {
    return "save " + std::to_string(when.save) +
           (when.after ? ", after step " + std::to_string(static_cast<int>(*when.after))
                       : ", at byte " + std::to_string(when.at));
  };
  // What the file holds where the kill leaves it.
  const auto left = [&](const Instant& when) {
    const std::string& older = when.save % 2 ? b : a;
    const std::string& newer = when.save % 2 ? a : b;
    if (when.after) return *when.after == InPlaceStep::keepReady ? older : newer;
    const auto cut = static_cast<std::size_t>(when.at);
    return newer.substr(0, cut) + (cut < older.size() ? older.substr(cut) : "");
  };
  // Kills the saver at that instant; -1 once killed there, else what the saver returned.
  const auto killAt = [&](const Instant& when) {
    return as(
        kSaver,
        [&] {
          (void)keepReplacementJournal("saver");
          // Not killed within a few saves: the instant never came.
          for (int i = 0; i <= when.save + 1; ++i) (void)replaceWholeFile(file, i % 2 ? a : b);
          return 3;
        },
        [when] {
          static int save = -1;
          save = -1;
          setInPlaceStepForTesting([when](InPlaceStep done) {
            if (done == InPlaceStep::keepReady) ++save;
            if (save == when.save && when.after == done) ::raise(SIGKILL);
          });
          if (when.after) return;
          setInPlaceWriterForTesting([when](std::int64_t at, std::size_t size) {
            if (save != when.save) return size;
            if (at >= when.at) ::raise(SIGKILL);
            return std::min<std::size_t>(size, static_cast<std::size_t>(when.at - at));
          });
        });
  };
  // Who meets the file first: 0 the saver's next start, 1 another member, 2 one who may only
  // read, who gets it whole and leaves it to one who may write it.
  const auto meet = [&](int who) {
    if (who == 0) {
      EXPECT_EQ(saverStarts(), 0);
    } else {
      EXPECT_EQ(as(who == 1 ? kOther : kReader,
                   [&] { return whole(readSettled(file, 64 << 20).valueOr("")) ? 0 : 1; }),
                0);
    }
    if (who != 2) {
      EXPECT_TRUE(whole(readBytes(file))) << readBytes(file).size() << " bytes";
    }
    EXPECT_EQ(saverStarts(), 0);
    EXPECT_TRUE(whole(readBytes(file))) << readBytes(file).size() << " bytes";
    EXPECT_EQ(othersThan(file), std::vector<std::string>());
  };
  const InPlaceStep steps[] = {InPlaceStep::keepReady, InPlaceStep::truncated, InPlaceStep::synced};
  std::mt19937 random(122);
  for (int round = 0; round < 9; ++round) {
    const auto byteOf = [&](const std::string& in, std::size_t from) {
      return static_cast<std::int64_t>(from + random() % (in.size() - from - 1) + 1);
    };
    const int save = static_cast<int>(random() % 2);
    const Instant other = random() % 2 ? Instant{save, steps[random() % 3]}
                                       : Instant{save, std::nullopt, byteOf(save ? a : b, 0)};
    const Instant kills[] = {{0, std::nullopt, byteOf(b, a.size())}, other};
    for (int kill = 0; kill < 2; ++kill) {
      const Instant& when = kills[kill];
      SCOPED_TRACE("round " + std::to_string(round) + ", " + describe(when));
      ASSERT_NO_FATAL_FAILURE(share(a));
      ASSERT_EQ(killAt(when), -1) << "the saver was not killed at its instant";
      ASSERT_EQ(howTheyDiffer(readBytes(file), left(when)), "") << "not cut where chosen";
      meet((round + kill) % 3);
    }
  }
}

// A read of a file written in place (a setting, a list, a document at its open) waits within the
// bound for a save that runs, and is then told as in use; after a cut-off save it is the whole
// old content, for one who may only read as for one who may write, who also mends the file.
TEST_F(SharedFileTest, AReadDuringOrAfterACutOffSaveIsWholeOrInUse) {
  const std::string older(48 << 10, 'o'), saved(80 << 10, 's');
  ASSERT_NO_FATAL_FAILURE(share(older));
  {
    InPlaceLock running;
    ASSERT_TRUE(running.take(file).ok());
    for (uid_t user : {kOther, kReader}) {
      EXPECT_EQ(as(user,
                   [&] {
                     locks::setLockWait(std::chrono::milliseconds(50));
                     return readSettled(file, 1 << 20).status().error == Error::inUse ? 0 : 1;
                   }),
                0)
          << user;
    }
  }
  ASSERT_EQ(as(
                kSaver, [&] { return replaceWholeFile(file, saved).ok() ? 0 : 1; },
                [] {
                  setInPlaceWriterForTesting([](std::int64_t at, std::size_t size) {
                    if (at >= (40 << 10)) ::raise(SIGKILL);
                    return std::min<std::size_t>(size, (40 << 10) - at);
                  });
                }),
            -1);
  const std::string torn = readBytes(file);
  ASSERT_EQ(howTheyDiffer(torn, std::string(40 << 10, 's') + std::string(8 << 10, 'o')), "");
  EXPECT_EQ(as(kReader, [&] { return readSettled(file, 1 << 20).valueOr("") == older ? 0 : 1; }),
            0);
  EXPECT_EQ(howTheyDiffer(readBytes(file), torn), "") << "mended by one who may not write it";
  EXPECT_EQ(as(kOther, [&] { return readSettled(file, 1 << 20).valueOr("") == older ? 0 : 1; }), 0);
  EXPECT_EQ(howTheyDiffer(readBytes(file), older), "");
  EXPECT_EQ(saverStarts(), 0);
  EXPECT_EQ(othersThan(file), std::vector<std::string>());
}

// Names of temporaries another user planted beside this user's own file are passed over.
TEST_F(SharedFileTest, PlantedTemporaryNamesArePassedOver) {
  ASSERT_NO_FATAL_FAILURE(share("old"));
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    const pid_t saver = ::fork();
    if (saver == 0) {
      // The next names this process would take, each another's file.
      const std::string next = freshTemporaryName(file.filename().string());
      const auto dash = next.rfind('-');
      const unsigned long long n = std::stoull(next.substr(dash + 1));
      for (int k = 1; k <= 5; ++k) {
        const fs::path planted = folder / (next.substr(0, dash + 1) + std::to_string(n + k));
        writeBytes(planted, "planted");
        if (::chown(planted.c_str(), kOther, kOther) != 0) ::_exit(2);
      }
      ReplaceOptions options;
      options.unnamedTemporary = unnamed;
      ::_exit(replaceWholeFile(file, "new", options).ok() && readBytes(file) == "new" ? 0 : 1);
    }
    int how = 0;
    ASSERT_EQ(::waitpid(saver, &how, 0), saver);
    EXPECT_TRUE(WIFEXITED(how) && WEXITSTATUS(how) == 0);
    EXPECT_EQ(othersThan(file).size(), 5u) << "only the planted names";
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path() != file) fs::remove(entry.path());
    }
  }
}

// A save killed between naming its unnamed temporary and the rename leaves the name noted:
// the next start removes it, though no save of that file comes.
TEST_F(AtomicFileTest, ASaveKilledAtItsRenameLeavesNothingAfterTheNextStart) {
  const fs::path file = root() / "docs" / "notes.txt";
  fs::create_directories(file.parent_path());
  writeBytes(file, "old");
  const pid_t child = ::fork();
  if (child == 0) {
    (void)keepReplacementJournal("saver");
    ReplaceOptions options;
    options.beforeRename = [] { return ::raise(SIGKILL), false; };
    (void)replaceWholeFile(file, "new", options);
    ::_exit(0);
  }
  int how = 0;
  ASSERT_EQ(::waitpid(child, &how, 0), child);
  ASSERT_TRUE(WIFSIGNALED(how));
  ASSERT_EQ(othersThan(file).size(), 1u) << "the named temporary";
  (void)keepReplacementJournal("saver");
  EXPECT_EQ(othersThan(file), std::vector<std::string>());
  EXPECT_EQ(readBytes(file), "old");
}

// A note the journal cannot take stops the write it was for: the file is as it was and nothing
// of the write is left beside it. Each case leaves the earlier notes room, so that the write
// reaches the note it is for: a write in place notes its named temporary first, then its keep.
TEST_F(AtomicFileTest, ANoteThatCannotBeWrittenStopsItsWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "a write in place needs another user's file";
  constexpr uid_t kOwner = 4444, kSaver = 4321;
  constexpr gid_t kGroup = 4400;
  struct Case {
    const char* name;
    bool inPlace;         // else the saver's own file, through a named temporary
    const char* blocked;  // the program whose journal cannot be written
  };
  for (const Case& c : {Case{"in place: the keep's note", true, "in-place-writes"},
                        Case{"through a named temporary: its note", false, "saver"}}) {
    SCOPED_TRACE(c.name);
    // The saver may make files in the folder, but the file is another's unless he saves it whole.
    const fs::path docs = root() / c.blocked;
    fs::create_directories(docs);
    ASSERT_EQ(::chown(docs.c_str(), kOwner, kGroup), 0);
    ASSERT_EQ(::chmod(docs.c_str(), 0775), 0);
    ASSERT_EQ(::chmod(root().c_str(), 0777), 0);
    const fs::path file = docs / "shared.txt";
    writeBytes(file, "old");
    ASSERT_EQ(::chown(file.c_str(), c.inPlace ? kOwner : kSaver, c.inPlace ? kGroup : kSaver), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    const fs::path data = root() / (std::string("data-") + c.blocked);
    fs::create_directories(data);
    ASSERT_EQ(::chown(data.c_str(), kSaver, kSaver), 0);
    // Where the journal's folder would be, a file that no folder can be made in.
    writeBytes(data / c.blocked, "");
    EXPECT_EQ(testing::asUser(kSaver, kSaver, {kGroup},
                              [&] {
                                ::setenv("XDG_DATA_HOME", data.c_str(), 1);
                                (void)keepReplacementJournal("saver");
                                ReplaceOptions options;
                                options.unnamedTemporary = false;
                                return replaceWholeFile(file, "new", options).ok() ? 1 : 0;
                              }),
              0);
    EXPECT_EQ(readBytes(file), "old");
    EXPECT_EQ(othersThan(file), std::vector<std::string>());
  }
}

// A journal that cannot take notes (a FIFO, a folder) stops the save, and the save's failure
// names the journal, where the user can mend it, rather than the temporary.
TEST_F(AtomicFileTest, AnUnusableJournalIsNamedByTheSaveItStops) {
  const fs::path file = root() / "notes.txt";
  writeBytes(file, "old");
  const fs::path fifo = root() / "fifo", folder = root() / "folder";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(folder);
  for (const fs::path& journal : {fifo, folder}) {
    SCOPED_TRACE(journal.filename().string());
    (void)noteReplacementsIn(journal);
    ReplaceOptions options;
    options.unnamedTemporary = false;
    const Status s = replaceWholeFile(file, "new", options);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.detail.find(journal.string()), std::string::npos) << s.detail;
    EXPECT_EQ(readBytes(file), "old");
  }
}

// The journal's notes: one added while a start reads and rewrites the journal stays.
TEST_F(AtomicFileTest, ANoteAddedWhileAStartRewritesTheJournalStays) {
  const UnfinishedFiles journal(root() / "data" / "journal");
  const pid_t gone = ::fork();
  if (gone == 0) {
    (void)journal.note("/left/by/a/killed/run");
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
    (void)journal.note("/noted/meanwhile");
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
    return true;
  });
  ::close(go[1]);
  ::waitpid(noter, nullptr, 0);
  EXPECT_EQ(handed, std::vector<std::string>{"/left/by/a/killed/run"});
  handed.clear();
  journal.removeLeftovers([&](const std::string& path) {
    handed.push_back(path);
    return true;
  });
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

// A save whose held file was renamed away makes the file again only where nothing stands, and
// with the access list the file had, the list itself: its group bits were the list's mask, which
// as group bits alone would let the whole group write it.
TEST_F(AtomicFileTest, AFileMadeAgainAfterItsOneWentIsMadeOnlyAsItWas) {
  using suite_testing::kernelAcl;
  const std::string list = kernelAcl({{suite_testing::kOwner, 6, suite_testing::kNoId},
                                      {suite_testing::kUser, 6, 4321},
                                      {suite_testing::kOwningGroup, 4, suite_testing::kNoId},
                                      {suite_testing::kMask, 6, suite_testing::kNoId},
                                      {suite_testing::kOthers, 0, suite_testing::kNoId}});
  struct Case {
    const char* name;
    bool listed;      // the file had the access list above
    bool anothersAt;  // another's file stands at the name by the save
  };
  for (const Case& c : {Case{"another's file at its name", false, true},
                        Case{"with an access list", true, false}}) {
    SCOPED_TRACE(c.name);
    const fs::path file = root() / (std::string(c.name) + ".txt");
    writeBytes(file, "read");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    if (c.listed && !suite_testing::setAttribute(file, "system.posix_acl_access", list))
      GTEST_SKIP() << "no access lists on this file system";
    const Fd held(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(held.get(), 0);
    fs::rename(file, root() / "away");
    if (c.anothersAt) {
      writeBytes(file, "another's");
      ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    }
    ReplaceOptions options;
    options.modelFile = held.get();
    const Status saved = replaceWholeFile(file, "saved", options);
    if (c.anothersAt) {
      EXPECT_EQ(saved.error, Error::replaced) << saved.detail;
      EXPECT_EQ(readBytes(file), "another's");
      continue;
    }
    ASSERT_TRUE(saved.ok()) << saved.detail;
    EXPECT_EQ(suite_testing::attributeOf(file, "system.posix_acl_access"), list);
  }
}

// The owner's same-size write in place that puts the modification time back (as a copy that
// keeps times does) still changes the change time: a save of what was read before it is refused.
TEST_F(AtomicFileTest, ASameSizeWriteWithItsTimePutBackIsNotWrittenOver) {
  const fs::path file = root() / "notes.txt";
  writeBytes(file, "read");
  ReplaceOptions options;
  options.read = versionAt(file);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  {
    const Fd fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_EQ(::pwrite(fd.get(), "READ", 4, 0), 4);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::futimens(fd.get(), times), 0);
  }
  EXPECT_EQ(replaceWholeFile(file, "saved", options).error, Error::replaced);
  EXPECT_EQ(readBytes(file), "READ");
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
    UnfinishedFiles(journal).removeLeftovers([&](const std::string&) { return ++handed > 0; });
    (void)UnfinishedFiles(journal).note("/nowhere");
    EXPECT_EQ(handed, 0) << journal;
  }
}

}  // namespace
}  // namespace sys
