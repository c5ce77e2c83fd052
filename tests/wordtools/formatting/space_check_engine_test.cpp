// The Space Checker's engine: each case and all together, the field and hyperlink rules, the
// note passes, the progress bar, Stop and Undo.
#include "wordtools/formatting/space_check_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/range.h"
#include "platform/word/document/revisions.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/formatting/space_tools.h"

namespace wordtools::formatting {
namespace {

using wordtools::testing::FormattingTest;

// Fixture for the engine tests: each test starts with a fresh document, and the helpers below pick
// the rows to run, start the engine and read the results back.
class SpaceEngineTest : public FormattingTest {
 protected:
  // ProgressFollowsTheStoryKinds replaces this document for each of its cases, so each case counts
  // only its own notes.
  std::shared_ptr<word::Document> doc = word.documents().add();

  // Checks the document for the rows given (1-based; none: all thirty).
  void check(std::vector<std::size_t> rows = {}) {
    // The fill sets every row when none is given and clears every row otherwise; the loop then
    // sets the listed ones. Rows are 1-based, so check({1, 3}) sets only indices 0 and 2.
    auto& cases = formattingState(state).spacechecker.cases;
    cases.fill(rows.empty());
    for (std::size_t r : rows) cases[r - 1] = true;
    // The flag is set before the run; the Stop test checks that the run has cleared it again.
    state.enginerunning = true;
    // The tool name passed here is the name the undo test expects to find as the single undo
    // entry.
    runengine(fctx, u"Space Checker", doc->fullName());
  }
  // The result leaves out the final paragraph mark, so it can be compared directly with the text
  // that was set.
  std::u16string text() {
    std::u16string t = doc->content().text();
    t.pop_back();  // the last paragraph mark
    return t;
  }
  // Notes are read by 1-based index, as in notetext(1) for the first footnote.
  std::u16string notetext(std::int32_t j) { return doc->footnotes().item(j).range().text(); }
};

// Each row runs alone on its own text. The second part of each case shows what the row leaves
// alone: row 4 changes "a.b" but not "1.5", and row 30 capitalises after a paragraph mark as well
// as after a full stop.
TEST_F(SpaceEngineTest, EachCaseAlone) {
  struct Case {
    std::size_t row;
    std::u16string before;
    std::u16string after;
  } cases[] = {
      {1, u"a   b  c", u"a b c"},  // three spaces become one
      {2, u"end  .", u"end."},
      {3, u"one , two", u"one, two"},
      {4, u"a.b and 1.5", u"a. b and 1.5"},
      {5, u"1.a and a.b", u"1. a and a.b"},
      {6, u"a.1 and 1.2", u"a. 1 and 1.2"},
      {7, u"a,b", u"a, b"},
      {8, u"1,a", u"1, a"},
      {9, u"a,1 and 1,000", u"a, 1 and 1,000"},
      {10, u"a \tb", u"a\tb"},
      {11, u"a\t b", u"a\tb"},
      {12, u"( a)", u"(a)"},
      {13, u"(a )", u"(a)"},
      {14, u"why? 1?", u"why ? 1?"},
      {15, u"1? a?", u"1 ? a?"},
      {16, u"go!", u"go !"},
      {17, u"1!", u"1 !"},
      {18, u"AT&T", u"AT &T"},
      {19, u"1&2", u"1 &2"},
      {20, u"AT&T", u"AT& T"},
      {21, u"1&2", u"1& 2"},
      {22, u"a=", u"a ="},
      {23, u"=a", u"= a"},
      {24, u"1<2", u"1 < 2"},
      {25, u"1>2", u"1 > 2"},
      {26, u"1-2 a-b", u"1 - 2 a-b"},
      {27, u"1+2+3", u"1 + 2 + 3"},
      {28, u"1=", u"1 ="},
      {29, u"=1", u"= 1"},
      {30, u"one. two\rthree", u"One. Two\rThree"},
  };
  // setText replaces the whole content, so one document serves every case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    doc->content().setText(c.before);
    check({c.row});
    // Both sides are compared as UTF-8 so that a failure prints readable text.
    EXPECT_EQ(base::toUtf8(text()), base::toUtf8(c.after));
  }
}

// With all rows on, the rules combine. "a.b" gets a space from row 4, and row 30 then capitalises
// both sentences to give "A. B". Rows 18 and 20 together turn "AT&T" into "AT & T".
TEST_F(SpaceEngineTest, AllCasesTogether) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"three   spaces .", u"Three spaces."},
      {u"1+2+3", u"1 + 2 + 3"},
      {u"a.b", u"A. B"},
      {u"AT&T", u"AT & T"},
      {u"see (page 2 ),then stop", u"See (page 2), then stop"},
  };
  for (const auto& [before, after] : cases) {
    SCOPED_TRACE(base::toUtf8(before));
    doc->content().setText(before);
    check();
    EXPECT_EQ(base::toUtf8(text()), base::toUtf8(after));
  }
}

