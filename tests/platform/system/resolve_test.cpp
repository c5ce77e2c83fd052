#include "platform/system/resolve.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "access_lists.h"
#include "platform/system/temp_home.h"

namespace sys {
namespace {

namespace fs = std::filesystem;
using testing::asUser;
using testing::TempHome;

constexpr uid_t kVictim = 46101;   // who resolves
constexpr uid_t kAnother = 46102;  // a member of the same group
constexpr gid_t kGroup = 46100;

class ResolveTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "making other users' links needs the superuser";
    fs::permissions(root(), fs::perms(0755));
    folder("victim", kVictim, 0700);
    writeBytes(root() / "victim/thesis", "thesis");
    ASSERT_EQ(::chown((root() / "victim/thesis").c_str(), kVictim, kGroup), 0);
    folder("shared", 0, 01777);
    folder("group", kAnother, 02775);
    folder("his", kAnother, 0755);
    folder("listed", kAnother, 0755);
    // Only his by mode; a named user may write it by its access list.
    using namespace suite_testing;
    ASSERT_TRUE(setAttribute((root() / "listed").string(), "system.posix_acl_access",
                             kernelAcl({{kOwner, 7, kNoId},
                                        {suite_testing::kUser, 7, kVictim},
                                        {kOwningGroup, 5, kNoId},
                                        {kMask, 7, kNoId},
                                        {kOthers, 5, kNoId}})));
    folder("his/inner", kAnother, 0755);
  }

  void folder(const std::string& name, uid_t owner, mode_t mode) {
    fs::create_directory(root() / name);
    ASSERT_EQ(::chown((root() / name).c_str(), owner, kGroup), 0);
    ASSERT_EQ(::chmod((root() / name).c_str(), mode), 0);
  }
  void link(const std::string& at, const fs::path& to, uid_t owner) {
    ASSERT_EQ(::symlink(to.c_str(), (root() / at).c_str()), 0) << at;
    ASSERT_EQ(::lchown((root() / at).c_str(), owner, kGroup), 0);
  }

  // What the user's resolution of name gives: its outcome, and whether it ends at the thesis.
  std::pair<Followed, bool> resolvedAsUser(const std::string& name, NameUse use) {
    const fs::path path = root() / name;
    const fs::path thesis = root() / "victim/thesis";
    const int code = asUser(kVictim, kGroup, {kGroup}, [&] {
      const ResolvedName r = ResolvedName::of(path, use);
      const bool atThesis = r.ok() && r.exists() && r.path() == thesis;
      return static_cast<int>(r.outcome()) * 2 + (atThesis ? 1 : 0);
    });
    return {static_cast<Followed>(code / 2), code % 2 == 1};
  }
};

TEST_F(ResolveTest, EachLinkOnTheWayIsJudgedByWhoMadeItAndWhoMayWriteItsFolder) {
  const fs::path thesis = root() / "victim/thesis";
  ASSERT_NO_FATAL_FAILURE(link("shared/mine", thesis, kVictim));
  ASSERT_NO_FATAL_FAILURE(link("shared/roots", thesis, 0));
  ASSERT_NO_FATAL_FAILURE(link("shared/planted", thesis, kAnother));
  ASSERT_NO_FATAL_FAILURE(link("group/planted", thesis, kAnother));
  ASSERT_NO_FATAL_FAILURE(link("listed/planted", thesis, kAnother));
  ASSERT_NO_FATAL_FAILURE(link("his/own", thesis, kAnother));
  ASSERT_NO_FATAL_FAILURE(link("his/inner/thesis", thesis, kAnother));
  // A shared subfolder renamed away and a link to his folder put at its name.
  ASSERT_NO_FATAL_FAILURE(link("shared/sub", root() / "his/inner", kAnother));
  ASSERT_NO_FATAL_FAILURE(link("shared/mysub", root() / "victim", kVictim));
  ASSERT_NO_FATAL_FAILURE(link("shared/gone", root() / "shared/nothing", kVictim));
  writeBytes(root() / "shared/plain", "x");

  struct Row {
    const char* name;
    NameUse use;
    Followed outcome;
    bool atThesis;
  };
  const Row rows[] = {
      {"shared/mine", NameUse::write, Followed::done, true},
      {"shared/roots", NameUse::write, Followed::done, true},
      {"shared/planted", NameUse::write, Followed::untrustedLink, false},
      {"shared/planted", NameUse::read, Followed::untrustedLink, false},
      {"shared/planted", NameUse::readThroughAnyLink, Followed::done, true},
      {"shared/sub/thesis", NameUse::readThroughAnyLink, Followed::done, true},
      {"group/planted", NameUse::write, Followed::untrustedLink, false},
      {"listed/planted", NameUse::write, Followed::untrustedLink, false},
      {"his/own", NameUse::write, Followed::done, true},
      {"shared/sub/thesis", NameUse::write, Followed::untrustedLink, false},
      {"shared/sub/../planted", NameUse::read, Followed::untrustedLink, false},
      {"shared/mysub/thesis", NameUse::write, Followed::done, true},
      {"shared/mysub/../shared/mine", NameUse::write, Followed::done, true},
      {"shared/gone", NameUse::write, Followed::danglingLink, false},
      {"shared/gone", NameUse::read, Followed::done, false},
      {"shared/plain", NameUse::write, Followed::done, false},
      {"shared/new", NameUse::write, Followed::done, false},
      {"shared/nofolder/new", NameUse::write, Followed::failed, false},
  };
  for (const Row& row : rows) {
    const auto [outcome, atThesis] = resolvedAsUser(row.name, row.use);
    EXPECT_EQ(outcome, row.outcome) << row.name;
    EXPECT_EQ(atThesis, row.atThesis) << row.name;
  }
}

TEST_F(ResolveTest, WhatWasResolvedIsOpenedWhateverIsRenamedOrLinkedAlongThePathSince) {
  folder("shared/docs", kVictim, 0755);
  writeBytes(root() / "shared/docs/a.txt", "mine");
  const ResolvedName r = ResolvedName::of(root() / "shared/docs/a.txt", NameUse::write);
  ASSERT_TRUE(r.ok()) << r.status().detail;
  EXPECT_EQ(r.path(), root() / "shared/docs/a.txt");

  // The folder renamed away and a link to another put at its name: the held folder is written.
  fs::rename(root() / "shared/docs", root() / "shared/moved");
  ASSERT_NO_FATAL_FAILURE(link("shared/docs", root() / "victim", kAnother));
  Fd made = r.open(O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(made.get(), 0);
  ASSERT_EQ(::write(made.get(), "new", 3), 3);
  EXPECT_EQ(readBytes(root() / "shared/moved/a.txt"), "new");
  EXPECT_EQ(readBytes(root() / "victim/thesis"), "thesis");

  // A link put at the name itself since is not followed.
  fs::remove(root() / "shared/moved/a.txt");
  ASSERT_EQ(::symlink((root() / "victim/thesis").c_str(), (root() / "shared/moved/a.txt").c_str()),
            0);
  EXPECT_LT(r.open(O_WRONLY | O_TRUNC).get(), 0);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(readBytes(root() / "victim/thesis"), "thesis");
}

}  // namespace
}  // namespace sys
