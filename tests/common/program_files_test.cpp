#include "common/program_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/text.h"
#include "common/about_box.h"
#include "platform/forms/forms.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/user.h"
#include "platform/system/platform_info.h"
#include "platform/system/real_files.h"

namespace common {
namespace {

namespace fs = std::filesystem;

class ProgramFilesTest : public ::testing::Test {
 protected:
  ProgramFilesTest() : host(clock) {
    host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
    std::string pattern = (fs::temp_directory_path() / "program-files-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  ~ProgramFilesTest() override {
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
  }

  std::u16string at(const std::string& relative) const {
    return base::fromUtf8((root / relative).string());
  }
  static std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool readWrite(const std::u16string& path, bool write, std::u16string& content) {
    return TextFileResult::done == readwritetextfile(path, write, content, files, host,
                                                     u"Shiftwell", [this](std::u16string& folder) {
                                                       makefolder(folder, host, u"Shiftwell");
                                                     });
  }

  sys::VirtualClock clock;
  forms::ScriptedHost host;
  sys::RealFiles files;
  fs::path root;
};

TEST_F(ProgramFilesTest, ReadingLeavesTheContentWhenThereIsNothingToRead) {
  std::ofstream(root / "empty.txt").close();
  for (const char* name : {"missing.txt", "empty.txt"}) {
    std::u16string content = u"kept";
    EXPECT_FALSE(readWrite(at(name), false, content)) << name;
    EXPECT_EQ(content, u"kept") << name;
  }
  std::ofstream(root / "one.txt", std::ios::binary) << "caf\xe9\r\nline";
  std::u16string content = u"kept";
  EXPECT_TRUE(readWrite(at("one.txt"), false, content));
  EXPECT_EQ(content, u"caf\u00e9\r\nline");
  EXPECT_TRUE(host.messageBoxes().empty());
}

TEST_F(ProgramFilesTest, WritingReplacesTheWholeFileAndAddsNoLineEnd) {
  std::ofstream(root / "setting.txt") << "an older and much longer content";
  std::u16string content = u"new\r\ntext";
  EXPECT_TRUE(readWrite(at("setting.txt"), true, content));
  EXPECT_EQ(bytesOf(root / "setting.txt"), "new\r\ntext");
}

TEST_F(ProgramFilesTest, WritingMakesOnlyTheLastMissingFolder) {
  struct Case {
    std::string path;
    bool written;
    std::u16string warning;  // "" for none; the folder's path follows "Can NOT Create "
  };
  const Case cases[] = {
      {"made/setting.txt", true, u""},
      {"gone/deeper/setting.txt", false, u"Can NOT Create " + at("gone/deeper")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (!c.warning.empty()) host.answerMsgBox(forms::vbOK, c.warning);
    std::u16string content = u"x";
    EXPECT_EQ(readWrite(at(c.path), true, content), c.written);
    EXPECT_EQ(fs::exists(root / c.path), c.written);
    EXPECT_TRUE(host.verifyDone());
  }
}

TEST_F(ProgramFilesTest, ABareFileNameCannotBeCreated) {
  host.answerMsgBox(forms::vbOK, u"Can NOT Create File Setting.");
  std::u16string content = u"x";
  EXPECT_FALSE(readWrite(u"setting.txt", true, content));
  ASSERT_EQ(host.messageBoxes().size(), 1u);
  EXPECT_EQ(host.messageBoxes()[0].title, u"Shiftwell");
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(ProgramFilesTest, AFailedWriteIsReportedAndKeepsTheOldContent) {
  fs::create_directory(root / "locked");
  std::ofstream(root / "locked" / "setting.txt") << "old";
  // A read-only file is refused even for root, which ignores folder permissions.
  fs::permissions(root / "locked" / "setting.txt", fs::perms::owner_write,
                  fs::perm_options::remove);
  std::u16string content = u"new";
  EXPECT_FALSE(readWrite(at("locked/setting.txt"), true, content));
  EXPECT_EQ(bytesOf(root / "locked" / "setting.txt"), "old");
}

// A file read, then changed by another program (rewritten in place, or another file put at its
// name), is not written over: the save says why, and the other program's content stays.
TEST_F(ProgramFilesTest, AFileChangedSinceItsReadIsLeftAndTold) {
  const std::string name = "setting.txt";
  const fs::path file = root / name;
  for (const bool inPlace : {true, false}) {
    SCOPED_TRACE(inPlace ? "in place" : "by rename");
    std::ofstream(file, std::ios::binary) << "read";
    std::u16string content;
    ASSERT_TRUE(readWrite(at(name), false, content));
    if (inPlace) {
      std::ofstream(file, std::ios::binary) << "another program's";
    } else {
      std::ofstream(root / "theirs", std::ios::binary) << "another program's";
      fs::rename(root / "theirs", file);
    }
    host.answerMsgBox(forms::vbOK, u"Can NOT Save " + at(name) +
                                       u"\rIt Was Changed By Another Program Since It Was "
                                       u"Opened; It Is Left As It Is.");
    content = u"saved";
    EXPECT_FALSE(readWrite(at(name), true, content));
    EXPECT_EQ(bytesOf(file), "another program's");
    EXPECT_TRUE(host.verifyDone());
  }
}

TEST_F(ProgramFilesTest, UnitsConvertByTwenty) {
  EXPECT_EQ(twipsfrompoints(1.5), 30);
  EXPECT_EQ(pointsfromtwips(30), 1.5);
}

// The about box as the stand-alone programs show it on their way out.
TEST_F(ProgramFilesTest, AboutBoxShowsTheLoginNameFittedToTheBox) {
  struct Case {
    std::optional<std::u16string> login;
    bool smallerFont;
  };
  const Case cases[] = {
      {u"ada", false},
      {std::u16string(400, u'W'), true},  // too wide even at 8 points: still shown, then closed
      {std::nullopt, false},              // no login name: the box shows an empty name line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.login.value_or(u"<none>")).substr(0, 10));
    sys::FakePlatformInfo platform;
    platform.loginAnswer = c.login;
    float size = 0, left = 0, width = 0;
    std::u16string caption;
    host.whenShown(u"UserForm8", [&](forms::User& u) {
      auto& box = static_cast<UserForm8&>(u.form());
      size = box.Label1->font().size;
      left = box.Label1->left();
      width = box.width() / 20;
      caption = box.Label1->caption();
      u.click(u"Label1");
    });
    showaboutwithlogin(host, platform);
    EXPECT_EQ(caption, c.login.value_or(u""));
    EXPECT_FLOAT_EQ(left, width - 4);  // the name enters from the right edge
    if (c.smallerFont) {
      EXPECT_EQ(size, 8);
    } else {
      EXPECT_GT(size, 8);  // the design size stands
    }
    EXPECT_EQ(host.loadedForm(u"UserForm8"), nullptr);
    EXPECT_TRUE(host.verifyDone());
  }
}

}  // namespace
}  // namespace common
