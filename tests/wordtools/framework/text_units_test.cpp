#include "wordtools/framework/text_units.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "platform/word/document/bookmarks.h"
#include "platform/word/document/document.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/units.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "tool_fixture.h"

namespace wordtools {
namespace {

using testing::ToolTest;

// Paragraphs of one or two sentences and one to four words, so that every unit has more
// than 50000 items and units of different lengths follow each other.
std::u16string longText(int paragraphs) {
  static const std::u16string kParts[] = {u"One two. Three\r", u"Four!\r",
                                          u"Five six seven? Eight.\r", u"x\r"};
  std::u16string text;
  for (int i = 0; i < paragraphs; ++i) text += kParts[i % 4];
  return text;
}

std::int32_t directCount(word::Range r, std::u16string_view unit) {
  if (unit == u"char") return r.characters().count();
  if (unit == u"word") return r.words().count();
  if (unit == u"sent") return r.sentences().count();
  return r.paragraphs().count();
}

word::Range directItem(const word::Range& r, std::u16string_view unit, std::int32_t n) {
  if (unit == u"char") return r.characters().item(n);
  if (unit == u"word") return r.words().item(n);
  if (unit == u"sent") return r.sentences().item(n);
  return r.paragraphs().item(n).range();
}

constexpr std::u16string_view kCounted[] = {u"char", u"word", u"sent", u"para"};

class TextUnitsTest : public ToolTest {};

// A case a unit (an index into kCounted): each unit's counts over the long story take long
// enough under the sanitizers to be a test of their own.
class TextUnitsLongStoryTest : public ToolTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Units, TextUnitsLongStoryTest,
                         ::testing::Range(0, static_cast<int>(std::size(kCounted))));

TEST_P(TextUnitsLongStoryTest, ProbedCountsEqualDirectCountsOverALongStory) {
  auto doc = word.documents().add();
  doc->content().setText(longText(52000));
  const word::Range story = doc->content();
  const std::int64_t length = story.end();
  std::mt19937 random(40 + GetParam());
  {
    const std::u16string_view unit = kCounted[GetParam()];
    SCOPED_TRACE(std::string(unit.begin(), unit.end()));
    ASSERT_GT(directCount(story, unit), 50000);
    // The whole story is longer than one Count: probed without bounds.
    EXPECT_EQ(countunits(story, unit), directCount(story, unit));
    // Bounded stretches: long and short ones, empty ones, both ends of the story (an
    // insertion point stands before the final mark at the latest).
    std::vector<std::pair<std::int64_t, std::int64_t>> stretches = {
        {0, length}, {0, 0}, {length - 1, length - 1}, {1, length}, {0, 1}, {length - 1, length}};
    for (int i = 0; i < 24; ++i) {
      std::int64_t a = std::uniform_int_distribution<std::int64_t>(0, length - 1)(random);
      std::int64_t span = i % 3 == 0
                              ? std::uniform_int_distribution<std::int64_t>(0, length)(random)
                          : i % 3 == 1 ? std::uniform_int_distribution<std::int64_t>(0, 60)(random)
                                       : std::uniform_int_distribution<std::int64_t>(0, 4)(random);
      stretches.emplace_back(a, std::min(length, a + span));
    }
    for (auto [from, to] : stretches) {
      SCOPED_TRACE(std::to_string(from) + ".." + std::to_string(to));
      EXPECT_EQ(countunits(story, unit, from, to), directCount(doc->range(from, to), unit));
    }
  }
}

TEST_F(TextUnitsTest, CountsBetweenPositions) {
  auto doc = word.documents().add();
  doc->content().setText(u"hello world next");
  const word::Range story = doc->content();
  struct Case {
    std::u16string_view unit;
    std::int64_t from, to;
    std::int32_t count;
  };
  const Case cases[] = {
      {u"word", 10, 12, 1},  // the start inside the last word before the end
      {u"word", 7, 9, 1},    // both inside one word
      {u"word", 6, 12, 1},   // exactly one word
      {u"word", 6, 13, 2},   // and one character of the next
      {u"word", 0, 0, 1},    // an insertion point at the story's start
      {u"word", 12, 12, 1},  // an insertion point between words
      {u"WORD", 0, 16, 3},   // any case
      {u"char", 10, 12, 2}, {u"char", 3, 3, 1}, {u"para", 2, 9, 1}, {u"line", 0, 16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
    EXPECT_EQ(countunits(story, c.unit, c.from, c.to), c.count);
  }
  // A short range without bounds is counted at once.
  EXPECT_EQ(countunits(doc->range(0, 10), u"char"), 10);
  EXPECT_EQ(countunits(story, u"word"), story.words().count());
  EXPECT_EQ(countunits(story, u"sentence"), 0);
}

TEST_F(TextUnitsTest, LimitStopsTheCountEarly) {
  auto doc = word.documents().add();
  doc->content().setText(std::u16string(200, u'a') + u"\r");
  const word::Range story = doc->content();
  // Bounded: probed even though the range is short; one step of 50 already passes 3.
  const std::int32_t limited = countunits(story, u"char", 0, 120, 3);
  EXPECT_GT(limited, 3);
  EXPECT_LT(limited, 120);
  EXPECT_EQ(countunits(story, u"char", 0, 120), 120);
  // Without bounds a short range is one Count, whatever the limit.
  EXPECT_EQ(countunits(doc->range(0, 10), u"char", std::nullopt, std::nullopt, 3), 10);

  doc->content().setText(longText(52000));
  const word::Range whole = doc->content();
  const std::int32_t words = countunits(whole, u"word", std::nullopt, std::nullopt, 10);
  EXPECT_GT(words, 10);
  EXPECT_LT(words, directCount(whole, u"word"));
}

TEST_F(TextUnitsTest, SelectsTheNthUnitDirectlyAndByWalking) {
  auto doc = word.documents().add();
  doc->content().setText(longText(64000));
  const word::Range story = doc->content();
  for (std::u16string_view unit : kCounted) {
    for (std::int32_t n : {1, 7, 49999, 50000, 60000, 60001}) {
      SCOPED_TRACE(std::string(unit.begin(), unit.end()) + " " + std::to_string(n));
      doc->range(0, 0).select();
      selectnthunit(story, n, unit);
      const word::Range expected = directItem(story, unit, n);
      EXPECT_EQ(word.selection().start(), expected.start());
      EXPECT_EQ(word.selection().end(), expected.end());
    }
  }
  // No such unit, or no such word: the selection stays.
  doc->range(3, 5).select();
  for (std::int32_t n : {0, 5000000}) {
    selectnthunit(story, n, u"para");
    selectnthunit(story, n, u"line");
  }
  selectnthunit(story, 60000, u"sentence");
  EXPECT_EQ(word.selection().start(), 3);
  EXPECT_EQ(word.selection().end(), 5);
}

TEST_F(TextUnitsTest, StoryAndSelectionHoldMoreThanNUnits) {
  auto doc = word.documents().add();
  doc->content().setText(u"First words here.\rSecond paragraph.");
  // The notes after the selection, so that their marks leave its positions alone.
  doc->footnotes().add(doc->range(34, 34), u"a note");
  doc->comments().add(doc->range(18, 24), u"a remark");
  doc->bookmarks().add(u"mark", doc->range(6, 11));
  doc->range(6, 17).select();
  struct Case {
    std::u16string_view unit;
    std::int32_t n;
    bool story, selection;
  };
  const Case cases[] = {
      {u"char", 30, true, false},    {u"word", 3, true, false},   {u"word", 1, true, true},
      {u"sentence", 1, true, false}, {u"para", 1, true, false},   {u"para", 2, false, false},
      {u"foot", 0, true, false},     {u"foot", 1, false, false},  {u"com", 0, true, false},
      {u"book", 0, true, true},      {u"field", 0, false, false}, {u"tabel", 0, false, false},
      {u"gambar", 0, false, false},  {u"end", 0, false, false},   {u"art", 0, false, false},
      {u"line", 0, false, false},    {u"", 0, false, false},      {u"Char", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit.begin(), c.unit.end()) + " " + std::to_string(c.n));
    std::shared_ptr<word::Document> active;
    EXPECT_EQ(storyhasunits(ctx, c.unit, c.n, active), c.story);
    if (!c.unit.empty()) {
      EXPECT_EQ(active, doc);
    }
    EXPECT_EQ(selectionhasunits(ctx, c.unit, c.n), c.selection);
  }
  // Another story by its type; a story the document lacks gives false.
  std::shared_ptr<word::Document> same = doc;
  EXPECT_TRUE(storyhasunits(ctx, u"char", 3, same, word::StoryType::footnotes));
  EXPECT_FALSE(storyhasunits(ctx, u"char", 0, same, word::StoryType::primaryHeader));

  // A main text of only its final mark holds no more than one character.
  auto empty = word.documents().add();
  std::shared_ptr<word::Document> none;
  EXPECT_FALSE(storyhasunits(ctx, u"char", 1, none, word::StoryType::mainText));
  EXPECT_EQ(none, empty);
}

TEST_F(TextUnitsTest, WholeWordSelections) {
  auto doc = word.documents().add();
  doc->content().setText(u"hello world, next\r");
  struct Case {
    std::int64_t start, end;
    bool whole;
  };
  const Case cases[] = {
      {0, 5, true},     // a word without its trailing blank
      {0, 6, true},     // with it
      {0, 4, false},    // one letter short
      {1, 5, false},    // starting inside the word
      {0, 11, true},    // two whole words
      {6, 11, true},    // a word before punctuation
      {6, 12, true},    // with the punctuation, itself a word
      {13, 13, false},  // an insertion point is no word
      {14, 14, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
    doc->range(c.start, c.end).select();
    EXPECT_EQ(isselectionwholeword(ctx), c.whole);
    EXPECT_EQ(word.selection().start(), c.start);
    EXPECT_EQ(word.selection().end(), c.end);
  }
}

TEST_F(TextUnitsTest, NotesPaneOpensShortAndReadable) {
  auto doc = word.documents().add();
  doc->content().setText(u"start middle end");
  doc->footnotes().add(doc->range(5, 5), u"first note");
  doc->comments().add(doc->range(0, 5), u"a remark");
  word::Window& window = doc->activeWindow();
  window.view().setType(word::ViewType::normal);
  window.view().zoom().setPercentage(60);

  // Normal view has no seek view: the footnotes pane opens instead.
  shownotespane(ctx, u"footnotes");
  EXPECT_EQ(word.selection().storyType(), word::StoryType::footnotes);
  EXPECT_EQ(window.panes().count(), 2);
  EXPECT_LE(window.splitVertical(), 20);
  EXPECT_EQ(window.activePane().view().zoom().percentage(), 75);

  shownotespane(ctx, u"comments");
  EXPECT_EQ(word.selection().storyType(), word::StoryType::comments);
  // Already there: only the split and the zoom are set.
  window.setSplitVertical(50);
  window.activePane().view().zoom().setPercentage(74);
  shownotespane(ctx, u"comments");
  EXPECT_EQ(window.view().splitSpecial(), word::SpecialPane::comments);
  EXPECT_EQ(window.splitVertical(), 20);
  EXPECT_EQ(window.activePane().view().zoom().percentage(), 75);

  // No endnotes to go to: every step fails and is skipped.
  shownotespane(ctx, u"endnotes");
  EXPECT_EQ(word.selection().storyType(), word::StoryType::comments);
}

TEST(TextUnits, LowerLeft) {
  EXPECT_EQ(lowerleft(u"", 3), u"");
  EXPECT_EQ(lowerleft(u"ABCdef", 4), u"abcd");
  EXPECT_EQ(lowerleft(u"AB", 4), u"ab");
}

}  // namespace
}  // namespace wordtools
