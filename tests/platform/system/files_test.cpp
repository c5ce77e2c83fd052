#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "base/text.h"
#include "platform/system/atomic_file.h"
#include "platform/system/file_locks.h"
#include "platform/system/memory_files.h"
#include "platform/system/real_files.h"
#include "platform/system/volumes.h"
#include "temp_home.h"

namespace sys {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class RealFilesTest : public testing::TempHome {
 protected:
  RealFiles files;
};

// This file system keeps the creation time, and setting the others leaves it alone.
TEST_F(RealFilesTest, SettingTimesLeavesTheCreationTime) {
  const fs::path f = root() / "a.txt";
  writeBytes(f, "x");
  auto t = files.times(f);
  ASSERT_TRUE(t.ok());
  FileTimes wanted = *t;
  wanted.written = Instant{std::chrono::seconds{1'100'000'000}};
  ASSERT_TRUE(files.setTimes(f, wanted).ok());
  auto back = files.times(f);
  ASSERT_TRUE(back.ok());
  EXPECT_FALSE(back->createdIsChangeTime);
  EXPECT_EQ(back->created, t->created);
}

// Read-only takes every write permission away, not only the owner's.
TEST_F(RealFilesTest, ReadOnlyIsEveryWritePermission) {
  const fs::path f = root() / "plain.txt";
  writeBytes(f, "x");
  ::chmod(f.c_str(), 0666);
  ASSERT_TRUE(files.setAttributes(f, attribute::readOnly).status.ok());
  EXPECT_EQ(fs::status(f).permissions() & fs::perms::all &
                (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
            fs::perms::none);
}

TEST_F(RealFilesTest, VolumesAndTheirSpace) {
  auto s = files.space(root());
  ASSERT_TRUE(s.ok());
  EXPECT_GT(s->totalBytes, 0u);
  EXPECT_LE(s->freeBytes, s->totalBytes);
  EXPECT_EQ(files.space(root() / "missing").error(), Error::notFound);

  auto top = files.volumeRoot(root());
  ASSERT_TRUE(top.ok());
  EXPECT_EQ(root().string().rfind(top->string(), 0), 0u);
  EXPECT_EQ(files.volumeRoot(root() / "missing").error(), Error::notFound);
}

TEST(MountTableTest, DisksFromBlockDevicesOnly) {
  const char* table =
      "proc /proc proc rw,relatime 0 0\n"
      "/dev/vda1 / ext4 rw,relatime 0 0\n"
      "tmpfs /tmp tmpfs rw 0 0\n"
      "/dev/sdb1 /media/usb\\040stick vfat ro,nosuid 0 0\n"
      "/dev/vda1 / ext4 rw 0 0\n"
      "/dev/vda2 /home ext4 rw 0 0";
  auto volumes = parseMountTable(table, [](std::string_view dev) { return dev == "sdb1"; });
  ASSERT_EQ(volumes.size(), 3u);
  EXPECT_EQ(volumes[0].root, fs::path("/"));
  EXPECT_TRUE(volumes[0].fixed);
  EXPECT_EQ(volumes[1].root, fs::path("/media/usb stick"));
  EXPECT_FALSE(volumes[1].fixed);
  EXPECT_TRUE(volumes[1].readOnly);
  EXPECT_EQ(volumes[2].root, fs::path("/home"));
  EXPECT_FALSE(RealFiles().volumes().empty());
}

TEST_F(RealFilesTest, PrivateTempFolderAndProgramFolder) {
  auto a = files.makePrivateTempFolder();
  auto b = files.makePrivateTempFolder();
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(b.ok());
  EXPECT_NE(*a, *b);
  EXPECT_EQ(a->parent_path(), root() / "tmp");
  EXPECT_EQ(fs::status(*a).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(fs::exists(files.programFolder() / "tests_platform_system"));
}

TEST_F(RealFilesTest, AFailedWriteLeavesNoTemporaryFile) {
  const fs::path f = root() / "keep.txt";
  ASSERT_TRUE(files.writeText(f, u"old").status.ok());
  ASSERT_TRUE(files.setAttributes(f, attribute::readOnly).status.ok());
  EXPECT_EQ(files.writeText(f, u"new").status.error, Error::accessDenied);
  EXPECT_EQ(files.writeText(root() / "no folder" / "x.txt", u"x").status.error, Error::notFound);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(root())) ++entries;
  EXPECT_EQ(entries, 4);  // config, data, tmp, keep.txt
}

TEST_F(RealFilesTest, TextFilesAreReadOnlyFromRegularFilesOfABoundedSize) {
  // Each of these would hang the reader, never end, or fill the memory.
  const fs::path fifo = root() / "fifo.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(files.readText(fifo).error(), Error::invalidArgument);
  const fs::path zero = root() / "zero.txt";
  fs::create_symlink("/dev/zero", zero);
  EXPECT_EQ(files.readText(zero).error(), Error::invalidArgument);
  const fs::path big = root() / "big.txt";
  writeBytes(big, "");
  fs::resize_file(big, 65u << 20);  // sparse: no disk taken
  EXPECT_EQ(files.readText(big).error(), Error::damaged);
  // A link to a regular file is read as the file.
  writeBytes(root() / "real.txt", "text");
  fs::create_symlink(root() / "real.txt", root() / "link.txt");
  EXPECT_EQ(files.readText(root() / "link.txt").value(), u"text");
}

// A text file another user saves in place is loaded as one whole state, never the new bytes up
// to some point and the old after it: a load between two steps of the write waits for its end,
// or, when the write outlasts the wait, is told the file is in use.
TEST_F(RealFilesTest, ALoadDuringAWriteInPlaceGetsOneWholeState) {
  const std::string before(64, 'a');
  const std::string after(64, 'b');
  struct Case {
    const char* name;
    bool anotherProcess;  // else this one, while its own write stands in the hook
  };
  for (const Case& c :
       {Case{"another program's load", true}, Case{"a load in the writer", false}}) {
    SCOPED_TRACE(c.name);
    const fs::path file = root() / "list.txt";
    const fs::path next = root() / "next";
    writeBytes(file, before);
    writeBytes(next, after);
    locks::setLockWait(50ms);
    int loaded[2];
    ASSERT_EQ(::pipe(loaded), 0);
    pid_t loader = -1;
    std::optional<Result<std::u16string>> here;
    std::string amid;  // the other program's load while the write stood in the hook
    int steps = 0;
    setInPlaceWriterForTesting([&](std::int64_t, std::size_t size) {
      if (++steps != 2) return std::min<std::size_t>(size, 8);
      if (!c.anotherProcess) {
        here = files.readText(file);
      } else if ((loader = ::fork()) == 0) {
        // A process of its own: none of the writer's open files, nor so their locks. Its first
        // load comes while the writer waits for its answer, so it meets the write halfway; the
        // second waits long enough for the write's end.
        for (int fd = 3; fd < 1024; ++fd)
          if (fd != loaded[1]) ::close(fd);
        for (const auto wait : {0ms, 10'000ms}) {
          locks::setLockWait(wait);
          const auto text = RealFiles().readText(file);
          const std::string got = (text.ok() ? base::toUtf8(*text) : "in use") + "\n";
          if (::write(loaded[1], got.data(), got.size()) != static_cast<ssize_t>(got.size()))
            ::_exit(1);
        }
        ::_exit(0);
      } else {
        for (char ch = 0; ::read(loaded[0], &ch, 1) == 1 && ch != '\n';) amid += ch;
      }
      return std::min<std::size_t>(size, 8);
    });
    const int from = ::open(next.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_TRUE(rewriteInPlace(file, from).ok());
    setInPlaceWriterForTesting({});
    ::close(from);
    ::close(loaded[1]);
    if (c.anotherProcess) {
      std::string got(200, '\0');
      const ssize_t n = ::read(loaded[0], got.data(), got.size());
      got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
      ASSERT_GT(loader, 0);
      ::waitpid(loader, nullptr, 0);
      EXPECT_EQ(amid, "in use");
      EXPECT_EQ(got, after + "\n");
    } else {
      ASSERT_TRUE(here.has_value());
      EXPECT_EQ(here->error(), Error::inUse);
      EXPECT_NE(here->status().detail.find("in use"), std::string::npos);
    }
    ::close(loaded[0]);
    EXPECT_EQ(readBytes(file), after);
  }
  locks::setLockWait(4s);
}

TEST_F(RealFilesTest, WritingThroughALinkKeepsTheLinkAndThePermissions) {
  const fs::path target = root() / "target.txt";
  const fs::path link = root() / "link.txt";
  writeBytes(target, "old");
  ::chmod(target.c_str(), 0640);
  fs::create_symlink(target, link);
  ASSERT_TRUE(files.writeText(link, u"new").status.ok());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readBytes(target), "new");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// What a write left is what the next write must find, as what a read saw is: another program's
// change after a first write (no read) is not written over; a file removed after its read is
// refused once, said, and then made again.
TEST_F(RealFilesTest, AWriteKeepsToWhatTheLastWriteOrReadLeft) {
  const fs::path written = root() / "written.txt";
  ASSERT_TRUE(files.writeText(written, u"mine").status.ok());
  writeBytes(written, "another program's");
  EXPECT_EQ(files.writeText(written, u"mine again").status.error, Error::replaced);
  EXPECT_EQ(readBytes(written), "another program's");

  const fs::path removed = root() / "removed.txt";
  writeBytes(removed, "read");
  ASSERT_TRUE(files.readText(removed).ok());
  fs::remove(removed);
  EXPECT_EQ(files.writeText(removed, u"saved").status.error, Error::replaced);
  EXPECT_FALSE(fs::exists(removed));
  ASSERT_TRUE(files.writeText(removed, u"saved").status.ok());
  EXPECT_EQ(readBytes(removed), "saved");
}

// The rules every Files keeps, run on the real files and on the in-memory ones tests use, so
// that a test passing on the fake says something about the real thing.
class FilesRules : public testing::TempHome, public ::testing::WithParamInterface<bool /* real */> {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (GetParam()) {
      files_ = std::make_unique<RealFiles>();
    } else {
      auto memory = std::make_unique<MemoryFiles>();
      memory->addFolder(root());
      memory_ = memory.get();
      files_ = std::move(memory);
    }
  }
  Files& files() { return *files_; }
  // A file with these bytes, made behind the interface's back.
  void put(const fs::path& p, const std::string& bytes) {
    if (memory_) {
      memory_->addFile(p, bytes);
    } else {
      writeBytes(p, bytes);
    }
  }
  std::string bytesOf(const fs::path& p) {
    return memory_ ? memory_->node(p)->bytes : readBytes(p);
  }

 private:
  std::unique_ptr<Files> files_;
  MemoryFiles* memory_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(RealAndInMemory, FilesRules, ::testing::Bool());

TEST_P(FilesRules, TextIsUtf8WithAWindows1252Fallback) {
  const fs::path f = root() / "Setting.txt";
  const std::u16string text = u"caf\u00e9 \u20ac \u65e5\u672c \U0001F600\r\nline two\r\n";
  auto w = files().writeText(f, text);
  ASSERT_TRUE(w.status.ok()) << w.status.detail;
  EXPECT_EQ(w.substituted, 0u);
  EXPECT_EQ(bytesOf(f),
            "caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\r\nline two\r\n");
  EXPECT_EQ(*files().readText(f), text);

  auto lossy = files().writeText(f, u"a" + std::u16string(1, char16_t{0xD800}));
  EXPECT_TRUE(lossy.status.ok());
  EXPECT_EQ(lossy.substituted, 1u);
  EXPECT_EQ(bytesOf(f), "a\xEF\xBF\xBD");

  put(root() / "old.txt", "caf\xE9 \x80\x99\r\n");
  EXPECT_EQ(*files().readText(root() / "old.txt"), u"caf\u00e9 \u20ac\u2122\r\n");
  EXPECT_TRUE(files().writeText(f, u"").status.ok());
  EXPECT_EQ(bytesOf(f), "");
}

TEST_P(FilesRules, FailuresAreToldAndKeepTheOldContent) {
  const fs::path f = root() / "keep.txt";
  ASSERT_TRUE(files().writeText(f, u"old").status.ok());
  ASSERT_TRUE(files().setAttributes(f, attribute::readOnly).status.ok());
  EXPECT_EQ(files().writeText(f, u"new").status.error, Error::accessDenied);
  EXPECT_EQ(*files().readText(f), u"old");
  ASSERT_TRUE(files().setAttributes(f, attribute::normal).status.ok());
  EXPECT_TRUE(files().writeText(f, u"new").status.ok());

  EXPECT_EQ(files().writeText(root() / "no folder" / "x.txt", u"x").status.error, Error::notFound);
  EXPECT_EQ(files().writeText(root(), u"x").status.error, Error::invalidArgument);
  EXPECT_EQ(files().readText(root() / "missing.txt").error(), Error::notFound);
  EXPECT_EQ(files().readText(root()).error(), Error::invalidArgument);
  EXPECT_EQ(files().times(root() / "missing").error(), Error::notFound);
  EXPECT_EQ(files().attributes(root() / "missing").error(), Error::notFound);
  EXPECT_EQ(files().setAttributes(root() / "missing", 0).status.error, Error::notFound);
}

TEST_P(FilesRules, TimesSetAndReadBack) {
  const fs::path f = root() / "a.txt";
  put(f, "x");
  FileTimes wanted = *files().times(f);
  wanted.accessed = Instant{std::chrono::seconds{1'000'000'000}} + 123'456'789ns;
  wanted.written = Instant{std::chrono::seconds{1'100'000'000}} + 5ns;
  ASSERT_TRUE(files().setTimes(f, wanted).ok());
  auto back = files().times(f);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->accessed, wanted.accessed);
  EXPECT_EQ(back->written, wanted.written);
  EXPECT_EQ(files().setTimes(root() / "missing", wanted).error, Error::notFound);
}

// Read-only is the write permission and hidden a name that starts with a dot: asking for any
// other change is told as not kept.
TEST_P(FilesRules, AttributesKeepOnlyWhatTheSystemCanHold) {
  const fs::path f = root() / "plain.txt";
  const fs::path dotted = root() / ".dotted";
  put(f, "x");
  put(dotted, "x");
  EXPECT_EQ(*files().attributes(f), attribute::normal);
  EXPECT_EQ(*files().attributes(dotted), attribute::hidden);
  EXPECT_EQ(*files().attributes(root()), attribute::directory);
  auto r = files().setAttributes(f, attribute::readOnly | attribute::archive | attribute::system);
  EXPECT_TRUE(r.status.ok());
  EXPECT_EQ(r.notKept, attribute::archive | attribute::system);
  EXPECT_EQ(*files().attributes(f), attribute::readOnly);
  EXPECT_EQ(files().setAttributes(f, attribute::hidden).notKept, attribute::hidden);
  EXPECT_EQ(*files().attributes(f), attribute::normal);
  EXPECT_EQ(files().setAttributes(dotted, attribute::normal).notKept, attribute::hidden);
  EXPECT_EQ(*files().attributes(dotted), attribute::hidden);
}

TEST_P(FilesRules, FoldersAreMadeOneLevelAtATime) {
  EXPECT_TRUE(files().makeFolder(root() / "new").ok());
  EXPECT_EQ(*files().attributes(root() / "new"), attribute::directory);
  EXPECT_EQ(files().makeFolder(root() / "new").error, Error::alreadyExists);
  EXPECT_EQ(files().makeFolder(root() / "none" / "deeper").error, Error::notFound);
  auto a = files().makePrivateTempFolder();
  auto b = files().makePrivateTempFolder();
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(b.ok());
  EXPECT_NE(*a, *b);
  EXPECT_EQ(*files().attributes(*a), attribute::directory);
}

// What only the fake has: failures on demand, volumes as a test sets them, and a trash.
TEST(MemoryFilesTest, FailuresVolumesAndTrashAsATestSetsThem) {
  MemoryFiles files;
  files.now = Instant{std::chrono::seconds{1'700'000'000}};
  files.addFolder("/home/u/docs");
  ASSERT_TRUE(files.writeText("/home/u/docs/a.txt", u"\u20ac\u4e2d\r\n").status.ok());
  files.failingWrites.insert("/home/u/docs/a.txt");
  EXPECT_EQ(files.writeText("/home/u/docs/a.txt", u"y").status.error, Error::ioFailed);
  EXPECT_EQ(*files.readText("/home/u/docs/a.txt"), u"\u20ac\u4e2d\r\n");

  files.mounted.push_back({Volume{"/home", true, false}, SpaceInfo{10, 100}});
  files.mounted.push_back({Volume{"/ho", false, false}, SpaceInfo{20, 100}});
  files.addFolder("/ho");
  EXPECT_EQ(files.space("/home/u/docs")->freeBytes, 10u);
  EXPECT_EQ(files.space("/ho")->freeBytes, 20u);
  EXPECT_EQ(files.space("/")->freeBytes, files.mounted[0].space.freeBytes);
  EXPECT_EQ(*files.volumeRoot("/home/u/docs"), fs::path("/home"));
  EXPECT_EQ(files.volumes().size(), 3u);

  ASSERT_TRUE(files.moveToTrash("/home/u/docs").ok());
  EXPECT_FALSE(files.exists("/home/u/docs/a.txt"));
  ASSERT_EQ(files.trashed.size(), 1u);
  EXPECT_EQ(files.trashed[0].first, fs::path("/home/u/docs"));
}

}  // namespace
}  // namespace sys
