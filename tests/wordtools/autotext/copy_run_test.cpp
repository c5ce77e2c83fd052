/*
 * Tests copyentries, which copies the selected entries of at.currenttemplate into
 * at.targettemplate and, when names or texts clash or a name is shorter than four characters, asks
 * through message boxes or proposes a name in the entry name dialog (UserForm15). prepare opens
 * Src and Dst, selects every source entry and sets both template indexes; script queues the
 * answers in the order the run will ask; copyentries takes the options {astext, textcase, the
 * target's lower-case names}. Each case then compares the target's entries, the names the name
 * dialog proposed and the source, which must keep its names.
 */
#include "wordtools/autotext/copy_run.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/forms/combo_box.h"
#include "platform/forms/constants.h"
#include "platform/forms/user.h"
#include "wordtools/autotext/autotext_fixture.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext::testing {
namespace {

const std::u16string kPic = u"\x01";

// A question and its answer, or (answer 0) a name typed into the entry name dialog, whose
// proposal must then be `text`.
struct Step {
  std::int32_t answer;
  std::u16string text;
  // Empty means the name dialog is cancelled with CommandButton2; otherwise the name is typed and
  // accepted with CommandButton1.
  std::u16string typed = u"";
};

class CopyRunTest : public AutoTextTest {
 protected:
  std::shared_ptr<word::Template> source;
  std::shared_ptr<word::Template> target;
  std::vector<std::u16string> proposals;

