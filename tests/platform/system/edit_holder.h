// Another process that holds a file open for editing as an editor does: its EditLock, and with
// `user` its owner file "~$NAME" beside it, until the holder goes.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/system/edit_marks.h"

namespace testing_support {

class EditHolder {
 public:
  explicit EditHolder(const std::filesystem::path& file, const std::string& user = "") {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      sys::EditLock lock;
      const bool held = lock.take(file) &&
                        (user.empty() || sys::claimOwnerFile(sys::realFile(file), user).empty());
      const char answer = held ? '1' : '0';
      (void)!::write(ready[1], &answer, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char answer = '0';
    held_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == '1';
    ::close(ready[0]);
  }
  ~EditHolder() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  EditHolder(const EditHolder&) = delete;
  EditHolder& operator=(const EditHolder&) = delete;

  // Whether the file (and the owner file, when asked for) is held.
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace testing_support
