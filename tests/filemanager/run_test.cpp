#include "filemanager/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

#include "base/text.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/clock.h"
#include "platform/system/edit_holder.h"
#include "platform/system/local_time.h"
#include "platform/system/memory_files.h"
#include "platform/system/real_files.h"
#include "temp_tree.h"

namespace filemanager {
namespace {

using std::string;
using std::u16string;
using testing::OtherFileSystem;
using testing::TempTree;
using Listing = std::vector<string>;

const base::DaySerial kToday = base::dateSerial(2026, 3, 15);

// Seconds since 1970 of noon, local time, `daysAgo` days before kToday.
long noonDaysAgo(int daysAgo) {
  const sys::Instant t = sys::fromLocalSerial(kToday - daysAgo + 0.5);
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count());
}

class Run : public ::testing::Test {
 protected:
  Run() {
    host.setFailureHandler([](const string& m) { ADD_FAILURE() << m; });
    ::setenv("XDG_DATA_HOME", t.path("home").c_str(), 1);
    t.folder("home");
    t.folder("src");
    t.folder("dst");
  }

  u16string p(const string& rel) const { return base::fromUtf8(t.path(rel)); }

  Job job(Mode mode, bool subfolders = false) const {
    Job j;
    j.mode = mode;
    j.subfolders = subfolders;
    j.folders = {{p("src"), mode == Mode::remove ? u"" : p("dst")}};
    j.dateRule = DateRule::any;
    return j;
  }

  RunOutcome run(const Job& j, std::deque<u16string> reportPaths = {},
                 sys::Files* otherFiles = nullptr) {
    RunContext context{host, otherFiles ? *otherFiles : files, kToday, u"Shiftwell"};
    return runWithQuestions(j, context, [&] {
      if (reportPaths.empty()) return u16string();
      u16string next = reportPaths.front();
      reportPaths.pop_front();
      return next;
    });
  }

  std::vector<u16string> prompts() const {
    std::vector<u16string> out;
    for (const auto& m : host.messageBoxes()) out.push_back(m.prompt);
    return out;
  }

