#include "filemanager/file_ops.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>
#include <tuple>

#include "access_lists.h"
#include "platform/system/edit_holder.h"
#include "temp_tree.h"

namespace filemanager {
namespace {

using testing::OtherFileSystem;
using testing::TempTree;

std::vector<std::string> names(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Points $XDG_DATA_HOME at a folder while it lives.
class DataHome {
 public:
  explicit DataHome(const std::string& folder) {
    if (const char* old = std::getenv("XDG_DATA_HOME")) saved_ = old;
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
  }
  ~DataHome() {
    if (saved_) {
      ::setenv("XDG_DATA_HOME", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
  }

 private:
  std::optional<std::string> saved_;
};

TEST(FileOps, CopyReplacesAtomicallyAndKeepsTimes) {
  TempTree t;
  t.file("a.txt", "new", 1'000'000'000);
  t.file("b.txt", "old");
  ASSERT_EQ(copyFile(t.path("a.txt"), t.path("b.txt")), FileOp::done);
  EXPECT_EQ(t.read("b.txt"), "new");
  EXPECT_EQ(factsOf(t.path("b.txt"))->written.tv_sec, 1'000'000'000);
  EXPECT_EQ(t.listing(), (std::vector<std::string>{"a.txt=new", "b.txt=new"}));  // no leftovers
  EXPECT_EQ(copyFile(t.path("missing"), t.path("c.txt")), FileOp::failed);
  EXPECT_FALSE(t.exists("c.txt"));
}

// A copy keeps the extended attributes any user may set, where the target's file system takes
// them, and is made all the same where it does not; the others stay behind.
TEST(FileOps, CopyKeepsTheUsersExtendedAttributes) {
  TempTree t;
  t.file("a.txt", "a");
  const std::string from = t.path("a.txt");
  if (::setxattr(from.c_str(), "user.note", "kept", 4, 0) != 0) {
    GTEST_SKIP() << "this file system has no extended attributes";
  }
  const bool trusted = ::setxattr(from.c_str(), "trusted.note", "root", 4, 0) == 0;
  OtherFileSystem other(t);
  std::vector<std::string> targets = {t.path("b.txt")};
  if (other.ok()) targets.push_back(other.path("b.txt"));
  for (const std::string& to : targets) {
    SCOPED_TRACE(to);
    std::ofstream(to + ".probe") << "";
    const bool takes = ::setxattr((to + ".probe").c_str(), "user.probe", "", 0, 0) == 0;
    ASSERT_EQ(copyFile(from, to), FileOp::done);
    char value[8] = {};
    EXPECT_EQ(::getxattr(to.c_str(), "user.note", value, sizeof value), takes ? 4 : -1);
    EXPECT_STREQ(value, takes ? "kept" : "");
    if (trusted) {
      EXPECT_EQ(::getxattr(to.c_str(), "trusted.note", value, sizeof value), -1);
    }
  }
}

TEST(FileOps, AFileIsNeverMovedOrCopiedOntoItself) {
  TempTree t;
  t.file("d/a.txt", "only copy");
  t.folder("e");
  ::link(t.path("d/a.txt").c_str(), t.path("e/hard.txt").c_str());
  ::symlink(t.path("d/a.txt").c_str(), t.path("e/soft.txt").c_str());
  ::symlink(t.path("d").c_str(), t.path("dlink").c_str());
  const std::vector<std::string> sameFile = {
      t.path("d/a.txt"),       // the very path
      t.path("d/../d/a.txt"),  // spelt another way
      t.path("dlink/a.txt"),   // through a link to its folder
      t.path("e/hard.txt"),    // another name of the same file
      t.path("e/soft.txt"),    // a link to it
  };
  for (const auto& destination : sameFile) {
    SCOPED_TRACE(destination);
    EXPECT_EQ(moveFile(t.path("d/a.txt"), destination), FileOp::sameFile);
    EXPECT_EQ(copyFile(t.path("d/a.txt"), destination), FileOp::sameFile);
    EXPECT_EQ(t.read("d/a.txt"), "only copy");
  }
}

TEST(FileOps, MoveRenamesAndReplaces) {
  TempTree t;
  t.file("a.txt", "moving");
  t.file("d/a.txt", "replaced");
  const auto before = factsOf(t.path("a.txt"));
  ASSERT_EQ(moveFile(t.path("a.txt"), t.path("d/a.txt")), FileOp::done);
  EXPECT_FALSE(t.exists("a.txt"));
  EXPECT_EQ(t.read("d/a.txt"), "moving");
  // Within one file system the file itself moves: no data is copied.
  EXPECT_EQ(factsOf(t.path("d/a.txt"))->identity, before->identity);
}

TEST(FileOps, MoveAcrossFileSystemsCopiesVerifiesAndRemoves) {
  TempTree t;
  OtherFileSystem other(t);
  if (!other.ok()) GTEST_SKIP() << other.why;
  t.file("big.bin", std::string(3 << 20, 'x') + "end", 1'000'000'000);
  const std::string destination = other.path("big.bin");
  EXPECT_EQ(moveFile(t.path("big.bin"), destination), FileOp::done);
  EXPECT_FALSE(t.exists("big.bin"));
  EXPECT_EQ(factsOf(destination)->size, (3u << 20) + 3);
  EXPECT_EQ(factsOf(destination)->written.tv_sec, 1'000'000'000);
}

// Any legal name works: the file on its way in never takes a name built from the target's.
TEST(FileOps, TheLongestNamesCopyAndMoveAcrossFileSystems) {
  TempTree t;
  const std::string name = std::string(251, 'n') + ".txt";  // 255 bytes, the most there is
  t.file("src/" + name, "long");
  t.folder("dst");
  for (int round = 0; round < 2; ++round) {  // a new file, then replacing it
    EXPECT_EQ(copyFile(t.path("src/" + name), t.path("dst/" + name)), FileOp::done);
    EXPECT_EQ(t.listing("dst"), std::vector<std::string>{name + "=long"});
  }

  OtherFileSystem other(t);
  if (!other.ok()) GTEST_SKIP() << other.why;
  DataHome home(t.path("data"));
  ::mkdir(other.path("to").c_str(), 0700);
  for (const char* from : {"src/", "dst/"}) {  // a new file, then replacing it
    EXPECT_EQ(moveFile(t.path(from + name), other.path("to/" + name)), FileOp::done);
    EXPECT_FALSE(t.exists(from + name));
  }
  EXPECT_EQ(names(other.path("to")), std::vector<std::string>{name});
}

// A run killed halfway through a copy leaves no part of the file in the target folder.
TEST(FileOps, ACopyKilledHalfwayLeavesNothingBehind) {
  TempTree t;
  t.file("small.bin", std::string(1 << 20, 's'));
  t.file("big.bin", std::string(32 << 20, 'x'));
  t.folder("dst");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Two whole copies, then the system ends the copier as the big file's copy passes 16 MB:
    // a kill at a known point in the middle of a copy.
    const rlimit noCore{0, 0};
    const rlimit half{16 << 20, 16 << 20};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(SIGXFSZ, SIG_DFL);
    for (const char* name : {"0", "1"}) (void)copyFile(t.path("small.bin"), t.path("dst/") + name);
    ::setrlimit(RLIMIT_FSIZE, &half);
    (void)copyFile(t.path("big.bin"), t.path("dst/2"));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
  EXPECT_EQ(names(t.path("dst")), (std::vector<std::string>{"0", "1"}));
  for (const char* name : {"0", "1"}) EXPECT_EQ(factsOf(t.path("dst/") + name)->size, 1u << 20);
}

// Where a file system has no nameless files, the copies a killed run left under our names go
// at the next start; those of a run still going stay, and so does anything not ours.
TEST(FileOps, UnfinishedCopiesOfAKilledRunGoAtTheNextStart) {
  TempTree t;
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", t.path("data").c_str(), 1);
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  auto record = [](pid_t pid, const std::string& path) {
    return std::to_string(pid) + std::string(1, '\0') + path + std::string(1, '\0');
  };
  t.file("dst/.shiftwell-killed01", "part");
  t.file("dst/.shiftwell-running", "part");
  t.file("dst/mine.txt", "keep");
  const std::string live = record(::getppid(), t.path("dst/.shiftwell-running"));
  t.file("data/shiftwell/unfinished", record(dead, t.path("dst/.shiftwell-killed01")) + live +
                                          record(dead, t.path("dst/mine.txt")));
  removeUnfinishedCopies();
  EXPECT_EQ(names(t.path("dst")), (std::vector<std::string>{".shiftwell-running", "mine.txt"}));
  EXPECT_EQ(t.read("data/shiftwell/unfinished"), live);
  if (old) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

// Runs `work` in a child, killed as it enters its first rename; false when it never renames.
bool killAtFirstRename(const std::function<void()>& work) {
#if defined(__x86_64__)
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::raise(SIGSTOP);
    work();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int signal = 0;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(std::intptr_t{signal}));
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return false;
    signal = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);
      continue;
    }
    user_regs_struct regs{};
    ::ptrace(PTRACE_GETREGS, child, nullptr, &regs);
    if (regs.orig_rax == SYS_rename || regs.orig_rax == SYS_renameat ||
        regs.orig_rax == SYS_renameat2) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return true;
    }
  }
#else
  (void)work;
  return false;
#endif
}

// A finished copy that is to replace a file is named ours first and then renamed over it: a
// kill between the two leaves it, and the next start removes it.
TEST(FileOps, AFinishedCopyKilledBeforeItReplacesTheFileGoesAtTheNextStart) {
  TempTree t;
  DataHome data(t.path("data"));
  t.file("new.txt", "new");
  t.file("dst/a.txt", "old");
  if (!killAtFirstRename([&] { (void)copyFile(t.path("new.txt"), t.path("dst/a.txt")); }))
    GTEST_SKIP() << "a child cannot be stopped at its rename here";
  const std::vector<std::string> left = names(t.path("dst"));
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(left[0].starts_with(".shiftwell-"));
  EXPECT_EQ(t.read("dst/" + left[0]), "new");  // complete, under our name
  removeUnfinishedCopies();
  EXPECT_EQ(t.listing("dst"), std::vector<std::string>{"a.txt=old"});
  EXPECT_FALSE(t.exists("data/shiftwell/unfinished"));
}

// Makes a file one that cannot be removed: immutable where this user may say so, else in a
// folder this user may not write.
class Undeletable {
 public:
  explicit Undeletable(const std::string& file) : file_(file) {
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    int flags = 0;
    if (fd.ok() && ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      if (::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) == 0) {
        immutable_ = true;
        return;
      }
    }
    if (::geteuid() == 0) {
      why = "the superuser removes any file that is not immutable, and it cannot be made so here";
      return;
    }
    folder_ = file.substr(0, file.rfind('/'));
    ::chmod(folder_.c_str(), 0555);
  }
  ~Undeletable() {
    if (immutable_) {
      Fd fd(::open(file_.c_str(), O_RDONLY | O_CLOEXEC));
      int flags = 0;
      if (::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags);
      }
    }
    if (!folder_.empty()) ::chmod(folder_.c_str(), 0755);
  }
  bool ok() const { return why.empty(); }
  std::string why;

 private:
  struct Fd {
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
      if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    int get() const { return fd_; }
    int fd_;
  };
  std::string file_, folder_;
  bool immutable_ = false;
};

// A move across file systems whose source cannot be removed changes nothing: neither a copy
// left in the target, nor a file there lost.
TEST(FileOps, AMoveWhoseSourceCannotBeRemovedLeavesTheTargetAsItWas) {
  TempTree t;
  OtherFileSystem other(t);
  if (!other.ok()) GTEST_SKIP() << other.why;
  DataHome home(t.path("data"));
  t.file("src/a.txt", "stays");
  t.file("src/b.txt", "stays too");
  ::mkdir(other.path("to").c_str(), 0700);
  std::ofstream(other.path("to/b.txt")) << "was there";
  Undeletable lockedA(t.path("src/a.txt"));
  if (!lockedA.ok()) GTEST_SKIP() << lockedA.why;
  Undeletable lockedB(t.path("src/b.txt"));
  for (const char* name : {"a.txt", "b.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(moveFile(t.path("src/") + name, other.path("to/") + name), FileOp::failed);
  }
  EXPECT_EQ(t.read("src/a.txt"), "stays");
  EXPECT_EQ(t.read("src/b.txt"), "stays too");
  std::ifstream in(other.path("to/b.txt"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "was there");
  EXPECT_EQ(names(other.path("to")), std::vector<std::string>{"b.txt"});  // nothing of ours
}

// Moves handed over together end each as its own move would: the new copies across go on disk
// together before their sources go, and one that fails leaves its source and target alone.
TEST(FileOps, MovesTogetherEndAsEachAlone) {
  TempTree t;
  OtherFileSystem other(t);
  if (!other.ok()) GTEST_SKIP() << other.why;
  DataHome home(t.path("data"));
  for (const char* name : {"new.txt", "replacing.txt", "locked.txt"})
    t.file(std::string("src/") + name, name);
  ::symlink("new.txt", t.path("src/link").c_str());
  ::mkdir(other.path("to").c_str(), 0700);
  std::ofstream(other.path("to/replacing.txt")) << "old";
  Undeletable locked(t.path("src/locked.txt"));
  if (!locked.ok()) GTEST_SKIP() << locked.why;
  struct Case {
    const char* name;
    FileOp result;
  };
  const Case cases[] = {{"new.txt", FileOp::done},
                        {"missing.txt", FileOp::failed},
                        {"replacing.txt", FileOp::done},
                        {"locked.txt", FileOp::failed},
                        {"link", FileOp::done}};
  std::vector<std::pair<std::string, std::string>> moves;
  for (const Case& c : cases)
    moves.emplace_back(t.path("src/") + c.name, other.path("to/") + c.name);
  const std::vector<FileOp> results = moveFiles(moves);
  ASSERT_EQ(results.size(), std::size(cases));
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(results[i], cases[i].result);
  }
  EXPECT_EQ(names(t.path("src")), std::vector<std::string>{"locked.txt"});
  EXPECT_EQ(names(other.path("to")),
            (std::vector<std::string>{"link", "new.txt", "replacing.txt"}));
  std::ifstream in(other.path("to/replacing.txt"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "replacing.txt");
}

// A file of mode 640 that grants one more user read and write: group::r--, mask::rw-, so its
// mode shows the group as rw.
std::string sharedWithOneUser(const std::string& path) {
  using namespace suite_testing;
  const std::string list = kernelAcl({{kOwner, 6, kNoId},
                                      {kUser, 6, 4321},
                                      {kOwningGroup, 4, kNoId},
                                      {kMask, 6, kNoId},
                                      {kOthers, 0, kNoId}});
  std::ofstream(path) << "shared";
  ::chmod(path.c_str(), 0640);
  return setAttribute(path, "system.posix_acl_access", list) ? list : std::string();
}

std::string accessListOf(const std::string& path) {
  return suite_testing::attributeOf(path, "system.posix_acl_access");
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A copy or move keeps a file's access list, so the copy grants what the file did.
TEST(FileOps, CopyAndMoveKeepTheAccessList) {
  TempTree t;
  DataHome home(t.path("data"));
  OtherFileSystem other(t);
  std::vector<std::string> targets = {t.path("to")};
  if (other.ok()) targets.push_back(other.path(""));
  ::mkdir(t.path("to").c_str(), 0700);
  for (const std::string& folder : targets) {
    for (bool move : {false, true}) {
      SCOPED_TRACE(folder + (move ? " move" : " copy"));
      const std::string from = t.path("a.txt");
      const std::string list = sharedWithOneUser(from);
      if (list.empty()) GTEST_SKIP() << "this file system has no access lists";
      const std::string to = folder + "/a.txt";
      ASSERT_EQ(move ? moveFile(from, to) : copyFile(from, to), FileOp::done);
      EXPECT_EQ(accessListOf(to), list);
      EXPECT_EQ(modeOf(to), 0660u);  // the mask, as on the file
      ::unlink(to.c_str());
      ::unlink(from.c_str());
    }
  }
}

// Where the target's file system has no access lists, the copy's group gets what the list's
// group entry gave, not the mask: the group must not gain write access.
TEST(FileOps, WithoutItsAccessListACopyGivesTheGroupNoMore) {
  TempTree t;
  DataHome home(t.path("data"));
  if (sharedWithOneUser(t.path("probe")).empty())
    GTEST_SKIP() << "this file system has no access lists";
  ::mkdir(t.path("ramfs").c_str(), 0700);
  // A file system without extended attributes, mounted where only a child process sees it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const uid_t uid = ::geteuid();
    if (::unshare(CLONE_NEWNS) != 0) {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(77);
      std::ofstream("/proc/self/uid_map") << uid << ' ' << uid << " 1\n";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("ramfs", t.path("ramfs").c_str(), "ramfs", 0, nullptr) != 0)
      ::_exit(77);
    int faults = 0;
    for (bool move : {false, true}) {
      const std::string from = t.path("a.txt");
      const std::string to = t.path("ramfs/a.txt");
      if (sharedWithOneUser(from).empty()) ::_exit(77);
      const FileOp done = move ? moveFile(from, to) : copyFile(from, to);
      if (done == FileOp::failed || modeOf(to) != 0640 || !accessListOf(to).empty())
        faults |= 1 << move;
      ::unlink(to.c_str());
    }
    ::_exit(faults);
  }
  int how = 0;
  ASSERT_EQ(::waitpid(child, &how, 0), child);
  ASSERT_TRUE(WIFEXITED(how));
  if (WEXITSTATUS(how) == 77) GTEST_SKIP() << "no file system without access lists to mount";
  EXPECT_EQ(WEXITSTATUS(how) & 1, 0) << "the copy's group bits";
  EXPECT_EQ(WEXITSTATUS(how) & 2, 0) << "the moved file's group bits";
}

// A file moved or deleted, or moved onto, whose way leads through a folder another user made a
// link of in a sticky folder (as he may once the pair's folders were judged): left, and said.
TEST(FileOps, AFileWhoseWayLeadsThroughAnothersLinkIsNeitherMovedNorDeleted) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make another user's link";
  TempTree t;
  t.file("private/a.txt", "private");
  t.file("src/a.txt", "new");
  t.folder("dst");
  t.folder("sh");
  ASSERT_EQ(::chmod(t.path("sh").c_str(), 01777), 0);
  ASSERT_EQ(::symlink(t.path("private").c_str(), t.path("sh/up").c_str()), 0);
  ASSERT_EQ(::lchown(t.path("sh/up").c_str(), 4444, 4444), 0);
  struct Case {
    const char* name;
    std::function<FileOp()> act;
  };
  const Case cases[] = {
      {"delete", [&] { return deleteFile(t.path("sh/up/a.txt")); }},
      {"move out", [&] { return moveFile(t.path("sh/up/a.txt"), t.path("dst/a.txt")); }},
      {"move onto", [&] { return moveFile(t.path("src/a.txt"), t.path("sh/up/a.txt")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.act(), FileOp::linkOnTheWay);
    EXPECT_EQ(t.read("private/a.txt"), "private");
    EXPECT_EQ(t.read("src/a.txt"), "new");
    EXPECT_FALSE(std::filesystem::exists(t.path("dst/a.txt")));
  }
}

// A Copy of a draft of the user's private group over his own file of a shared group: no member
// of that group reads the draft, which neither file let him read, and a user the file's list
// named keeps his read, directly and through the user's own link.
TEST(FileOps, ACopyOverTheUsersOwnFileOfAnotherGroupWidensNothing) {
  using namespace suite_testing;
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
  constexpr uid_t kMe = 4321;
  constexpr gid_t kMine = 4321, kUsers = 4400;
  TempTree t;
  ASSERT_EQ(::chmod(t.path().c_str(), 0755), 0);
  const std::string home = t.path("home");
  ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
  ASSERT_EQ(::chown(home.c_str(), kMe, kMine), 0);
  const std::string named = kernelAcl({{kOwner, 6, kNoId},
                                       {kUser, 4, 4555},
                                       {kOwningGroup, 0, kNoId},
                                       {kMask, 4, kNoId},
                                       {kOthers, 0, kNoId}});
  // Where the draft has a list of its own, its reader and the file's both keep their read.
  const std::string draftList = kernelAcl({{kOwner, 6, kNoId},
                                           {kUser, 4, 4556},
                                           {kOwningGroup, 4, kNoId},
                                           {kMask, 4, kNoId},
                                           {kOthers, 0, kNoId}});
  const std::string both = kernelAcl({{kOwner, 6, kNoId},
                                      {kUser, 4, 4555},
                                      {kUser, 4, 4556},
                                      {kOwningGroup, 0, kNoId},
                                      {kMask, 4, kNoId},
                                      {kOthers, 0, kNoId}});
  const std::string draftOnly = kernelAcl({{kOwner, 6, kNoId},
                                           {kUser, 4, 4556},
                                           {kOwningGroup, 0, kNoId},
                                           {kMask, 4, kNoId},
                                           {kOthers, 0, kNoId}});
  struct Row {
    const char* name;
    bool listed, throughLink, draftListed;
    const std::string* expected;  // the file's list after the copy; none: mode 0600, no list
  };
  for (const Row row :
       {Row{"no list", false, false, false, nullptr}, Row{"a list", true, false, false, &named},
        Row{"a list, through his link", true, true, false, &named},
        Row{"a list, and the draft one of its own", true, false, true, &both},
        Row{"no list, and the draft one of its own", false, false, true, &draftOnly}}) {
    SCOPED_TRACE(row.name);
    const std::string draft = home + "/draft.txt", file = home + "/file.txt";
    const std::string target = row.throughLink ? home + "/link.txt" : file;
    t.file("home/draft.txt", "draft");
    t.file("home/file.txt", "old");
    ASSERT_EQ(::chown(draft.c_str(), kMe, kMine), 0);
    ASSERT_EQ(::chmod(draft.c_str(), 0640), 0);
    ASSERT_EQ(::chown(file.c_str(), kMe, kUsers), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    if (row.listed) {
      ASSERT_TRUE(setAttribute(file, "system.posix_acl_access", named));
    }
    if (row.draftListed) {
      ASSERT_TRUE(setAttribute(draft, "system.posix_acl_access", draftList));
    }
    if (row.throughLink) {
      ASSERT_EQ(::symlink("file.txt", target.c_str()), 0);
      ASSERT_EQ(::lchown(target.c_str(), kMe, kMine), 0);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const gid_t groups[] = {kMine, kUsers};
      if (::setgroups(2, groups) != 0 || ::setresgid(kMine, kMine, kMine) != 0 ||
          ::setresuid(kMe, kMe, kMe) != 0)
        ::_exit(100);
      ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
      ::_exit(copyFile(draft, target) == FileOp::done ? 0 : 1);
    }
    int how = 0;
    ASSERT_EQ(::waitpid(child, &how, 0), child);
    ASSERT_TRUE(WIFEXITED(how));
    ASSERT_EQ(WEXITSTATUS(how), 0);
    EXPECT_EQ(t.read("home/file.txt"), "draft");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, kUsers);
    if (row.expected != nullptr) {
      EXPECT_EQ(accessListOf(file), *row.expected);
    } else {
      EXPECT_EQ(modeOf(file), 0600u);
    }
    for (const std::string& made : {draft, file, target}) ::unlink(made.c_str());
  }
}

// A ramfs, a file system without access lists, mounted where only this test's process sees it.
class RamFs {
 public:
  explicit RamFs(const TempTree& t) : folder_(t.path("ramfs")) {
    if (::geteuid() != 0) {
      why = "only the superuser can mount a ramfs";
      return;
    }
    ::mkdir(folder_.c_str(), 0755);
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("ramfs", folder_.c_str(), "ramfs", 0, nullptr) != 0) {
      why = "a ramfs cannot be mounted here";
      return;
    }
    mounted_ = true;
  }
  ~RamFs() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool ok() const { return mounted_; }
  const std::string& path() const { return folder_; }
  std::string why;

 private:
  std::string folder_;
  bool mounted_ = false;
};

// The folders a run makes and the files it copies or moves grant no more than their sources:
// a folder keeps its source's mode and lists, narrowed by the default list of the folder it is
// made in; where the target keeps no lists, the group gets what the list effectively gave it
// (its entry within the mask), however long the list.
TEST(FileOps, MadeFoldersAndCopiesGrantNoMoreThanTheirSources) {
  using namespace suite_testing;
  TempTree t;
  DataHome home(t.path("data"));
  if (sharedWithOneUser(t.path("probe")).empty())
    GTEST_SKIP() << "this file system has no access lists";
  OtherFileSystem other(t);
  RamFs ram(t);
  struct Place {
    std::string folder;
    bool lists;
  };
  std::vector<Place> places = {{t.path("to"), true}};
  ::mkdir(t.path("to").c_str(), 0755);
  if (other.ok()) places.push_back({other.path(""), true});
  if (ram.ok()) places.push_back({ram.path(), false});

  const AclEntries none;
  struct FolderCase {
    const char* name;
    mode_t mode;
    AclEntries access, defaults, targetDefaults;
    mode_t withLists, without;
  };
  const FolderCase folderCases[] = {
      {"0700", 0700, none, none, none, 0700, 0700},
      {"0750, one more user, the mask narrower than the group",
       0,
       {{kOwner, 7, kNoId},
        {kUser, 5, 4321},
        {kOwningGroup, 7, kNoId},
        {kMask, 5, kNoId},
        {kOthers, 0, kNoId}},
       none,
       none,
       0750,
       0750},
      {"a default list",
       0755,
       none,
       {{kOwner, 7, kNoId},
        {kUser, 7, 4321},
        {kOwningGroup, 5, kNoId},
        {kMask, 7, kNoId},
        {kOthers, 0, kNoId}},
       none,
       0755,
       0755},
      {"made in a folder whose default list is private",
       0755,
       none,
       none,
       {{kOwner, 7, kNoId}, {kOwningGroup, 0, kNoId}, {kOthers, 0, kNoId}},
       0700,
       0755},
  };
  AclEntries many = {{kOwner, 6, kNoId}};
  for (std::uint32_t user = 5000; user < 5141; ++user) many.emplace_back(kUser, 4, user);
  many.insert(many.end(), {{kOwningGroup, 4, kNoId}, {kMask, 6, kNoId}, {kOthers, 0, kNoId}});
  struct FileCase {
    const char* name;
    AclEntries access;
    mode_t withLists, without;
  };
  const FileCase fileCases[] = {
      {"the mask narrower than the group",
       {{kOwner, 6, kNoId},
        {kUser, 6, 4321},
        {kOwningGroup, 6, kNoId},
        {kMask, 4, kNoId},
        {kOthers, 0, kNoId}},
       0640,
       0640},
      {"141 more users", many, 0660, 0640},
  };

  int n = 0;
  for (const Place& place : places) {
    for (const FolderCase& c : folderCases) {
      SCOPED_TRACE(place.folder + ", folder " + c.name);
      const std::string source = t.path("src" + std::to_string(n));
      const std::string parent = place.folder + "/in" + std::to_string(n++);
      ::mkdir(source.c_str(), 0700);
      ::chmod(source.c_str(), c.mode);
      ::mkdir(parent.c_str(), 0755);
      if (!c.access.empty()) {
        ASSERT_TRUE(setAttribute(source, "system.posix_acl_access", kernelAcl(c.access)));
      }
      if (!c.defaults.empty()) {
        ASSERT_TRUE(setAttribute(source, "system.posix_acl_default", kernelAcl(c.defaults)));
      }
      if (!c.targetDefaults.empty() &&
          !setAttribute(parent, "system.posix_acl_default", kernelAcl(c.targetDefaults)))
        continue;  // a target without lists has no default list either
      const std::string made = parent + "/made";
      ASSERT_TRUE(makeFolder(made, source));
      EXPECT_EQ(modeOf(made), place.lists ? c.withLists : c.without);
      EXPECT_EQ(accessListOf(made), place.lists && !c.access.empty() ? kernelAcl(c.access) : "");
      const AclEntries& defaults = c.targetDefaults.empty() ? c.defaults : c.targetDefaults;
      EXPECT_EQ(attributeOf(made, "system.posix_acl_default"),
                place.lists && !defaults.empty() ? kernelAcl(defaults) : "");
    }
    for (const FileCase& c : fileCases) {
      for (bool move : {false, true}) {
        SCOPED_TRACE(place.folder + ", file " + c.name + (move ? ", moved" : ", copied"));
        const std::string from = t.path("a.txt");
        std::ofstream(from) << "a";
        ASSERT_TRUE(setAttribute(from, "system.posix_acl_access", kernelAcl(c.access)));
        const std::string to = place.folder + "/a.txt";
        // A move says that the list stayed behind.
        const FileOp op = move ? moveFile(from, to) : copyFile(from, to);
        ASSERT_EQ(op, move && !place.lists ? FileOp::doneOwnerLost : FileOp::done);
        EXPECT_EQ(modeOf(to), place.lists ? c.withLists : c.without);
        EXPECT_EQ(accessListOf(to), place.lists ? kernelAcl(c.access) : "");
        ::unlink(to.c_str());
        ::unlink(from.c_str());
      }
    }
  }
  if (!other.ok()) GTEST_SKIP() << other.why;
  if (!ram.ok()) GTEST_SKIP() << ram.why;
}

// Across file systems a move keeps the owner, group and extended attributes as mv does, and
// says so when this user may not set them.
TEST(FileOps, MoveAcrossFileSystemsKeepsOwnerAndAttributes) {
  TempTree t;
  OtherFileSystem other(t);
  if (!other.ok()) GTEST_SKIP() << other.why;
  t.file("src/a.txt", "a");
  const std::string from = t.path("src/a.txt");
  const bool attribute = ::setxattr(from.c_str(), "user.note", "kept", 4, 0) == 0;
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(from.c_str(), 1234, 5678), 0);
  }
  const std::string to = other.path("a.txt");
  ASSERT_EQ(moveFile(from, to), FileOp::done);
  struct stat st {};
  ASSERT_EQ(::stat(to.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, root ? 1234u : ::geteuid());
  EXPECT_EQ(st.st_gid, root ? 5678u : ::getegid());
  char value[8] = {};
  if (attribute) {
    EXPECT_EQ(::getxattr(to.c_str(), "user.note", value, sizeof value), 4);
  }
  EXPECT_STREQ(value, attribute ? "kept" : "");

  // Another user's file, moved by one who may not give it that owner.
  if (!root) GTEST_SKIP() << "only the superuser can make a file of another owner";
  t.file("shared/b.txt", "b");
  for (const std::string& folder : {t.path(""), t.path("shared"), other.path("")})
    ::chmod(folder.c_str(), 0777);
  ASSERT_EQ(::chown(t.path("shared/b.txt").c_str(), 1234, 1234), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(moveFile(t.path("shared/b.txt"), other.path("b.txt")) == FileOp::doneOwnerLost ? 0 : 1);
  }
  int how = 0;
  ASSERT_EQ(::waitpid(child, &how, 0), child);
  EXPECT_TRUE(WIFEXITED(how) && WEXITSTATUS(how) == 0);
  EXPECT_FALSE(t.exists("shared/b.txt"));
  ASSERT_EQ(::stat(other.path("b.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);  // moved all the same, as mv does
}

// A link moves as a link, across file systems as within one, also when the file it leads to
// has moved just before it.
TEST(FileOps, LinksMoveAsLinks) {
  TempTree t;
  OtherFileSystem other(t);
  t.file("d/a.txt", "a");
  ::symlink("a.txt", t.path("d/near.txt").c_str());
  ::symlink(t.path("d/a.txt").c_str(), t.path("d/far.txt").c_str());
  const std::string within = t.path("e");
  t.folder("e");
  for (const std::string& to : {within, other.ok() ? other.path("") : std::string()}) {
    if (to.empty()) GTEST_SKIP() << other.why;
    SCOPED_TRACE(to);
    const std::string from = to == within ? t.path("d") : within;
    for (const char* name : {"a.txt", "near.txt", "far.txt"}) {
      EXPECT_EQ(moveFile(from + "/" + name, to + "/" + name), FileOp::done) << name;
    }
    EXPECT_EQ(std::filesystem::read_symlink(to + "/near.txt"), "a.txt");
    EXPECT_EQ(std::filesystem::read_symlink(to + "/far.txt"), t.path("d/a.txt"));
    EXPECT_EQ(names(from), std::vector<std::string>{});
  }
}

TEST(FileOps, ListingDoesNotFollowLinksToFolders) {
  TempTree t;
  t.file("top/a.txt", "a");
  t.file("top/Docs/x.txt", "x");
  t.file("top/docs/y.txt", "y");
  ::symlink(t.path("top").c_str(), t.path("top/loop").c_str());
  ::symlink(t.path("top/a.txt").c_str(), t.path("top/link.txt").c_str());
  ::symlink(t.path("nowhere").c_str(), t.path("top/dangling.txt").c_str());
  FolderListing l = listFolder(t.path("top"));
  ASSERT_TRUE(l.opened);
  std::sort(l.files.begin(), l.files.end());
  std::sort(l.folders.begin(), l.folders.end());
  // A link that leads nowhere is listed for a move to take; the run decides.
  EXPECT_EQ(l.files, (std::vector<std::string>{"a.txt", "dangling.txt", "link.txt"}));
  EXPECT_EQ(l.folders, (std::vector<std::string>{"Docs", "docs"}));
  EXPECT_FALSE(listFolder(t.path("missing")).opened);
}

TEST(FileOps, DeleteChecksTheFileIsGone) {
  TempTree t;
  t.file("a.txt", "a");
  EXPECT_EQ(deleteFile(t.path("a.txt")), FileOp::done);
  EXPECT_FALSE(t.exists("a.txt"));
  EXPECT_EQ(deleteFile(t.path("a.txt")), FileOp::failed);
}

}  // namespace
}  // namespace filemanager

namespace filemanager {
namespace {

using testing::OtherFileSystem;
using testing::TempTree;

// A source written while it is copied, or after a move's copy and compare but before it goes:
// a Copy copies it again, and fails when it keeps changing or went away; a Move leaves it and
// takes its copy back. The rewrite keeps the size, and the source's time is old, so only the
// file's identity and times can tell.
TEST(FileOps, ASourceChangedUnderACopyOrMoveStays) {
  TempTree t;
  OtherFileSystem other(t);
  if (!other.ok()) GTEST_SKIP() << other.why;
  DataHome home(t.path("data"));
  enum class Op { copy, move, moveOver, movesTogether };
  enum class Change { once, always, removed };
  struct Case {
    const char* name;
    Op op;
    Change change;
    FileOp result;
    std::optional<std::string> target;  // what the target holds afterwards
    std::optional<std::string> source;
  };
  const Case cases[] = {
      {"copy, written once", Op::copy, Change::once, FileOp::done, "newer!", "newer!"},
      {"copy, written each time", Op::copy, Change::always, FileOp::failed, {}, "newer!"},
      {"copy, removed", Op::copy, Change::removed, FileOp::failed, {}, {}},
      {"move, written", Op::move, Change::once, FileOp::sourceChanged, {}, "newer!"},
      {"move over a file, written", Op::moveOver, Change::once, FileOp::sourceChanged, "old",
       "newer!"},
      {"moves together, written",
       Op::movesTogether,
       Change::once,
       FileOp::sourceChanged,
       {},
       "newer!"},
      {"move, removed", Op::move, Change::removed, FileOp::failed, {}, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "file" + std::to_string(++n);
    const std::string src = t.path("src/" + name);
    const std::string dst = other.path(name);
    t.file("src/" + name, "source", 1'000'000'000);
    if (c.op == Op::moveOver) std::ofstream(dst) << "old";
    int calls = 0;
    onCopied([&](const std::string& copied) {
      EXPECT_EQ(copied, src);
      if (++calls > 1 && c.change == Change::once) return;
      if (c.change == Change::removed) {
        ::unlink(src.c_str());
      } else {
        std::ofstream(src, std::ios::binary | std::ios::trunc) << "newer!";
      }
    });
    FileOp result = FileOp::failed;
    switch (c.op) {
      case Op::copy:
        result = copyFile(src, dst);
        break;
      case Op::move:
      case Op::moveOver:
        result = moveFile(src, dst);
        break;
      case Op::movesTogether:
        result = moveFiles({{src, dst}}).at(0);
        break;
    }
    onCopied(nullptr);
    EXPECT_GE(calls, 1);
    EXPECT_EQ(result, c.result);
    if (c.target) {
      std::ifstream in(dst);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), *c.target);
    } else {
      EXPECT_FALSE(factsOf(dst));
    }
    if (c.source) {
      EXPECT_EQ(t.read("src/" + name), *c.source);
    } else {
      EXPECT_FALSE(t.exists("src/" + name));
    }
  }
  EXPECT_EQ(names(t.path("src")).size(), std::size(cases) - 2);  // nothing of ours left
}

// A document another process holds for editing, and its owner file "~$NAME", stay where they
// are: neither moved, deleted nor copied over, within a file system or across; a copy of the
// document may be made, but not of its owner file, which would tell the copy as held. Once the
// holder is gone its owner file is anyone's to remove.
TEST(FileOps, ADocumentHeldForEditingAndItsOwnerFileStay) {
  TempTree t;
  OtherFileSystem other(t);
  DataHome home(t.path("data"));
  t.file("src/held.docx", "document");
  t.file("src/free.docx", "free");
  t.folder("dst");
  const std::string held = t.path("src/held.docx");
  const std::string owner = t.path("src/~$held.docx");
  const std::string across = other.ok() ? other.path("") : t.path("dst");
  {
    const testing_support::EditHolder holder(held, "someone");
    ASSERT_TRUE(holder.held());
    ASSERT_TRUE(t.exists("src/~$held.docx"));
    EXPECT_TRUE(heldByAnother(held));
    EXPECT_TRUE(heldByAnother(owner));
    EXPECT_FALSE(heldByAnother(t.path("src/free.docx")));
    struct Case {
      const char* name;
      std::function<FileOp()> op;
      FileOp result;
    };
    const Case cases[] = {
        {"move", [&] { return moveFile(held, t.path("dst/held.docx")); }, FileOp::held},
        {"move across", [&] { return moveFile(held, across + "/held.docx"); }, FileOp::held},
        {"move the owner file", [&] { return moveFile(owner, t.path("dst/o")); }, FileOp::held},
        {"moves together",
         [&] {
           return moveFiles({{held, across + "/held.docx"}}).at(0);
         },
         FileOp::held},
        {"owner file moved together",
         [&] {
           return moveFiles({{owner, across + "/o"}}).at(0);
         },
         FileOp::held},
        {"delete", [&] { return deleteFile(held); }, FileOp::held},
        {"delete the owner file", [&] { return deleteFile(owner); }, FileOp::held},
        {"copy over it", [&] { return copyFile(t.path("src/free.docx"), held); }, FileOp::inUse},
        {"copy onto a link to it",
         [&] {
           ::symlink(held.c_str(), t.path("dst/link.docx").c_str());
           return copyFile(t.path("src/free.docx"), t.path("dst/link.docx"));
         },
         FileOp::inUse},
        {"copy over the owner file", [&] { return copyFile(t.path("src/free.docx"), owner); },
         FileOp::inUse},
        {"move over it", [&] { return moveFile(t.path("src/free.docx"), held); }, FileOp::inUse},
        {"a copy of it", [&] { return copyFile(held, t.path("dst/copy.docx")); }, FileOp::done},
        {"a copy of the owner file", [&] { return copyFile(owner, t.path("dst/o")); },
         FileOp::held},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(c.op(), c.result);
      EXPECT_EQ(t.read("src/held.docx"), "document");
      EXPECT_TRUE(t.exists("src/~$held.docx"));
      EXPECT_EQ(t.read("src/free.docx"), "free");
    }
    EXPECT_EQ(t.read("dst/copy.docx"), "document");
    EXPECT_FALSE(t.exists("dst/o"));
    struct stat link {};
    EXPECT_TRUE(::lstat(t.path("dst/link.docx").c_str(), &link) == 0 && S_ISLNK(link.st_mode));
  }
  EXPECT_EQ(deleteFile(owner), FileOp::done);
}

// A Move across file systems holds the file it replaces from its check to its rename: an editor
// that comes to it during the copy finds it held, and a save by a program that holds nothing
// (another file put at the name) stands, the source staying where it was, and is said.
TEST(FileOps, AMoveAcrossHoldsItsTargetUntilItsRename) {
  TempTree t;
  OtherFileSystem other(t);
  if (!other.ok()) GTEST_SKIP() << other.why;
  struct Case {
    const char* name;
    bool saveOver;  // else an editor tries to take the target
    FileOp result;
    std::string target;
    bool sourceKept;
  };
  const Case cases[] = {
      {"an editor comes", false, FileOp::done, "moving", false},
      {"another file saved at the target", true, FileOp::replaced, "saved meanwhile", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "a" + std::to_string(++n) + ".docx";
    t.file(name, "moving");
    const std::string dst = other.path(name);
    std::ofstream(dst) << "target";
    bool editorHeld = true;
    int calls = 0;
    onCopied([&](const std::string&) {
      if (calls++ > 0) return;  // asked again before the source goes
      if (c.saveOver) {
        std::ofstream(dst + ".new") << "saved meanwhile";
        ::rename((dst + ".new").c_str(), dst.c_str());
      } else {
        editorHeld = testing_support::EditHolder(dst).held();
      }
    });
    EXPECT_EQ(moveFile(t.path(name), dst), c.result);
    onCopied(nullptr);
    if (!c.saveOver) {
      EXPECT_FALSE(editorHeld) << "the editor found the target held";
    }
    std::ifstream in(dst);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.target);
    EXPECT_EQ(t.exists(name), c.sourceKept);
  }
}

}  // namespace
}  // namespace filemanager

namespace filemanager {
namespace {

// A Copy or Move chosen on what stood at its target goes only onto that: a file put there where
// nothing stood, or the file written since, is left (replaced), and the source stays.
TEST(FileOps, ACopyOrMoveGoesOnlyOntoWhatItsChoiceSaw) {
  testing::TempTree t;
  struct Case {
    const char* name;
    bool there;             // a file at the target when it was seen
    const char* meanwhile;  // what the target holds once changed; none: as seen
    FileOp result;
    bool timePutBack = false;  // the change puts its modification time back
    bool atTheCopy = false;    // made while the copy is made, not before it starts (a copy's)
  };
  const Case cases[] = {
      {"nothing there, a file put there", false, "another's", FileOp::replaced},
      {"the file written since", true, "written since", FileOp::replaced},
      {"the file written since in its size, its time put back", true, "new", FileOp::replaced,
       true},
      {"the same, while the copy is made", true, "new", FileOp::replaced, true, true},
      {"the file as seen", true, nullptr, FileOp::done},
      {"nothing there still", false, nullptr, FileOp::done},
  };
  int n = 0;
  for (const bool move : {false, true}) {
    for (const Case& c : cases) {
      if (move && c.atTheCopy) continue;
      SCOPED_TRACE(std::string(move ? "move, " : "copy, ") + c.name);
      const std::string name = "f" + std::to_string(++n);
      t.file("src/" + name, "source");
      if (c.there) t.file("dst/" + name, "old");
      const std::string src = t.path("src/" + name);
      const std::string dst = t.path("dst/" + name);
      const std::optional<FileFacts> seen = factsOf(dst);
      const auto change = [&] {
        if (c.meanwhile != nullptr) t.file("dst/" + name, c.meanwhile);
        const timespec times[2] = {{0, UTIME_OMIT}, seen->written};
        if (c.timePutBack) {
          EXPECT_EQ(::utimensat(AT_FDCWD, dst.c_str(), times, 0), 0);
        }
      };
      if (c.atTheCopy) {
        onCopied([&](const std::string&) { change(); });
      } else {
        change();
      }
      const FileOp result = move ? moveFile(src, dst, &seen) : copyFile(src, dst, nullptr, &seen);
      onCopied(nullptr);
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(t.read("dst/" + name), c.meanwhile != nullptr ? c.meanwhile : "source");
      EXPECT_EQ(factsOf(src).has_value(), !move || result != FileOp::done);
    }
  }
}

}  // namespace
}  // namespace filemanager
