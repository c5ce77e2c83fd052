#include "filemanager/setting_file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/text.h"

namespace filemanager {
namespace {

using std::u16string;

const base::DaySerial kToday = base::dateSerial(2026, 12, 13);

LoadedSetting load(const u16string& text, const Job& current = Job{}) {
  const std::set<u16string> folders = {u"/src", u"/dst",       u"/data", u"/other",
                                       u"/",    u"/data/copy", u"/Data"};
  return parseSetting(
      text, current, [&](const u16string& f) { return folders.contains(f); }, kToday);
}

std::vector<u16string> texts(const std::vector<Notice>& notices) {
  std::vector<u16string> out;
  for (const auto& n : notices) out.push_back(n.text);
  return out;
}

TEST(SettingFile, WritesTheSectionsInOrder) {
  Job job;
  job.folders = {{u"/src", u"/dst"}};
  job.subfolders = true;
  job.existence = Existence::exist;
  job.smaller = false;
  job.same = false;
  job.patterns = {u"*.doc", u"*.txt"};
  job.dateKind = DateKind::lastModified;
  job.date1 = u"10 Days Ago";
  EXPECT_EQ(formatSetting(job),
            u"Copy\r\n\f/src\t/dst\r\n\fSubfolders\r\n\fNewer\r\n\fExist\r\n\fBigger\r\n\f"
            u"Not Smaller\r\n\fNot Equal\r\n\fNot Show Message\r\n\f*.doc\r\n*.txt\r\n\f"
            u"Include\r\n\fLast Modified\r\n\fAfter\r\n\f10 Days Ago\r\n");
  Job remove;
  remove.mode = Mode::remove;
  remove.folders = {{u"/data", u""}};
  remove.recycle = false;
  EXPECT_EQ(formatSetting(remove),
            u"Delete\r\n\f/data\r\n\fNo Subfolders\r\n\fDelete\r\n\fNot Show Message\r\n\f"
            u"*.*\r\n\fInclude\r\n");
  Job incomplete;
  incomplete.folders = {{u"/src", u""}};
  EXPECT_FALSE(formatSetting(incomplete));
  EXPECT_FALSE(formatSetting(Job{}));
}

TEST(SettingFile, SavedJobsLoadBackUnchanged) {
  Job copy;
  copy.mode = Mode::move;
  copy.folders = {{u"/src", u"/dst"}, {u"/data", u"/other"}};
  copy.dateRule = DateRule::any;
  copy.existence = Existence::notExist;
  copy.bigger = false;
  copy.showMessage = true;
  copy.patterns = {u"</tmp/*.doc>", u"*.doc", u"*.|"};
  copy.include = false;
  copy.dateKind = DateKind::created;
  copy.condition = DateCondition::after;
  copy.date1 = u"10 Days Ago";
  copy.date2 = u"10 Days Ago";  // date 2 takes date 1's text

  Job between = copy;
  between.mode = Mode::remove;
  between.folders = {{u"/data", u""}};
  between.condition = DateCondition::between;
  between.date1 = u"2006-03-05";
  between.date2 = u"2026-01-31";
  between.recycle = false;
  const Job defaults;  // a Delete file leaves the Copy and Move options as they were
  between.dateRule = defaults.dateRule;
  between.existence = defaults.existence;
  between.bigger = defaults.bigger;

  Job months = copy;
  months.condition = DateCondition::between;
  months.date1 = u"3 Months Ago";
  months.date2 = u"80 Days Ago";

  for (const Job& job : {copy, between, months}) {
    auto text = formatSetting(job);
    ASSERT_TRUE(text);
    LoadedSetting loaded = load(*text);
    EXPECT_TRUE(loaded.loaded);
    EXPECT_TRUE(loaded.notices.empty());
    EXPECT_EQ(loaded.job, job) << base::toUtf8(*text);
  }
}

TEST(SettingFile, CalendarDatesAreWrittenIsoAndReadInBothForms) {
  Job job;
  job.folders = {{u"/src", u"/dst"}};
  job.dateKind = DateKind::lastAccessed;
  job.condition = DateCondition::exactly;
  job.date1 = u"5-3-2006";
  auto text = formatSetting(job);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find(u"\f2006-03-05\r\n"), u16string::npos);
  u16string dmy = *text;
  dmy.replace(dmy.find(u"2006-03-05"), 10, u"5-3-2006");
  EXPECT_EQ(load(dmy).job.date1, u"2006-03-05");
}

TEST(SettingFile, HandEditedFiles) {
  struct Case {
    const char* what;
    u16string text;
    std::vector<FolderPair> folders;
    std::vector<u16string> patterns;
    std::vector<u16string> notices;
  };
  const u16string head = u"copy\r\n\f";
  const u16string options =
      u"\fsubfolders\f\r\nnewer\fexist or not exist\fbigger\fsmaller\fequal\fnot show message\f";
  const std::vector<Case> cases = {
      {"tidy-up of blank lines, doubled tabs and breaks after form feeds",
       u"\r\n\t" + head + u"/src\t\t/dst\r\n\r\n" + options + u"*.txt\r\n\r\n\f\r\ninclude\r\n",
       {{u"/src", u"/dst"}},
       {u"*.txt"},
       {}},
      {"trailing slashes go; same and repeated pairs are dropped silently",
       head + u"/src/\t/dst//\r\n/data\t/data\r\n/src\t/dst\r\n" + options + u"*.txt\r\n",
       {{u"/src", u"/dst"}},
       {u"*.txt"},
       {}},
      {"a target inside its source is dropped; letter case makes another folder",
       head + u"/data\t/data/copy\r\n/data\t/Data\r\n" + options + u"*.txt\r\n",
       {{u"/data", u"/Data"}},
       {u"*.txt"},
       {}},
      {"one message per bad folder, the rest still read",
       head + u"src\t/dst\r\n/src\t/nope\r\n/data\t/o*\r\n/data\t/other\r\n" + options +
           u"*.txt\r\n",
       {{u"/data", u"/other"}},
       {u"*.txt"},
       {u"src Is NOT A Valid Source Folder.", u"Folder '/nope' NOT Exist.",
        u"/o* Is NOT A Valid Target Folder."}},
      {"all files wins",
       head + u"/src\t/dst\r\n" + options + u"*.txt\r\n*.*\r\n*.doc\r\n",
       {{u"/src", u"/dst"}},
       {u"*.*"},
       {}},
      {"covered entries are dropped silently; bad ones are told",
       head + u"/src\t/dst\r\n" + options +
           u"/data/a.txt\r\n/a.txt\r\na.b/c\r\n<*.*>\r\n</tmp/*.doc>\r\n*.doc\r\n",
       {{u"/src", u"/dst"}},
       {u"/data/a.txt", u"</tmp/*.doc>", u"*.doc"},
       {u"'a.b/c' Is NOT A Valid File Name Or Type.",
        u"'<*.*>' Is NOT A Valid File Name Or Type."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoadedSetting got = load(c.text);
    EXPECT_TRUE(got.loaded);
    EXPECT_EQ(got.job.folders, c.folders);
    EXPECT_EQ(got.job.patterns, c.patterns);
    EXPECT_EQ(texts(got.notices), c.notices);
    EXPECT_EQ(got.job.existence, Existence::existOrNot);
  }
}

TEST(SettingFile, DeleteFileWithoutFileList) {
  Job current;
  current.patterns = {u"*.doc"};
  current.include = false;
  current.dateKind = DateKind::created;
  LoadedSetting got = load(
      u"Delete\r\n\f/data\r\n/\r\n\fSubfolders\r\n\fRecycle Bin\r\n\fShow Message\r\n", current);
  ASSERT_TRUE(got.loaded);
  EXPECT_EQ(got.job.mode, Mode::remove);
  EXPECT_EQ(got.job.folders, (std::vector<FolderPair>{{u"/data", u""}, {u"/", u""}}));
  EXPECT_TRUE(got.job.subfolders);
  EXPECT_TRUE(got.job.recycle);
  EXPECT_TRUE(got.job.showMessage);
  EXPECT_TRUE(got.job.patterns.empty());
  EXPECT_TRUE(got.job.include);
  EXPECT_EQ(got.job.dateKind, DateKind::notSpecified);
}

TEST(SettingFile, DateConditionsThatDoNotHoldSwitchTheDateOff) {
  const u16string head =
      u"Delete\r\n\f/data\r\n\fSubfolders\r\n\fDelete\r\n\fShow Message\r\n\f*.txt\r\n\f"
      u"Include\r\n\fLast Modified\r\n\f";
  struct Case {
    u16string tail;
    DateKind kind;
    u16string date1;
    u16string date2;
  };
  const std::vector<Case> cases = {
      {u"After\r\n\f99999 Days Ago\r\n", DateKind::notSpecified, u"", u""},
      {u"After\r\n\f46368 Days Ago\r\n", DateKind::lastModified, u"46368 Days Ago",
       u"46368 Days Ago"},
      {u"Sometime\r\n\f10 Days Ago\r\n", DateKind::notSpecified, u"", u""},
      {u"Between\r\n\f10 Days Ago\r\n", DateKind::notSpecified, u"10 Days Ago", u"10 Days Ago"},
      {u"Between\r\n\f10 Days Ago\r\n\f11 Days Ago\r\n", DateKind::notSpecified, u"10 Days Ago",
       u"10 Days Ago"},
      {u"Between\r\n\f2 Months Ago\r\n\f50 Days Ago\r\n", DateKind::lastModified, u"2 Months Ago",
       u"50 Days Ago"},
      {u"Between\r\n\f2026-01-10\r\n\f2026-01-09\r\n", DateKind::notSpecified, u"2026-01-10",
       u"2026-01-10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.tail));
    LoadedSetting got = load(head + c.tail);
    EXPECT_EQ(got.job.dateKind, c.kind);
    EXPECT_EQ(got.job.date1, c.date1);
    EXPECT_EQ(got.job.date2, c.date2);
  }
}

TEST(SettingFile, TextsThatAreNotSettingsChangeNothing) {
  for (const u16string text : {u"", u"Copy\r\n\f/src\t/dst\r\n\f", u"x\f\f\f\f\f",
                               u"Copy\r\n\f/src\t/dst\r\n\fa\fb\fc\fd\r\n",
                               u"Copy\r\n\fsrc\t/dst\r\n\fa\fb\fc\fd\fe\ff\fg\r\n"}) {
    LoadedSetting got = load(text);
    EXPECT_FALSE(got.loaded) << base::toUtf8(text);
    EXPECT_EQ(got.job, Job{});
  }
}

}  // namespace
}  // namespace filemanager
