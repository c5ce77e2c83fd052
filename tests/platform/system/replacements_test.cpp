// Every program that replaces a user's file, run by another user: a file he may write keeps
// its owner, group, mode and access list; one he may not write is refused and left as it was.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "access_lists.h"
#include "base/date.h"
#include "base/text.h"
#include "encryption/batch_run.h"
#include "filemanager/file_ops.h"
#include "filemanager/report.h"
#include "filemanager/run.h"
#include "platform/forms/constants.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/atomic_file.h"
#include "platform/system/clock.h"
#include "platform/system/edit_holder.h"
#include "platform/system/file_locks.h"
#include "platform/system/real_files.h"
#include "platform/system/unique_fd.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/application/user_folders.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/docx/docx_file.h"
#include "platform/word/text/error.h"
#include "temp_home.h"
#include "test_data.h"

namespace sys {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kSaver = 4321;
constexpr gid_t kSaverGroup = 4322;
constexpr gid_t kShared = 4400;   // the saver is a member
constexpr uid_t kAnother = 4444;  // another user

// Runs `work` in a child process as the saver (his own group and the shared one); its result,
// or -1 when the child could not become him.
int asSaver(const std::function<bool()>& work) {
  testing::runsAs(kSaver, kSaverGroup, {kShared});
  const pid_t child = ::fork();
  if (child == 0) {
    // His own data folder, where his programs' journals are: a note that cannot be written stops
    // what it was for.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr) {
      const std::string own = std::string(data) + "-saver";
      ::mkdir(own.c_str(), 0700);
      if (::chown(own.c_str(), kSaver, kSaverGroup) != 0) ::_exit(2);
      ::setenv("XDG_DATA_HOME", own.c_str(), 1);
    }
    const gid_t groups[] = {kSaverGroup, kShared};
    if (::setgroups(2, groups) != 0 || ::setresgid(kSaverGroup, kSaverGroup, kSaverGroup) != 0 ||
        ::setresuid(kSaver, kSaver, kSaver) != 0)
      ::_exit(2);
    ::_exit(work() ? 0 : 1);
  }
  int how = 0;
  if (child < 0 || ::waitpid(child, &how, 0) != child || !WIFEXITED(how) || WEXITSTATUS(how) == 2)
    return -1;
  return WEXITSTATUS(how);
}

