// A fresh folder per test, with the XDG folders and TMPDIR pointed into it, so that nothing
// touches the user's own files. Everything is put back and removed at the end.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/access_rules.h"

namespace sys::testing {

class TempHome : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "sys-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"}) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    std::filesystem::create_directories(root_ / "config");
    std::filesystem::create_directories(root_ / "data");
    std::filesystem::create_directories(root_ / "tmp");
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
  }

  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    std::error_code ec;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }

  const std::filesystem::path& root() const { return root_; }

  static void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path root_;
  std::map<std::string, std::optional<std::string>> saved_;
};

// The user database the suite asks for a user's groups: each user a test runs as is in the
// groups he last ran in.
inline std::map<uid_t, std::vector<gid_t>>& userDatabase() {
  static std::map<uid_t, std::vector<gid_t>> users;
  return users;
}
inline void runsAs(uid_t uid, gid_t gid, const std::vector<gid_t>& groups) {
  userDatabase()[uid] = groups;
  userDatabase()[uid].push_back(gid);
  setUserGroupsForTesting([](uid_t user) {
    const auto at = userDatabase().find(user);
    return at == userDatabase().end() ? std::vector<gid_t>{} : at->second;
  });
}

// Runs `work` in a child process as the user `uid` of group `gid` and the other groups given
// (the caller must be the superuser); its exit code (work's result), or -1 when the child could
// not become him or did not exit (it was killed).
// `first` runs in the child before it becomes that user.
inline int asUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                  const std::function<int()>& work, const std::function<void()>& first = {}) {
  runsAs(uid, gid, groups);
  const pid_t child = ::fork();
  if (child == 0) {
    if (first) first();
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(gid, gid, gid) != 0 ||
        ::setresuid(uid, uid, uid) != 0)
      ::_exit(100);
    ::_exit(work());
  }
  int how = 0;
  if (child < 0 || ::waitpid(child, &how, 0) != child || !WIFEXITED(how) || WEXITSTATUS(how) == 100)
    return -1;
  return WEXITSTATUS(how);
}

}  // namespace sys::testing
