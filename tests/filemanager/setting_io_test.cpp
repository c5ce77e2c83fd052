#include "filemanager/setting_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/text.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/clock.h"
#include "platform/system/real_files.h"
#include "temp_tree.h"

namespace filemanager {
namespace {

using std::u16string;
using testing::TempTree;

class SettingIo : public ::testing::Test {
 protected:
  SettingIo() {
    host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
  }
  u16string p(const std::string& rel) const { return base::fromUtf8(t.path(rel)); }

  TempTree t;
  sys::VirtualClock clock;
  forms::ScriptedHost host{clock};
  sys::RealFiles files;
};

// UTF-8, so that a folder named in any script comes back; files from Windows still load (below).
TEST_F(SettingIo, WritesUtf8AndMakesOneFolderLevel) {
  const u16string job = u"Copy\r\n\f/caf\u00e9/\u65e5\u672c\r\n";
  EXPECT_TRUE(writeSettingFile(p("s.txt"), job, files, host, u"Shiftwell"));
  EXPECT_EQ(t.read("s.txt"), "Copy\r\n\f/caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac\r\n");
  EXPECT_EQ(readSettingFile(p("s.txt"), files, host, u"Shiftwell"), job);
  EXPECT_TRUE(writeSettingFile(p("s.txt"), u"x", files, host, u"Shiftwell"));
  EXPECT_EQ(t.read("s.txt"), "x");
  EXPECT_TRUE(writeSettingFile(p("new/s.txt"), u"y", files, host, u"Shiftwell"));
  EXPECT_EQ(t.read("new/s.txt"), "y");

  host.answerMsgBox(forms::vbOK, u"Can NOT Create " + p("a/b"));
  EXPECT_FALSE(writeSettingFile(p("a/b/s.txt"), u"z", files, host, u"Shiftwell"));
  host.answerMsgBox(forms::vbOK, u"Can NOT Create File Setting.");
  EXPECT_FALSE(writeSettingFile(u"s.txt", u"z", files, host, u"Shiftwell"));
  EXPECT_EQ(host.messageBoxes().back().style, forms::vbExclamation + forms::vbOKOnly);
  EXPECT_TRUE(host.verifyDone());
}

// A save keeps to what this program's last read or write of the file saw: another program's
// change stands and is said; a file another program removed is said once, and the next save
// makes it again.
TEST_F(SettingIo, ASaveKeepsToWhatTheLastReadOrWriteSaw) {
  const u16string changed =
      u"\rIt Was Changed By Another Program Since It Was Opened; It Is Left As It Is.";
  for (const bool readFirst : {true, false}) {
    for (const bool removed : {false, true}) {
      const std::string name =
          std::string(readFirst ? "read" : "written") + (removed ? "-removed" : "-changed");
      SCOPED_TRACE(name);
      if (readFirst) {
        t.file(name, "Copy\r\n");
        ASSERT_TRUE(readSettingFile(p(name), files, host, u"Shiftwell"));
      } else {
        ASSERT_TRUE(writeSettingFile(p(name), u"Copy\r\n", files, host, u"Shiftwell"));
      }
      if (removed) {
        ASSERT_EQ(::unlink(t.path(name).c_str()), 0);
      } else {
        t.file(name, "their change");
      }
      host.answerMsgBox(forms::vbOK, u"Can NOT Save " + p(name) + changed);
      EXPECT_FALSE(writeSettingFile(p(name), u"Move\r\n", files, host, u"Shiftwell"));
      EXPECT_EQ(t.exists(name) ? t.read(name) : "", removed ? "" : "their change");
      if (removed) {
        EXPECT_TRUE(writeSettingFile(p(name), u"Move\r\n", files, host, u"Shiftwell"));
        EXPECT_EQ(t.read(name), "Move\r\n");
      }
      EXPECT_TRUE(host.verifyDone());
    }
  }
}

// A setting file at another user's link in a shared folder is not written through: said why.
TEST_F(SettingIo, ALinkAtTheSettingNameIsRefusedWithWhy) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make another user's link";
  t.folder("sh");
  ::chmod(t.path("sh").c_str(), 01777);
  t.file("own.txt", "own");
  ASSERT_EQ(::symlink(t.path("own.txt").c_str(), t.path("sh/s.txt").c_str()), 0);
  ASSERT_EQ(::lchown(t.path("sh/s.txt").c_str(), 4444, 4444), 0);
  host.answerMsgBox(forms::vbOK,
                    u"Can NOT Create File Setting.\rIt Is Or Leads Through A Link "
                    u"Another User Made In A Shared Folder.");
  EXPECT_FALSE(writeSettingFile(p("sh/s.txt"), u"Copy\r\n", files, host, u"Shiftwell"));
  EXPECT_EQ(t.read("own.txt"), "own");
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(SettingIo, ReadsTextFilesOnly) {
  t.file("job.txt", "Copy\r\n\xe9");
  t.file("job.cfg", "Delete\r\n");
  t.file("job.bin", std::string("a\0b", 3));
  t.file("empty.txt", "");
  EXPECT_EQ(readSettingFile(p("job.txt"), files, host, u"Shiftwell"), u"Copy\r\n\u00e9");
  EXPECT_EQ(readSettingFile(p("job.cfg"), files, host, u"Shiftwell"), u"Delete\r\n");
  EXPECT_EQ(readSettingFile(p("empty.txt"), files, host, u"Shiftwell"), std::nullopt);

  host.answerMsgBox(forms::vbOK, u"File Setting Must Be A Text File.");
  EXPECT_EQ(readSettingFile(p("job.bin"), files, host, u"Shiftwell"), std::nullopt);
  host.answerMsgBox(forms::vbOK, u"Can Not Find '" + p("gone.txt") + u"'.");
  EXPECT_EQ(readSettingFile(p("gone.txt"), files, host, u"Shiftwell"), std::nullopt);
  EXPECT_EQ(host.messageBoxes().back().style, forms::vbInformation + forms::vbOKOnly);
  EXPECT_TRUE(host.verifyDone());
}

// What cannot be read as a file is told, and a pipe is not waited on.
TEST_F(SettingIo, TellsOfWhatCannotBeRead) {
  ASSERT_EQ(::mkfifo(t.path("pipe.txt").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(t.path("pipe").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", t.path("zero.txt").c_str()), 0);
  // Past the size any setting file can have; sparse, so it takes no room.
  const int big = ::open(t.path("big.txt").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(big, 0);
  ASSERT_EQ(::ftruncate(big, off_t{1} << 30), 0);
  ::close(big);
  for (const char* name : {"pipe.txt", "pipe", "zero.txt", "big.txt"}) {
    SCOPED_TRACE(name);
    host.answerMsgBox(forms::vbOK, u"Can Not Read '" + p(name) + u"'.");
    EXPECT_EQ(readSettingFile(p(name), files, host, u"Shiftwell"), std::nullopt);
    EXPECT_EQ(host.messageBoxes().back().style, forms::vbInformation + forms::vbOKOnly);
  }
  EXPECT_TRUE(host.verifyDone());
}

}  // namespace
}  // namespace filemanager