// Another user's act at an instant the saver's run chooses: made in his own process, started
// before the run, once the run gives the sign; the run then waits for the act's sign.
class ActOfAnother {
 public:
  explicit ActOfAnother(const std::function<bool()>& act) {
    testing::runsAs(kAnother, kAnother, {kShared});
    if (::pipe(go_) != 0 || ::pipe(done_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(go_[1]);
      ::close(done_[0]);
      const gid_t groups[] = {kAnother, kShared};
      if (::setgroups(2, groups) != 0 || ::setresgid(kAnother, kAnother, kAnother) != 0 ||
          ::setresuid(kAnother, kAnother, kAnother) != 0)
        ::_exit(2);
      char sign = 0;
      if (::read(go_[0], &sign, 1) != 1) ::_exit(0);  // never asked
      sign = act() ? '1' : '0';
      (void)!::write(done_[1], &sign, 1);
      ::_exit(0);
    }
    ::close(go_[0]);
    ::close(done_[1]);
  }
  ~ActOfAnother() {
    ::close(go_[1]);
    ::close(done_[0]);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  ActOfAnother(const ActOfAnother&) = delete;
  ActOfAnother& operator=(const ActOfAnother&) = delete;

  // In the saver's run: gives the sign and waits for the act; whether it was done.
  bool now() const {
    char sign = 'x';
    return ::write(go_[1], &sign, 1) == 1 && ::read(done_[0], &sign, 1) == 1 && sign == '1';
  }

 private:
  int go_[2] = {-1, -1};
  int done_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// Runs vaultine's batch run on the file; true when it was done. `meanwhile` runs between its
// read and its write; `told` gets its messages.
bool vaultine(const fs::path& file, encryption::RunMode mode = encryption::RunMode::encrypt,
              std::u16string password = u"secret", const std::function<void()>& meanwhile = nullptr,
              std::vector<std::u16string>* told = nullptr) {
  VirtualClock clock;
  forms::ScriptedHost host(clock);
  host.setFailureHandler([](const std::string&) {});
  for (int i = 0; i < 3; ++i) host.answerMsgBox(forms::vbOK);
  RealFiles files;
  SeededGenerator generator;
  OsSecureRandom random;
  encryption::PosixFileAccess disk;
  encryption::BatchRequest request{
      mode, {base::fromUtf8(file.string())}, std::move(password), u"", {1, 8}};
  encryption::BatchRun batch({host, disk, files, generator, random}, u"Vaultine");
  if (meanwhile) batch.beforeReplacing = [&](const std::u16string&) { meanwhile(); };
  const bool done = batch.run(request).done.size() == 1;
  for (const auto& box : host.messageBoxes())
    if (told) told->push_back(box.prompt);
  return done;
}

// Runs shiftwell's Copy (or another mode) of the files of `from` into the folder `to`; its
// messages.
std::vector<std::u16string> shiftwellCopy(const fs::path& from, const fs::path& to,
                                          filemanager::Mode mode = filemanager::Mode::copy) {
  VirtualClock clock;
  forms::ScriptedHost host(clock);
  host.setFailureHandler([](const std::string&) {});
  RealFiles files;
  filemanager::Job job;
  job.mode = mode;
  job.dateRule = filemanager::DateRule::any;
  job.folders = {{base::fromUtf8(from.string()), base::fromUtf8(to.string())}};
  filemanager::RunContext context{host, files, base::dateSerial(2026, 3, 15), u"Shiftwell"};
  (void)filemanager::runJob(job, context);
  std::vector<std::u16string> told;
  for (const auto& box : host.messageBoxes()) told.push_back(box.prompt);
  return told;
}

enum class Writes { newText, source, cipher };

struct Program {
  const char* name;
  std::function<bool(const fs::path& file, const fs::path& source)> run;
  Writes writes;
  bool movesSource = false;  // the file becomes the source itself
};

struct Target {
  const char* name;
  uid_t owner;
  gid_t group;
  mode_t mode;
  bool listForSaver;  // user:saver:rw- in its access list
  bool writable;
};

class ReplacementsTest : public testing::TempHome {
 protected:
  // A file holding `bytes`: the other user's, writable by the shared group, in his folder of
  // that group, so that the saver writes it in place.
  fs::path sharedFile(const std::string& bytes, const std::string& folderName = "shared",
                      const std::string& name = "doc.txt") {
    EXPECT_EQ(::chmod(root().c_str(), 0755), 0);
    const fs::path folder = root() / folderName;
    fs::create_directories(folder);
    EXPECT_EQ(::chown(folder.c_str(), kAnother, kShared), 0);
    EXPECT_EQ(::chmod(folder.c_str(), 0775), 0);
    const fs::path file = folder / name;
    writeBytes(file, bytes);
    EXPECT_EQ(::chown(file.c_str(), kAnother, kShared), 0);
    EXPECT_EQ(::chmod(file.c_str(), 0664), 0);
    return file;
  }
};

TEST_F(ReplacementsTest, AnotherUsersFileKeepsItsOwnerOrIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other users";
  const Program programs[] = {
      {"document",
       [](const fs::path& f, const fs::path&) { return replaceWholeFile(f, "new").ok(); },
       Writes::newText},
      {"setting file",
       [](const fs::path& f, const fs::path&) {
         return RealFiles().writeText(f, u"new").status.ok();
       },
       Writes::newText},
      {"vaultine", [](const fs::path& f, const fs::path&) { return vaultine(f); }, Writes::cipher},
      {"shiftwell copy",
       [](const fs::path& f, const fs::path& s) {
         return filemanager::copyFile(s, f) == filemanager::FileOp::done;
       },
       Writes::source},
      {"shiftwell move",
       [](const fs::path& f, const fs::path& s) {
         return filemanager::moveFile(s, f) == filemanager::FileOp::done;
       },
       Writes::source, true},
  };
  const Target targets[] = {
      {"group-writable, another's", kAnother, kShared, 0664, false, true},
      {"listed for the saver", kAnother, kAnother, 0644, true, true},
      {"his own", kSaver, kSaverGroup, 0640, false, true},
      {"another's, read-only to him", kAnother, kShared, 0644, false, false},
  };
  using namespace suite_testing;
  const std::string list = kernelAcl({{kOwner, 6, kNoId},
                                      {kUser, 6, kSaver},
                                      {kOwningGroup, 4, kNoId},
                                      {kMask, 6, kNoId},
                                      {kOthers, 4, kNoId}});
  // A folder's default list that names an outsider, whom no file without a list lets in.
  const std::string outsiderByDefault = kernelAcl({{kOwner, 7, kNoId},
                                                   {kUser, 4, 4666},
                                                   {kOwningGroup, 7, kNoId},
                                                   {kMask, 7, kNoId},
                                                   {kOthers, 5, kNoId}});
  ASSERT_EQ(::chmod(root().c_str(), 0755), 0);
  int round = 0;
  // Each program twice: the second time in folders with that default list.
  for (std::size_t pass = 0; pass < 2 * std::size(programs); ++pass) {
    const Program& program = programs[pass % std::size(programs)];
    const bool defaults = pass >= std::size(programs);
    for (const Target& target : targets) {
      SCOPED_TRACE(std::string(program.name) + ", " + target.name +
                   (defaults ? ", the folder's default list names an outsider" : ""));
      const fs::path folder = root() / ("f" + std::to_string(round++));
      fs::create_directories(folder);
      ASSERT_EQ(::chown(folder.c_str(), kAnother, kShared), 0);
      ASSERT_EQ(::chmod(folder.c_str(), 0775), 0);
      if (defaults && !setAttribute(folder, "system.posix_acl_default", outsiderByDefault)) {
        GTEST_SKIP() << "this file system has no access lists";
      }
      const fs::path file = folder / "doc.txt";
      const fs::path source = folder / "source.txt";
      writeBytes(file, "old");
      writeBytes(source, "source");
      // Neither has a list of its own.
      (void)::removexattr(file.c_str(), "system.posix_acl_access");
      (void)::removexattr(source.c_str(), "system.posix_acl_access");
      ASSERT_EQ(::chown(source.c_str(), kSaver, kSaverGroup), 0);
      ASSERT_EQ(::chmod(source.c_str(), 0640), 0);
      ASSERT_EQ(::chown(file.c_str(), target.owner, target.group), 0);
      ASSERT_EQ(::chmod(file.c_str(), target.mode), 0);
      // Without access lists only that row is passed over; the others still run.
      if (target.listForSaver && !setAttribute(file, "system.posix_acl_access", list)) {
        std::printf("passed over: %s, %s: this file system has no access lists\n", program.name,
                    target.name);
        continue;
      }
      struct stat before {};
      ASSERT_EQ(::stat(file.c_str(), &before), 0);
      const std::string listBefore = attributeOf(file, "system.posix_acl_access");

      const int result = asSaver([&] { return program.run(file, source); });
      ASSERT_NE(result, -1) << "the child could not become the saver";
      struct stat after {};
      ASSERT_EQ(::stat(file.c_str(), &after), 0);
      const std::string bytes = readBytes(file);
      if (!target.writable) {
        EXPECT_EQ(result, 1) << "refused";
        EXPECT_EQ(bytes, "old");
      } else {
        EXPECT_EQ(result, 0) << "done";
        if (program.writes == Writes::cipher) {
          EXPECT_TRUE(bytes != "old" && !bytes.empty());
        } else {
          EXPECT_EQ(bytes, program.writes == Writes::source ? "source" : "new");
        }
      }
      const bool moved = target.writable && program.movesSource;
      EXPECT_EQ(after.st_uid, moved ? kSaver : before.st_uid);
      EXPECT_EQ(after.st_gid, moved ? kSaverGroup : before.st_gid);
      EXPECT_EQ(after.st_mode & 07777, moved ? 0640u : before.st_mode & 07777);
      if (!moved) {
        EXPECT_EQ(attributeOf(file, "system.posix_acl_access"), listBefore);
      }
      // Nothing of the saver's stays beside it.
      for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "doc.txt" || name == "source.txt") << name;
      }
    }
  }
}

// Two vaultine runs of the saver on a shared file of another user, written in place, the
// second inside the first's window: the second is refused, and the file opens with the first
// one's password to what it held.
TEST_F(ReplacementsTest, TwoRunsOnASharedFileWrittenInPlaceNeverMix) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other users";
  using encryption::RunMode;
  struct Case {
    const char* name;
    bool sealed;  // the file starts encrypted with "one"
    RunMode first, second;
    std::vector<std::u16string> opens;  // the passwords back to the text, outermost first
  };
  const Case cases[] = {
      {"encrypt, then encrypt", false, RunMode::encrypt, RunMode::encrypt, {u"one"}},
      {"decrypt, then encrypt", true, RunMode::decrypt, RunMode::encrypt, {}},
      {"encrypt, then decrypt", true, RunMode::encrypt, RunMode::decrypt, {u"one", u"one"}},
  };
  ASSERT_EQ(::chmod(root().c_str(), 0755), 0);
  const std::string text(300'000, 't');
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = sharedFile(text, "two" + std::to_string(round++), "shared.bin");
    if (c.sealed) {
      ASSERT_EQ(asSaver([&] { return vaultine(file, RunMode::encrypt, u"one"); }), 0);
    }
    const int result = asSaver([&] {
      bool secondDone = true;
      const bool firstDone = vaultine(file, c.first, u"one", [&] {
        secondDone = vaultine(file, c.second, c.second == RunMode::encrypt ? u"two" : u"one");
      });
      return firstDone && !secondDone;
    });
    EXPECT_EQ(result, 0) << "the first run done, the second refused";
    for (const std::u16string& password : c.opens) {
      EXPECT_EQ(asSaver([&] { return vaultine(file, RunMode::decrypt, password); }), 0);
    }
    EXPECT_EQ(readBytes(file), text);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kAnother);
  }
}

