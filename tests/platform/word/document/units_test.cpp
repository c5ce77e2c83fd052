/*
 * Checks how ranges move, grow and break into characters, words, sentences, paragraphs and the
 * whole story over one fixed two-paragraph text. A table of UnitCase rows drives a parameterised
 * test. Each row builds a fresh document, applies move, moveStart, moveEnd or expand to a range,
 * and checks the range's ends and the returned count. The collection tests count and index units
 * over the whole content and over parts of it, and check next and previous at the story's ends.
 * The last test checks that words follow what the view shows of hidden text and field codes.
 */
#include "platform/word/document/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/word/document/fields.h"
#include "platform/word/document/font.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::makeDoc;
using testing::utf8;

// 0         1         2         3
// 0123456789012345678901234567890123456789
// The cat, sat. Dogs run!¶Next para here.¶
constexpr std::u16string_view kText = u"The cat, sat. Dogs run!\rNext para here.";

// Which Range method a table row drives; expand ignores the row's count.
enum class Op { move, moveStart, moveEnd, expand };

// One table row: the range before the call, the operation, unit and count, then the range ends and
// return value expected after it.
struct UnitCase {
  std::int64_t start, end;
  Op op;
  Unit unit;
  int count;
  std::int64_t wantStart, wantEnd;
  int wantResult;
};

// The default printer dumps the struct's bytes, padding too.
void PrintTo(const UnitCase& c, std::ostream* os) {
  *os << "range " << c.start << "-" << c.end << " op " << static_cast<int>(c.op) << " unit "
      << static_cast<int>(c.unit) << " count " << c.count;
}

class UnitMoves : public ::testing::TestWithParam<UnitCase> {};

TEST_P(UnitMoves, LandWhereWordDoes) {
  const UnitCase& c = GetParam();
  // A new document per row keeps the rows independent of each other.
  auto doc = makeDoc(kText);
  Range r = doc->range(c.start, c.end);
  int got = 0;
  switch (c.op) {
    case Op::move:
      got = r.move(c.unit, c.count);
      break;
    case Op::moveStart:
      got = r.moveStart(c.unit, c.count);
      break;
    case Op::moveEnd:
      got = r.moveEnd(c.unit, c.count);
      break;
    case Op::expand:
      got = r.expand(c.unit);
      break;
  }
  EXPECT_EQ(r.start(), c.wantStart);
  EXPECT_EQ(r.end(), c.wantEnd);
  EXPECT_EQ(got, c.wantResult);
}

