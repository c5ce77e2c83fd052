/*
 * Checks the text helpers the autotext tools use on names and contents: printablechar, given
 * either a code or a string; fitentryname and its relatives for names; nthposition and
 * findlistitem for searching delimited lists; and ContentChunks for matching whole contents. Most
 * tests are tables of input and expected output, each row labelled so that a failure names it.
 * Several rows probe what happens to the halves of a surrogate pair.
 */
#include "wordtools/autotext/entry_text.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "wordtools/autotext/content_chunks.h"

namespace wordtools::autotext {
namespace {

const std::u16string kEmoji = u"\U0001F600";  // one character, two units

TEST(PrintableCharTest, CodesReadAsSignedUnits) {
  struct Case {
    std::int32_t code;
    bool star;
    std::u16string want;
  };
  // Codes are read as signed 16-bit units, so a negative code stands for code + 65536. For
  // example, -100 gives 65436, that is U+FF9C, and -32768 gives U+8000. Codes outside the range of
  // a unit, 32768 and -32769, are starred. Where a code yields nothing printable, star chooses
  // between * and an empty string, as the two rows for 13 show.
  const Case cases[] = {
      {13, true, u"*"},
      {13, false, u""},
      {0, true, u"*"},
      {14, true, u"*"},
      {15, true, u"\x0f"},
      {30, true, u"\x1e"},
      {31, true, u"*"},
      {32, false, u" "},
      {65, false, u"A"},
      {128, false, u"\x80"},
      {129, false, u"\x81"},
      {130, false, u""},
      {156, false, u""},
      {157, false, u"\x9d"},
      {158, false, u""},
      {159, false, u""},
      {160, false, u"\xa0"},
      {8231, false, u"\u2027"},
      {8232, false, u""},
      {8239, false, u""},
      {8240, false, u"\u2030"},
      {-1, false, u""},
      {-4, false, u""},
      {-5, false, u"\ufffb"},
      {-100, false, u"\uff9c"},
      {32767, false, u"\u7fff"},
      {32768, true, u"*"},
      {-32768, false, u"\u8000"},
      {-32769, true, u"*"},
      // A surrogate code alone is half a character.
      {0xD800 - 65536, true, u"*"},
      {0xDFFF - 65536, false, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printablechar(c.code, c.star), c.want) << c.code;
  }
}

// The string form passes a whole pair through but treats either half alone like any other
// unprintable character.
TEST(PrintableCharTest, CharactersAndPairs) {
  EXPECT_EQ(printablechar(u"a", true), u"a");
  EXPECT_EQ(printablechar(u"\t", true), u"*");
  EXPECT_EQ(printablechar(kEmoji, true), kEmoji);
  EXPECT_EQ(printablechar(kEmoji.substr(0, 1), true), u"*");
  EXPECT_EQ(printablechar(kEmoji.substr(1, 1), false), u"");
}

// fitentryname keeps at most 32 units and stars unprintable characters. 31 letters plus the pair
// make 33 units, so the pair is dropped whole rather than halved, while 30 letters plus the pair
// make exactly 32 and fit. A lone surrogate, inside the name or at the cut, becomes *.
TEST(EntryNameTest, FittedNamesAreCutWholeAndStarred) {
  const std::u16string letters31(31, u'a');
  struct Case {
    const char* what;
    std::u16string typed;
    std::u16string want;
  };
  const Case cases[] = {
      {"short", u"abcd", u"abcd"},
      {"40 letters", std::u16string(40, u'x'), std::u16string(32, u'x')},
      {"tab", u"ab\tcd", u"ab*cd"},
      {"31 letters and an emoji keep no half of it", letters31 + kEmoji, letters31},
      {"30 letters and an emoji fit", letters31.substr(1) + kEmoji, letters31.substr(1) + kEmoji},
      {"a lone surrogate", u"ab" + kEmoji.substr(0, 1) + u"cd", u"ab*cd"},
      {"a lone surrogate at the cut", letters31 + kEmoji.substr(0, 1), letters31 + u"*"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(base::toUtf8(fitentryname(c.typed)), base::toUtf8(c.want)) << c.what;

  // wholeprefix with 3 stops at two units because the third is half a pair. lastchar returns the
  // whole pair, and hasouterspace looks only at the two ends.
  EXPECT_TRUE(isprintablename(u"ab" + kEmoji));
  EXPECT_FALSE(isprintablename(u"ab" + kEmoji.substr(1)));
  EXPECT_EQ(wholeprefix(u"ab" + kEmoji, 3), u"ab");
  EXPECT_EQ(lastchar(u"ab" + kEmoji), kEmoji);
  EXPECT_TRUE(hasouterspace(u" ab"));
  EXPECT_TRUE(hasouterspace(u"ab "));
  EXPECT_FALSE(hasouterspace(u"a b"));
}

// nthposition gives the 1-based position of the nth match, so in the last row the second \x01 is
// at 5. With fewer matches it gives the text length. No match at all, an empty search string or n
// of 0 give nothing.
TEST(ListSearchTest, NthPosition) {
  struct Case {
    std::u16string text;
    std::u16string find;
    std::int64_t n;
    std::optional<std::int64_t> want;
  };
  const Case cases[] = {
      {u"a-b-c", u"-", 2, 4},
      {u"a-b-c", u"-", 1, 2},
      {u"a-b", u"-", 3, 3},  // fewer occurrences: the length
      {u"abc", u"-", 1, std::nullopt},
      {u"a-b", u"", 1, std::nullopt},
      {u"a-b", u"-", 0, std::nullopt},
      {u"x\x01yy\x01z\x01", u"\x01", 2, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nthposition(c.text, c.find, c.n), c.want) << base::toUtf8(c.text) << " " << c.n;
  }
}

// findlistitem returns the 1-based start of the item only where it stands as a whole entry, and it
// writes the list length into limit. In ab,b, the b ending ab is passed over for the one at 4. An
// item absent from the list gives nothing.
TEST(ListSearchTest, FindListItemFindsWholeItemsOnly) {
  struct Case {
    std::u16string list;
    std::u16string item;
    std::optional<std::int64_t> want;
  };
  const Case cases[] = {
      {u"ab,b,", u"b", 4},  // the end of ab is skipped
      {u"ab,", u"b", -1},   // only a partial match before the limit
      {u"b,ab,", u"b", 1},    {u"ab,cd,", u"cd", 4}, {u"ab,cd,", u"x", std::nullopt},
      {u"xab,ab,", u"ab", 5},
  };
  for (const Case& c : cases) {
    std::int64_t start = 1;
    std::int64_t limit = -1;
    EXPECT_EQ(findlistitem(c.list, c.item, u",", start, limit), c.want) << base::toUtf8(c.list);
    EXPECT_EQ(limit, static_cast<std::int64_t>(c.list.size()));
  }
}

// contains matches a whole added content in any case, never a part of one. An empty content is not
// found even after one was added, and clear drops everything.
TEST(ContentChunksTest, WholeContentsInAnyCase) {
  ContentChunks chunks;
  EXPECT_TRUE(chunks.empty());
  chunks.add(u"International");
  chunks.add(u"pic\x01ture");
  chunks.add(u"");
  EXPECT_TRUE(chunks.contains(u"INTERNATIONAL"));
  EXPECT_FALSE(chunks.contains(u"internat"));
  EXPECT_FALSE(chunks.contains(u"pic"));
  EXPECT_FALSE(chunks.contains(u""));
  chunks.clear();
  EXPECT_FALSE(chunks.contains(u"international"));
}

}  // namespace
}  // namespace wordtools::autotext
