#include "filemanager/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "temp_tree.h"

namespace filemanager {
namespace {

using testing::TempTree;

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
  const std::string shm = "/dev/shm";
  auto here = factsOf(t.path());
  auto there = factsOf(shm);
  if (!there || here->identity.device == there->identity.device) {
    GTEST_SKIP() << "no second file system to move to";
  }
  std::string folder = shm + "/shiftwell-test-XXXXXX";
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  t.file("big.bin", std::string(3 << 20, 'x') + "end", 1'000'000'000);
  const std::string destination = folder + "/big.bin";
  EXPECT_EQ(moveFile(t.path("big.bin"), destination), FileOp::done);
  EXPECT_FALSE(t.exists("big.bin"));
  EXPECT_EQ(factsOf(destination)->size, (3u << 20) + 3);
  EXPECT_EQ(factsOf(destination)->written.tv_sec, 1'000'000'000);
  std::filesystem::remove_all(folder);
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
  EXPECT_EQ(l.files, (std::vector<std::string>{"a.txt", "link.txt"}));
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
