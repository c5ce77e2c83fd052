#include "common/text_helpers.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(TextHelpers, FilterCharRange) {
  struct Case {
    std::u16string text;
    std::u16string replacement;
    bool inside;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"x00123", u"", false, u"123"},  // digits only, leading zeros go
      {u"0", u"", false, u""},
      {u"a1b2", u"*", false, u"*1*2"},
      {u"a1b2", u"", true, u"ab"},
      {u"a0b", u"", true, u"ab"},        // no leading-zero step when removing digits
      {u"a1b2", u"**", false, u"a1b2"},  // a longer replacement changes nothing
  };
  for (const auto& c : cases) {
    std::u16string result;
    filtercharrange(c.text, 48, 57, c.replacement, result, c.inside);
    EXPECT_EQ(result, c.expected);
  }
  std::u16string untouched = u"kept";
  filtercharrange(u"", 48, 57, u"", untouched, false);
  EXPECT_EQ(untouched, u"kept");
}

TEST(TextHelpers, LimitNumberText) {
  struct Case {
    std::u16string text;
    std::int64_t caret;
    std::optional<std::int64_t> maximum;
    std::optional<std::u16string> expected;
    std::optional<std::int32_t> selStart;
  };
  const Case cases[] = {
      {u"x00123", 6, {}, u"123", 3},
      {u"99999999999", 11, {}, u"2147483647", 10},
      {u"2147483648", 10, {}, u"2147483647", 10},
      {u"777", 3, 500, u"500", 3},
      {u"0", 1, {}, u"", 0},
      {u"12a", 0, {}, u"12", std::nullopt},  // the caret would go before the start
      {u"123", 1, {}, std::nullopt, std::nullopt},
      {u"", 0, {}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto out = limitnumbertext(c.text, c.caret, c.maximum);
    ASSERT_EQ(out.has_value(), c.expected.has_value()) << std::string(c.text.begin(), c.text.end());
    if (out) {
      EXPECT_EQ(out->text, *c.expected);
      EXPECT_EQ(out->selStart, c.selStart);
    }
  }
}

TEST(TextHelpers, CodesRepeatsAndSearches) {
  EXPECT_EQ(codeatposition(u"", 1), std::nullopt);
  EXPECT_EQ(codeatposition(u"A", 1), 65);
  EXPECT_EQ(codeatposition(u"\u25CF", 1), 9679);
  EXPECT_EQ(collapserepeats(std::u16string(u"a\0\0\0b", 5), std::u16string(1, u'\0'), 1, -1),
            std::u16string(u"a\0b", 3));
  EXPECT_EQ(collapserepeats(u"x,,y,,,,z", u",", 1, 1), u"x,y,z");
  EXPECT_EQ(searchlowered(u"Hello", u"he"), 1);
  EXPECT_EQ(searchlowered(u"Hello", u"He"), 0);
  EXPECT_EQ(searchnocase(u"Hello", u"LL"), 3);
  EXPECT_EQ(findlowered(u"hello", u"LL"), 3);
  EXPECT_EQ(searchnocase(u"", u"a"), 0);
  EXPECT_EQ(searchnocase(u"abc", u""), 0);
}

}  // namespace
}  // namespace common
