#include "filemanager/pattern_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"

namespace filemanager {
namespace {

using std::u16string;

TEST(PatternTable, SelectsFilesByEveryKindOfEntry) {
  struct Case {
    std::vector<u16string> entries;
    bool include;
    u16string folder;
    u16string name;
    bool selected;
  };
  const std::vector<u16string> docs = {u"*.doc", u"</tmp/*.doc>"};
  const std::vector<Case> cases = {
      {{}, true, u"/a", u"anything.bin", true},
      {{u"*.*"}, true, u"/a", u"x", true},
      // The end of the name is compared; a leading "/" ties the entry to a whole name.
      {{u"readme.txt"}, true, u"/a", u"myreadme.txt", true},
      {{u"/readme.txt"}, true, u"/a", u"myreadme.txt", false},
      {{u"/readme.txt"}, true, u"/a/b", u"README.TXT", true},
      // A name with any extension: the base must be exact, unless "?" widens it.
      {{u"readme.*"}, true, u"/a", u"readme.doc", true},
      {{u"readme.*"}, true, u"/a", u"xreadme.doc", false},
      {{u"re?dme.*"}, true, u"/a", u"xreadme.doc", true},
      // Extensions exactly, or as many final characters as the entry has with "?".
      {{u"*.txt"}, true, u"/a", u"a.txt", true},
      {{u"*.txt"}, true, u"/a", u"b.atxt", false},
      {{u"*.t?t"}, true, u"/a", u"b.atxt", true},
      {{u"*.TXT"}, true, u"/a", u"a.Txt", true},
      // Files without an extension.
      {{u"*.|"}, true, u"/a", u"makefile", true},
      {{u"*.|"}, true, u"/a", u".profile", false},
      // Folder levels.
      {{u"/docs/*/*.txt"}, true, u"/a/docs/2006", u"x.txt", true},
      {{u"/docs/*/*.txt"}, true, u"/a/docs", u"x.txt", false},
      {{u"/docs/*/*.txt"}, true, u"/a/docs/2006/y", u"x.txt", false},
      {{u"/docs/*.*"}, true, u"/a/docs", u"x.bin", true},
      {{u"/docs/*.*"}, true, u"/a/mydocs", u"x.bin", false},
      {{u"/docs/*.txt"}, true, u"/docs", u"x.txt", true},
      {{u"/docs/*.txt"}, true, u"/docs", u"x.doc", false},
      {{u"/a/b.txt"}, true, u"/x/a", u"b.txt", true},
      {{u"/d?cs/*/x.*"}, true, u"/r/docs/1", u"x.txt", true},
      // Exceptions, and both senses.
      {docs, true, u"/a", u"x.doc", true},
      {docs, true, u"/a/tmp", u"x.doc", false},
      {docs, true, u"/a/tmp/b", u"x.doc", true},
      {docs, false, u"/a/tmp", u"x.doc", true},
      {docs, false, u"/a", u"x.doc", false},
      {docs, false, u"/a", u"x.txt", true},
      {{u"<*.tmp>"}, true, u"/a", u"x.tmp", false},
      {{u"<*.tmp>"}, true, u"/a", u"x.txt", true},
      {{u"<*.tmp>"}, false, u"/a", u"x.tmp", true},
      {{u"*.txt"}, false, u"/a", u"x.txt", false},
      // An entry longer than the name never matches it.
      {{u"longname.txt"}, true, u"/a", u"e.txt", false},
      // A lone "*" level at the top of the tree: nothing under Include, all under Exclude.
      {{u"/*/*.txt"}, true, u"/", u"x.txt", false},
      {{u"/*/*.txt"}, false, u"/", u"x.txt", true},
      {{u"/*/*.txt"}, true, u"/a", u"x.txt", true},
      {{u"/*/*.txt"}, false, u"/a", u"x.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.folder + u"/" + c.name) + " with " +
                 (c.entries.empty() ? "" : base::toUtf8(c.entries.front())));
    PatternTable table(c.entries, c.include);
    const bool examined = table.prepareFolder(c.folder);
    EXPECT_EQ(examined && table.select(c.name), c.selected);
  }
}

TEST(PatternTable, ExceptionsOnlyTurnTheSenseRound) {
  EXPECT_FALSE(PatternTable({u"<*.tmp>"}, true).include());
  EXPECT_TRUE(PatternTable({u"*.doc", u"<*.tmp>"}, true).include());
}

TEST(PatternTable, LoneLevelEntryPassesOverRootUnderIncludeOnly) {
  PatternTable include({u"/*/*.txt"}, true);
  EXPECT_FALSE(include.prepareFolder(u"/"));
  PatternTable exclude({u"/*/*.txt"}, false);
  EXPECT_TRUE(exclude.prepareFolder(u"/"));
}

}  // namespace
}  // namespace filemanager