  // Clears the selection first, since the cases of one test share the fixture and its state.
  void prepare(const std::vector<Entry>& from, const std::vector<Entry>& to) {
    source = withpictures(u"/home/user/Templates/Src.dotx", from);
    target = withpictures(u"/home/user/Templates/Dst.dotx", to);
    at.currenttemplate = indexOf(source);
    at.targettemplate = indexOf(target);
    at.selectedentries.clear();
    // Every source entry is selected by name, in the source's order.
    for (const auto& [name, content] : from) at.selectedentries.emplace_back(name);
  }
  void script(const std::vector<Step>& steps) {
    for (const auto& s : steps) {
      // A non-zero answer is a message box reply; zero queues a script for the next name dialog.
      if (s.answer != 0) {
        host.answerMsgBox(s.answer, s.text);
        continue;
      }
      host.whenShown(u"UserForm15", [this, s](forms::User& u) {
        // The proposal is read before anything is typed, so it can be compared with the step's
        // text.
        proposals.push_back(dynamic_cast<forms::ComboBox&>(*u.form().control(u"ComboBox1")).text());
        if (s.typed.empty()) {
          u.click(u"CommandButton2");
        } else {
          u.type(u"ComboBox1", s.typed);
          u.click(u"CommandButton1");
        }
      });
    }
  }
  // The texts of the name-dialog steps, in order: the proposals the run must have shown.
  std::vector<std::u16string> expectedProposals(const std::vector<Step>& steps) {
    std::vector<std::u16string> out;
    for (const auto& s : steps) {
      if (s.answer == 0) out.push_back(s.text);
    }
    return out;
  }
  std::vector<std::u16string> names(const word::Template& t) {
    std::vector<std::u16string> out;
    // Lower case, matching the form the cases give the target names in.
    for (const auto& [name, content] : entriesOf(t)) out.push_back(base::lcase(name));
    return out;
  }
};

struct Case {
  const char* what;
  std::vector<Entry> from;
  std::vector<Entry> to;
  bool astext;
  // 0 where astext is false; the cases use 1 for lowercase, 2 for UPPERCASE and 3 for Title Case.
  std::int32_t textcase;
  std::vector<Step> steps;
  std::vector<Entry> after;  // the target's entries afterwards, names in lower case
};

TEST_F(CopyRunTest, AsksAndNamesAsTheContentsDecide) {
  // Each case lists its answers in asking order. In the walk case, greeting is taken in the
  // target, and so are the beginnings "hell" and "hello", so "Hello W" is offered; answering No
  // opens the name dialog with that proposal, and "world one" is typed.
  const std::vector<Case> cases = {
      {"empty target: the first goes unchecked, the second meets it",
       {{u"abcd", u"one text"}, {u"efgh", u"One Text"}},
       {},
       false,
       0,
       {{forms::vbNo, u"Same Text Exists\rName : efgh (In Src.dotx)"}},
       {{u"abcd", u"one text"}}},
      {"same text under another name: Yes copies under its own name unasked",
       {{u"abcd", u"hello"}},
       {{u"wxyz", u"Hello"}},
       false,
       0,
       {{forms::vbYes, u"Same Text Exists"}},
       {{u"abcd", u"hello"}, {u"wxyz", u"Hello"}}},
      {"same name and text: another name is proposed",
       {{u"abcd", u"Hello there"}},
       {{u"abcd", u"Hello there"}},
       false,
       0,
       {{forms::vbYes, u"Same Text And Name Exists"},
        {forms::vbYes, u"Same Name Exist. Copy 'abcd' With Name 'hell' ?"}},
       {{u"abcd", u"Hello there"}, {u"hell", u"Hello there"}}},
      {"the walk through the content's beginnings, then the name dialog",
       {{u"greeting", u"Hello World"}},
       {{u"greeting", u"x1"}, {u"hell", u"x2"}, {u"hello", u"x3"}},
       false,
       0,
       {{forms::vbNo, u"Same Name Exist. Copy 'greeting' With Name 'Hello W' ?"},
        {0, u"Hello W", u"world one"}},
       {{u"greeting", u"x1"}, {u"hell", u"x2"}, {u"hello", u"x3"}, {u"world one", u"Hello World"}}},
      {"a 2-character name with 10 characters of content",
       {{u"ab", u"abcdefghij"}},
       {{u"zzzz", u"other"}},
       false,
       0,
       {{forms::vbYes, u"Copy 'ab' With Name 'abcd' ?"}},
       {{u"abcd", u"abcdefghij"}, {u"zzzz", u"other"}}},
      {"a 2-character name with 3 characters of content, kept",
       {{u"ab", u"xyz"}},
       {{u"zzzz", u"other"}},
       false,
       0,
       {{forms::vbNo, u"'ab' Length Is Less Than 4 Characters. Change It ?"}},
       {{u"ab", u"xyz"}, {u"zzzz", u"other"}}},
      {"a 2-character name with 3 characters of content, renamed",
       {{u"ab", u"xyz"}},
       {{u"zzzz", u"other"}},
       false,
       0,
       {{forms::vbYes, u"Length Is Less Than 4"}, {0, u"", u"named"}},
       {{u"named", u"xyz"}, {u"zzzz", u"other"}}},
      {"the name dialog cancelled skips the entry",
       {{u"ab", u"xyz"}},
       {{u"zzzz", u"other"}},
       false,
       0,
       {{forms::vbYes, u"Length Is Less Than 4"}, {0, u""}},
       {{u"zzzz", u"other"}}},
      {"UPPERCASE: the first pass compares the upper-case text",
       {{u"abcd", u"hello"}},
       {{u"wxyz", u"HELLO"}},
       true,
       2,
       {{forms::vbNo, u"Same Text Exists"}},
       {{u"wxyz", u"HELLO"}}},
      {"UPPERCASE copies plain text in upper case",
       {{u"abcd", u"hello you"}},
       {{u"wxyz", u"other"}},
       true,
       2,
       {},
       {{u"abcd", u"HELLO YOU"}, {u"wxyz", u"other"}}},
      {"Title Case", {{u"abcd", u"hello yOU"}}, {}, true, 3, {}, {{u"abcd", u"Hello You"}}},
      {"lowercase: only the first pass, so a case difference goes unasked",
       {{u"abcd", u"Hello"}},
       {{u"wxyz", u"HELLO"}},
       true,
       1,
       {},
       {{u"abcd", u"hello"}, {u"wxyz", u"HELLO"}}},
      {"a picture entry meets the target's picture entry",
       {{u"abcd", u"a" + kPic + u"b"}},
       {{u"wxyz", u"A" + kPic + u"B"}, {u"zzzz", u"ab"}},
       false,
       0,
       {{forms::vbNo, u"Same Text Exists"}},
       {{u"wxyz", u"A" + kPic + u"B"}, {u"zzzz", u"ab"}}},
  };
  for (const auto& c : cases) {
    // Labels each failure with the case it came from.
    SCOPED_TRACE(c.what);
    // prepare resets the selection and templates but not the recorded proposals, so they are
    // cleared here.
    proposals.clear();
    prepare(c.from, c.to);
    script(c.steps);
    // The third option is the target's names in lower case, taken before the copy.
    copyentries(ctx, {c.astext, c.textcase, names(*target)});
    EXPECT_TRUE(host.verifyDone());
    std::vector<Entry> after;
    for (const auto& [name, content] : entriesOf(*target)) {
      after.emplace_back(base::lcase(name), content);
    }
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(proposals, expectedProposals(c.steps));
    // Holds also where an entry is copied under another name, as "ab" is copied as "abcd".
    EXPECT_EQ(entriesOf(*source), c.from) << "the source keeps its names";
    EXPECT_FALSE(state.showagain);
  }
}

TEST_F(CopyRunTest, TheTemporaryNameReplacesNoTargetEntry) {
  // The target's existing "1" must still be there after "ab" is copied as "abcd".
  prepare({{u"ab", u"abcdefghij"}}, {{u"1", u"keep me"}});
  host.answerMsgBox(forms::vbYes, u"With Name 'abcd'");
  copyentries(ctx, {});
  EXPECT_EQ(entriesOf(*target), (std::vector<Entry>{{u"1", u"keep me"}, {u"abcd", u"abcdefghij"}}));
  EXPECT_TRUE(target->saved());
}

TEST_F(CopyRunTest, AFailedCopyGivesTheSourceEntryItsNameBack) {
  prepare({{u"ab", u"abcdefghij"}}, {{u"zzzz", u"other"}});
  // The target is made to fail a write, so the copy of "ab" as "abcd" does not happen.
  target->setAutoTextWriteFault(1);
  host.answerMsgBox(forms::vbYes, u"With Name 'abcd'");
  copyentries(ctx, {});
  // The source entry carries its own name "ab" again after the failed copy.
  EXPECT_EQ(entriesOf(*source), (std::vector<Entry>{{u"ab", u"abcdefghij"}}));
  EXPECT_EQ(entriesOf(*target), (std::vector<Entry>{{u"zzzz", u"other"}}));
}

TEST_F(CopyRunTest, AShortNameTakenInTheTargetIsAskedFor) {
  // The target's "AB" takes the name "ab", so even after No the name dialog is shown, proposing
  // "ab".
  prepare({{u"ab", u"xyz"}}, {{u"AB", u"keep"}});
  script({{forms::vbNo, u"Length Is Less Than 4"}, {0, u"", u"abnew"}});
  copyentries(ctx, {});
  EXPECT_TRUE(host.verifyDone());
  EXPECT_EQ(entriesOf(*target), (std::vector<Entry>{{u"AB", u"keep"}, {u"abnew", u"xyz"}}));
  EXPECT_EQ(proposals, (std::vector<std::u16string>{u"ab"}));
}

TEST_F(CopyRunTest, AWalkThatRepeatsEndsInTheNameDialog) {
  // The tab becomes "*", so the candidate is no beginning of the content and comes back.
  prepare({{u"ab", u"ab\tcdefgh"}}, {{u"ab*c", u"other"}});
  // No message box comes first: the name dialog opens at once, proposing "ab*c".
  script({{0, u"ab*c", u"tabbed"}});
  copyentries(ctx, {});
  EXPECT_TRUE(host.verifyDone());
  EXPECT_EQ(proposals, (std::vector<std::u16string>{u"ab*c"}));
  EXPECT_EQ(names(*target), (std::vector<std::u16string>{u"ab*c", u"tabbed"}));
}

TEST_F(CopyRunTest, TheDuplicateAmongManyIsTheRightEntry) {
  std::vector<Entry> many;
  // Sixty entries e101 to e160; e110 holds a picture and the rest hold "text " plus their number.
  for (int i = 1; i <= 60; ++i) {
    const auto n = base::fromUtf8(std::to_string(100 + i));
    many.emplace_back(u"e" + n, i == 10 ? u"pic" + kPic : u"text " + n);
  }
  prepare({{u"zzzz", u"TEXT 137"}}, many);
  // "TEXT 137" matches e137's "text 137" regardless of case; the prompt must name that entry, and
  // No leaves the target at 60 entries.
  host.answerMsgBox(forms::vbNo, u"Name : e137 (In Dst.dotx)\rText : text 137");
  copyentries(ctx, {});
  EXPECT_TRUE(host.verifyDone());
  EXPECT_EQ(entriesOf(*target).size(), many.size());
}

TEST_F(CopyRunTest, EntriesWordRefusesAsPlainTextKeepTheirFormatAndTheRunGoesOn) {
  // 300 characters long, which the run cannot copy as plain text.
  const std::u16string longtext(300, u'w');
  prepare({{u"long", longtext}, {u"pict", u"p" + kPic}, {u"zlast", u"plain"}}, {});
  // One OK message names both entries that could not be copied as text.
  host.answerMsgBox(forms::vbOK, u"\rlong\rpict");
  // Copy as text in UPPERCASE with no target names given.
  copyentries(ctx, {true, 2, {}});
  EXPECT_TRUE(host.verifyDone());
  EXPECT_EQ(
      entriesOf(*target),
      (std::vector<Entry>{{u"long", longtext}, {u"pict", u"p" + kPic}, {u"zlast", u"PLAIN"}}));
  EXPECT_TRUE(target->saved());
}

TEST_F(CopyRunTest, NoTargetLeavesTheDialogToBeShownAgain) {
  prepare({{u"abcd", u"x"}}, {});
  // Index 0 gives the run no target.
  at.targettemplate = 0;
  copyentries(ctx, {});
  // With no target nothing is copied and showagain stays true, so the dialog comes back.
  EXPECT_TRUE(state.showagain);
  EXPECT_TRUE(entriesOf(*target).empty());
}

}  // namespace
}  // namespace wordtools::autotext::testing