// shiftwell at a file while vaultine is between its read and its write of it: the file is
// vaultine's until it is written, so shiftwell neither moves nor deletes it, and says so; a
// copy is of what the file held. vaultine's result is all that is ever at the file's place.
TEST_F(ReplacementsTest, ShiftwellLeavesAFileVaultineIsWriting) {
  using filemanager::FileOp;
  struct Case {
    const char* name;
    std::function<FileOp(const fs::path& file, const fs::path& elsewhere)> op;
    FileOp result;
  };
  const Case cases[] = {
      {"move", [](const fs::path& f, const fs::path& to) { return filemanager::moveFile(f, to); },
       FileOp::held},
      {"delete", [](const fs::path& f, const fs::path&) { return filemanager::deleteFile(f); },
       FileOp::held},
      {"copy", [](const fs::path& f, const fs::path& to) { return filemanager::copyFile(f, to); },
       FileOp::done},
  };
  const std::string text(100'000, 't');
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = root() / ("at" + std::to_string(round++));
    fs::create_directories(folder / "moved");
    const fs::path file = folder / "doc.txt";
    writeBytes(file, text);
    FileOp result = FileOp::done;
    EXPECT_TRUE(vaultine(file, encryption::RunMode::encrypt, u"one",
                         [&] { result = c.op(file, folder / "moved" / "doc.txt"); }));
    EXPECT_EQ(result, c.result);
    if (c.result == FileOp::done) {
      EXPECT_EQ(readBytes(folder / "moved" / "doc.txt"), text);
    } else {
      EXPECT_FALSE(fs::exists(folder / "moved" / "doc.txt"));
    }
    EXPECT_TRUE(vaultine(file, encryption::RunMode::decrypt, u"one"));
    EXPECT_EQ(readBytes(file), text);
  }
}

// The saver's Copy over a shared file of another user, written in place, when another writer in
// place takes that file between the copy's read and its write: refused, and the file keeps its
// bytes rather than a mix of the two writes.
TEST_F(ReplacementsTest, ACopyInPlaceOverAFileAnotherWriterTookIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other users";
  const fs::path file = sharedFile("old");
  const fs::path source = file.parent_path() / "source.txt";
  writeBytes(source, "source");
  EXPECT_EQ(
      asSaver([&] {
        std::unique_ptr<testing_support::HoldingProcess> writer;
        filemanager::onCopied([&](const std::string&) {
          writer = std::make_unique<testing_support::HoldingProcess>([&] {
            return (new FileHold)->take(file, FileHold::Kind::write) == FileHold::Outcome::taken;
          });
        });
        const bool refused = filemanager::copyFile(source, file) == filemanager::FileOp::inUse;
        filemanager::onCopied(nullptr);
        return refused && writer && writer->held();
      }),
      0);
  EXPECT_EQ(readBytes(file), "old");
}

// A write in place of a shared file cut off, the saver's own or another member's: the saver's
// programs mend it before they read it, whether they would write it, copy it or move it, and
// nothing of the write is left beside it. vaultine leaves a file it had to mend, and says so.
TEST_F(ReplacementsTest, ACutOffWriteIsMendedBeforeAProgramReadsTheFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other users";
  const std::string older(48 << 10, 'o');
  struct Case {
    const char* name;
    // Runs the program as the saver: true when it did what it should of the file mended.
    std::function<bool(const fs::path& file, const fs::path& elsewhere)> run;
  };
  const Case cases[] = {
      {"vaultine's encryption",
       [&](const fs::path& f, const fs::path&) {
         std::vector<std::u16string> told;
         const bool left = !vaultine(f, encryption::RunMode::encrypt, u"secret", nullptr, &told);
         return left && readBytes(f) == older &&
                std::any_of(told.begin(), told.end(),
                            [](const std::u16string& m) { return m.find(u"Cut Off") != m.npos; }) &&
                vaultine(f) && vaultine(f, encryption::RunMode::decrypt) && readBytes(f) == older;
       }},
      {"shiftwell's Copy onto it",
       [](const fs::path& f, const fs::path& elsewhere) {
         writeBytes(elsewhere / f.filename(), "the saver's copy");
         return shiftwellCopy(elsewhere, f.parent_path()).empty() &&
                readBytes(f) == "the saver's copy";
       }},
      {"shiftwell's Copy of it",
       [&](const fs::path& f, const fs::path& elsewhere) {
         return shiftwellCopy(f.parent_path(), elsewhere).empty() &&
                readBytes(elsewhere / f.filename()) == older && readBytes(f) == older;
       }},
      {"shiftwell's Move of it",
       [&](const fs::path& f, const fs::path& elsewhere) {
         return shiftwellCopy(f.parent_path(), elsewhere, filemanager::Mode::move).empty() &&
                readBytes(elsewhere / f.filename()) == older;
       }},
  };
  int round = 0;
  for (const uid_t writer : {kSaver, kAnother}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (writer == kSaver ? ", his own write" : ", another's"));
      const fs::path file = sharedFile(older, "cut" + std::to_string(round), "shared.txt");
      ASSERT_EQ(::chown(file.c_str(), 0, kShared), 0);
      const fs::path elsewhere = root() / ("elsewhere" + std::to_string(round++));
      fs::create_directories(elsewhere);
      ASSERT_EQ(::chown(elsewhere.c_str(), kSaver, kSaverGroup), 0);
      const auto killed = [&] {
        setInPlaceWriterForTesting([](std::int64_t at, std::size_t size) {
          if (at >= (40 << 10)) ::raise(SIGKILL);
          return std::min<std::size_t>(size, (40 << 10) - at);
        });
        return replaceWholeFile(file, std::string(80 << 10, 'n')).ok();
      };
      EXPECT_EQ(writer == kSaver ? asSaver(killed)
                                 : testing::asUser(kAnother, kAnother, {kShared},
                                                   [&] { return killed() ? 0 : 1; }),
                -1)
          << "killed";
      ASSERT_EQ(readBytes(file), std::string(40 << 10, 'n') + std::string(8 << 10, 'o'));
      EXPECT_EQ(asSaver([&] { return c.run(file, elsewhere); }), 0);
      std::vector<std::string> beside;
      for (const auto& entry : fs::directory_iterator(file.parent_path()))
        beside.push_back(entry.path().filename().string());
      EXPECT_LE(beside.size(), 1u) << "no keep beside the file";
    }
  }
}