// The QUOTE field goes before the "x", and its result itself holds two spaces. The PAGE field goes
// after the "x", so the text's two spaces come right after it.
TEST_F(SpaceEngineTest, MatchesInsideAFieldStayAndFieldsBesideAMatchStayWhole) {
  // a field's result with two spaces, then a field followed by two spaces
  doc->content().setText(u"x  y. z");
  auto inside = doc->fields().addWithResult(doc->range(0, 0), u"QUOTE \"a  b\"", u"a  b");
  const std::int64_t end = inside.range().end();
  // end + 1 skips the "x" that follows the first field.
  auto beside = doc->fields().addWithResult(doc->range(end + 1, end + 1), u"PAGE", u"7");
  check({1});
  EXPECT_EQ(base::toUtf8(inside.result().text()), "a  b");
  EXPECT_EQ(base::toUtf8(inside.code().text()), "QUOTE \"a  b\"");
  EXPECT_EQ(base::toUtf8(beside.result().text()), "7");
  EXPECT_EQ(base::toUtf8(beside.code().text()), "PAGE");
  // the spaces outside the fields went
  EXPECT_EQ(doc->range(beside.range().end(), beside.range().end() + 4).text(), u" y. ");
}

// Text that crosses a field result's edge is found as it is shown, and fixed outside the field.
TEST_F(SpaceEngineTest, MatchesAcrossAFieldsEdgeAreFixedOutsideIt) {
  struct Case {
    const char* name;
    std::size_t row;
    std::u16string text;  // fields go at the | marks, from the last
    std::u16string after;
  };
  const Case cases[] = {
      {"digit + digit, both fields", 27, u"a |+| b", u"a 1 + 2 b"},
      {"space before a full stop after a field", 2, u"x | . y", u"x 1. y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string t = c.text;
    std::vector<std::int64_t> at;
    // Each position is taken after the earlier marks have been removed, so it points into the
    // stripped text. For "a |+| b", the positions are 2 and then 3, and the text becomes "a + b".
    for (std::size_t p; (p = t.find(u'|')) != std::u16string::npos;) {
      at.push_back(static_cast<std::int64_t>(p));
      t.erase(p, 1);
    }
    doc->content().setText(t);
    std::vector<word::Field> fields;
    // Going backwards, inserting one field never shifts the offsets of the marks still to be
    // filled. Field i gets code " =N " and result N, with N = 1 + i, and fields ends up in reverse
    // mark order.
    for (std::size_t i = at.size(); i-- > 0;) {
      const std::u16string digit(1, static_cast<char16_t>(u'1' + i));
      fields.push_back(
          doc->fields().addWithResult(doc->range(at[i], at[i]), u" =" + digit + u" ", digit));
    }
    check({c.row});
    EXPECT_EQ(base::toUtf8(text()), base::toUtf8(c.after));
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // Because of that reverse order, fields[i] holds the digit for mark size - 1 - i. With two
      // fields, fields[0] shows "2" and fields[1] shows "1".
      const std::u16string digit(1, static_cast<char16_t>(u'1' + (fields.size() - 1 - i)));
      EXPECT_EQ(fields[i].result().text(), digit);
    }
  }
}

// A paragraph that starts with a hyperlink, and a sentence that starts inside one, keep their
// first letters; the sentences after it do not.
TEST_F(SpaceEngineTest, SentenceCaseKeepsTheTextOfAHyperlink) {
  // The text starts with a space, so once the link is placed at 0 the shown text is "x.org. see it
  // here. next one", then a new paragraph "plain start".
  doc->content().setText(u" here. next one\rplain start");
  auto link = doc->fields().addWithResult(doc->range(0, 0), u"HYPERLINK \"http://x.org\"",
                                          u"x.org. see it");
  // The rest of the test depends on the field being a hyperlink, so it stops here if it is not.
  ASSERT_EQ(link.type(), word::FieldType::hyperlink);
  check({30});
  EXPECT_EQ(base::toUtf8(link.result().text()), "x.org. see it");
  const std::u16string all = text();
  EXPECT_NE(all.find(u"Next one"), std::u16string::npos);
  EXPECT_NE(all.find(u"Plain start"), std::u16string::npos);
}

