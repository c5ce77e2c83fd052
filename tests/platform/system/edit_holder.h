// Another process that holds a file: as an editor does (its EditLock, and with `user` its owner
// file "~$NAME" beside it), or as any taker given, until the holder goes.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/system/edit_marks.h"

namespace testing_support {

class HoldingProcess {
 public:
  // Runs `take` in a child, which keeps whatever it took (leaked, never released) until killed.
  explicit HoldingProcess(const std::function<bool()>& take) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      const char answer = take() ? '1' : '0';
      (void)!::write(ready[1], &answer, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char answer = '0';
    held_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == '1';
    ::close(ready[0]);
  }
  ~HoldingProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  HoldingProcess(const HoldingProcess&) = delete;
  HoldingProcess& operator=(const HoldingProcess&) = delete;

  // Whether the child took what it was to take.
  bool held() const { return held_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

class EditHolder : public HoldingProcess {
 public:
  explicit EditHolder(const std::filesystem::path& file, const std::string& user = "")
      : HoldingProcess([&] {
          auto* lock = new sys::EditLock;
          return lock->take(file) && sys::heldForEditing(file) &&
                 (user.empty() || sys::claimOwnerFile(sys::realFile(file), user).empty());
        }) {}
};

}  // namespace testing_support