// A writer in place that holds the file when vaultine comes to write it (another program's save)
// is waited for, and its write stands: vaultine leaves the file and says so, whether it would
// rename its result over the file or write it in place.
TEST_F(ReplacementsTest, VaultineWaitsForAWriterInPlaceAndKeepsItsWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other users";
  using namespace std::chrono_literals;
  struct Case {
    const char* name;
    uid_t owner;
    gid_t group;
  };
  const Case cases[] = {
      {"the saver's own file, renamed over", kSaver, kSaverGroup},
      {"another's shared file, written in place", kAnother, kShared},
  };
  const fs::path theirs = root() / "theirs";
  writeBytes(theirs, "the other program's save");
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = sharedFile(std::string(100'000, 't'), "writer" + std::to_string(round++));
    ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
    EXPECT_EQ(
        asSaver([&] {
          pid_t writer = -1;
          std::vector<std::u16string> told;
          const bool done = vaultine(
              file, encryption::RunMode::encrypt, u"one",
              [&] {
                // Holds the file's content lock as any writer in place does, and writes
                // only once vaultine has come to its own write.
                int ready[2];
                if (::pipe(ready) != 0) return;
                writer = ::fork();
                if (writer == 0) {
                  InPlaceLock lock;
                  const bool took = lock.take(file).ok();
                  (void)!::write(ready[1], "x", 1);
                  std::this_thread::sleep_for(300ms);
                  const int from = ::open(theirs.c_str(), O_RDONLY | O_CLOEXEC);
                  ::_exit(took && from >= 0 && rewriteInPlace(file, from, &lock).ok() ? 0 : 1);
                }
                char c = 0;
                (void)!::read(ready[0], &c, 1);
                ::close(ready[0]);
                ::close(ready[1]);
              },
              &told);
          int how = 0;
          const bool written = writer > 0 && ::waitpid(writer, &how, 0) == writer &&
                               WIFEXITED(how) && WEXITSTATUS(how) == 0;
          const bool said = std::any_of(told.begin(), told.end(), [&](const auto& m) {
            return m.find(u"Left As It Was") != m.npos &&
                   m.find(base::fromUtf8(file.string())) != m.npos;
          });
          return !done && written && said;
        }),
        0)
        << "left, said, and the other write done";
    EXPECT_EQ(readBytes(file), "the other program's save");
  }
}

// A Copy whose target became a link to its own source between the copy and its write in place
// writes the source over itself rather than wait on its own hold of the source.
TEST_F(ReplacementsTest, ACopyWhoseTargetBecameItsSourceDoesNotWaitOnItself) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other users";
  const fs::path file = sharedFile("old");
  const fs::path folder = file.parent_path();
  const fs::path source = folder / "source.txt";
  writeBytes(source, "source");
  ASSERT_EQ(::chown(source.c_str(), kSaver, kSaverGroup), 0);
  EXPECT_EQ(asSaver([&] {
              ::alarm(30);  // a wait on its own lock would never end
              filemanager::onCopied([&](const std::string&) {
                const fs::path link = folder / "link";
                fs::create_symlink(source, link);
                fs::rename(link, file);
              });
              const filemanager::FileOp op = filemanager::copyFile(source, file);
              filemanager::onCopied(nullptr);
              return op != filemanager::FileOp::failed;
            }),
            0);
  EXPECT_EQ(readBytes(source), "source");
}

// Another program that holds a shared file for as long as it likes (a reader's lock, a Copy
// stopped while it reads, a Word stopped in its template's merge) keeps every program that
// meets its lock waiting only for the wait's bound: then the file is left as it was, and the
// program says it is in use. A program the lock does not meet goes on.
TEST_F(ReplacementsTest, AFileHeldForGoodIsLeftAfterABoundedWaitAndSaid) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other users";
  locks::setLockWait(std::chrono::milliseconds(50));
  struct Holder {
    const char* name;
    std::function<bool(const fs::path&)> take;  // in the holding child, kept until it is killed
  };
  const Holder holders[] = {
      {"a reader's lock",
       [](const fs::path& f) {
         const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
         return fd >= 0 && locks::lockRange(fd, F_RDLCK, 0, 0, false);
       }},
      {"a stopped Copy's hold",
       [](const fs::path& f) {
         return (new FileHold)->take(f, FileHold::Kind::read) == FileHold::Outcome::taken;
       }},
      {"a stopped Word's merge lock",
       [](const fs::path& f) {
         const int fd = ::open(f.c_str(), O_RDWR | O_CLOEXEC);
         return fd >= 0 && locks::lockRange(fd, F_WRLCK, locks::kMergeByte, 1, false);
       }},
  };
  enum Result { done, inUse };
  struct Op {
    const char* name;
    // As the saver: whether it wrote the file, and what it said.
    std::function<bool(const fs::path& file, std::u16string& said)> run;
    Result against[3];  // for each holder
  };
  const Op ops[] = {
      {"an in-place save",
       [](const fs::path& f, std::u16string& said) {
         const Status s = replaceWholeFile(f, "saved");
         said = base::fromUtf8(s.detail);
         return s.ok();
       },
       {inUse, inUse, done}},
      {"a vaultine run",
       [](const fs::path& f, std::u16string& said) {
         std::vector<std::u16string> told;
         const bool ran = vaultine(f, encryption::RunMode::encrypt, u"one", nullptr, &told);
         said = told.empty() ? u"" : told.front();
         return ran;
       },
       {inUse, inUse, done}},
      {"a Copy",
       [](const fs::path& f, std::u16string& said) {
         const fs::path source = f.parent_path() / "source";
         writeBytes(source, "copied");
         const filemanager::FileOp op = filemanager::copyFile(source, f);
         said = op == filemanager::FileOp::inUse ? u"in use" : u"";
         return op == filemanager::FileOp::done;
       },
       {inUse, inUse, done}},
      {"a Word's quit (its template's merge)",
       [](const fs::path& f, std::u16string& said) {
         word::docx::DocxFiles files;
         try {
           (void)files.holdForMerge(base::fromUtf8(f.string()), "");
         } catch (const word::Error& e) {
           said = base::fromUtf8(e.description());
           return false;
         }
         return true;
       },
       {inUse, done, inUse}},
  };
  int round = 0;
  for (const Op& op : ops) {
    for (int h = 0; h < 3; ++h) {
      SCOPED_TRACE(std::string(op.name) + " against " + holders[h].name);
      const std::string before = "the group's text";
      const fs::path file = sharedFile(before, "held" + std::to_string(round++));
      const testing_support::HoldingProcess holder([&] { return holders[h].take(file); });
      ASSERT_TRUE(holder.held());
      const bool wrote = asSaver([&] {
                           std::u16string said;
                           const bool written = op.run(file, said);
                           if (op.against[h] == done) return written;
                           return !written && (said.find(u"n use") != said.npos ||
                                               said.find(u"n Use") != said.npos);
                         }) == 0;
      EXPECT_TRUE(wrote) << (op.against[h] == done ? "done" : "left, and said to be in use");
      if (op.against[h] == inUse) {
        EXPECT_EQ(readBytes(file), before);
      }
    }
  }
  locks::setLockWait(std::chrono::seconds(4));
}