TEST_F(SpaceEngineTest, EachNoteHasItsOwnPass) {
  doc->content().setText(u"Main text here.");
  for (auto t : {u"first note", u"no match", u"third  note", u"fourth ,note"}) {
    // The offset is worked out again before each add, because the content may change as references
    // are added.
    const std::int64_t at = doc->content().end() - 2;
    doc->footnotes().add(doc->range(at, at), t);
  }
  // Note 3's match is found by note 2's pass too: that pass ends there and note 3's fixes it.
  check({1, 3, 30});
  EXPECT_EQ(base::toUtf8(notetext(1)), "First note");
  EXPECT_EQ(base::toUtf8(notetext(2)), "No match");
  EXPECT_EQ(base::toUtf8(notetext(3)), "Third note");
  EXPECT_EQ(base::toUtf8(notetext(4)), "Fourth,note");
}

// Progress is reported once for the main text and once for each kind of note story that exists,
// not once per note. Two footnotes still give {50, 100}, and footnotes plus endnotes give thirds,
// rounded to 33 and 67.
TEST_F(SpaceEngineTest, ProgressFollowsTheStoryKinds) {
  struct Case {
    int footnotes;
    int endnotes;
    std::vector<float> values;
  } cases[] = {
      {0, 0, {100}},
      {2, 0, {50, 100}},
      {0, 1, {50, 100}},
      {1, 1, {33, 67, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.footnotes << " " << c.endnotes);
    doc = word.documents().add();
    doc->content().setText(u"Some text.");
    for (int i = 0; i < c.footnotes; ++i) doc->footnotes().add(doc->range(4, 4), u"a note");
    for (int i = 0; i < c.endnotes; ++i) doc->endnotes().add(doc->range(4, 4), u"an end");
    // The progress recorded by earlier cases is cleared so that only this run's values are
    // compared.
    formatting.progress.clear();
    check({1});
    EXPECT_EQ(formatting.progress, c.values);
  }
}

// When the engine shows UserForm24, the host clicks CommandButton1 on it. Only the first paragraph
// is capitalised before the run stops. Afterwards the run flag is cleared and the draft view is
// off.
TEST_F(SpaceEngineTest, StopEndsTheSentenceCaseAfterTheCurrentParagraphWithDraftOff) {
  doc->content().setText(u"one\rtwo\rthree");
  host.whenShown(u"UserForm24", [](forms::User& u) { u.click(u"CommandButton1"); });
  check({30});
  EXPECT_EQ(base::toUtf8(text()), "One\rtwo\rthree");
  EXPECT_FALSE(state.enginerunning);
  EXPECT_FALSE(doc->activeWindow().activePane().view().draft());
  EXPECT_TRUE(host.verifyDone());
}

// The undo history is cleared first, so the only entry listed is the one from this run. A single
// undo must restore both the main text and the footnote.
TEST_F(SpaceEngineTest, OneUndoTakesTheWholeCheckBack) {
  doc->content().setText(u"a  b ,c.d\rsecond(  line )");
  doc->footnotes().add(doc->range(1, 1), u"note  text");
  const std::u16string before = text();
  doc->undoHistory().clear();
  check();
  // If the check changed nothing, the undo assertions below would pass without testing anything,
  // so the test stops here instead.
  ASSERT_NE(text(), before);
  EXPECT_EQ(doc->undoHistory().undoNames(), std::vector<std::u16string>{u"Space Checker"});
  doc->undo();
  EXPECT_EQ(base::toUtf8(text()), base::toUtf8(before));
  EXPECT_EQ(base::toUtf8(notetext(1)), "note  text");
}

// With tracking on, the deleted space stays in the text as a tracked deletion. Exactly one
// revision shows that the engine did not match that space again.
TEST_F(SpaceEngineTest, ATrackedDeletionDoesNotFindItsSpaceAgain) {
  doc->content().setText(u"a  b");
  doc->setTrackRevisions(true);
  check({1});
  EXPECT_EQ(doc->revisions().count(), 1);
}

// ---- The field rules, on a match at 10 ------------------------------------------------------

TEST(SpaceFieldRules, WhereEachFixGoes) {
  using E = SpaceEdit;
  // These are the second member of a SpaceEdit: true inserts a space at the given offset, and
  // false deletes the character there.
  constexpr bool ins = true;
  constexpr bool del = false;
  struct Case {
    const char* what;
    std::size_t row;
    // The field spans, firstInField and lastInField describe where the match lies. The edits and
    // resume are what planfix must return. In the table, a match left alone mostly resumes at 11,
    // one past its start, and a deletion resumes one before the deleted offset, as in del at 10
    // resuming at 9.
    std::int64_t end;  // the match's end (its start is 10)
    std::vector<FieldSpan> fields;
    bool first, last;
    std::vector<E> edits;  // none: left alone
    std::int64_t resume;
    bool adjacent = false;
  } cases[] = {
      {"no field", 1, 12, {}, false, false, {{10, del}}, 9},
      {"inside one field", 1, 12, {{5, 20}}, true, true, {}, 11},
      {"inside a nested field", 1, 12, {{5, 20}, {8, 15}}, true, true, {}, 11},
      {"a field the match's fields miss", 1, 12, {}, true, false, {}, 11},
      {"field holds the first space", 1, 12, {{10, 11}}, true, false, {{11, del}}, 10},
      {"field begins before, holds the first", 1, 12, {{5, 11}}, true, false, {{11, del}}, 10},
      {"field holds the second space", 1, 12, {{11, 16}}, false, true, {{10, del}}, 9},
      {"each space in a field", 1, 12, {{8, 11}, {11, 14}}, true, true, {}, 11},
      {"space. in a field", 2, 12, {{5, 11}}, true, false, {}, 11},
      {"space .full stop in a field", 2, 12, {{11, 14}}, false, true, {{10, del}}, 9},
      {".Letter, field begins before", 4, 12, {{5, 11}}, true, false, {{11, ins}}, 12},
      {".Letter, field after", 4, 12, {{11, 16}}, false, true, {{11, ins}}, 12},
      {"Letter? in two fields", 14, 12, {{8, 11}, {11, 14}}, true, true, {{11, ins}}, 12},
      {"SpaceTab, field after", 10, 12, {{11, 14}}, false, true, {{10, del}}, 9},
      {"SpaceTab, field at", 10, 12, {{10, 11}}, true, false, {}, 11},
      {"SpaceTab, field before", 10, 12, {{5, 11}}, true, false, {}, 11},
      {"TabSpace, field at", 11, 12, {{10, 11}}, true, false, {{11, del}}, 10},
      {"TabSpace, field before", 11, 12, {{5, 11}}, true, false, {{11, del}}, 10},
      {"TabSpace, field after", 11, 12, {{11, 14}}, false, true, {}, 11},
      {"N.L, first in field", 5, 13, {{5, 11}}, true, false, {{12, ins}}, 13},
      {"N.L, last in field", 5, 13, {{12, 16}}, false, true, {{12, ins}}, 13},
      {"N.L, middle in field", 5, 13, {{11, 12}}, false, false, {}, 12},
      {"N.L, two fields apart", 5, 13, {{5, 11}, {12, 16}}, true, true, {{12, ins}}, 13},
      {"N.L, two fields touching", 5, 13, {{5, 12}, {12, 16}}, true, true, {}, 12, true},
      {"N+N, no field", 27, 13, {}, false, false, {{11, ins}, {13, ins}}, 14},
      {"N+N, first in field", 27, 13, {{5, 11}}, true, false, {{11, ins}, {13, ins}}, 14},
      {"N+N, operator in field", 27, 13, {{11, 12}}, false, false, {{11, ins}, {13, ins}}, 14},
      {"N+N, digit and operator in field", 27, 13, {{5, 12}}, true, false, {}, 12},
      {"N+N, operator and digit in field", 26, 13, {{11, 16}}, false, true, {}, 12},
      {"N+N, each digit in a field",
       24,
       13,
       {{5, 11}, {12, 16}},
       true,
       true,
       {{11, ins}, {13, ins}},
       14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MatchFields m;
    m.start = 10;
    m.end = c.end;
    m.fields = c.fields;
    m.firstInField = c.first;
    m.lastInField = c.last;
    m.adjacentPair = c.adjacent;
    // planfix takes only the row and the match description, with no document, so each rule is
    // checked on its own numbers.
    const FixPlan plan = planfix(c.row, m);
    EXPECT_EQ(plan.edits, c.edits);
    EXPECT_EQ(plan.resume, c.resume);
  }
}

}  // namespace
}  // namespace wordtools::formatting