  TempTree t;
  sys::VirtualClock clock;
  forms::ScriptedHost host{clock};
  sys::RealFiles files;
};

TEST_F(Run, QuestionAndSummaryTexts) {
  Job copy = job(Mode::copy);
  EXPECT_EQ(startQuestion(copy), u"Copy All Files In Specified Source Folders ?");
  copy.patterns = {u"*.txt"};
  EXPECT_EQ(startQuestion(copy), u"Copy Specified Files In Specified Source Folders ?");
  Job recycle = job(Mode::remove);
  recycle.patterns = {u"*.txt"};
  EXPECT_EQ(startQuestion(recycle),
            u"Move Specified Files In Specified Source Folders To Recycle Bin ?");
  EXPECT_EQ(summaryText(recycle, 3), u"3 Files have Been Moved To Recycle Bin.");
  recycle.recycle = false;
  EXPECT_EQ(startQuestion(recycle), u"Delete Specified Files In Specified Source Folders ?");
  EXPECT_EQ(summaryText(recycle, 1), u"1 File has Been Deleted.");
  EXPECT_EQ(summaryText(job(Mode::move), 0), u"NO File has Been Moved.");
  EXPECT_EQ(summaryText(copy, 12), u"12 Files have Been Copied.");
}

TEST_F(Run, NoToTheQuestionChangesNothing) {
  t.file("src/a.txt", "a");
  host.answerMsgBox(forms::vbNo, u"Copy All Files");
  EXPECT_EQ(run(job(Mode::copy)).end, RunOutcome::End::declined);
  EXPECT_EQ(t.listing("dst"), Listing{});
  EXPECT_EQ(host.messageBoxes().front().style,
            forms::vbQuestion + forms::vbYesNo + forms::vbDefaultButton2);
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(Run, CopyFollowsTheRulesOnTheTargetFile) {
  struct Case {
    Existence existence;
    DateRule rule;
    bool bigger, smaller, same;
    Listing dst;
  };
  // src: "new.txt" (newer and bigger than its target), "old.txt" (older, same size),
  // "only.txt" (no target).
  const Listing none = {"new.txt=n", "old.txt=o"};
  const std::vector<Case> cases = {
      {Existence::existOrNot,
       DateRule::any,
       true,
       true,
       true,
       {"new.txt=NEW!", "old.txt=O", "only.txt=only"}},
      {Existence::notExist,
       DateRule::any,
       true,
       true,
       true,
       {"new.txt=n", "old.txt=o", "only.txt=only"}},
      {Existence::exist, DateRule::any, true, true, true, {"new.txt=NEW!", "old.txt=O"}},
      {Existence::exist, DateRule::newer, true, true, true, {"new.txt=NEW!", "old.txt=o"}},
      {Existence::exist, DateRule::older, true, true, true, {"new.txt=n", "old.txt=O"}},
      {Existence::exist, DateRule::any, false, false, true, {"new.txt=n", "old.txt=O"}},
      {Existence::exist, DateRule::any, true, false, false, {"new.txt=NEW!", "old.txt=o"}},
      {Existence::exist, DateRule::any, false, false, false, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases.data()));
    t.file("src/new.txt", "NEW!", noonDaysAgo(1));
    t.file("dst/new.txt", "n", noonDaysAgo(2));
    t.file("src/old.txt", "O", noonDaysAgo(3));
    t.file("dst/old.txt", "o", noonDaysAgo(2));
    t.file("src/only.txt", "only");
    ::unlink(t.path("dst/only.txt").c_str());
    Job j = job(Mode::copy);
    j.existence = c.existence;
    j.dateRule = c.rule;
    j.bigger = c.bigger;
    j.smaller = c.smaller;
    j.same = c.same;
    host.answerMsgBox(forms::vbYes, u"Copy All Files");
    // The report offer, or the OK of "NO File has Been Copied.".
    host.answerMsgBox(c.dst == none ? forms::vbOK : forms::vbNo);
    run(j);
    EXPECT_EQ(t.listing("dst"), c.dst);
    EXPECT_TRUE(host.verifyDone());
  }
}

TEST_F(Run, CopyWithSubfoldersKeepsNamesAndDropsEmptyFolders) {
  t.file("src/a.txt", "a");
  t.file("src/Docs/x.txt", "X");
  t.file("src/docs/y.txt", "y");  // differs from "Docs" only in case: a folder of its own
  t.file("src/Empty/skip.bin", "s");
  t.file("src/Deep/Er/z.txt", "z");
  Job j = job(Mode::copy, true);
  j.patterns = {u"*.txt"};
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbNo, u"4 Files have Been Copied. Create A Report File ?");
  RunOutcome out = run(j);
  EXPECT_EQ(t.listing("dst"), (Listing{"Deep/", "Deep/Er/", "Deep/Er/z.txt=z", "Docs/",
                                       "Docs/x.txt=X", "a.txt=a", "docs/", "docs/y.txt=y"}));
  EXPECT_EQ(recordCount(out.records), 4u);
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(Run, TargetInsideItsSourceIsNotWalkedAgain) {
  t.file("src/a.txt", "a");
  t.file("src/sub/b.txt", "b");
  Job j = job(Mode::copy, true);
  j.folders = {{p("src"), p("src/sub")}};
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbNo, u"1 File has Been Copied.");
  run(j);
  // a.txt goes into sub; sub itself is the target and is not copied into itself.
  EXPECT_EQ(t.listing("src"), (Listing{"a.txt=a", "sub/", "sub/a.txt=a", "sub/b.txt=b"}));
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(Run, LinksToFoldersAreNotFollowed) {
  t.file("src/a.txt", "a");
  ::symlink(t.path("src").c_str(), t.path("src/loop").c_str());
  ::symlink(t.path("src/a.txt").c_str(), t.path("src/link.txt").c_str());
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbNo, u"2 Files have Been Copied.");
  run(job(Mode::copy, true));
  EXPECT_EQ(t.listing("dst"), (Listing{"a.txt=a", "link.txt=a"}));
  EXPECT_TRUE(host.verifyDone());
}

// Any legal name works, however long: copied, moved to another file system and recycled (twice,
// so that the trash must number it).
TEST_F(Run, TheLongestNamesAreCopiedMovedAndRecycled) {
  const string name = string(251, 'n') + ".txt";  // 255 bytes
  t.file("src/" + name, "long");
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbNo, u"1 File has Been Copied. Create A Report File ?");
  run(job(Mode::copy));
  EXPECT_EQ(t.listing("dst"), Listing{name + "=long"});

  Job recycle = job(Mode::remove);
  recycle.folders = {{p("dst"), u""}};
  for (int round = 0; round < 2; ++round) {
    if (round > 0) t.file("dst/" + name, "long");
    host.answerMsgBox(forms::vbYes);
    host.answerMsgBox(forms::vbNo, u"1 File has Been Moved To Recycle Bin. Create A Report File ?");
    run(recycle);
    EXPECT_EQ(t.listing("dst"), Listing{});
  }
  EXPECT_EQ(t.listing("home/Trash/files").size(), 2u);

  OtherFileSystem other(t);
  if (!other.ok()) GTEST_SKIP() << other.why;
  Job move = job(Mode::move);
  move.folders = {{p("src"), base::fromUtf8(other.path(""))}};
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbNo, u"1 File has Been Moved. Create A Report File ?");
  run(move);
  EXPECT_EQ(t.listing("src"), Listing{});
  EXPECT_EQ(std::filesystem::file_size(other.path(name)), 4u);
  EXPECT_TRUE(host.verifyDone());
}

