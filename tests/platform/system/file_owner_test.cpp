// A copy, a moved file and a made folder keep their source's group where the user may give it;
// where not, the group they get gains no right the source did not give everyone.
#include "platform/system/file_owner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "temp_home.h"

namespace sys {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kRunner = 4321;
constexpr gid_t kRunnersGroup = 4322;
constexpr gid_t kUsers = 4400;      // the runner is a member
constexpr gid_t kStrangers = 4500;  // he is not

struct GroupRow {
  const char* name;
  bool folder;
  uid_t sourceOwner;
  gid_t sourceGroup;
  mode_t sourceMode;
  gid_t setGroupFolder;  // the group of the set-group-ID folder it is made in; 0 for none
  gid_t group;
  mode_t mode;
};

class FileOwnerTest : public testing::TempHome {};

TEST_F(FileOwnerTest, TheSourcesGroupElseNoMoreThanEveryone) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other users";
  const GroupRow rows[] = {
      {"file of his group", false, 0, kUsers, 0660, 0, kUsers, 0660},
      {"file of another group", false, 0, kStrangers, 0660, 0, kRunnersGroup, 0600},
      {"file of another group, others may read", false, 0, kStrangers, 0664, 0, kRunnersGroup,
       0644},
      {"folder of his group", true, 65534, kUsers, 02770, 0, kUsers, 02770},
      {"folder of another group", true, 0, kStrangers, 0775, 0, kRunnersGroup, 0755},
      {"folder under a set-group-ID folder", true, 0, kStrangers, 0770, kUsers, kUsers, 02770},
      // A change of mode by a non-member would clear the bit, and files made in the folder
      // would take their maker's group: the folder keeps the mode mkdir gave it, umask and all.
      {"folder under another group's set-group-ID folder", true, 0, kUsers, 0770, kStrangers,
       kStrangers, 02750},
      {"sticky folder under another group's set-group-ID folder", true, 0, kStrangers, 01750,
       kStrangers, kStrangers, 03750},
  };
  ASSERT_EQ(::chmod(root().c_str(), 0755), 0);
  int round = 0;
  for (const GroupRow& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path folder = root() / ("row" + std::to_string(round++));
    fs::create_directories(folder);
    const fs::path source = folder / "source";
    if (row.folder) {
      fs::create_directory(source);
    } else {
      writeBytes(source, "bytes");
    }
    ASSERT_EQ(::chown(source.c_str(), row.sourceOwner, row.sourceGroup), 0);
    ASSERT_EQ(::chmod(source.c_str(), row.sourceMode), 0);
    const fs::path target = folder / "target";
    fs::create_directory(target);
    if (row.setGroupFolder != 0) {
      ASSERT_EQ(::chown(target.c_str(), 0, row.setGroupFolder), 0);
      ASSERT_EQ(::chmod(target.c_str(), 02777), 0);
    } else {
      ASSERT_EQ(::chmod(target.c_str(), 0777), 0);
    }
    const fs::path made = target / "made";
    const int result = testing::asUser(kRunner, kRunnersGroup, {kRunnersGroup, kUsers}, [&] {
      ::umask(022);
      if (row.folder) return makeFolderLike(made, source) ? 0 : 1;
      struct stat st {};
      const int fd = ::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0 || ::stat(source.c_str(), &st) != 0) return 1;
      // As a move does: the owner cannot be given, so the whole is not kept.
      if (keepOwnerAndAttributes(source, fd, st.st_uid, st.st_gid)) return 1;
      return ::fchmod(fd, keepGroup(fd, st.st_gid, st.st_mode & 07777)) == 0 ? 0 : 1;
    });
    ASSERT_EQ(result, 0);
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kRunner);
    EXPECT_EQ(st.st_gid, row.group);
    EXPECT_EQ(st.st_mode & 07777, row.mode) << std::oct << (st.st_mode & 07777);
  }
}

}  // namespace
}  // namespace sys
