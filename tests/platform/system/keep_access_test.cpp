// The keeps of writes in place as other users meet them: who may write, read or remove a file is
// decided as the kernel decides it (mode bits, access lists), a keep is read only by those who
// may read its file, and whatever a keep claims is checked before anything is done with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "access_lists.h"
#include "platform/system/atomic_file.h"
#include "platform/system/edit_marks.h"
#include "platform/system/file_locks.h"
#include "platform/system/keeps.h"
#include "platform/system/unfinished_files.h"
#include "temp_home.h"

namespace sys::keep_access {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using suite_testing::AclEntries;
using suite_testing::kGroup;
using suite_testing::kMask;
using suite_testing::kNoId;
using suite_testing::kOthers;
using suite_testing::kOwner;
using suite_testing::kOwningGroup;
using suite_testing::kUser;

constexpr uid_t kWriter = 4321, kMember = 4444, kReader = 4555, kOutsider = 4666;
// The writer's own group is his uid's; the outsider is in it.
constexpr gid_t kUsers = 4400, kEditors = 4500, kWritersOwn = kWriter;

const std::string kOlder(48 << 10, 'o');
const std::string kSaved = std::string(40 << 10, 's') + std::string(40 << 10, 'S');

// A keep as a writer makes it: the record, the old bytes and the new.
std::string keepOf(int phase, const std::string& old, const std::string& now,
                   unsigned long long claimedOld = 0) {
  char record[80];
  std::snprintf(record, sizeof record, "%020d %020llu %020zu\n", phase,
                claimedOld ? claimedOld : old.size(), now.size());
  return "in-place keep 3\n" + std::string(record) + old + now;
}

class KeepAccessTest : public testing::TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other users";
    locks::setLockWait(300ms);
    ASSERT_EQ(::chmod(root().c_str(), 0755), 0);
    for (uid_t user : {kWriter, kMember, kReader, kOutsider}) {
      const fs::path home = root() / ("home" + std::to_string(user));
      fs::create_directories(home);
      ASSERT_EQ(::chown(home.c_str(), user, user), 0);
    }
    // A shared folder anyone may add to, where only a file's owner may remove it.
    folder = root() / "shared";
    file = folder / "shared.txt";
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
  }
  void TearDown() override {
    locks::setLockWait(4000ms);
    (void)noteReplacementsIn({});
    TempHome::TearDown();
  }

  void shape(uid_t owner, gid_t group, mode_t mode, const AclEntries& acl = {}) {
    writeBytes(file, kOlder);
    ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    if (!acl.empty()) {
      ASSERT_TRUE(suite_testing::setAttribute(file.string(), "system.posix_acl_access",
                                              suite_testing::kernelAcl(acl)));
    }
  }

  // Runs work as that user in those groups (besides his own), with his own data folder.
  // `first` runs in his process before it becomes him.
  int as(uid_t user, std::vector<gid_t> groups, const std::function<int()>& work,
         const std::function<void()>& first = {}) {
    groups.push_back(user);
    const fs::path home = root() / ("home" + std::to_string(user));
    return testing::asUser(
        user, user, groups,
        [&] {
          ::setenv("XDG_DATA_HOME", home.c_str(), 1);
          (void)noteReplacementsIn(UnfinishedFiles::journalOf("program"));
          return work();
        },
        first);
  }

  // The writer's save of kSaved, killed once it has written 40 KiB over the file.
  int killedSave(const std::vector<gid_t>& groups, const std::function<void()>& first = {}) {
    return as(
        kWriter, groups,
        [&] {
          setInPlaceWriterForTesting([](std::int64_t at, std::size_t size) {
            if (at >= (40 << 10)) ::raise(SIGKILL);
            return std::min<std::size_t>(size, (40 << 10) - at);
          });
          return replaceWholeFile(file, kSaved).ok() ? 0 : 1;
        },
        first);
  }

  // What the user's read of the file gives: "whole" (the old or the saved bytes), "torn", or
  // "refused".
  std::string readAs(uid_t user, const std::vector<gid_t>& groups) {
    const int code = as(user, groups, [&] {
      const auto bytes = readSettled(file, 64 << 20);
      return !bytes.ok() ? 1 : *bytes == kOlder || *bytes == kSaved ? 0 : 2;
    });
    return code == 0 ? "whole" : code == 1 ? "refused" : "torn";
  }

  // The names beside the file that the user may open for reading.
  std::vector<std::string> readableBeside(uid_t user, const std::vector<gid_t>& groups) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path() == file) continue;
      if (as(user, groups, [&] {
            const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NONBLOCK);
            return fd >= 0 ? 0 : 1;
          }) == 0)
        found.push_back(entry.path().filename().string());
    }
    return found;
  }

  std::vector<std::string> beside() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path() != file) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path folder, file;
};