// A link moves as a link to another file system too, also when the file it leads to has
// moved before it; a link that leads nowhere moves as well.
TEST_F(Run, MoveAcrossFileSystemsKeepsLinks) {
  OtherFileSystem other(t);
  if (!other.ok()) GTEST_SKIP() << other.why;
  t.file("src/a.txt", "a");
  ::symlink("a.txt", t.path("src/near.txt").c_str());
  ::symlink("gone.txt", t.path("src/nowhere.txt").c_str());
  Job move = job(Mode::move);
  move.folders = {{p("src"), base::fromUtf8(other.path(""))}};
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbNo, u"3 Files have Been Moved. Create A Report File ?");
  run(move);
  EXPECT_EQ(t.listing("src"), Listing{});
  EXPECT_EQ(std::filesystem::read_symlink(other.path("near.txt")), "a.txt");
  EXPECT_EQ(std::filesystem::read_symlink(other.path("nowhere.txt")), "gone.txt");
  EXPECT_TRUE(host.verifyDone());
}

// A folder that cannot be read is told, and the run goes on when the user says so.
TEST_F(Run, AnUnreadableFolderIsTold) {
  t.file("src/a.txt", "a");
  t.file("src/locked/b.txt", "b");
  // Root reads every folder: the run then goes as another user, whom the modes stop.
  const bool root = ::geteuid() == 0;
  if (root) {
    for (const char* rel : {"", "src", "dst"}) ::chmod(t.path(rel).c_str(), 0777);
  }
  ::chmod(t.path("src/locked").c_str(), 0);
  if (root && ::seteuid(65534) != 0) GTEST_SKIP() << "cannot run as another user";
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbYes, u"Error Reading Folder '" + p("src/locked") +
                                      u"'.\rContinue Copy The Rest Of Files ?");
  host.answerMsgBox(forms::vbNo, u"1 File has Been Copied. Create A Report File ?");
  run(job(Mode::copy, true));
  if (root) ::seteuid(0);
  ::chmod(t.path("src/locked").c_str(), 0700);
  EXPECT_EQ(t.listing("dst"), Listing{"a.txt=a"});
  EXPECT_EQ(host.messageBoxes()[1].style,
            forms::vbYesNo + forms::vbCritical + forms::vbDefaultButton1);
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(Run, MoveOntoItselfIsRefusedAndKeepsTheFile) {
  t.file("src/a.txt", "only copy");
  ::symlink(t.path("src").c_str(), t.path("alias").c_str());
  Job j = job(Mode::move);
  j.folders = {{p("src"), p("alias")}};
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbYes, u"Error Moving '" + p("src/a.txt") + u"'.");
  host.answerMsgBox(forms::vbOK, u"NO File has Been Moved.");
  run(j);
  EXPECT_EQ(t.read("src/a.txt"), "only copy");
  EXPECT_EQ(host.messageBoxes()[1].prompt,
            u"Error Moving '" + p("src/a.txt") + u"'.\rContinue Move The Rest Of Files ?");
  EXPECT_EQ(host.messageBoxes()[1].style,
            forms::vbYesNo + forms::vbCritical + forms::vbDefaultButton1);
  EXPECT_TRUE(host.verifyDone());
}

