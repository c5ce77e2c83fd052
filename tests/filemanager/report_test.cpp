#include "filemanager/report.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace filemanager