// The shapes a shared file has: who may write it by what, who may only read it, and who may not.
struct Shape {
  const char* name;
  uid_t owner;
  gid_t group;
  mode_t mode;
  AclEntries acl;
  std::vector<gid_t> writer, member, reader, outsider;
  // The owner narrows it after the cut, so the writer may no longer write it.
  bool narrowedAfter = false;
};
void PrintTo(const Shape& s, std::ostream* out) { *out << s.name; }

const Shape kShapes[] = {
    {"mode bits", 0, kUsers, 0660, {}, {kUsers}, {kUsers}, {kUsers}, {}},
    {"a named user writes",
     0,
     kUsers,
     0640,
     {{kOwner, 6, kNoId},
      {kUser, 6, kWriter},
      {kOwningGroup, 4, kNoId},
      {kMask, 6, kNoId},
      {kOthers, 0, kNoId}},
     {},
     {kUsers},
     {kUsers},
     {kWritersOwn}},
    {"a named group writes, another reads",
     0,
     0,
     0640,
     {{kOwner, 6, kNoId},
      {kOwningGroup, 4, kNoId},
      {kGroup, 4, kUsers},
      {kGroup, 6, kEditors},
      {kMask, 6, kNoId},
      {kOthers, 0, kNoId}},
     {kEditors},
     {kEditors},
     {kUsers},
     {kWritersOwn}},
    {"a mask narrower than the group's bits",
     kWriter,
     kUsers,
     0640,
     {{kOwner, 6, kNoId}, {kOwningGroup, 6, kNoId}, {kMask, 4, kNoId}, {kOthers, 0, kNoId}},
     {},
     {kUsers},
     {kUsers},
     {kWritersOwn}},
    {"the mode narrowed after the cut",
     0,
     kUsers,
     0660,
     {{kOwner, 6, kNoId},
      {kUser, 4, kReader},
      {kOwningGroup, 6, kNoId},
      {kMask, 6, kNoId},
      {kOthers, 0, kNoId}},
     {kUsers},
     {kUsers},
     {},
     {kWritersOwn},
     true},
};

class KeepShapeTest : public KeepAccessTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(KeepShapeTest, TheFileIsWholeForEveryoneAndTheKeepOnlyForItsReaders) {
  const Shape& s = GetParam();
  ASSERT_NO_FATAL_FAILURE(shape(s.owner, s.group, s.mode, s.acl));
  ASSERT_EQ(killedSave(s.writer), -1);
  ASSERT_FALSE(beside().empty()) << "no keep was made";
  EXPECT_EQ(readableBeside(kOutsider, s.outsider), std::vector<std::string>());
  EXPECT_EQ(readAs(kOutsider, s.outsider), "refused");
  if (s.narrowedAfter) {
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);  // the list's mask: the group may only read
    // Its keep may no longer say what goes into it, nor keep anyone from the file as it stands.
    EXPECT_EQ(readAs(kReader, s.reader), "torn");
    EXPECT_EQ(as(kWriter, s.writer, [] { return 0; }), 0);  // the writer's start
    EXPECT_EQ(readAs(kMember, s.member), "torn");
    // One who may write it saves: the file is his save, its old bytes kept for its readers.
    const Status saved = replaceWholeFile(file, "root's");
    ASSERT_TRUE(saved.ok()) << saved.detail;
    EXPECT_NE(saved.detail.find(".backup"), std::string::npos) << saved.detail;
    EXPECT_EQ(readBytes(file), "root's");
    std::vector<std::string> backups;
    for (const std::string& name : beside())
      if (name.find(".backup") != std::string::npos) backups.push_back(name);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(readBytes(folder / backups[0]) == kOlder);
    EXPECT_EQ(readableBeside(kReader, s.reader), backups);
    EXPECT_EQ(readableBeside(kOutsider, s.outsider), std::vector<std::string>());
    return;
  }
  EXPECT_EQ(readAs(kReader, s.reader), "whole");
  EXPECT_EQ(readAs(kMember, s.member), "whole");
  EXPECT_EQ(as(kWriter, s.writer, [] { return 0; }), 0);
  EXPECT_TRUE(readBytes(file) == kOlder);
  EXPECT_EQ(as(kWriter, s.writer, [&] { return replaceWholeFile(file, kSaved).ok() ? 0 : 1; }), 0);
  EXPECT_TRUE(readBytes(file) == kSaved);
  EXPECT_EQ(readAs(kReader, s.reader), "whole");
}