// What the run refuses for whose files it would touch, said with why, the files left as they
// were: a Copy through a link another user made in a shared folder (to a file, or as a target
// subfolder), a Copy through a link that leads nowhere (even his own), a Move onto another's link
// in a sticky folder, a Copy into, and a Delete, Recycle or Move out of, a folder he may not
// change.
TEST_F(Run, RefusedLinksAndFoldersAreSaidWithWhy) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make another user's link";
  constexpr uid_t kUser = 65534;
  constexpr uid_t kOther = 4444;
  struct Case {
    const char* name;
    Mode mode;
    bool recycle;
    const char* link;  // at dst, to the user's private folder's `to`, made by `maker`
    const char* to;
    uid_t maker;
    const char* refused;  // the file or folder said, under src
    u16string why;
    mode_t srcMode = 0755;  // root's: this user may not change it
    mode_t dstMode = 0777;
  };
  const u16string untrusted = u"The Target Is A Link Another User Made In A Shared Folder.";
  const u16string folder = u"No Permission To Change The Folder.";
  const Case cases[] = {
      {"copy onto another's link", Mode::copy, false, "a.txt", "a.txt", kOther, "a.txt", untrusted},
      {"copy into another's linked folder", Mode::copy, false, "sub", "", kOther, "sub", untrusted},
      {"copy onto a link to nothing", Mode::copy, false, "a.txt", "planted.txt", kUser, "a.txt",
       u"The Target Is A Link That Leads Nowhere."},
      {"delete", Mode::remove, false, nullptr, nullptr, 0, "a.txt", folder},
      {"recycle", Mode::remove, true, nullptr, nullptr, 0, "a.txt", folder},
      {"move out", Mode::move, false, nullptr, nullptr, 0, "a.txt", folder},
      {"move onto another's link in a sticky folder", Mode::move, false, "a.txt", "a.txt", kOther,
       "a.txt", untrusted, 0777, 01777},
      {"copy into a folder he may not change", Mode::copy, false, nullptr, nullptr, 0, "a.txt",
       u"No Permission To Change The Target Folder.", 0755, 0755},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.file("src/a.txt", "new");
    t.file("src/sub/b.txt", "b");
    t.file("private/a.txt", "private");
    ::chown(t.path("private").c_str(), kUser, kUser);
    ::chown(t.path("private/a.txt").c_str(), kUser, kUser);
    ::chmod(t.path("private").c_str(), 0700);
    ::chmod(t.path("").c_str(), 0777);
    ::chmod(t.path("dst").c_str(), c.dstMode);
    ::chmod(t.path("src").c_str(), c.srcMode);
    if (c.link != nullptr) {
      const string link = t.path(string("dst/") + c.link);
      ASSERT_EQ(::symlink(t.path(string("private/") + c.to).c_str(), link.c_str()), 0);
      ASSERT_EQ(::lchown(link.c_str(), c.maker, c.maker), 0);
    }
    const bool sub = string(c.refused) == "sub";
    host.answerMsgBox(forms::vbYes);
    host.answerMsgBox(forms::vbYes);
    // The summary: a.txt copied beside the refused folder, else nothing done.
    host.answerMsgBox(sub ? forms::vbNo : forms::vbOK);
    const std::size_t before = host.messageBoxes().size();
    Job j = job(c.mode, sub);
    j.recycle = c.recycle;
    ASSERT_EQ(::seteuid(kUser), 0);
    run(j);
    ASSERT_EQ(::seteuid(0), 0);
    const std::vector<u16string> told = prompts();
    ASSERT_GT(told.size(), before + 1);
    const u16string said = told[before + 1];
    EXPECT_NE(said.find(p(string("src/") + c.refused) + u"'"), u16string::npos)
        << base::toUtf8(said);
    EXPECT_NE(said.find(u".\r" + c.why + u"\rContinue "), u16string::npos) << base::toUtf8(said);
    EXPECT_EQ(t.read("src/a.txt"), "new");
    EXPECT_EQ(t.listing("private"), Listing{"a.txt=private"});
    for (const char* rel : {"src", "dst", "private"}) std::filesystem::remove_all(t.path(rel));
    t.folder("src");
    t.folder("dst");
  }
}

