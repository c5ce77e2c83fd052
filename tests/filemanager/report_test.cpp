#include "filemanager/report.h"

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

TEST(Report, TextHasALinePerFileAndAnEmptyLinePerFolder) {
  EXPECT_EQ(reportText({u"/docs", u"/old"}, {{u"/a.txt", u"/sub/b.txt"}, {}}),
            u"/docs/a.txt\r\n/docs/sub/b.txt\r\n\r\n\r\n");
  EXPECT_EQ(reportText({u"/"}, {{u"a.txt"}}), u"/a.txt\r\n\r\n");
  EXPECT_EQ(reportText({u"/a", u"/b", u"/c"}, {{}, {u"/x"}, {}}), u"\r\n/b/x\r\n\r\n\r\n");
  EXPECT_EQ(recordCount({{u"/a"}, {}, {u"/b", u"/c"}}), 3u);
}

TEST(Report, WritesMakesOneFolderLevelAndTellsFailures) {
  TempTree t;
  sys::VirtualClock clock;
  forms::ScriptedHost host(clock);
  host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
  sys::RealFiles files;
  auto p = [&](const std::string& rel) { return base::fromUtf8(t.path(rel)); };
  const std::vector<u16string> rows = {u"/src"};
  const RunRecords records = {{u"/a.txt"}};

  t.file("old.txt", "old content that is longer");
  u16string path = p("old.txt");
  writereportfile(path, rows, records, files, host, u"Shiftwell");
  EXPECT_EQ(path, p("old.txt"));
  EXPECT_EQ(t.read("old.txt"), "/src/a.txt\r\n\r\n");

  path = p("new/report.txt");
  writereportfile(path, rows, records, files, host, u"Shiftwell");
  EXPECT_EQ(t.read("new/report.txt"), "/src/a.txt\r\n\r\n");

  host.answerMsgBox(forms::vbOK, u"Can NOT Create " + p("one/two"));
  path = p("one/two/report.txt");
  writereportfile(path, rows, records, files, host, u"Shiftwell");
  EXPECT_TRUE(path.empty());
  EXPECT_FALSE(t.exists("one"));

  // A report that cannot be written is told, and the caller asks for another path.
  t.folder("taken.txt");
  host.answerMsgBox(forms::vbOK, u"Can NOT Create " + p("taken.txt"));
  path = p("taken.txt");
  writereportfile(path, rows, records, files, host, u"Shiftwell");
  EXPECT_TRUE(path.empty());
  EXPECT_EQ(host.messageBoxes().back().style, forms::vbExclamation + forms::vbOKOnly);
  EXPECT_EQ(host.messageBoxes().back().title, u"Shiftwell");
  EXPECT_TRUE(host.verifyDone());
}

// A report at a link another user planted in a shared folder, or at a link to nothing, is not
// written through, and the refusal says why.
TEST(Report, ALinkAtTheReportsNameIsRefusedWithWhy) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make another user's link";
  TempTree t;
  sys::VirtualClock clock;
  forms::ScriptedHost host(clock);
  host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
  sys::RealFiles files;
  t.folder("sh");
  ::chmod(t.path("sh").c_str(), 01777);
  t.file("own.txt", "own");
  const struct {
    const char* name;
    const char* to;
    uid_t maker;
    u16string why;
  } cases[] = {
      {"planted.txt", "own.txt", 4444,
       u"It Is Or Leads Through A Link Another User Made In A Shared Folder."},
      {"nowhere.txt", "none.txt", 0, u"It Is A Link That Leads Nowhere."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string at = t.path(std::string("sh/") + c.name);
    ASSERT_EQ(::symlink(t.path(c.to).c_str(), at.c_str()), 0);
    ASSERT_EQ(::lchown(at.c_str(), c.maker, c.maker), 0);
    u16string path = base::fromUtf8(at);
    host.answerMsgBox(forms::vbOK, u"Can NOT Create " + path + u"\r" + c.why);
    writereportfile(path, {u"/src"}, {{u"/a.txt"}}, files, host, u"Shiftwell");
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(host.verifyDone());
  }
  EXPECT_EQ(t.read("own.txt"), "own");
  EXPECT_FALSE(t.exists("none.txt"));
}

}  // namespace
}  // namespace filemanager
