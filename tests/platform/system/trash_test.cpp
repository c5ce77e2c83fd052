#include "platform/system/trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "platform/system/real_files.h"
#include "temp_home.h"

namespace sys {
namespace {

namespace fs = std::filesystem;

class TrashTest : public testing::TempHome {
 protected:
  fs::path trash() { return root() / "data" / "Trash"; }

  // Reads a .trashinfo the way other freedesktop tools do: the group header, then keys.
  static std::map<std::string, std::string> readInfo(const fs::path& p) {
    std::map<std::string, std::string> keys;
    std::istringstream in(readBytes(p));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "[Trash Info]");
    while (std::getline(in, line)) {
      auto eq = line.find('=');
      if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
  }
};

TEST_F(TrashTest, AFileGoesIntoTheHomeTrashWithItsRecord) {
  const fs::path folder = root() / "my docs";
  fs::create_directories(folder);
  const fs::path file = folder / "r\u00e9sum\u00e9 100%.txt";
  writeBytes(file, "content");

  RealFiles files;
  const std::time_t before = std::time(nullptr);
  auto moved = files.moveToTrash(file);
  ASSERT_TRUE(moved.ok()) << moved.status().detail;
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(moved->file, trash() / "files" / file.filename());
  EXPECT_EQ(moved->info, trash() / "info" / (file.filename().string() + ".trashinfo"));
  EXPECT_EQ(readBytes(moved->file), "content");

  auto info = readInfo(moved->info);
  EXPECT_EQ(info["Path"], trashPathEscaped(file.string()));
  EXPECT_NE(info["Path"].find("/my%20docs/r%C3%A9sum%C3%A9%20100%25.txt"), std::string::npos);
  std::tm tm{};
  ASSERT_NE(strptime(info["DeletionDate"].c_str(), "%Y-%m-%dT%H:%M:%S", &tm), nullptr);
  tm.tm_isdst = -1;
  EXPECT_NEAR(static_cast<double>(std::mktime(&tm)), static_cast<double>(before), 5.0);
}

TEST_F(TrashTest, SameNamesGetTheirOwnEntriesAndFoldersGoWhole) {
  RealFiles files;
  for (const char* where : {"a", "b"}) {
    fs::create_directories(root() / where);
    writeBytes(root() / where / "same.txt", where);
    ASSERT_TRUE(files.moveToTrash(root() / where / "same.txt").ok());
  }
  EXPECT_EQ(readBytes(trash() / "files" / "same.txt"), "a");
  EXPECT_EQ(readBytes(trash() / "files" / "same.2.txt"), "b");
  EXPECT_EQ(readInfo(trash() / "info" / "same.2.txt.trashinfo")["Path"],
            trashPathEscaped((root() / "b" / "same.txt").string()));

  fs::create_directories(root() / "dir" / "sub");
  writeBytes(root() / "dir" / "sub" / "x", "x");
  auto moved = files.moveToTrash(root() / "dir");
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(readBytes(moved->file / "sub" / "x"), "x");
}

TEST_F(TrashTest, AFileThatIsNotThereOrAnOrphanNameIsHandled) {
  RealFiles files;
  EXPECT_EQ(files.moveToTrash(root() / "missing").error(), Error::notFound);
  EXPECT_FALSE(fs::exists(trash() / "info" / "missing.trashinfo"));

  // A file left in files/ without its record is not overwritten.
  fs::create_directories(trash() / "files");
  writeBytes(trash() / "files" / "f", "orphan");
  writeBytes(root() / "f", "mine");
  auto moved = files.moveToTrash(root() / "f");
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(readBytes(trash() / "files" / "f"), "orphan");
  EXPECT_EQ(readBytes(moved->file), "mine");
  EXPECT_FALSE(fs::exists(trash() / "info" / "f.trashinfo"));
}

// A file on another volume than the home trash goes to that volume's own trash, with its
// path recorded relative to the volume's top. /dev/shm serves as that other volume.
TEST_F(TrashTest, AFileOnAnotherVolumeUsesThatVolumesTrash) {
  const fs::path shm = "/dev/shm";
  struct stat a {};
  struct stat b {};
  if (::stat(shm.c_str(), &a) != 0 || ::stat(root().c_str(), &b) != 0 || a.st_dev == b.st_dev ||
      ::access(shm.c_str(), W_OK) != 0)
    GTEST_SKIP() << "no second writable volume";
  const fs::path volumeTrash = shm / (".Trash-" + std::to_string(::getuid()));
  if (fs::exists(volumeTrash)) GTEST_SKIP() << "that volume's trash is in use";

  std::string folder = (shm / "sys-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const fs::path file = fs::path(folder) / "far.txt";
  writeBytes(file, "far");
  RealFiles files;
  auto moved = files.moveToTrash(file);
  std::map<std::string, std::string> info;
  if (moved.ok()) info = readInfo(moved->info);
  std::error_code ec;
  fs::remove_all(volumeTrash, ec);
  fs::remove_all(folder, ec);

  ASSERT_TRUE(moved.ok()) << moved.status().detail;
  EXPECT_EQ(moved->file, volumeTrash / "files" / "far.txt");
  EXPECT_EQ(info["Path"], trashPathEscaped(fs::path(folder).filename().string() + "/far.txt"));
  EXPECT_FALSE(fs::exists(trash() / "info" / "far.txt.trashinfo"));
}

}  // namespace
}  // namespace sys