// A pair's own folder that is, or leads through, another user's link in a shared folder: its
// target, and its source where the run takes the files away. The pair is passed over, said in
// the summary, and the folder the link leads to is left as it was.
TEST_F(Run, APairsFolderThroughAnothersLinkPassesThePairOver) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make another user's link";
  constexpr uid_t kOther = 4444;
  struct Case {
    const char* name;
    Mode mode;
    bool recycle;
    const char* source;
    const char* target;
    const char* told;  // the summary's line
  };
  const char* through = " Is Or Leads Through A Link Another User Made In A Shared Folder.";
  const Case cases[] = {
      {"copy into it", Mode::copy, false, "src", "sh/link", "Target"},
      {"move into it", Mode::move, false, "src", "sh/link", "Target"},
      {"copy one folder below it", Mode::copy, false, "src", "sh/up/private", "Target"},
      {"move out of it", Mode::move, false, "sh/link", "dst", "Source"},
      {"delete in it", Mode::remove, false, "sh/link", "", "Source"},
      {"recycle from it", Mode::remove, true, "sh/link", "", "Source"},
      {"delete one folder below it", Mode::remove, false, "sh/up/private", "", "Source"},
  };
  t.folder("sh");
  ::chmod(t.path("sh").c_str(), 01777);
  for (const auto& [at, to] : {std::pair{"sh/link", "private"}, std::pair{"sh/up", ""}}) {
    ASSERT_EQ(::symlink(t.path(to).c_str(), t.path(at).c_str()), 0);
    ASSERT_EQ(::lchown(t.path(at).c_str(), kOther, kOther), 0);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.file("src/a.txt", "new");
    t.file("private/a.txt", "private");
    Job j = job(c.mode);
    j.recycle = c.recycle;
    j.folders = {{p(c.source), p(c.target)}};
    const string& folder = string(c.told) == "Target" ? c.target : c.source;
    host.answerMsgBox(forms::vbYes);
    host.answerMsgBox(forms::vbOK, summaryText(j, 0) + u"\r" + base::fromUtf8(c.told) +
                                       u" Folder '" + p(folder) + u"'" + base::fromUtf8(through));
    run(j);
    EXPECT_TRUE(host.verifyDone());
    EXPECT_EQ(t.listing("private"), Listing{"a.txt=private"});
    EXPECT_EQ(t.read("src/a.txt"), "new");
    EXPECT_EQ(t.listing("dst"), Listing{});
  }
}

// A file at the target this user may not write is neither copied nor moved over: the failure
// line says why, and both files stay as they were.
TEST_F(Run, ATargetFileThisUserMayNotWriteIsRefused) {
  for (Mode mode : {Mode::copy, Mode::move}) {
    const bool copy = mode == Mode::copy;
    t.file("src/a.txt", "new");
    t.file("dst/a.txt", "kept");
    ::chmod(t.path("dst/a.txt").c_str(), 0444);
    const u16string line = (copy ? u"Error Copying '" : u"Error Moving '") + p("src/a.txt") +
                           u"'.\rNo Permission To Replace The File At The Target.\rContinue " +
                           (copy ? u"Copy" : u"Move") + u" The Rest Of Files ?";
    host.answerMsgBox(forms::vbYes);
    host.answerMsgBox(forms::vbYes, line);
    host.answerMsgBox(forms::vbOK, copy ? u"NO File has Been Copied." : u"NO File has Been Moved.");
    run(job(mode));
    EXPECT_EQ(t.read("src/a.txt"), "new");
    EXPECT_EQ(t.read("dst/a.txt"), "kept");
    EXPECT_TRUE(host.verifyDone());
    ::chmod(t.path("dst/a.txt").c_str(), 0644);
  }
}

