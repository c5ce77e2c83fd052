/*
 * Checks moving files and folders to the freedesktop-style trash through RealFiles, on top of
 * TempHome, so the home trash lives under the test's own data folder. Each test moves files, then
 * reads back the entry under files/ and its .trashinfo record under info/ with readInfo, comparing
 * the recorded Path with trashPathEscaped of the original. The cases are name clashes, names too
 * long for their record, missing and orphaned names, batches stopped by their callback or killed
 * midway, and a file on a second volume.
 */
#include "platform/system/trash.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

#include "base/text.h"
#include "platform/system/real_files.h"
#include "temp_home.h"

namespace sys {
namespace {

namespace fs = std::filesystem;

class TrashTest : public testing::TempHome {
 protected:
  // XDG_DATA_HOME points at root()/data for the test, so the home trash is found here and not in
  // the user's own data folder.
  fs::path trash() { return root() / "data" / "Trash"; }

  // Reads a .trashinfo the way other freedesktop tools do: the group header, then keys.
  static std::map<std::string, std::string> readInfo(const fs::path& p) {
    std::map<std::string, std::string> keys;
    std::istringstream in(readBytes(p));
    std::string line;
    // The first line must be the group header; a missing header shows as a failed expectation, and
    // the keys after it are still read.
    std::getline(in, line);
    EXPECT_EQ(line, "[Trash Info]");
    while (std::getline(in, line)) {
      auto eq = line.find('=');
      // Lines without '=' are skipped, a repeated key keeps its last value, and a key that is
      // absent reads back as an empty string through operator[].
      if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
  }
};

TEST_F(TrashTest, AFileGoesIntoTheHomeTrashWithItsRecord) {
  const fs::path folder = root() / "my docs";
  fs::create_directories(folder);
  // The folder's space, the accented letters and the percent sign all need escaping in the record,
  // as the check on Path below shows.
  const fs::path file = folder / "r\u00e9sum\u00e9 100%.txt";
  writeBytes(file, "content");

  RealFiles files;
  // Taken before the move, so the recorded deletion time can be compared with it.
  const std::time_t before = std::time(nullptr);
  auto moved = files.moveToTrash(file);
  ASSERT_TRUE(moved.ok()) << moved.status().detail;
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(moved->file, trash() / "files" / file.filename());
  EXPECT_EQ(moved->info, trash() / "info" / (file.filename().string() + ".trashinfo"));
  EXPECT_EQ(readBytes(moved->file), "content");

  auto info = readInfo(moved->info);
  EXPECT_EQ(info["Path"], trashPathEscaped(file.string()));
  // Spaces become %20, each UTF-8 byte of the accented letters is written as %XX, and the percent
  // sign itself becomes %25.
  EXPECT_NE(info["Path"].find("/my%20docs/r%C3%A9sum%C3%A9%20100%25.txt"), std::string::npos);
  std::tm tm{};
  ASSERT_NE(strptime(info["DeletionDate"].c_str(), "%Y-%m-%dT%H:%M:%S", &tm), nullptr);
  // -1 lets mktime work out daylight saving itself, since the date is read as local time without a
  // zone; the 5-second margin covers the time the move took.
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
  // The second clash gets its number before the extension, so same.txt is followed by same.2.txt,
  // and that entry's record names the b folder.
  EXPECT_EQ(readBytes(trash() / "files" / "same.2.txt"), "b");
  EXPECT_EQ(readInfo(trash() / "info" / "same.2.txt.trashinfo")["Path"],
            trashPathEscaped((root() / "b" / "same.txt").string()));

  fs::create_directories(root() / "dir" / "sub");
  writeBytes(root() / "dir" / "sub" / "x", "x");
  auto moved = files.moveToTrash(root() / "dir");
  ASSERT_TRUE(moved.ok());
  // A folder goes into the trash as one entry, with its contents inside it.
  EXPECT_EQ(readBytes(moved->file / "sub" / "x"), "x");
}

// A name as long as names go leaves no room for ".trashinfo": the entry is shortened (never
// inside a character), and its record still names the whole original path.
TEST_F(TrashTest, TheLongestNamesFitTheirRecords) {
  RealFiles files;
  std::string wide;
  for (int i = 0; i < 85; ++i) wide += "\xE6\x97\xA5";  // 255 bytes, no extension
  // Both names are 255 bytes, so name plus ".trashinfo" would be 265. Every round therefore needs
  // a shortened entry, and the later rounds also need a number.
  for (const std::string& name : {std::string(251, 'n') + ".txt", wide}) {
    for (int round = 0; round < 3; ++round) {
      writeBytes(root() / name, std::to_string(round));
      auto moved = files.moveToTrash(root() / name);
      ASSERT_TRUE(moved.ok()) << moved.status().detail;
      EXPECT_FALSE(fs::exists(root() / name));
      EXPECT_LE(moved->info.filename().string().size(), 255u);
      EXPECT_TRUE(base::isUtf8(moved->file.filename().string()));
      EXPECT_EQ(readBytes(moved->file), std::to_string(round));
      EXPECT_EQ(readInfo(moved->info)["Path"], trashPathEscaped((root() / name).string()));
    }
  }
  // 239 'n' plus ".3.txt" is 245 bytes, and with ".trashinfo" exactly 255: the third entry keeps
  // its number and extension and gives up bytes of its base name.
  EXPECT_TRUE(fs::exists(trash() / "files" / (std::string(239, 'n') + ".3.txt")));
}

// Many files of one name each get their own entry, numbered on without trying every earlier
// number first.
TEST_F(TrashTest, ManyFilesOfOneNameAreNumberedOn) {
  RealFiles files;
  for (int i = 1; i <= 40; ++i) {
    writeBytes(root() / "same.txt", std::to_string(i));
    ASSERT_TRUE(files.moveToTrash(root() / "same.txt").ok());
  }
  EXPECT_EQ(readBytes(trash() / "files" / "same.txt"), "1");
  EXPECT_EQ(readBytes(trash() / "files" / "same.40.txt"), "40");
  int entries = 0;
  // Forty records show that no clash reused or overwrote an earlier entry.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(trash() / "info")) ++entries;
  EXPECT_EQ(entries, 40);
}

TEST_F(TrashTest, AFileThatIsNotThereOrAnOrphanNameIsHandled) {
  RealFiles files;
  // A missing source fails before any record is written, so no stale .trashinfo is left behind.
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
  // The new entry went under another name, and no record was written for the orphan's name.
  EXPECT_FALSE(fs::exists(trash() / "info" / "f.trashinfo"));
}

TEST_F(TrashTest, ABatchGoesInOrderAndStopsWhenTold) {
  for (const char* where : {"a", "b", "c"}) fs::create_directories(root() / where);
  const std::vector<fs::path> paths = {root() / "a" / "same.txt", root() / "b" / "same.txt",
                                       root() / "missing", root() / "c" / "x", root() / "c" / "y"};
  for (const fs::path& p : paths)
    if (p.filename() != "missing")
      writeBytes(p, p.parent_path().filename().string() + "/" + p.filename().string());

  RealFiles files;
  std::vector<Error> told;
  // The callback gets each path's result in order and returns whether to go on. A failed path such
  // as missing is reported, and the batch carries on.
  files.moveAllToTrash(paths, [&](const Result<TrashedFile>& moved) {
    told.push_back(moved.error());
    // The fourth call, for c/x, returns false, so c/y is never moved.
    return told.size() < 4;  // stop once x has gone
  });
  EXPECT_EQ(told, (std::vector<Error>{Error::none, Error::none, Error::notFound, Error::none}));
  EXPECT_EQ(readBytes(trash() / "files" / "same.txt"), "a/same.txt");
  EXPECT_EQ(readBytes(trash() / "files" / "same.2.txt"), "b/same.txt");
  EXPECT_EQ(readInfo(trash() / "info" / "same.2.txt.trashinfo")["Path"],
            trashPathEscaped(paths[1].string()));
  EXPECT_EQ(readBytes(trash() / "files" / "x"), "c/x");
  // The one after the stop stays, and so does its name in the trash.
  EXPECT_EQ(readBytes(paths[4]), "c/y");
  EXPECT_FALSE(fs::exists(trash() / "info" / "y.trashinfo"));
  EXPECT_FALSE(fs::exists(trash() / "info" / "missing.trashinfo"));
}

// A batch killed after some of its files went loses none: each is where it was or in the
// trash with its record. Only records of files that did not move may be left over.
TEST_F(TrashTest, AKilledBatchLosesNoFile) {
  constexpr int kFiles = 12;
  for (int killAfter : {1, 5, kFiles}) {
    SCOPED_TRACE(killAfter);
    const fs::path folder = root() / ("k" + std::to_string(killAfter));
    fs::create_directories(folder);
    std::vector<fs::path> paths;
    for (int i = 0; i < kFiles; ++i) {
      // Each file name is distinct, so each recorded path maps to one file.
      paths.push_back(folder / ("f" + std::to_string(i % 4) + "-" + std::to_string(i)));
      writeBytes(paths.back(), paths.back().string());
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RealFiles files;
      int moved = 0;
      files.moveAllToTrash(paths, [&](const Result<TrashedFile>&) {
        // SIGKILL stops the child at once with no cleanup. The _exit below is reached only if the
        // kill does not happen, and the parent then fails on WIFSIGNALED.
        if (++moved == killAfter) ::kill(::getpid(), SIGKILL);
        return true;
      });
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    std::map<std::string, std::string> trashed;  // recorded path -> what the trash holds
    // Every entry in files/ must have its record, but records without an entry are allowed.
    // Entries from earlier rounds land in the map too, but they never match this round's paths.
    for (const auto& e : fs::directory_iterator(trash() / "files")) {
      const fs::path info = trash() / "info" / (e.path().filename().string() + ".trashinfo");
      ASSERT_TRUE(fs::exists(info)) << e.path();
      trashed[readInfo(info)["Path"]] = readBytes(e.path());
    }
    int gone = 0;
    for (const fs::path& p : paths) {
      const auto found = trashed.find(trashPathEscaped(p.string()));
      if (found == trashed.end()) {
        EXPECT_EQ(readBytes(p), p.string());
      } else {
        EXPECT_FALSE(fs::exists(p));
        EXPECT_EQ(found->second, p.string());
        ++gone;
      }
    }
    // The callback runs after each move, so killing on call killAfter leaves exactly killAfter
    // files trashed, for example 5 of the 12.
    EXPECT_EQ(gone, killAfter);
  }
}

// A file on another volume than the home trash goes to that volume's own trash, with its
// path recorded relative to the volume's top. /dev/shm serves as that other volume.
TEST_F(TrashTest, AFileOnAnotherVolumeUsesThatVolumesTrash) {
  const fs::path shm = "/dev/shm";
  struct stat a {};
  struct stat b {};
  // The test needs /dev/shm to be stat-able, on another device than root(), and writable;
  // otherwise it is skipped.
  if (::stat(shm.c_str(), &a) != 0 || ::stat(root().c_str(), &b) != 0 || a.st_dev == b.st_dev ||
      ::access(shm.c_str(), W_OK) != 0)
    GTEST_SKIP() << "no second writable volume";
  const fs::path volumeTrash = shm / (".Trash-" + std::to_string(::getuid()));
  // The volume's trash is removed afterwards, so an existing one is left alone by skipping.
  if (fs::exists(volumeTrash)) GTEST_SKIP() << "that volume's trash is in use";

  std::string folder = (shm / "sys-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const fs::path file = fs::path(folder) / "far.txt";
  writeBytes(file, "far");
  RealFiles files;
  auto moved = files.moveToTrash(file);
  std::map<std::string, std::string> info;
  // The record is read and both folders are removed before any assertion, so a failed check still
  // cleans up /dev/shm.
  if (moved.ok()) info = readInfo(moved->info);
  std::error_code ec;
  fs::remove_all(volumeTrash, ec);
  fs::remove_all(folder, ec);

  ASSERT_TRUE(moved.ok()) << moved.status().detail;
  EXPECT_EQ(moved->file, volumeTrash / "files" / "far.txt");
  // Path is relative to the volume top /dev/shm: just the temp folder's name and far.txt.
  EXPECT_EQ(info["Path"], trashPathEscaped(fs::path(folder).filename().string() + "/far.txt"));
  EXPECT_FALSE(fs::exists(trash() / "info" / "far.txt.trashinfo"));
}

}  // namespace
}  // namespace sys
