// An owner file "~$NAME" stands for the edit lock on NAME: in either format it is live while an
// edit holds the file, and left over once none does, whatever process its number now names.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/system/edit_holder.h"
#include "platform/system/edit_marks.h"
#include "platform/system/processes.h"
#include "temp_home.h"

namespace sys {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOther = 4321;

enum class Holder { gone, zombie, running, otherUser, editing };

// A process in the state the row names, ended and reaped at the end of the row.
class MarkHolder {
 public:
  MarkHolder(Holder holder, const fs::path& file) {
    if (holder == Holder::gone || holder == Holder::zombie) {
      pid_ = ::fork();
      if (pid_ == 0) ::_exit(0);
      siginfo_t info{};
      // Ended but left unreaped; a gone one is reaped now.
      (void)::waitid(P_PID, static_cast<id_t>(pid_), &info,
                     WEXITED | (holder == Holder::zombie ? WNOWAIT : 0));
      if (holder == Holder::gone) reaped_ = true;
      return;
    }
    running_ = std::make_unique<testing_support::HoldingProcess>([holder, file] {
      if (holder == Holder::otherUser)
        return ::setresgid(kOther, kOther, kOther) == 0 && ::setresuid(kOther, kOther, kOther) == 0;
      return holder != Holder::editing || (new EditLock)->take(file);
    });
    pid_ = running_->held() ? running_->pid() : -1;
  }
  ~MarkHolder() {
    if (!running_ && !reaped_ && pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::unique_ptr<testing_support::HoldingProcess> running_;
};

class OwnerMarksTest : public testing::TempHome {};

TEST_F(OwnerMarksTest, AMarkIsLiveWhileAnEditHoldsItsFile) {
  struct Row {
    const char* name;
    Holder holder;
    bool running;    // processRunning of the holder
    bool oldLive;    // a mark of the old format, "user\npid\n"
    bool startLive;  // a mark with the process's start time
  };
  const Row rows[] = {
      {"gone", Holder::gone, false, false, false},
      {"ended, not yet reaped", Holder::zombie, false, false, false},
      // Its number alone says nothing; a mark with its start names that very process, which is
      // between its mark and its lock.
      {"running, no edit", Holder::running, true, false, true},
      {"another user's, no edit", Holder::otherUser, true, false, true},
      {"editing", Holder::editing, true, true, true},
  };
  const fs::path file = realFile(root() / "letter.docx");
  writeBytes(file, "document");
  const fs::path owner = ownerFileOf(file);
  std::string notRun;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.holder == Holder::otherUser && ::geteuid() != 0) {
      notRun = row.name;
      continue;
    }
    const MarkHolder holder(row.holder, file);
    ASSERT_GT(holder.pid(), 0);
    EXPECT_EQ(processRunning(holder.pid()), row.running);
    const std::string pid = std::to_string(holder.pid());
    for (const bool withStart : {false, true}) {
      SCOPED_TRACE(withStart ? "with its start" : "old format");
      const bool live = withStart ? row.startLive : row.oldLive;
      writeBytes(owner,
                 "Them\n" + pid + "\n" + (withStart ? processStartTime(holder.pid()) + "\n" : ""));
      EXPECT_EQ(liveOwnerFile(owner), live);
      EXPECT_EQ(claimOwnerFile(file, "Me"), live ? "Them" : "");
      releaseOwnerFile(file);
      EXPECT_EQ(fs::exists(owner), live) << "a mark taken over is this process's to release";
    }
  }
  if (!notRun.empty()) GTEST_SKIP() << "not run: " << notRun << ": only root can make one";
}

}  // namespace
}  // namespace sys