TEST_F(Run, MoveRenamesAndWritesTheReport) {
  t.file("src/a.txt", "a");
  t.file("src/sub/b.txt", "b");
  t.file("dst/a.txt", "replaced");
  Job j = job(Mode::move, true);
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbYes, u"2 Files have Been Moved. Create A Report File ?");
  run(j, {p("reports/run.txt")});
  EXPECT_EQ(t.listing("dst"), (Listing{"a.txt=a", "sub/", "sub/b.txt=b"}));
  EXPECT_EQ(t.listing("src"), (Listing{"sub/"}));
  EXPECT_EQ(t.read("reports/run.txt"),
            t.path("src/a.txt") + "\r\n" + t.path("src/sub/b.txt") + "\r\n\r\n");
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(Run, DeleteExaminesEveryFolderItEnters) {
  t.file("src/a.txt", "a");
  t.file("src/mid/b.txt", "b");  // "mid" has a folder below it
  t.file("src/mid/low/c.txt", "c");
  t.file("src/mid/keep.bin", "k");
  Job j = job(Mode::remove, true);
  j.recycle = false;
  j.patterns = {u"*.txt"};
  host.answerMsgBox(forms::vbYes, u"Delete Specified Files");
  host.answerMsgBox(forms::vbNo, u"3 Files have Been Deleted. Create A Report File ?");
  run(j);
  EXPECT_EQ(t.listing("src"), (Listing{"mid/", "mid/keep.bin=k", "mid/low/"}));
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(Run, RecycleCountsOnlyFilesThatLeft) {
  t.file("src/a.txt", "a");
  t.file("src/b.txt", "b");
  Job j = job(Mode::remove);
  host.answerMsgBox(forms::vbYes, u"Move All Files In Specified Source Folders To Recycle Bin ?");
  host.answerMsgBox(forms::vbNo, u"2 Files have Been Moved To Recycle Bin.");
  run(j);
  EXPECT_EQ(t.listing("src"), Listing{});
  EXPECT_EQ(t.listing("home/Trash/files"), (Listing{"a.txt=a", "b.txt=b"}));
  EXPECT_TRUE(host.verifyDone());

  // A trash that says the file went, while it is still there: not counted, but told.
  t.file("src/c.txt", "c");
  sys::MemoryFiles claims;
  claims.addFile(t.path("src/c.txt"), "c");
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbYes, u"Error Moving '" + p("src/c.txt") +
                                      u"' To Recycle Bin.\rContinue Move The Rest Of Files ?");
  host.answerMsgBox(forms::vbOK, u"NO File has Been Moved To Recycle Bin.");
  run(j, {}, &claims);
  EXPECT_EQ(t.listing("src"), Listing{"c.txt=c"});
  EXPECT_EQ(claims.trashed.size(), 1u);
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(Run, ConfirmationsYesNoAndCancel) {
  t.file("src/a.txt", "a");
  t.file("src/b.txt", "b");
  t.file("src/c.txt", "c");
  Job j = job(Mode::remove);
  j.recycle = false;
  j.showMessage = true;
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbYes, u"Delete ");
  host.answerMsgBox(forms::vbNo, u"Delete ");
  host.answerMsgBox(forms::vbCancel, u"Delete ");
  host.answerMsgBox(forms::vbNo, u"1 File has Been Deleted. Create A Report File ?");
  RunOutcome out = run(j);
  EXPECT_TRUE(out.cancelled);
  EXPECT_EQ(t.listing("src").size(), 2u);
  EXPECT_EQ(host.messageBoxes()[1].title, u"Delete File");
  EXPECT_EQ(host.messageBoxes()[1].style,
            forms::vbYesNoCancel + forms::vbQuestion + forms::vbDefaultButton1);
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(Run, CancelAtTheFirstCopyQuestionCopiesNothing) {
  t.file("src/sub/a.txt", "a");
  Job j = job(Mode::copy, true);
  j.showMessage = true;
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbCancel,
                    u"Copy '" + p("src/sub/a.txt") + u"' To '" + p("dst/sub/") + u"' ?");
  host.answerMsgBox(forms::vbOK, u"NO File has Been Copied.");
  run(j);
  EXPECT_EQ(t.listing("dst"), Listing{});  // the folder made for it went again
  EXPECT_EQ(host.messageBoxes().back().style, forms::vbInformation + forms::vbOKOnly);
  EXPECT_EQ(host.messageBoxes()[1].title, u"Copy File");
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(Run, AnErrorAnsweredNoEndsTheRunWithoutSummary) {
  t.file("src/a.txt", "a");
  t.file("src/b.txt", "b");
  t.folder("dst/a.txt");  // a folder where the copy should go
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbNo, u"Error Copying '" + p("src/a.txt") + u"'.");
  RunOutcome out = run(job(Mode::copy));
  EXPECT_EQ(out.end, RunOutcome::End::aborted);
  EXPECT_EQ(host.messageBoxes().size(), 2u);
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(Run, DateFilterKeepsWholeDays) {
  for (int d : {0, 5, 10, 11, 40})
    t.file("src/d" + std::to_string(d) + ".txt", "x", noonDaysAgo(d));
  struct Case {
    DateCondition condition;
    u16string date1, date2;
    Listing kept;
  };
  const std::vector<Case> cases = {
      {DateCondition::after, u"10 Days Ago", u"", {"d0.txt=x", "d5.txt=x"}},
      {DateCondition::before, u"10 Days Ago", u"", {"d11.txt=x", "d40.txt=x"}},
      {DateCondition::exactly, u"0 Days Ago", u"", {"d0.txt=x"}},
      {DateCondition::between,
       u"1 Months Ago",
       u"5 Days Ago",
       {"d10.txt=x", "d11.txt=x", "d5.txt=x"}},
      {DateCondition::between,
       base::formatIso(kToday - 11),
       base::formatIso(kToday - 10),
       {"d10.txt=x", "d11.txt=x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.date1));
    std::filesystem::remove_all(t.path("dst"));
    t.folder("dst");
    Job j = job(Mode::copy);
    j.dateKind = DateKind::lastModified;
    j.condition = c.condition;
    j.date1 = c.date1;
    j.date2 = c.date2;
    host.answerMsgBox(forms::vbYes);
    host.answerMsgBox(forms::vbNo);
    run(j);
    EXPECT_EQ(t.listing("dst"), c.kept);
    EXPECT_TRUE(host.verifyDone());
  }
}

TEST_F(Run, InvalidDateTouchesNothing) {
  t.file("src/a.txt", "a");
  Job j = job(Mode::remove);
  j.dateKind = DateKind::created;
  j.condition = DateCondition::between;
  j.date1 = u"2 Months Ago";
  j.date2 = u"90 Days Ago";
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbOK, u"Invalid File Date.");
  EXPECT_EQ(run(j).end, RunOutcome::End::invalidDate);
  EXPECT_EQ(t.listing("src"), Listing{"a.txt=a"});
  EXPECT_EQ(host.messageBoxes().back().style, forms::vbExclamation + forms::vbOKOnly);
  EXPECT_TRUE(host.verifyDone());
}

// A pair whose folder is not there is passed over, and the summary says why, naming it.
TEST_F(Run, MissingFoldersSkipThePairAndTheSummarySaysWhy) {
  t.file("src/a.txt", "a");
  t.file("plain", "not a folder");
  Job j = job(Mode::copy);
  j.folders = {{p("gone"), p("dst")}, {p("src"), p("plain")}, {p("src"), p("dst")}};
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbNo);
  RunOutcome out = run(j);
  EXPECT_EQ(out.records, (RunRecords{{}, {}, {u"/a.txt"}}));
  EXPECT_EQ(prompts().back(), u"1 File has Been Copied.\rSource Folder '" + p("gone") +
                                  u"' Does NOT Exist.\rTarget Folder '" + p("plain") +
                                  u"' Is NOT A Folder.\rCreate A Report File ?");

  // Nothing else to do: the reason stands beside "NO File has Been Copied.".
  j.folders = {{p("gone"), p("dst")}};
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbOK);
  run(j);
  EXPECT_EQ(prompts().back(),
            u"NO File has Been Copied.\rSource Folder '" + p("gone") + u"' Does NOT Exist.");
  EXPECT_EQ(host.messageBoxes().back().style, forms::vbInformation + forms::vbOKOnly);
  EXPECT_TRUE(host.verifyDone());
}