// The story of kText is 40 characters, with paragraph marks at 23 and 39. The result of a move is
// the number of units actually crossed, so moving 5 paragraphs from 3 stops at 40 after only 2.
// For expand the result is the number of characters gained. For example, 15-16 grows to the
// sentence 14-24, a gain of 10 - 1 = 9, while the whole word 4-7 gains 0.
INSTANTIATE_TEST_SUITE_P(
    Table, UnitMoves,
    ::testing::Values(
        // Characters.
        UnitCase{0, 0, Op::move, Unit::character, 1, 1, 1, 1},
        UnitCase{0, 0, Op::move, Unit::character, -1, 0, 0, 0},
        UnitCase{2, 5, Op::move, Unit::character, 1, 5, 5, 1},  // the collapse is the unit
        UnitCase{2, 5, Op::move, Unit::character, 2, 6, 6, 2},
        UnitCase{2, 5, Op::move, Unit::character, -1, 2, 2, -1},
        UnitCase{40, 40, Op::move, Unit::character, 1, 40, 40, 0},
        // Words take their trailing spaces; punctuation and marks are words of their own.
        UnitCase{0, 0, Op::move, Unit::word, 1, 4, 4, 1},
        UnitCase{0, 0, Op::move, Unit::word, 3, 9, 9, 3},
        UnitCase{5, 5, Op::move, Unit::word, 1, 7, 7, 1},
        UnitCase{5, 5, Op::move, Unit::word, -1, 4, 4, -1},
        UnitCase{4, 4, Op::move, Unit::word, -1, 0, 0, -1},
        UnitCase{0, 4, Op::move, Unit::word, 1, 4, 4, 1},
        UnitCase{0, 4, Op::move, Unit::word, 2, 7, 7, 2},
        UnitCase{4, 7, Op::move, Unit::word, -1, 4, 4, -1},
        UnitCase{19, 19, Op::move, Unit::word, 3, 24, 24, 3},  // "run", "!", "¶"
        UnitCase{0, 0, Op::moveEnd, Unit::word, 1, 0, 4, 1},
        UnitCase{0, 5, Op::moveEnd, Unit::word, 2, 0, 9, 2},
        UnitCase{0, 9, Op::moveEnd, Unit::word, -1, 0, 7, -1},
        UnitCase{0, 9, Op::moveStart, Unit::word, 1, 4, 9, 1},
        UnitCase{5, 9, Op::moveStart, Unit::word, -1, 4, 9, -1},
        UnitCase{2, 4, Op::moveEnd, Unit::character, -5, 0, 0, -4},
        UnitCase{5, 5, Op::expand, Unit::word, 0, 4, 7, 3},
        UnitCase{4, 7, Op::expand, Unit::word, 0, 4, 7, 0},
        UnitCase{13, 13, Op::expand, Unit::word, 0, 12, 14, 2},
        // Sentences run through their spaces; the paragraph mark joins the last one.
        UnitCase{3, 3, Op::move, Unit::sentence, 1, 14, 14, 1},
        UnitCase{15, 16, Op::expand, Unit::sentence, 0, 14, 24, 9},
        UnitCase{20, 20, Op::move, Unit::sentence, -1, 14, 14, -1},
        UnitCase{0, 0, Op::moveEnd, Unit::sentence, 2, 0, 24, 2},
        // Paragraphs and the story.
        UnitCase{3, 3, Op::move, Unit::paragraph, 1, 24, 24, 1},
        UnitCase{30, 30, Op::move, Unit::paragraph, -1, 24, 24, -1},
        UnitCase{25, 26, Op::expand, Unit::paragraph, 0, 24, 40, 15},
        UnitCase{3, 3, Op::move, Unit::paragraph, 5, 40, 40, 2},
        UnitCase{3, 3, Op::move, Unit::story, 1, 40, 40, 1},
        UnitCase{3, 5, Op::expand, Unit::story, 0, 0, 40, 38}));

// The 14 words are "The ", "cat", ", ", "sat", ". ", "Dogs ", "run", "!", the first mark, "Next ",
// "para ", "here", "." and the final mark. Items count from 1, so both item 15 and item 0 fail.
TEST(UnitCollections, CountAndIndexAsWordDoes) {
  auto doc = makeDoc(kText);
  Range all = doc->content();
  EXPECT_EQ(all.characters().count(), 40);
  EXPECT_EQ(all.words().count(), 14);
  EXPECT_EQ(utf8(all.words().item(3).text()), ", ");
  EXPECT_EQ(utf8(all.words().item(14).text()), "\r");
  EXPECT_EQ(all.sentences().count(), 3);
  EXPECT_EQ(utf8(all.sentences().item(2).text()), "Dogs run!\r");
  EXPECT_EQ(all.paragraphs().count(), 2);
  EXPECT_EQ(utf8(all.paragraphs().last().range().text()), "Next para here.\r");
  EXPECT_EQ(errorOf([&] { all.words().item(15); }), Error::kNoSuchMember);
  EXPECT_EQ(errorOf([&] { all.characters().item(0); }), Error::kNoSuchMember);

  // A range's units are whole units that overlap it.
  Range part = doc->range(5, 10);
  // Offsets 5 to 10 touch "cat" (4-7), ", " (7-9) and "sat" (9-12), so the collection reaches out
  // to 4 and 12.
  EXPECT_EQ(part.words().count(), 3);
  EXPECT_EQ(part.words().first().start(), 4);
  EXPECT_EQ(part.words().last().end(), 12);
  // An insertion point holds one of each.
  EXPECT_EQ(doc->range(5, 5).words().count(), 1);
  EXPECT_EQ(doc->range(5, 5).characters().count(), 1);

  // A shorter range from the same unit has no item a longer one was just asked for.
  EXPECT_EQ(utf8(all.sentences().item(2).text()), "Dogs run!\r");
  // Offsets 0 to 10 overlap only the first sentence and the four words up to "sat". Item 2 and
  // item 5 therefore fail there, although the whole content has them.
  EXPECT_EQ(errorOf([&] { doc->range(0, 10).sentences().item(2); }), Error::kNoSuchMember);
  EXPECT_EQ(utf8(all.words().item(5).text()), ". ");
  EXPECT_EQ(errorOf([&] { doc->range(0, 10).words().item(5); }), Error::kNoSuchMember);
}