// Every writer of the suite, when the name it writes changes under it: it writes only into the
// file it read, or makes a new file only where nothing stands; else it leaves every file as it
// was and says why. Run as a member of the shared group, in a shared folder.
TEST_F(ReplacementsTest, EveryWriterWritesOnlyTheFileItRead) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other users";
  enum class Meets {
    linkToHisFile,  // the name swapped for a link to another file of the saver
    anotherFile,    // the name swapped for another member's file
    renamedAway,
    appearsAtNewTarget,  // nothing there at the start; a file put there during the write
    heldByAWord,         // another Word has the file open for editing
    moveFailsAtEnd,      // its source written at the end, a Word's save put over its copy
    // Another user, between the read and the hold (a writer that reads) or during the write: his
    // own file renamed over the name, or the file written in place.
    anotherRenamesOver,
    anotherWritesInPlace,
    // A link at the name from the start, made by another user: to a file of the saver's, to
    // nothing, to a folder of the saver's; or the saver's own link to his file.
    anothersLink,
    anothersDanglingLink,
    anothersLinkToFolder,
    ownLink,
    // A link one folder up: the name's folder is another's link to a folder of his, where his
    // link at the name leads to the saver's file.
    linkOneUp,
    // Another's link at the name where he owns the folder, which the group may write.
    folderOwnersLink,
    copySavedInPlace,  // a Move's placed copy saved in place by another, then its source written
    // Met at the write itself, once the content is built (a reader too): another member's write in
    // place; the saver's own same-size write in place with its modification time put back.
    anotherWritesAtTheWrite,
    timePutBack,
  };
  enum class Renamed { refused, madeAgain, madeAsBefore };
  using Write = std::function<std::string()>;  // "" when done, else what it said
  struct Writer {
    const char* name;
    std::string file;  // in the cell's folder
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool reads;  // reads the file before it writes it: the name changes between the two
    Renamed renamed;
    std::vector<Meets> meets;
    // As the saver: reads the file (there unless `there` is false) and returns its write.
    std::function<Write(const fs::path& file, bool there, const fs::path& source)> start;
  };
  // What a Word said, or "" when it did it.
  auto told = [](const std::function<void()>& work) -> std::string {
    try {
      work();
      return "";
    } catch (const word::Error& e) {
      return e.description().empty() ? "refused" : e.description();
    }
  };
  auto opSaid = [](filemanager::FileOp op) -> std::string {
    return op == filemanager::FileOp::done ? "" : "refused: " + std::to_string(int(op));
  };
  // A Word of the saver's, its folders beside the file; kept until the child ends.
  auto word = [](const fs::path& file) {
    auto* files = new word::docx::DocxFiles;
    auto* app = new word::Application(nullptr, word::userFoldersUnder(file.parent_path() / "u"));
    app->setDocumentFiles(files);
    return app;
  };
  auto u = [](const fs::path& p) { return base::fromUtf8(p.string()); };
  // Reads the file (or finds nothing), as a setting or a list is loaded, and writes it later.
  auto textWriter = [](bool privateFile) {
    return [privateFile](const fs::path& f, bool, const fs::path&) -> Write {
      auto files = std::make_shared<RealFiles>();
      (void)files->readText(f);
      return [=] {
        return (privateFile ? files->writePrivateText(f, u"new") : files->writeText(f, u"new"))
            .status.detail;
      };
    };
  };
  using M = Meets;
  const std::vector<Meets> swaps = {M::linkToHisFile, M::anotherFile, M::renamedAway,
                                    M::appearsAtNewTarget};
  const std::vector<Meets> byAnother = {M::anotherRenamesOver, M::anotherWritesInPlace};
  const std::vector<Meets> links = {
      M::anothersLink, M::anothersDanglingLink, M::anothersLinkToFolder, M::ownLink,
      M::linkOneUp,    M::folderOwnersLink};
  const std::vector<Meets> atTheWrite = {M::anotherWritesAtTheWrite, M::timePutBack};
  auto plus = [](std::vector<Meets> all, const std::vector<std::vector<Meets>>& more) {
    for (const auto& some : more) all.insert(all.end(), some.begin(), some.end());
    return all;
  };
  const std::string docx = readBytes(suite_tests::testDataFolder() / "docx" / "structure.docx");
  const std::string dotx = readBytes(suite_tests::testDataFolder() / "docx" / "template.dotx");
  const Writer writers[] = {
      {"document save", "held.docx", 0, kShared, 0664, true, Renamed::madeAsBefore, swaps,
       [&](const fs::path& f, bool there, const fs::path&) -> Write {
         word::Application* app = word(f);
         std::shared_ptr<word::Document> doc =
             there ? app->documents().open(u(f)) : app->documents().add();
         doc->range(0, 0).insertBefore(u"Edited ");
         return [=] { return told([&] { there ? doc->save() : doc->saveAs(u(f)); }); };
       }},
      {"template save",
       "Letters.dotx",
       0,
       kShared,
       0664,
       true,
       Renamed::madeAgain,
       {M::linkToHisFile, M::anotherFile, M::renamedAway, M::heldByAWord},
       [&](const fs::path& f, bool, const fs::path&) -> Write {
         std::shared_ptr<word::Template> t = word(f)->loadTemplate(u(f));
         t->document()->autoText().put(u"mine", word::RichText::plain(u"the saver's entry"));
         return [=] { return told([&] { t->save(); }); };
       }},
      {"Normal at quit",
       "u/word/Templates/Normal.dotx",
       kSaver,
       kSaverGroup,
       0644,
       true,
       Renamed::madeAgain,
       {M::linkToHisFile, M::renamedAway, M::appearsAtNewTarget, M::heldByAWord},
       [&](const fs::path& f, bool, const fs::path&) -> Write {
         word::Application* app = word(f.parent_path().parent_path().parent_path());
         app->normalTemplate()->document()->autoText().put(u"mine", word::RichText::plain(u"x"));
         app->normalTemplate()->setSaved(false);
         return [=] { return told([&] { app->quit(word::SaveOptions::promptToSaveChanges); }); };
       }},
      {"setting file", "setting.txt", kSaver, kSaverGroup, 0644, true, Renamed::refused,
       plus(swaps, {byAnother, links, atTheWrite}), textWriter(false)},
      {"vaultine list", "list.txt", kSaver, kSaverGroup, 0600, true, Renamed::refused,
       plus(swaps, {byAnother, links, atTheWrite}), textWriter(true)},
      {"vaultine", "sealed.txt", kSaver, kSaverGroup, 0644, false, Renamed::refused, links,
       [](const fs::path& f, bool, const fs::path&) -> Write {
         return [=]() -> std::string {
           std::vector<std::u16string> said;
           if (vaultine(f, encryption::RunMode::encrypt, u"secret", nullptr, &said)) return "";
           return said.empty() ? std::string("refused") : base::toUtf8(said[0]);
         };
       }},
      {"report file", "report.txt", kSaver, kSaverGroup, 0644, false, Renamed::refused,
       plus(swaps, {links}),
       [](const fs::path& f, bool, const fs::path&) -> Write {
         return [=] {
           VirtualClock clock;
           forms::ScriptedHost host(clock);
           host.setFailureHandler([](const std::string&) {});
           host.answerMsgBox(forms::vbOK);
           RealFiles files;
           std::u16string path = base::fromUtf8(f.string());
           filemanager::writereportfile(path, {u"/src"}, {{u"a.txt"}}, files, host, u"Shiftwell");
           return host.messageBoxes().empty() ? "" : base::toUtf8(host.messageBoxes()[0].prompt);
         };
       }},
      {"shiftwell Copy", "copied.txt", kSaver, kSaverGroup, 0644, false, Renamed::refused,
       plus({M::linkToHisFile, M::anotherFile, M::renamedAway, M::appearsAtNewTarget,
             M::heldByAWord},
            {byAnother, links}),
       [&](const fs::path& f, bool, const fs::path& source) -> Write {
         return [=] { return opSaid(filemanager::copyFile(source.string(), f.string())); };
       }},
      {"shiftwell Move across file systems", "moved.txt", kSaver, kSaverGroup, 0644, false,
       Renamed::refused,
       plus({M::linkToHisFile, M::anotherFile, M::renamedAway, M::appearsAtNewTarget,
             M::moveFailsAtEnd, M::copySavedInPlace},
            {byAnother, links}),
       [&](const fs::path& f, bool, const fs::path& source) -> Write {
         return [=] { return opSaid(filemanager::moveFile(source.string(), f.string())); };
       }},
      {"shiftwell Move of a folder's files across file systems",
       "moved.txt",
       kSaver,
       kSaverGroup,
       0644,
       false,
       Renamed::refused,
       {M::appearsAtNewTarget, M::moveFailsAtEnd, M::copySavedInPlace},
       [&](const fs::path& f, bool, const fs::path& source) -> Write {
         return [=] { return opSaid(filemanager::moveFiles({{source.string(), f.string()}})[0]); };
       }},
  };
  // The second file system, for the Move's source: the first of these that is one.
  std::string across;
  struct stat here {};
  ASSERT_EQ(::stat(root().c_str(), &here), 0);
  for (const char* candidate : {"/dev/shm", "/run", "/tmp"}) {
    struct stat there {};
    std::string name = std::string(candidate) + "/writers-XXXXXX";
    if (::stat(candidate, &there) == 0 && there.st_dev != here.st_dev &&
        ::mkdtemp(name.data()) != nullptr) {
      across = name;
      break;
    }
  }
  const bool twoFileSystems = !across.empty();
  if (twoFileSystems) {
    ASSERT_EQ(::chown(across.c_str(), kSaver, kSaverGroup), 0);
  }
  ASSERT_EQ(::chmod(root().c_str(), 0755), 0);
  const std::string original = "the file read";
  int round = 0;
  for (const Writer& w : writers) {
    const bool moves = std::string(w.name).starts_with("shiftwell Move");
    // Said as a skip once the other rows have run.
    if (moves && !twoFileSystems) continue;
    for (const Meets meets : w.meets) {
      SCOPED_TRACE(std::string(w.name) + ", case " + std::to_string(int(meets)));
      const fs::path cell = root() / ("w" + std::to_string(round++));
      fs::create_directories(cell);
      ASSERT_EQ(::chown(cell.c_str(), 0, kShared), 0);
      ASSERT_EQ(::chmod(cell.c_str(), 0775), 0);
      const word::UserFolders folders = word::userFoldersUnder(cell / "u");
      ASSERT_TRUE(word::makeUserFolders(folders));
      for (const auto& entry : fs::recursive_directory_iterator(cell / "u"))
        ASSERT_EQ(::chown(entry.path().c_str(), kSaver, kSaverGroup), 0);
      ASSERT_EQ(::chown((cell / "u").c_str(), kSaver, kSaverGroup), 0);
      // Another member owns the folder and may make links in it, as the group may.
      if (meets == M::folderOwnersLink) {
        ASSERT_EQ(::chown(cell.c_str(), kAnother, kShared), 0);
      }
      const fs::path file = (meets == M::linkOneUp ? cell / "up" : cell) / w.file;
      const std::string before = w.file.ends_with(".docx")   ? docx
                                 : w.file.ends_with(".dotx") ? dotx
                                                             : original;
      const bool linked = meets == M::anothersLink || meets == M::anothersDanglingLink ||
                          meets == M::anothersLinkToFolder || meets == M::ownLink ||
                          meets == M::linkOneUp || meets == M::folderOwnersLink;
      const bool there = meets != M::appearsAtNewTarget && meets != M::moveFailsAtEnd &&
                         meets != M::copySavedInPlace && !linked;
      if (there) {
        writeBytes(file, before);
        // Written in place by another member: a file his group may write.
        const bool shared = meets == M::anotherWritesInPlace || meets == M::anotherWritesAtTheWrite;
        ASSERT_EQ(::chown(file.c_str(), w.owner, shared ? kShared : w.group), 0);
        ASSERT_EQ(::chmod(file.c_str(), shared ? w.mode | 0660 : w.mode), 0);
      }
      // Another member's file beside it, put at the name as the case has it.
      const fs::path other = (meets == M::linkOneUp ? cell : file.parent_path()) / "other";
      writeBytes(other, "another's file");
      ASSERT_EQ(::chown(other.c_str(), kAnother, kShared), 0);
      ASSERT_EQ(::chmod(other.c_str(), 0664), 0);
      // Another file of the saver's own, in a folder of his.
      const fs::path his = root() / ("his" + std::to_string(round)) / "notes.txt";
      fs::create_directories(his.parent_path());
      writeBytes(his, "the saver's notes");
      ASSERT_EQ(::chown(his.parent_path().c_str(), kSaver, kSaverGroup), 0);
      ASSERT_EQ(::chown(his.c_str(), kSaver, kSaverGroup), 0);
      const fs::path source =
          (moves ? fs::path(across) : his.parent_path()) / ("source" + std::to_string(round));
      writeBytes(source, "the source");
      // Its copy one the other member may save in place.
      ASSERT_EQ(
          ::chown(source.c_str(), kSaver, meets == M::copySavedInPlace ? kShared : kSaverGroup), 0);
      ASSERT_EQ(::chmod(source.c_str(), meets == M::copySavedInPlace ? 0664 : 0644), 0);
      const fs::path planted = his.parent_path() / "planted.txt";
      if (meets == M::linkOneUp) {
        // His folder, with his link at the name, put where the saver's folder was.
        const fs::path theirs = root() / ("theirs" + std::to_string(round));
        fs::create_directories(theirs);
        ASSERT_EQ(::chown(theirs.c_str(), kAnother, kAnother), 0);
        ASSERT_EQ(::symlink(his.c_str(), (theirs / w.file).c_str()), 0);
        ASSERT_EQ(::lchown((theirs / w.file).c_str(), kAnother, kAnother), 0);
        ASSERT_EQ(::symlink(theirs.c_str(), file.parent_path().c_str()), 0);
        ASSERT_EQ(::lchown(file.parent_path().c_str(), kAnother, kShared), 0);
        ASSERT_EQ(::chmod(his.c_str(), 0600), 0);
      } else if (linked) {
        const fs::path to = meets == M::anothersDanglingLink   ? planted
                            : meets == M::anothersLinkToFolder ? his.parent_path()
                                                               : his;
        ASSERT_EQ(::symlink(to.c_str(), file.c_str()), 0);
        const uid_t maker = meets == M::ownLink ? kSaver : kAnother;
        ASSERT_EQ(::lchown(file.c_str(), maker, maker == kSaver ? kSaverGroup : kShared), 0);
        ASSERT_EQ(::chmod(his.c_str(), 0600), 0);
      }
      const auto hisFolder = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(his.parent_path()))
          names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
      };
      const std::vector<std::string> hisBefore = hisFolder();
      // Another member's own acts, in his process, when the run comes to them.
      std::optional<ActOfAnother> another;
      if (meets == M::anotherRenamesOver) {
        another.emplace([&] {
          const fs::path his = file.parent_path() / ".another-new";
          writeBytes(his, "another's file");
          // One the saver could write in place, were he to take it for his.
          return ::chown(his.c_str(), uid_t(-1), kShared) == 0 && ::chmod(his.c_str(), 0664) == 0 &&
                 ::rename(his.c_str(), file.c_str()) == 0;
        });
      } else if (meets == M::anotherWritesInPlace || meets == M::copySavedInPlace ||
                 meets == M::anotherWritesAtTheWrite) {
        another.emplace([&] {
          const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
          const std::string edit = "another's edit";
          const bool written =
              fd >= 0 && ::write(fd, edit.data(), edit.size()) == ssize_t(edit.size());
          if (fd >= 0) ::close(fd);
          return written;
        });
      }
      const fs::path away = file.parent_path() / "away";
      std::optional<testing_support::EditHolder> holder;
      if (meets == M::heldByAWord) {
        holder.emplace(file, "someone");
        ASSERT_TRUE(holder->held());
      }
      auto change = [&] {
        switch (meets) {
          case M::linkToHisFile:
            return ::rename(file.c_str(), away.c_str()) == 0 &&
                   ::symlink(his.c_str(), file.c_str()) == 0;
          case M::anotherFile:
            return ::rename(file.c_str(), away.c_str()) == 0 &&
                   ::rename(other.c_str(), file.c_str()) == 0;
          case M::renamedAway:
            return ::rename(file.c_str(), away.c_str()) == 0;
          case M::appearsAtNewTarget:
            return ::rename(other.c_str(), file.c_str()) == 0;
          case M::moveFailsAtEnd:
            writeBytes(source, "written at the end");
            return ::rename(other.c_str(), file.c_str()) == 0;
          case M::anotherRenamesOver:
          case M::anotherWritesInPlace:
          case M::anotherWritesAtTheWrite:
            return another->now();
          case M::timePutBack: {
            // The same size, and the time it had: only the change time tells.
            struct stat was {};
            const Fd fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
            const std::string edit(before.size(), 'X');
            if (fd.get() < 0 || ::fstat(fd.get(), &was) != 0) return false;
            const timespec times[2] = {was.st_atim, was.st_mtim};
            return ::pwrite(fd.get(), edit.data(), edit.size(), 0) == ssize_t(edit.size()) &&
                   ::futimens(fd.get(), times) == 0;
          }
          case M::copySavedInPlace:
            writeBytes(source, "written at the end");
            return another->now();
          case M::heldByAWord:
          case M::anothersLink:
          case M::anothersDanglingLink:
          case M::anothersLinkToFolder:
          case M::ownLink:
          case M::linkOneUp:
          case M::folderOwnersLink:
            break;
        }
        return true;
      };
      int saidPipe[2];
      ASSERT_EQ(::pipe(saidPipe), 0);
      const int result = asSaver([&] {
        const Write write = w.start(file, there, source);
        // A reader meets the change between its read and its write; the others during the write,
        // at its last step (a move at its end).
        const bool between = w.reads && meets != M::appearsAtNewTarget &&
                             meets != M::anotherWritesAtTheWrite && meets != M::timePutBack;
        if (between && !change()) return false;
        int calls = 0;
        const bool atEnd = meets == M::moveFailsAtEnd || meets == M::copySavedInPlace;
        auto during = [&] {
          if (between || ++calls != (atEnd ? 2 : 1)) return;
          if (!change()) ::_exit(3);
        };
        setBeforeReplaceForTesting([&](const fs::path&) { during(); });
        filemanager::onCopied([&](const std::string&) { during(); });
        const std::string said = write();
        (void)!::write(saidPipe[1], said.data(), said.size());
        return said.empty();
      });
      ::close(saidPipe[1]);
      std::string said;
      char buffer[4096];
      for (ssize_t n; (n = ::read(saidPipe[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
      ::close(saidPipe[0]);
      ASSERT_TRUE(result == 0 || result == 1) << "the saver's run ended " << result;
      const bool done = result == 0;
      if (!done) {
        EXPECT_FALSE(said.empty()) << "refused without a word";
      }
      const bool followsLinks = !moves;
      if (meets != M::ownLink || !followsLinks) {
        EXPECT_EQ(readBytes(his), "the saver's notes");
      }
      switch (meets) {
        case M::linkToHisFile:
        case M::anotherFile:
          EXPECT_FALSE(done) << said;
          EXPECT_EQ(readBytes(away), before);
          if (meets == M::anotherFile) {
            EXPECT_EQ(readBytes(file), "another's file");
          }
          break;
        case M::renamedAway: {
          EXPECT_EQ(readBytes(away), before);
          EXPECT_EQ(done, w.renamed != Renamed::refused) << said;
          EXPECT_EQ(fs::exists(file), done);
          struct stat made {};
          if (w.renamed == Renamed::madeAsBefore && ::stat(file.c_str(), &made) == 0) {
            EXPECT_EQ(made.st_mode & 07777, w.mode);
            EXPECT_EQ(made.st_gid, w.group);
          }
          break;
        }
        case M::appearsAtNewTarget:
          EXPECT_FALSE(done) << said;
          EXPECT_EQ(readBytes(file), "another's file");
          break;
        case M::heldByAWord:
          EXPECT_FALSE(done) << said;
          EXPECT_EQ(readBytes(file), before);
          break;
        case M::moveFailsAtEnd:
          EXPECT_FALSE(done) << said;
          EXPECT_EQ(readBytes(file), "another's file");
          EXPECT_EQ(readBytes(source), "written at the end");
          break;
        case M::anotherRenamesOver:
          EXPECT_FALSE(done) << said;
          EXPECT_EQ(readBytes(file), "another's file");
          break;
        case M::anotherWritesInPlace:
        case M::anotherWritesAtTheWrite:
          EXPECT_FALSE(done) << said;
          EXPECT_EQ(readBytes(file), "another's edit");
          break;
        case M::timePutBack:
          EXPECT_FALSE(done) << said;
          EXPECT_EQ(readBytes(file), std::string(before.size(), 'X'));
          break;
        case M::copySavedInPlace:
          EXPECT_FALSE(done) << said;
          EXPECT_EQ(readBytes(file), "another's edit") << "the saved edit is left";
          EXPECT_EQ(readBytes(source), "written at the end");
          break;
        case M::anothersLink:
        case M::anothersDanglingLink:
        case M::anothersLinkToFolder:
        case M::linkOneUp:
        case M::folderOwnersLink:
          // Not followed; a move replaces the link itself, where it is the name's own.
          EXPECT_EQ(done, !followsLinks && meets != M::linkOneUp) << said;
          EXPECT_EQ(hisFolder(), hisBefore);
          EXPECT_FALSE(fs::exists(planted));
          break;
        case M::ownLink: {
          EXPECT_TRUE(done) << said;
          if (followsLinks) {
            EXPECT_NE(readBytes(his), "the saver's notes") << "written through his link";
          }
          struct stat mode {};
          ASSERT_EQ(::stat(his.c_str(), &mode), 0);
          EXPECT_EQ(mode.st_mode & 07777, 0600u) << "no wider than it was";
          break;
        }
      }
      if (moves && !done && meets != M::moveFailsAtEnd && meets != M::copySavedInPlace) {
        EXPECT_EQ(readBytes(source), "the source") << "the source stays where the move failed";
      }
    }
  }
  if (!twoFileSystems) {
    GTEST_SKIP() << "the Moves across file systems were not run: no other file system at "
                    "/dev/shm, /run or /tmp";
  }
  fs::remove_all(across);
}

// A member's Copy onto a shared template between a Word's read of it and its write (the merge of
// its entries): the Copy waits for the Word, and past the wait's bound is refused as in use, so
// the Word's write never lands over a copy it did not read.
TEST_F(ReplacementsTest, ACopyOntoATemplateDuringItsMergeIsLeftOut) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other users";
  locks::setLockWait(std::chrono::milliseconds(50));
  const fs::path file = sharedFile(
      readBytes(suite_tests::testDataFolder() / "docx" / "template.dotx"), "merge", "Letters.dotx");
  ASSERT_EQ(::chown(file.c_str(), 0, kShared), 0);
  const fs::path source = root() / "copied.dotx";
  writeBytes(source, "a copy of another file");
  EXPECT_EQ(asSaver([&] {
              word::docx::DocxFiles files;
              word::Application app(nullptr, word::userFoldersUnder(file.parent_path() / "u"));
              app.setDocumentFiles(&files);
              std::shared_ptr<word::Template> t = app.loadTemplate(base::fromUtf8(file.string()));
              t->document()->autoText().put(u"mine", word::RichText::plain(u"the saver's"));
              std::optional<filemanager::FileOp> copied;
              setBeforeReplaceForTesting([&](const fs::path&) {
                if (!copied) copied = filemanager::copyFile(source.string(), file.string());
              });
              t->save();
              word::docx::DocxFiles reader;
              const auto names = reader.open(base::fromUtf8(file.string()))->autoText().entries();
              const bool kept = std::any_of(names.begin(), names.end(),
                                            [](const auto& e) { return e->name == u"mine"; });
              return copied == filemanager::FileOp::inUse && kept;
            }),
            0)
      << "the copy left out as in use, the Word's entry written";
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u) << "written in place";
  locks::setLockWait(std::chrono::seconds(4));
}

}  // namespace
}  // namespace sys
