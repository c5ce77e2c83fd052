#include "base/text_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"

namespace base {
namespace {

TEST(TextSet, FindsWhatWasAddedAsGivenOrLowerCased) {
  struct Case {
    TextSet::Fold fold;
    std::u16string asked;
    bool found;
  };
  const std::vector<Case> cases = {
      {TextSet::Fold::none, u"Kabita", true},
      {TextSet::Fold::none, u"kabita", false},
      {TextSet::Fold::none, u"Kabit", false},
      {TextSet::Fold::none, u"Kabitas", false},
      {TextSet::Fold::none, u"", true},
      {TextSet::Fold::none, u"\u00c4rger", true},
      {TextSet::Fold::none, u"\u00e4rger", false},
      {TextSet::Fold::lower, u"KABITA", true},
      {TextSet::Fold::lower, u"kabita", true},
      {TextSet::Fold::lower, u"kabit", false},
      {TextSet::Fold::lower, u"", true},
      {TextSet::Fold::lower, u"\u00e4RGER", true},
      {TextSet::Fold::lower, u"argER", false},
  };
  for (const Case& c : cases) {
    TextSet set(c.fold);
    for (const char16_t* t : {u"Kabita", u"", u"\u00c4rger"}) EXPECT_TRUE(set.insert(t));
    EXPECT_EQ(set.contains(c.asked), c.found) << toUtf8(c.asked);
    // Adding it again adds nothing when it was found.
    EXPECT_EQ(set.insert(c.asked), !c.found) << toUtf8(c.asked);
  }
}

// Enough texts to make the table grow several times, texts that differ only in the last
// character or in length among them; then emptied and filled again.
TEST(TextSet, KeepsEveryTextAcrossGrowingAndClearing) {
  TextSet set(TextSet::Fold::lower);
  auto text = [](int i) {
    return std::u16string(static_cast<std::size_t>(i % 7), u'x') + fromUtf8(std::to_string(i));
  };
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 3000; i += 2) EXPECT_TRUE(set.insert(text(i)));
    EXPECT_EQ(set.size(), 1500u);
    for (int i = 0; i < 3000; ++i) {
      EXPECT_EQ(set.contains(text(i)), i % 2 == 0) << i;
      EXPECT_EQ(set.contains(ucase(text(i))), i % 2 == 0) << i;
    }
    set.clear();
    EXPECT_TRUE(set.empty());
    EXPECT_FALSE(set.contains(text(0)));
  }
}

}  // namespace
}  // namespace base
