/*
 * Checks the autotext sorting tools against templates the fixture builds: sortentries, which
 * exchanges names so that the shorter content ends with the shorter name, freeentryname, which
 * finds a free temporary name, swapentrynames, shortenentrynames, and sortallentries, which
 * shortens names and then hands them out. Each test builds a template, makes it current through
 * at.currenttemplate, runs one tool and compares the template's name and content pairs. It also
 * checks the saved flag, the status bar text and the message boxes the host recorded.
 */
#include "wordtools/autotext/entry_sorting.h"

#include <gtest/gtest.h>

#include "platform/word/application/application.h"
#include "wordtools/autotext/autotext_fixture.h"

namespace wordtools::autotext {
namespace {

using testing::Entry;

class SortingTest : public testing::AutoTextTest {
 protected:
  // Builds a template from the pairs and makes it current. The tools act on at.currenttemplate, so
  // this must happen before each tool call. The default path is the one the save-failure message
  // names in the last test.
  std::shared_ptr<word::Template> choose(const std::vector<Entry>& entries,
                                         const std::u16string& name = u"/t/Recorded.dotx") {
    auto t = makeTemplate(name, entries);
    at.currenttemplate = indexOf(t);
    return t;
  }
};

// One table row: a label printed on failure, the name and content pairs before the tool runs, and
// the pairs expected after it.
struct SortCase {
  const char* what;
  std::vector<Entry> before;
  std::vector<Entry> after;
};

TEST_F(SortingTest, SortEntriesGivesTheShorterContentTheShorterName) {
  // In the first row the content international (13 units) is shorter than internationalization
  // (20). So the shorter name internat moves to it, and International, in lower case afterwards,
  // takes the longer content. The fifth row expects no exchange at all.
  const SortCase cases[] = {
      {"backward pass",
       {{u"International", u"international"}, {u"internat", u"internationalization"}},
       {{u"internat", u"international"}, {u"international", u"internationalization"}}},
      {"backward pass down to the first entry",
       {{u"abcd", u"abcdefghij"}, {u"abcdefg", u"abcdefgh"}},
       {{u"abcd", u"abcdefgh"}, {u"abcdefg", u"abcdefghij"}}},
      {"forward pass, shorter content",
       {{u"abcd", u"abcdefghijkl"}, {u"abcdef", u"abcdefghij"}},
       {{u"abcd", u"abcdefghij"}, {u"abcdef", u"abcdefghijkl"}}},
      {"forward pass, equal length",
       {{u"wxyz", u"wxyzabc"}, {u"wxyza", u"wxyzaac"}},
       {{u"wxyz", u"wxyzaac"}, {u"wxyza", u"wxyzabc"}}},
      {"a name within a character of the other content stays",
       {{u"abcd", u"abcdef"}, {u"abcde", u"abcde"}},
       {{u"abcd", u"abcdef"}, {u"abcde", u"abcde"}}},
      {"one entry", {{u"Para", u"paragraph"}}, {{u"Para", u"paragraph"}}},
  };
  for (const SortCase& c : cases) {
    // Cleared on every round: the one-entry row expects the bar left empty and would otherwise see
    // the previous row's text.
    word.setStatusBar(u"");
    auto t = choose(c.before);
    sortentries(ctx, u"50%", u"Autotext Sorter");
    EXPECT_EQ(entriesOf(*t), c.after) << c.what;
    // Progress is expected only for a template of two or more entries, but either way the template
    // must come back saved.
    const bool sorted = c.before.size() > 1;
    EXPECT_EQ(word.statusBar(), sorted ? u"Please Wait...Sorting 100% Complete" : u"") << c.what;
    EXPECT_EQ(t->saved(), true) << c.what;
  }
  // No row may raise a message box.
  EXPECT_TRUE(host.messageBoxes().empty());
}

TEST_F(SortingTest, TheTemporaryNameIsTheFirstFreeNumber) {
  // Names 1, 2 and 4 are in use, so the lowest free number is 3. A template with no entries gets
  // 1.
  auto t = choose({{u"1", u"one"}, {u"2", u"two"}, {u"4", u"four"}});
  EXPECT_EQ(freeentryname(ctx, at.currenttemplate), u"3");
  EXPECT_EQ(freeentryname(ctx, indexOf(makeTemplate(u"/t/Empty.dotx"))), u"1");
}

TEST_F(SortingTest, ASwapThatFailsHalfWayPutsBothNamesBack) {
  const std::vector<Entry> before = {{u"Abcd", u"abcdefghij"}, {u"abcdefg", u"abcdefgh"}};
  // The first rename (to the temporary name), the second and the third.
  for (std::int32_t failing : {1, 2, 3}) {
    // Closing every document without saving drops the previous round's template, so each round
    // starts from the same pairs.
    word.documents().close(word::SaveOptions::doNotSave);
    auto t = choose(before);
    auto entries = t->autoTextEntries();
    auto a = entries.item(1);
    auto b = entries.item(2);
    t->setAutoTextWriteFault(failing, 1);
    EXPECT_FALSE(swapentrynames(a, b, u"1")) << failing;
    EXPECT_EQ(entriesOf(*t), before) << failing;
  }
  word.documents().close(word::SaveOptions::doNotSave);
  auto t = choose(before);
  auto a = t->autoTextEntries().item(1);
  auto b = t->autoTextEntries().item(2);
  // With no fault the swap succeeds, and the expected names come out in lower case, Abcd becoming
  // abcd.
  EXPECT_TRUE(swapentrynames(a, b, u"1"));
  EXPECT_EQ(entriesOf(*t),
            (std::vector<Entry>{{u"abcd", u"abcdefgh"}, {u"abcdefg", u"abcdefghij"}}));
}

// Each name is cut to its shortest beginning that no open template uses. Paragraph becomes para.
// Sectional needs six units, because sect and secti belong to Other.dotx even though it is not the
// current template. The four-unit beginning of the emoji name would split the pair, so five units
// are kept. The expected list is in name order, not input order.
TEST_F(SortingTest, ShortenedNamesTakeTheShortestPrefixNoTemplateUses) {
  const std::u16string emoji = u"\U0001F600";
  auto t = choose({{u"Paragraph", u"paragraphs"},
                   {u"abcd", u"abcdef"},
                   {u" spaced", u" spaced out"},
                   {u"sectional", u"sectionals"},
                   {u"abc" + emoji + u"x", u"abc" + emoji + u"xyz"}});
  makeTemplate(u"/t/Other.dotx", {{u"sect", u"sector"}, {u"secti", u"section"}});
  shortenentrynames(ctx, *t);
  // A prefix never ends between the halves of a pair.
  EXPECT_EQ(entriesOf(*t), (std::vector<Entry>{{u" spaced", u" spaced out"},
                                               {u"abcd", u"abcdef"},
                                               {u"abc" + emoji, u"abc" + emoji + u"xyz"},
                                               {u"para", u"paragraphs"},
                                               {u"sectio", u"sectionals"}}));
}

TEST_F(SortingTest, SortAllEntriesHandsShortNamesToShorterContents) {
  // In the third row both contents are seven units long. abcdeaa sorts before abcdzzz, so it takes
  // abcd, and abcdzzz gets its shortest free beginning, abcdx.
  const SortCase cases[] = {
      {"one entry is shortened", {{u"paragraph", u"paragraphs"}}, {{u"para", u"paragraphs"}}},
      {"a shorter content takes the name over",
       {{u"abcd", u"abcdxyzw"}, {u"abcde", u"abcdef"}},
       {{u"abcd", u"abcdef"}, {u"abcdx", u"abcdxyzw"}}},
      {"an equally long, earlier content takes the name over",
       {{u"abcd", u"abcdzzz"}, {u"abcde", u"abcdeaa"}},
       {{u"abcd", u"abcdeaa"}, {u"abcdz", u"abcdzzz"}}},
  };
  for (const SortCase& c : cases) {
    word.documents().close(word::SaveOptions::doNotSave);
    auto t = choose(c.before);
    sortallentries(ctx, u"Quillmate");
    EXPECT_EQ(entriesOf(*t), c.after) << c.what;
    EXPECT_TRUE(t->saved()) << c.what;
  }
  // Only the last row is checked here: two entries leave the bar at 100%, while the lone entry
  // below leaves it at 60%.
  EXPECT_EQ(word.statusBar(), u"Please Wait...Sorting 100% Complete");
  word.setStatusBar(u"");
  word.documents().close(word::SaveOptions::doNotSave);
  choose({{u"paragraph", u"paragraphs"}});
  sortallentries(ctx, u"Quillmate");
  EXPECT_EQ(word.statusBar(), u"Please Wait...Sorting 60% Complete");
}

TEST_F(SortingTest, ATemplateThatCannotBeSavedIsToldOnceAndNormalIsLeftToWord) {
  auto t = choose({{u"abcd", u"abcdefghijkl"}, {u"abcdef", u"abcdefghij"}});
  // The recorded template refuses to save, so exactly one message box is expected for it, queued
  // here and titled with the caption passed to the tool.
  t->setSaveFault(true);
  host.answerMsgBox(forms::vbOK, u"Can NOT Save Template /t/Recorded.dotx.");
  sortallentries(ctx, u"Quillmate");
  ASSERT_EQ(host.messageBoxes().size(), 1u);
  EXPECT_EQ(host.messageBoxes()[0].title, u"Quillmate");

  auto normal = word.normalTemplate();
  normal->autoTextEntries().add(u"paragraph", word.documents().add()->range(0, 0));
  normal->setSaveFault(true);
  // Index 1 makes the normal template current, as its shortened entry below shows. Its save also
  // fails, yet it is expected to stay unsaved with no further message.
  at.currenttemplate = 1;
  sortallentries(ctx, u"Quillmate");
  EXPECT_EQ(entriesOf(*normal).at(0).first, u"para");
  EXPECT_FALSE(normal->saved());
  EXPECT_EQ(host.messageBoxes().size(), 1u);
}

}  // namespace
}  // namespace wordtools::autotext