// A source folder whose name is not UTF-8 cannot be found by the name the run is given: it
// is refused with the message of the dialog that adds it, and the other pairs run.
TEST_F(Run, ASourceFolderNamedInNoUtf8IsRefused) {
  t.file("src/a.txt", "a");
  t.file("caf\xe9/b.txt", "b");
  Job j = job(Mode::copy);
  const u16string lossy = p("caf") + u"\uFFFD";
  j.folders = {{lossy, p("dst")}, {p("src"), p("dst")}};
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbOK, lossy + u" Is NOT A Valid Source Folder.");
  host.answerMsgBox(forms::vbNo, u"1 File has Been Copied.");
  RunOutcome out = run(j);
  EXPECT_EQ(out.records, (RunRecords{{}, {u"/a.txt"}}));
  EXPECT_EQ(host.messageBoxes()[1].style, forms::vbExclamation);
  EXPECT_TRUE(host.verifyDone());
}

// Files moved without their owner are told once, after the run, the first few by name.
TEST_F(Run, FilesMovedWithoutTheirOwnerAreTold) {
  OtherFileSystem other(t);
  if (!other.ok()) GTEST_SKIP() << other.why;
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of another owner";
  for (int i = 1; i <= 7; ++i) {
    const string name = "src/f" + std::to_string(i) + ".txt";
    t.file(name, "x");
    ASSERT_EQ(::chown(t.path(name).c_str(), 1234, 1234), 0);
  }
  for (const string& folder : {t.path(""), t.path("src"), other.path("")})
    ::chmod(folder.c_str(), 0777);
  Job move = job(Mode::move);
  move.folders = {{p("src"), base::fromUtf8(other.path(""))}};
  host.answerMsgBox(forms::vbYes);
  host.answerMsgBox(forms::vbOK, u"The Owner Or Extended Attributes Of These Moved Files Could");
  host.answerMsgBox(forms::vbNo, u"7 Files have Been Moved. Create A Report File ?");
  // As a user who may not give the files their owner.
  if (::setegid(65534) != 0 || ::seteuid(65534) != 0) GTEST_SKIP() << "cannot run as another user";
  RunOutcome out = run(move);
  ::seteuid(0);
  ::setegid(0);
  EXPECT_EQ(out.ownerLost.size(), 7u);
  const forms::MessageBoxRecord& told = host.messageBoxes().at(1);
  EXPECT_EQ(told.style, forms::vbExclamation + forms::vbOKOnly);
  EXPECT_TRUE(told.prompt.ends_with(u"\r... And 2 More")) << base::toUtf8(told.prompt);
  EXPECT_EQ(t.listing("src"), Listing{});
  EXPECT_TRUE(host.verifyDone());
}

}  // namespace
}  // namespace filemanager

