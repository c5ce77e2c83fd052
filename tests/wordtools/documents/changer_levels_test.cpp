/*
 * Checks three things: the item lists used in level rows, where each item ends with a NUL and a
 * space is stored as the word Space; cleancharset, which tidies a typed character set against the
 * old one; and carrysetchange, which applies a set change to every row of a level table.
 */
#include "wordtools/documents/changer_levels.h"

#include <gtest/gtest.h>

#include <string>

namespace wordtools::documents {
namespace {

std::u16string list(std::u16string_view text) { return itemlist::fromtext(text); }

TEST(ItemListTest, WholeItemsOnly) {
  const std::u16string digits = list(u"01 ");
  // Three items with their NULs make ten code units, so the length must be given for the embedded
  // NULs to be kept.
  EXPECT_EQ(digits, std::u16string(u"0\0"
                                   u"1\0"
                                   u"Space\0",
                                   10));
  struct Case {
    std::u16string_view item;
    std::int32_t position;
  };
  // position gives an item's index or -1 and matches whole items only, so S and 01 are not found.
  for (const Case& c :
       {Case{u"0", 0}, Case{u"Space", 2}, Case{u"a", -1}, Case{u"S", -1}, Case{u"01", -1}}) {
    SCOPED_TRACE(std::string(c.item.begin(), c.item.end()));
    EXPECT_EQ(itemlist::position(digits, c.item), c.position);
    EXPECT_EQ(itemlist::contains(digits, c.item), c.position >= 0);
  }
  EXPECT_FALSE(itemlist::contains(list(u" "), u"a"));  // "a" is inside "Space", not an item
  std::u16string l = list(u"a b");
  EXPECT_TRUE(itemlist::remove(l, u"Space"));
  EXPECT_EQ(l, list(u"ab"));
  EXPECT_FALSE(itemlist::remove(l, u"c"));
  EXPECT_TRUE(itemlist::remove(l, u"a"));
  EXPECT_TRUE(itemlist::remove(l, u"b"));
  EXPECT_EQ(l, u"");
  EXPECT_EQ(itemlist::plaintext(list(u"x y")), u"x y");
  EXPECT_EQ(itemlist::split(list(u"x ")), (std::vector<std::u16string>{u"x", u"Space"}));
  // The space is an item of its own, so "x y" holds three items.
  EXPECT_EQ(itemlist::count(list(u"x y")), 3u);
}

TEST(CharsetTest, CleanUpKeepsTheSetsCharactersWhereTheyWere) {
  const std::u16string set(kDefaultCharset);
  const std::u16string emoji = u"ab\U0001F600";
  struct Case {
    const char* name;
    std::u16string old;
    std::u16string typed;
    std::u16string cleaned;
  };
  // A repeat is dropped and the copy at its place in the old set is kept, so in "babc" the leading
  // b goes. Tabs, line ends, lone surrogate halves, U+FFFE and U+FFFF are removed. New characters
  // are kept at the end, and a shorter set is returned as typed.
  const Case cases[] = {
      {"repeat at the end", set, set + u"a", set},
      {"repeat in the middle", set,
       u"0123456789acbcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ", set},
      {"repeat before its original", u"abc", u"babc", u"abc"},
      {"pasted tab and line end", u"abc", u"ab\tc\r\n", u"abc"},
      {"new characters stay", u"abc", u"abc!?", u"abc!?"},
      {"surrogate halves of an emoji", u"xy", emoji, u"ab"},
      {"non-characters", u"a", u"a\uFFFEb\uFFFF", u"ab"},
      {"only control characters", u"abc", u"\t\t", u""},
      {"a cut is not checked", u"abc", u"ab", u"ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cleancharset(c.typed, c.old), c.cleaned);
  }
}

// Rows as readable text: free Before / free After / pairs Before / pairs After.
std::u16string rowtext(const LevelRow& row) {
  return itemlist::plaintext(row.freebefore) + u"|" + itemlist::plaintext(row.freeafter) + u"|" +
         itemlist::plaintext(row.pairedbefore) + u"|" + itemlist::plaintext(row.pairedafter);
}

LevelRow levelrow(std::u16string_view fb, std::u16string_view fa, std::u16string_view pb,
                  std::u16string_view pa) {
  // Builds a row from four texts in the order free Before, free After, pairs Before, pairs After.
  return LevelRow{list(fb), list(fa), list(pb), list(pa), 1};
}

TEST(CharsetTest, ASetChangeReachesEveryRow) {
  struct Case {
    const char* name;
    LevelRow row;
    std::u16string from;
    std::u16string to;
    std::u16string expected;
  };
  // When e leaves, its partner x joins free After while free Before stays abcd. When b leaves the
  // pairs a-b and b-a, a is added to both free lists. A joining character is added to both free
  // lists.
  const Case cases[] = {
      {"a paired character leaves: its partner is free again",
       levelrow(u"abcd", u"abcd", u"e", u"x"), u"abcdex", u"abcdx", u"abcd|abcdx||"},
      {"both of a pair leave", levelrow(u"abcd", u"abcd", u"e", u"x"), u"abcdex", u"abcd",
       u"abcd|abcd||"},
      {"several pairs of one level", levelrow(u"c", u"c", u"abd", u"dba"), u"abcd", u"c", u"c|c||"},
      {"a pair's After leaves", levelrow(u"cd", u"cd", u"ab", u"ba"), u"abcd", u"acd",
       u"cda|cda||"},
      {"a first free character leaves", levelrow(u"ab", u"ab", u"", u""), u"ab", u"b", u"b|b||"},
      {"a character joins", levelrow(u"", u"", u"ab", u"ba"), u"ab", u"ab!", u"!|!|ab|ba"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two equal rows show that the change reaches each row, not only the first.
    LevelTable table{c.row, c.row};
    carrysetchange(table, c.from, c.to);
    EXPECT_EQ(rowtext(table[0]), c.expected);
    EXPECT_EQ(rowtext(table[1]), c.expected);
  }
}

}  // namespace
}  // namespace wordtools::documents
