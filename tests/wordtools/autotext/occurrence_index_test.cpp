#include "wordtools/autotext/occurrence_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/text.h"

namespace wordtools::autotext {
namespace {

// Two letters in both cases, spaces and paragraph marks: every short text occurs many times,
// so the place lists grow long, as over a real text's common grams. Then copies of one
// stretch, each with a character changed, so that long texts share long beginnings.
std::u16string smallalphabet(std::size_t length) {
  static const char16_t units[] = u"abAB  \r";
  std::mt19937 rng(5);
  std::u16string text;
  for (std::size_t i = 0; i < length; ++i) text += units[rng() % 7];
  const std::u16string stretch = text.substr(0, 45);
  for (int copy = 0; copy < 40; ++copy) {
    std::u16string changed = stretch;
    changed[rng() % changed.size()] = units[rng() % 7];
    text += changed;
  }
  return text;
}

std::vector<std::int32_t> bruteforce(std::u16string_view text, std::u16string_view key,
                                     bool matchcase) {
  const std::u16string all = matchcase ? std::u16string(text) : base::lcase(text);
  const std::u16string k = matchcase ? std::u16string(key) : base::lcase(key);
  std::vector<std::int32_t> found;
  for (std::size_t p = all.find(k); p != std::u16string::npos; p = all.find(k, p + 1)) {
    found.push_back(static_cast<std::int32_t>(p));
  }
  return found;
}

// The suffix array that takes over from long place lists, and lists filed only inside words,
// find what the lists of every place find: every
// (overlapping) place, in order, letter case folded unless it must match, for texts shorter
// than a gram, as long as one, longer, and longer than the array orders on.
TEST(OccurrenceIndex, SuffixArrayFindsWhatThePlaceListsFind) {
  const std::u16string text = smallalphabet(3000);
  for (const bool matchcase : {false, true}) {
    SCOPED_TRACE(matchcase ? "match case" : "any case");
    OccurrenceIndex lists(text, matchcase, 6);
    OccurrenceIndex suffixes(text, matchcase, 6, {.longlist = 0, .budget = 0});
    // Places filed only inside words: a key with a space in every gram is searched directly.
    OccurrenceIndex words(text, matchcase, 6, {}, OccurrenceIndex::Filing::withinwords);
    for (std::size_t at = 0; at < text.size(); at += 29) {
      for (const std::size_t length : {3, 6, 7, 12, 33, 40}) {
        if (at + length > text.size()) continue;
        const std::u16string key = text.substr(at, length);
        const auto here = static_cast<std::int64_t>(at);
        const std::vector<std::int32_t> want = bruteforce(text, key, matchcase);
        SCOPED_TRACE(::testing::Message() << "at " << at << ", length " << length);
        EXPECT_EQ(lists.of(key, here, 1), want);
        EXPECT_EQ(suffixes.of(key, here, 1), want);
        EXPECT_EQ(words.of(key, here, 1), want);
        // (Asked for two, the words' index first looks whether each gram is filed twice.)
        EXPECT_EQ(words.of(key, here, 2), want.size() >= 2 ? want : std::vector<std::int32_t>{});
        // Too few places, and a place where the text does not stand, give none.
        EXPECT_TRUE(suffixes.of(key, here, want.size() + 1).empty());
        if (std::find(want.begin(), want.end(), here + 1) == want.end()) {
          EXPECT_TRUE(suffixes.of(key, here + 1, 1).empty());
          EXPECT_TRUE(words.of(key, here + 1, 2).empty());
        }
      }
    }
    EXPECT_FALSE(lists.usedsuffixarray());
    EXPECT_TRUE(suffixes.usedsuffixarray());
  }
}

}  // namespace
}  // namespace wordtools::autotext