INSTANTIATE_TEST_SUITE_P(Shapes, KeepShapeTest, ::testing::ValuesIn(kShapes), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

// Keeps planted by hand: no byte of one whose maker may not write the file reaches it or its
// readers, no claim is believed past the keep's own bytes or the reader's bound, one of the
// previous release still counts, and one settled is not judged again.
TEST_F(KeepAccessTest, PlantedKeepsPutNothingIntoTheFileThatTheirMakerMayNot) {
  const std::string file0 = std::string(1, '\0') + std::string(4095, 'f');
  const std::string forgedOld = std::string(1, '\0') + std::string(4095, 'A');
  const std::string forgedNew = "Z" + file0.substr(1);
  // The member may only read it, by the list; the writer may write it by his group.
  const AclEntries list = {{kOwner, 6, kNoId},
                           {kUser, 4, kMember},
                           {kOwningGroup, 6, kNoId},
                           {kMask, 6, kNoId},
                           {kOthers, 4, kNoId}};
  struct Row {
    const char* name;
    uid_t maker;
    std::vector<gid_t> makerGroups;
    std::string keep;
    bool sparse;           // the keep's bytes a hole
    std::string readByMe;  // what the reader gets: the file, the old bytes, or refused
    std::string fileAfterSave;
  };
  const std::vector<Row> rows = {
      {"by one the list lets only read",
       kMember,
       {kUsers},
       keepOf(2, forgedOld, forgedNew),
       false,
       "file",
       "saved"},
      {"sparse, claiming a TiB",
       kWriter,
       {kUsers},
       keepOf(2, "", forgedNew, 1ull << 40),
       true,
       "file",
       "saved"},
      {"more than the reader reads",
       kWriter,
       {kUsers},
       keepOf(2, std::string(1, '\0') + std::string(2 << 20, 'A'), forgedNew),
       false,
       "refused",
       "saved"},
      {"a keep of the previous release",
       kWriter,
       {kUsers},
       keepOf(2, forgedOld, forgedNew),
       false,
       "old",
       "saved"},
      {"already settled",
       kWriter,
       {kUsers},
       keepOf(3, forgedOld, forgedNew),
       false,
       "file",
       "saved"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    writeBytes(file, file0);
    ASSERT_EQ(::chown(file.c_str(), 0, kUsers), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    ASSERT_TRUE(suite_testing::setAttribute(file.string(), "system.posix_acl_access",
                                            suite_testing::kernelAcl(list)));
    const fs::path keep = folder / ".shared.txt.old77-0";
    ASSERT_EQ(as(row.maker, row.makerGroups,
                 [&] {
                   writeBytes(keep, row.keep);
                   // A member gives it the file's group, as writers do.
                   if (::chown(keep.c_str(), static_cast<uid_t>(-1), kUsers) != 0) return 2;
                   if (row.sparse && ::truncate(keep.c_str(), static_cast<off_t>(row.keep.size()) +
                                                                  (1ll << 40)) != 0)
                     return 1;
                   return ::chmod(keep.c_str(), 0644);
                 }),
              0);
    // A reader who may not write it, within a bound of 1 MiB.
    const int read = as(kReader, {}, [&] {
      const auto bytes = readSettled(file, 1 << 20);
      if (!bytes.ok()) return 3;
      return *bytes == file0 ? 0 : *bytes == forgedOld ? 1 : 2;
    });
    const char* got = read == 0 ? "file" : read == 1 ? "old" : read == 3 ? "refused" : "other";
    EXPECT_EQ(got, row.readByMe);
    EXPECT_FALSE(readBytes(file) == forgedOld);
    // A writer's save settles what counts and then writes his bytes.
    EXPECT_EQ(as(kWriter, {kUsers}, [&] { return replaceWholeFile(file, "saved").ok() ? 0 : 1; }),
              0);
    EXPECT_TRUE(readBytes(file) == row.fileAfterSave) << readBytes(file).size() << " bytes";
    EXPECT_EQ(
        as(kReader, {}, [&] { return readSettled(file, 1 << 20).valueOr("") == "saved" ? 0 : 1; }),
        0);
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path() != file) fs::remove(entry.path());
  }
}

// Keeps of a member who may only read the file: the group a set-group-ID folder gave his keep,
// and times or bytes he chose, make none of them count. No read fails for it and none is handed
// his bytes.
TEST_F(KeepAccessTest, AKeepOfOneWhoMayOnlyReadCountsForNothing) {
  const std::string file0(8192, 'f');
  const std::string planters = std::string(4096, 'P') + file0.substr(4096);
  // The file as it stands is whole blocks of the keep's old bytes and its new.
  const std::string tearing = file0.substr(0, 4096) + std::string(4096, 'Z');
  const fs::path keep = folder / ".shared.txt.old77-0";
  // The member plants as one who left the group: its folder still gives his files its group.
  const auto plant = [&](const std::string& bytes) {
    return as(kMember, {}, [&] {
      writeBytes(keep, bytes);
      return ::chmod(keep.c_str(), 0666);
    });
  };
  // Rewrites the keep through a shared mapping, which its change time need not show.
  const auto mapped = [&](const std::string& bytes) {
    return as(kMember, {}, [&] {
      const int fd = ::open(keep.c_str(), O_RDWR);
      if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return 1;
      void* at = ::mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (at == MAP_FAILED) return 2;
      std::memcpy(at, bytes.data(), bytes.size());
      return ::munmap(at, bytes.size()) + ::close(fd);
    });
  };
  enum class When { beforeReads, beforeASave, mappedAfterASave };
  for (When when : {When::beforeReads, When::beforeASave, When::mappedAfterASave}) {
    SCOPED_TRACE(static_cast<int>(when));
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    ASSERT_EQ(::chown(folder.c_str(), 0, kUsers), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 03777), 0);
    writeBytes(file, when == When::beforeReads ? file0 : "before");
    ASSERT_EQ(::chown(file.c_str(), 0, kUsers), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    const std::string forged = keepOf(2, planters, tearing);
    ASSERT_EQ(plant(when == When::mappedAfterASave ? std::string(forged.size(), 'x') : forged), 0);
    struct stat st {};
    ASSERT_EQ(::stat(keep.c_str(), &st), 0);
    ASSERT_EQ(st.st_gid, kUsers);
    if (when != When::beforeReads) {
      // The writer saves what the member foresaw.
      ASSERT_EQ(as(kWriter, {kUsers}, [&] { return replaceWholeFile(file, file0).ok() ? 0 : 1; }),
                0);
      if (when == When::mappedAfterASave) {
        ASSERT_EQ(mapped(forged), 0);
      }
    }
    for (auto [user, groups] : std::vector<std::pair<uid_t, std::vector<gid_t>>>{
             {kReader, {}}, {kWriter, {kUsers}}, {0, {0}}}) {
      EXPECT_EQ(
          as(user, groups, [&] { return readSettled(file, 1 << 20).valueOr("") == file0 ? 0 : 1; }),
          0)
          << user;
    }
    EXPECT_TRUE(readBytes(file) == file0);
    EXPECT_EQ(as(kWriter, {kUsers}, [&] { return replaceWholeFile(file, "saved").ok() ? 0 : 1; }),
              0);
    EXPECT_EQ(
        as(kReader, {}, [&] { return readSettled(file, 1 << 20).valueOr("") == "saved" ? 0 : 1; }),
        0);
  }
}

// A reader given the file after a save of it was cut off may not open its keep: he gets the old
// bytes or a refusal, never the torn ones.
TEST_F(KeepAccessTest, AReaderGivenTheFileAfterACutIsNeverHandedItTorn) {
  struct Row {
    const char* name;
    mode_t mode;
    AclEntries acl;
    std::vector<gid_t> reader;
  };
  const Row rows[] = {
      {"everyone may read", 0664, {}, {}},
      {"a named user",
       0660,
       {{kOwner, 6, kNoId},
        {kUser, 4, kOutsider},
        {kOwningGroup, 6, kNoId},
        {kMask, 6, kNoId},
        {kOthers, 0, kNoId}},
       {}},
      {"a named group",
       0660,
       {{kOwner, 6, kNoId},
        {kOwningGroup, 6, kNoId},
        {kGroup, 4, kEditors},
        {kMask, 6, kNoId},
        {kOthers, 0, kNoId}},
       {kEditors}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    ASSERT_NO_FATAL_FAILURE(shape(0, kUsers, 0660));
    ASSERT_EQ(killedSave({kUsers}), -1);
    ASSERT_EQ(::chmod(file.c_str(), row.mode), 0);
    if (!row.acl.empty()) {
      ASSERT_TRUE(suite_testing::setAttribute(file.string(), "system.posix_acl_access",
                                              suite_testing::kernelAcl(row.acl)));
    }
    EXPECT_NE(readAs(kOutsider, row.reader), "torn");
    EXPECT_EQ(as(kOutsider, row.reader,
                 [&] { return settleCutOffWrites(file).cutOffBy.empty() ? 1 : 0; }),
              0);
    // A writer who may read the keep puts it back, for everyone.
    EXPECT_EQ(readAs(kMember, {kUsers}), "whole");
    EXPECT_EQ(readAs(kOutsider, row.reader), "whole");
  }
}

// A folder whose default list names an outsider: no file a save makes for a file without a list
// (its temporary, its keep, a backup of a cut-off save) lets him read it.
TEST_F(KeepAccessTest, AFoldersDefaultListWidensNoFileMadeForAnother) {
  ASSERT_TRUE(suite_testing::setAttribute(folder.string(), "system.posix_acl_default",
                                          suite_testing::kernelAcl({{kOwner, 7, kNoId},
                                                                    {kUser, 6, kOutsider},
                                                                    {kOwningGroup, 7, kNoId},
                                                                    {kMask, 7, kNoId},
                                                                    {kOthers, 0, kNoId}})));
  ASSERT_NO_FATAL_FAILURE(shape(0, kUsers, 0660));
  // The file itself has no list (the folder's default gave it one when it was made here).
  ASSERT_EQ(::removexattr(file.c_str(), "system.posix_acl_access"), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
  const auto outsiderReads = [&](const fs::path& path) {
    return as(kOutsider, {}, [&] {
             const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
             return fd >= 0 ? 0 : 1;
           }) == 0;
  };
  ASSERT_EQ(killedSave({kUsers}), -1);  // in place: the file is root's
  EXPECT_EQ(readableBeside(kOutsider, {}), std::vector<std::string>());
  writeBytes(file, "written since");  // so that the next save keeps the old bytes aside
  const Status saved = replaceWholeFile(file, "root's");
  EXPECT_NE(saved.detail.find(".backup"), std::string::npos) << saved.detail;
  EXPECT_EQ(as(kWriter, {kUsers}, [&] { return replaceWholeFile(file, "in place").ok() ? 0 : 1; }),
            0);
  EXPECT_EQ(readableBeside(kOutsider, {}), std::vector<std::string>());
  EXPECT_FALSE(outsiderReads(file));
  // A save by rename, of the writer's own file.
  ASSERT_EQ(::chown(file.c_str(), kWriter, kUsers), 0);
  EXPECT_EQ(as(kWriter, {kUsers}, [&] { return replaceWholeFile(file, "renamed").ok() ? 0 : 1; }),
            0);
  EXPECT_EQ(readBytes(file), "renamed");
  EXPECT_FALSE(outsiderReads(file));
  // Nor the mark that the file is open for editing, which names who has it.
  EXPECT_EQ(as(kWriter, {kUsers}, [&] { return claimOwnerFile(file, "Writer").empty() ? 0 : 1; }),
            0);
  ASSERT_TRUE(fs::exists(ownerFileOf(file)));
  EXPECT_FALSE(outsiderReads(ownerFileOf(file)));
}

// In a sticky folder a settler who writes the file by the list can neither remove another's keep
// nor, before, mark it: his own save after it is then never taken for a torn one.
TEST_F(KeepAccessTest, AKeepSettledByAnotherIsNotJudgedAgain) {
  ASSERT_NO_FATAL_FAILURE(shape(0, kUsers, 0664,
                                {{kOwner, 6, kNoId},
                                 {kUser, 6, kMember},
                                 {kOwningGroup, 6, kNoId},
                                 {kMask, 6, kNoId},
                                 {kOthers, 4, kNoId}}));
  ASSERT_EQ(killedSave({kUsers}), -1);
  const std::string mine = std::string(40 << 10, 'm') + std::string(20 << 10, 'M');
  EXPECT_EQ(
      as(kMember, {}, [&] { return readSettled(file, 1 << 20).valueOr("") == kOlder ? 0 : 1; }), 0);
  EXPECT_EQ(as(kMember, {}, [&] { return replaceWholeFile(file, mine).ok() ? 0 : 1; }), 0);
  EXPECT_EQ(as(kReader, {}, [&] { return readSettled(file, 1 << 20).valueOr("") == mine ? 0 : 1; }),
            0);
  EXPECT_EQ(as(kWriter, {kUsers}, [] { return 0; }), 0);
  EXPECT_TRUE(readBytes(file) == mine);
}

// Names another user plants where a save, a settle or a backup would look: none of them makes a
// save fail, and a cut-off save's old bytes still get a backup.
TEST_F(KeepAccessTest, PlantedNamesStandInNoOnesWay) {
  ASSERT_NO_FATAL_FAILURE(shape(0, kUsers, 0664));
  // The saver's own process's next keep and temporary names as a counter would give them, an
  // outsider's, each empty; planted in that process before it becomes the saver.
  const auto plant = [&] {
    for (int n = 0; n < 100; ++n) {
      for (const char* kind : {".old", ".tmp"}) {
        const fs::path planted = folder / (".shared.txt" + std::string(kind) +
                                           std::to_string(::getpid()) + "-" + std::to_string(n));
        const int fd = ::open(planted.c_str(), O_CREAT | O_WRONLY | O_NOFOLLOW, 0644);
        if (fd < 0 || ::fchown(fd, kOutsider, kOutsider) != 0) ::_exit(101);
        ::close(fd);
      }
    }
  };
  // Every numbered backup name, each a link to nowhere.
  for (int n = 1; n <= 3000; ++n)
    fs::create_symlink(root() / "nowhere",
                       folder / ("shared.txt.backup" + (n > 1 ? std::to_string(n) : "")));
  for (const std::string& planted : beside())
    ASSERT_EQ(::lchown((folder / planted).c_str(), kOutsider, kOutsider), 0);
  ASSERT_EQ(killedSave({kUsers}, plant), -1);
  writeBytes(file, "the owner's own");  // written since without the suite
  EXPECT_EQ(
      as(
          kWriter, {kUsers}, [&] { return replaceWholeFile(file, "later").ok() ? 0 : 1; }, plant),
      0);
  EXPECT_EQ(readBytes(file), "later");
  bool backedUp = false;
  for (const std::string& name : beside())
    backedUp =
        backedUp || (name.starts_with("shared.txt.backup-") && readBytes(folder / name) == kOlder);
  EXPECT_TRUE(backedUp);
  // The same in a save by rename, of a file of the writer's own.
  ASSERT_EQ(::chown(file.c_str(), kWriter, kWriter), 0);
  EXPECT_EQ(
      as(
          kWriter, {kUsers}, [&] { return replaceWholeFile(file, "renamed").ok() ? 0 : 1; }, plant),
      0);
  EXPECT_EQ(readBytes(file), "renamed");
}

// A template a Word holds open, with names shaped as keeps beside it: an empty file, a link, a
// keep already settled and one never made ready. Another user's read of it is no "in use", and
// whoever settles next takes away what the never-ready one held.
TEST_F(KeepAccessTest, KeepShapedNamesBesideAHeldTemplateBlockNoRead) {
  ASSERT_NO_FATAL_FAILURE(shape(0, kUsers, 0664));
  writeBytes(folder / ".shared.txt.old1-1", "");
  fs::create_symlink(root() / "nowhere", folder / ".shared.txt.old1-2");
  writeBytes(folder / ".shared.txt.old1-3", keepOf(3, "x", "y"));
  ASSERT_EQ(as(kMember, {kUsers},
               [&] {
                 writeBytes(folder / ".shared.txt.old1-4",
                            keepOf(1, kOlder, "plaintext secret").substr(0, 90));
                 return ::chmod((folder / ".shared.txt.old1-4").c_str(), 0664);
               }),
            0);
  {
    InPlaceLock word;
    const int open = ::open(file.c_str(), O_RDONLY);
    ASSERT_TRUE(word.share(open).ok());
    ::close(open);
    EXPECT_EQ(as(kWriter, {kUsers},
                 [&] { return readSettled(file, 1 << 20).valueOr("") == kOlder ? 0 : 1; }),
              0);
  }
  EXPECT_TRUE(
      as(kWriter, {kUsers}, [&] { return settleCutOffWrites(file).notices.empty() ? 0 : 1; }) == 0);
  for (const std::string& name : beside())
    EXPECT_EQ(readBytes(folder / name).find("plaintext"), std::string::npos) << name;
}

// A keep whose bytes are written but not yet marked ready: the file was not touched, and whoever
// settles takes the keep's bytes away, also where the folder lets him remove only his own.
TEST_F(KeepAccessTest, AKeepCutOffBeforeItsReadyMarkIsNothingAndGoes) {
  ASSERT_NO_FATAL_FAILURE(shape(0, kUsers, 0664));
  ASSERT_EQ(as(kWriter, {kUsers},
               [&] {
                 setInPlaceStepForTesting([](InPlaceStep done) {
                   if (done == InPlaceStep::keepWritten) ::raise(SIGKILL);
                 });
                 return replaceWholeFile(file, "plaintext secret").ok() ? 0 : 1;
               }),
            -1);
  EXPECT_TRUE(readBytes(file) == kOlder);
  EXPECT_EQ(as(kMember, {kUsers}, [&] { return settleCutOffWrites(file).mended ? 1 : 0; }), 0);
  for (const std::string& name : beside())
    EXPECT_EQ(readBytes(folder / name).find("plaintext"), std::string::npos) << name;
  EXPECT_TRUE(readBytes(file) == kOlder);
}

// A run lists each folder once; a keep made after that, by a save cut off during the run, is
// still seen before the file is read.
TEST_F(KeepAccessTest, ARunSeesAKeepMadeAfterItListedTheFolder) {
  ASSERT_NO_FATAL_FAILURE(shape(0, kUsers, 0664));
  const KeepCheckRun run;
  ASSERT_EQ(readSettled(file, 1 << 20).valueOr(""), kOlder);
  ASSERT_EQ(killedSave({kUsers}), -1);
  EXPECT_EQ(settleCutOffWrites(file).cutOffBy, "");
  EXPECT_EQ(readSettled(file, 1 << 20).valueOr(""), kOlder);
  EXPECT_TRUE(readBytes(file) == kOlder);
}

// A put-back that fails leaves the file to no one: the settle says so, and no save or run writes
// over a file whose keep would then be judged against the new bytes.
TEST_F(KeepAccessTest, AFailedPutBackStopsWhatWouldWorkOnTheFile) {
  ASSERT_NO_FATAL_FAILURE(shape(0, kUsers, 0664));
  ASSERT_EQ(killedSave({kUsers}), -1);
  EXPECT_EQ(as(kMember, {kUsers},
               [&] {
                 setInPlaceWriterForTesting([](std::int64_t, std::size_t) { return 0; });
                 const KeepFindings found = settleCutOffWrites(file);
                 if (!found.unsettled || found.notices.empty()) return 1;
                 return replaceWholeFile(file, "over it").ok() ? 2 : 0;
               }),
            0);
  EXPECT_EQ(as(kMember, {kUsers}, [&] { return settleCutOffWrites(file).unsettled ? 1 : 0; }), 0);
  EXPECT_TRUE(readBytes(file) == kOlder);
}

// A save of a file the user may only read, in a folder he may write, is refused for want of
// permission: nothing else holds the file.
TEST_F(KeepAccessTest, ASaveOfAFileTheUserMayOnlyReadIsNoPermissionNotInUse) {
  ASSERT_NO_FATAL_FAILURE(shape(0, kUsers, 0664));
  EXPECT_EQ(as(kReader, {},
               [&] {
                 const Status s = replaceWholeFile(file, "new");
                 return s.error == Error::accessDenied ? 0 : s.error == Error::inUse ? 1 : 2;
               }),
            0);
  EXPECT_TRUE(readBytes(file) == kOlder);
}

// A keep its settler could put back but neither remove nor mark (another's, in a sticky folder,
// which he may only read): the file is whole, and that is said once, as it is.
TEST_F(KeepAccessTest, AKeepPutBackButNotClearedIsSaidOnceAsItIs) {
  ASSERT_NO_FATAL_FAILURE(shape(0, kUsers, 0664));
  ASSERT_EQ(killedSave({kUsers}), -1);
  for (const std::string& name : beside()) ASSERT_EQ(::chmod((folder / name).c_str(), 0644), 0);
  EXPECT_EQ(as(kMember, {kUsers},
               [&] {
                 const KeepFindings found = settleCutOffWrites(file);
                 if (!found.mended || !found.unsettled || found.notices.size() != 1) return 1;
                 return found.notices[0].find("was put back") == std::string::npos ? 2 : 0;
               }),
            0);
  EXPECT_TRUE(readBytes(file) == kOlder);
}

// A file written since a save of it was cut off: a writer's read gets it as it stands and makes
// no backup it could not tell of; his save then keeps the old bytes aside and says so.
TEST_F(KeepAccessTest, AReadMakesNoBackupItCannotTell) {
  ASSERT_NO_FATAL_FAILURE(shape(0, kUsers, 0664));
  ASSERT_EQ(killedSave({kUsers}), -1);
  writeBytes(file, "written since");
  EXPECT_EQ(as(kMember, {kUsers},
               [&] { return readSettled(file, 1 << 20).valueOr("") == "written since" ? 0 : 1; }),
            0);
  for (const std::string& name : beside()) EXPECT_EQ(name.find(".backup"), std::string::npos);
  EXPECT_EQ(as(kMember, {kUsers},
               [&] {
                 const Status s = replaceWholeFile(file, "saved");
                 return s.ok() && s.detail.find(".backup") != std::string::npos ? 0 : 1;
               }),
            0);
}

// A start killed once its backup had its name, before the keep went: the next start says that
// backup, and makes no second.
TEST_F(KeepAccessTest, ABackupLeftByAKilledStartIsSaidNext) {
  ASSERT_NO_FATAL_FAILURE(shape(0, kUsers, 0664));
  ASSERT_EQ(killedSave({kUsers}), -1);
  writeBytes(file, "written since");
  // The writer's starts, the first killed there; each says what it kept.
  const auto start = [&](bool killed) {
    return testing::asUser(kWriter, kWriter, {kUsers, kWriter}, [&] {
      ::setenv("XDG_DATA_HOME", (root() / ("home" + std::to_string(kWriter))).c_str(), 1);
      setInPlaceStepForTesting([killed](InPlaceStep done) {
        if (killed && done == InPlaceStep::backupNamed) ::raise(SIGKILL);
      });
      const std::vector<std::string> told =
          noteReplacementsIn(UnfinishedFiles::journalOf("program"));
      const std::string backup = (folder / "shared.txt.backup").string() + ".";
      return told.size() == 1 && told[0].ends_with(backup) ? 0 : 1;
    });
  };
  ASSERT_EQ(start(true), -1);
  EXPECT_EQ(start(false), 0);
  EXPECT_EQ(beside(), std::vector<std::string>{"shared.txt.backup"});
  EXPECT_TRUE(readBytes(folder / "shared.txt.backup") == kOlder);
}

// A reader's lock of the whole file by flock, not by the suite's locks, keeps an in-place save
// out as the suite's own do.
TEST_F(KeepAccessTest, AnInPlaceSaveWaitsForAReadersFlock) {
  ASSERT_NO_FATAL_FAILURE(shape(0, kUsers, 0664));
  const int reader = ::open(file.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(reader, LOCK_SH), 0);
  EXPECT_EQ(as(kWriter, {kUsers},
               [&] { return replaceWholeFile(file, "new").error == Error::inUse ? 0 : 1; }),
            0);
  ::close(reader);
  EXPECT_TRUE(readBytes(file) == kOlder);
  EXPECT_EQ(as(kWriter, {kUsers}, [&] { return replaceWholeFile(file, "new").ok() ? 0 : 1; }), 0);
}

}  // namespace
}  // namespace sys::keep_access
