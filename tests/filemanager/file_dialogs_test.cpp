#include "filemanager/file_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/clock.h"
#include "platform/system/real_files.h"
#include "temp_tree.h"

namespace filemanager {
namespace {

using std::u16string;
using testing::TempTree;

class FileDialogsTest : public ::testing::Test {
 protected:
  FileDialogsTest() {
    host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
    t.file("old.txt", "text");
    t.file("data.bin", std::string("\0\1\2", 3));
    t.folder("home/Documents");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    ::setenv("HOME", t.path("home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", t.path("home/.config").c_str(), 1);
  }
  ~FileDialogsTest() override {
    EXPECT_TRUE(host.verifyDone());
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  u16string p(const std::string& rel) const { return base::fromUtf8(t.path(rel)); }

  TempTree t;
  sys::VirtualClock clock;
  forms::ScriptedHost host{clock};
  sys::RealFiles files;
  FileDialogs dialogs{host, files, u"Shiftwell"};

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(FileDialogsTest, SaveAsksAgainUntilATextFileToWrite) {
  host.answerSaveFile(p("setting.doc"));
  host.answerMsgBox(forms::vbOK, u"Save Setting Must Be A Text File.");
  host.answerSaveFile(p("data.bin"));
  host.answerMsgBox(forms::vbOK, u"Save Setting Must Be A Text File.");
  host.answerSaveFile(p("old.txt"));
  host.answerMsgBox(forms::vbNo, p("old.txt") + u" Already Exists.\rReplace It ?");
  host.answerSaveFile(p("old.txt"));
  host.answerMsgBox(forms::vbYes);
  EXPECT_EQ(dialogs.choosesavefile(u"Save Setting", u"/x/my setting.txt", Mode::copy),
            p("old.txt"));

  const auto& boxes = host.messageBoxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].icon(), forms::vbExclamation);  // a new name with another extension
  EXPECT_EQ(boxes[1].icon(), forms::vbInformation);  // an existing file of another kind
  EXPECT_EQ(boxes[2].icon(), forms::vbQuestion);
  EXPECT_EQ(boxes[2].buttons(), forms::vbYesNo);
  EXPECT_EQ(boxes[2].defaultButton(), forms::vbDefaultButton2);
  for (const auto& box : boxes) EXPECT_EQ(box.title, u"Shiftwell");

  ASSERT_EQ(host.dialogs().size(), 4u);
  for (const auto& d : host.dialogs()) {
    EXPECT_EQ(d.kind, forms::DialogKind::saveFile);
    EXPECT_EQ(d.file.title, u"Save Setting");
    EXPECT_EQ(d.file.filter, u"Text Files|*.txt|");
    EXPECT_EQ(d.file.fileName, u"/x/my setting.txt");
    EXPECT_EQ(d.file.initialDir, p("home/Documents"));  // where the user keeps documents
  }
}

TEST_F(FileDialogsTest, SaveAcceptsNewTextNamesAndNamesWithoutDot) {
  struct Case {
    const char* name;
    bool accepted;
  };
  for (const Case& c : {Case{"new.TXT", true}, Case{"report", true}, Case{"a.b/report", true},
                        Case{"new.txt.bak", false}}) {
    SCOPED_TRACE(c.name);
    host.answerSaveFile(p(c.name));
    if (!c.accepted) {
      host.answerMsgBox(forms::vbOK, u"Report File Must Be A Text File.");
      host.answerSaveFile(std::nullopt);
    }
    EXPECT_EQ(dialogs.choosesavefile(u"Report File", u"", Mode::move),
              c.accepted ? p(c.name) : u"");
  }
}

TEST_F(FileDialogsTest, ReportProposesTheModesName) {
  for (Mode mode : {Mode::copy, Mode::move, Mode::remove}) {
    host.answerSaveFile(std::nullopt);
    EXPECT_EQ(dialogs.choosesavefile(u"Report File", u"ignored", mode), u"");
    EXPECT_EQ(host.dialogs().back().file.fileName, reportfilename(mode) + u".txt");
    EXPECT_EQ(host.dialogs().back().file.initialDir, p("home/Documents"));
  }
  EXPECT_EQ(reportfilename(Mode::move), u"Shiftwell Move Report");
  EXPECT_EQ(reportfilename(Mode::remove), u"Shiftwell Delete Report");
}

TEST_F(FileDialogsTest, DocumentsAreWhereTheUserDirsSay) {
  t.folder("home/Papers");
  t.file("home/.config/user-dirs.dirs",
         "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  host.answerSaveFile(std::nullopt);
  dialogs.choosesavefile(u"Report File", u"", Mode::copy);
  EXPECT_EQ(host.dialogs().back().file.initialDir, p("home/Papers"));
}

TEST_F(FileDialogsTest, OpenFiltersStartAndLongPaths) {
  const u16string longPath = u"/" + u16string(1995, u'd') + u"/name.txt";
  host.answerOpenFile(longPath);
  EXPECT_EQ(dialogs.chooseopenfile(u"File Name", true, false), u"name.txt");
  host.answerOpenFile(longPath);
  EXPECT_EQ(dialogs.chooseopenfile(u"Load Setting", false, true), longPath);
  host.answerOpenFile(std::nullopt);
  EXPECT_EQ(dialogs.chooseopenfile(u"Load Setting", false, true), u"");

  const auto& d = host.dialogs();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].file.filter, u"All Files|*.*|Text Files|*.txt|");
  EXPECT_EQ(d[0].file.initialDir, u"");
  EXPECT_EQ(d[0].file.flags, 4);
  EXPECT_EQ(d[1].file.filter, u"Text Files|*.txt|");
  EXPECT_EQ(d[1].file.initialDir, p("home/Documents"));
  EXPECT_EQ(d[1].file.fileName, longPath);  // the name from the last use stays
}

}  // namespace
}  // namespace filemanager