TEST(UnitCollections, NextAndPreviousGiveNothingAtTheEnds) {
  auto doc = makeDoc(kText);
  // next and previous return something that tests false when no unit lies beyond the range. The
  // paragraph before one starting at 24 begins at 0.
  auto n = doc->range(0, 4).next(Unit::word, 1);
  ASSERT_TRUE(n);
  EXPECT_EQ(utf8(n->text()), "cat");
  EXPECT_FALSE(doc->range(0, 3).previous(Unit::word, 1));
  EXPECT_FALSE(doc->range(39, 40).next(Unit::character, 1));
  auto p = doc->range(24, 28).previous(Unit::paragraph, 1);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->start(), 0);
}

TEST(UnitCollections, ApostrophesStayInWordsAndHyphensSplitThem) {
  auto doc = makeDoc(u"don't well-known 3.14");
  Range all = doc->content();
  EXPECT_EQ(utf8(all.words().item(1).text()), "don't ");
  EXPECT_EQ(utf8(all.words().item(2).text()), "well");
  EXPECT_EQ(utf8(all.words().item(3).text()), "-");
  // A full stop inside a number ends no sentence.
  EXPECT_EQ(all.sentences().count(), 1);
}

// Words give what the view shows: a field's code only while codes show (the whole document's
// or the field's own), hidden text only while hidden text shows.
TEST(UnitCollections, WordsReadAsTheViewShowsTheText) {
  // In this text "here" spans 4 to 8 and becomes the hyperlink field's shown result, and "secret "
  // spans 9 to 16.
  auto doc = makeDoc(u"See here secret end");
  doc->range(9, 16).font().setHidden(1);  // "secret "
  doc->fields().addWithResult(doc->range(4, 8), u"HYPERLINK \"http://example.com/page10\"",
                              u"here");
  // Lists the content's words from item 1 to count, and checks that last() agrees with the final
  // item.
  auto words = [&] {
    std::vector<std::string> out;
    const Units w = doc->content().words();
    for (std::int32_t i = 1; i <= w.count(); ++i) out.push_back(utf8(w.item(i).text()));
    EXPECT_EQ(utf8(w.last().text()), out.back());
    return out;
  };
  const auto has = [](const std::vector<std::string>& w, const std::string& x) {
    return std::find(w.begin(), w.end(), x) != w.end();
  };
  const auto plain = words();
  EXPECT_TRUE(has(plain, "here")) << ::testing::PrintToString(plain);
  EXPECT_TRUE(has(plain, "end"));
  for (const char* unseen : {"HYPERLINK ", "example", "page10", "secret "}) {
    EXPECT_FALSE(has(plain, unseen)) << unseen << " in " << ::testing::PrintToString(plain);
  }

  // With codes and hidden text both shown, the field's code words replace its result "here", and
  // the hidden word appears.
  doc->setShowFieldCodes(true);
  doc->setShowHiddenText(true);
  const auto shown = words();
  for (const char* seen : {"HYPERLINK ", "example", "page10", "secret "}) {
    EXPECT_TRUE(has(shown, seen)) << seen << " not in " << ::testing::PrintToString(shown);
  }
  EXPECT_FALSE(has(shown, "here")) << ::testing::PrintToString(shown);

  doc->setShowFieldCodes(false);
  // A field's own show-codes setting brings its code back even while the document's setting is
  // off.
  doc->fields().item(1).setShowCodes(true);
  EXPECT_TRUE(has(words(), "page10"));
}

}  // namespace
}  // namespace word