namespace filemanager {
namespace {

// A document another process holds for editing is left where it is and told, with the reason,
// as a file the run could not handle; its owner file "~$NAME" is passed over by every action
// without a question and counted in the summary. The other files go on.
TEST_F(Run, ADocumentHeldForEditingIsLeftAndTold) {
  struct Case {
    const char* name;
    Mode mode;
    bool recycle;
    bool heldAtTarget;
    std::vector<u16string> told;  // beside the start question, the summary
    Listing src, dst;
  };
  const u16string passed = u"\r1 Owner File Of An Open Document was Passed Over.";
  const u16string doc = p("src/held.docx");
  const Case cases[] = {
      {"copy over it",
       Mode::copy,
       false,
       true,
       {u"Error Copying '" + doc +
            u"'.\rThe File At The Target Is In Use By Another Program.\rContinue Copy The Rest Of "
            u"Files ?",
        u"1 File has Been Copied. Create A Report File ?"},
       {"a.txt=a", "held.docx=new"},
       {"a.txt=a", "held.docx=document"}},
      {"copy of it",
       Mode::copy,
       false,
       false,
       {u"2 Files have Been Copied." + passed + u"\rCreate A Report File ?"},
       {"a.txt=a", "held.docx=document"},
       {"a.txt=a", "held.docx=document"}},
      {"move",
       Mode::move,
       false,
       false,
       {u"Error Moving '" + doc +
            u"'.\rThe File Is In Use By Another Program.\rContinue Move The Rest Of Files ?",
        u"1 File has Been Moved." + passed + u"\rCreate A Report File ?"},
       {"held.docx=document"},
       {"a.txt=a"}},
      {"delete",
       Mode::remove,
       false,
       false,
       {u"Error Deleting '" + doc +
            u"'.\rThe File Is In Use By Another Program.\rContinue Delete The Rest Of Files ?",
        u"1 File has Been Deleted." + passed + u"\rCreate A Report File ?"},
       {"held.docx=document"},
       {}},
      {"trash",
       Mode::remove,
       true,
       false,
       {u"Error Moving '" + doc +
            u"' To Recycle Bin.\rThe File Is In Use By Another Program.\rContinue Move The Rest "
            u"Of Files ?",
        u"1 File has Been Moved To Recycle Bin." + passed + u"\rCreate A Report File ?"},
       {"held.docx=document"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool copy = c.heldAtTarget;
    t.file("src/a.txt", "a");
    if (copy) t.file("src/held.docx", "new");
    const string held = t.path(copy ? "dst/held.docx" : "src/held.docx");
    std::ofstream(held) << "document";
    {
      const testing_support::EditHolder holder(held, "someone");
      ASSERT_TRUE(holder.held());
      for (std::size_t i = 0; i < c.told.size() + 1; ++i) host.answerMsgBox(forms::vbYes);
      const std::size_t before = host.messageBoxes().size();
      Job j = job(c.mode);
      j.recycle = c.recycle;
      if (c.mode != Mode::copy) j.patterns = {u"*.docx", u"a.txt"};
      run(j);
      std::vector<u16string> told = prompts();
      told.erase(told.begin(), told.begin() + static_cast<std::ptrdiff_t>(before) + 1);
      std::sort(told.begin(), told.end() - 1);
      EXPECT_EQ(told, c.told);
      EXPECT_TRUE(host.verifyDone());
    }
    // The owner file stayed while its holder ran; the holder is gone now.
    const string ownerFile = copy ? "dst/~$held.docx" : "src/~$held.docx";
    EXPECT_TRUE(t.exists(ownerFile));
    ::unlink(t.path(ownerFile).c_str());
    EXPECT_EQ(t.listing("src"), c.src);
    EXPECT_EQ(t.listing("dst"), c.dst);
    std::filesystem::remove_all(t.path("src"));
    std::filesystem::remove_all(t.path("dst"));
    t.folder("src");
    t.folder("dst");
  }
}

}  // namespace
}  // namespace filemanager
