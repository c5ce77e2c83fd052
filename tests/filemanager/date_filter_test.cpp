#include "filemanager/date_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"

namespace filemanager {
namespace {

using base::dateSerial;
using std::u16string;

TEST(DateFilter, RelativeAndCalendarTextsResolveAgainstToday) {
  struct Case {
    base::DaySerial today;
    u16string text;
    std::optional<base::DaySerial> day;
  };
  const std::vector<Case> cases = {
      {dateSerial(2006, 3, 15), u"10 Days Ago", dateSerial(2006, 3, 5)},
      {dateSerial(2006, 3, 15), u"2 Months Ago", dateSerial(2006, 1, 15)},
      {dateSerial(2006, 2, 28), u"1 Months Ago", dateSerial(2006, 1, 31)},   // month end
      {dateSerial(2006, 3, 30), u"1 Months Ago", dateSerial(2006, 3, 2)},    // runs on
      {dateSerial(2008, 2, 29), u"12 Months Ago", dateSerial(2007, 2, 28)},  // leap day
      {dateSerial(2008, 3, 31), u"1 Months Ago", dateSerial(2008, 2, 29)},
      {dateSerial(2006, 3, 15), u"0 Days Ago", dateSerial(2006, 3, 15)},
      {dateSerial(2026, 12, 13), u"99999 Days Ago", std::nullopt},
      {dateSerial(2026, 12, 13), u"46368 days ago", 1},
      {dateSerial(2026, 12, 13), u"1524 Months Ago", std::nullopt},
      {dateSerial(2026, 12, 13), u"1523 MONTHS AGO", dateSerial(1900, 1, 13)},
      {dateSerial(2026, 12, 13), u"2006-03-05", dateSerial(2006, 3, 5)},
      {dateSerial(2026, 12, 13), u"5-3-2006", dateSerial(2006, 3, 5)},
      {dateSerial(2026, 12, 13), u"31-4-2006", std::nullopt},
      {dateSerial(2026, 12, 13), u"tomorrow", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.text) + " on " + base::toUtf8(base::formatIso(c.today)));
    EXPECT_EQ(resolveDateText(c.text, c.today), c.day);
  }
}

TEST(DateFilter, LimitsOfThePicker) {
  const base::DaySerial today = dateSerial(2026, 12, 13);
  EXPECT_EQ(maxMonthsBack(today), 1523);
  EXPECT_EQ(maxDaysBack(today), 46368);
  EXPECT_EQ(monthsbackindays(3, dateSerial(2006, 3, 15)), 31 + 28 + 31);
  EXPECT_EQ(formatDateText(dateSerial(2026, 1, 5)), u"2026-01-05");
}

TEST(DateFilter, BoundsOfARun) {
  const base::DaySerial today = dateSerial(2006, 3, 15);
  using C = DateCondition;
  auto between =
      resolveDateBounds(DateKind::lastModified, C::between, u"2 Months Ago", u"10 Days Ago", today);
  ASSERT_TRUE(between);
  EXPECT_EQ(between->first, dateSerial(2006, 1, 15));
  EXPECT_EQ(between->second, dateSerial(2006, 3, 5));
  // Date 2 in days may not reach before date 1's months.
  EXPECT_FALSE(resolveDateBounds(DateKind::lastModified, C::between, u"2 Months Ago",
                                 u"90 Days Ago", today));
  EXPECT_FALSE(resolveDateBounds(DateKind::created, C::after, u"not a date", u"", today));
  // Without a kind nothing is resolved, whatever the texts say.
  auto none = resolveDateBounds(DateKind::notSpecified, C::after, u"not a date", u"", today);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->first, 0);
  auto after = resolveDateBounds(DateKind::created, C::between, u"2006-03-01", u"", today);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->second, 0);  // an empty date 2 counts as day 0
}

TEST(DateFilter, ConditionsKeepWholeDays) {
  const DateBounds b{dateSerial(2006, 3, 5), dateSerial(2006, 3, 10)};
  struct Case {
    DateCondition condition;
    base::DaySerial day;
    bool passes;
  };
  using C = DateCondition;
  const std::vector<Case> cases = {
      {C::after, b.first, false},       {C::after, b.first + 1, true},
      {C::before, b.first, false},      {C::before, b.first - 1, true},
      {C::exactly, b.first, true},      {C::exactly, b.first + 1, false},
      {C::between, b.first, true},      {C::between, b.second, true},
      {C::between, b.first - 1, false}, {C::between, b.second + 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(datePasses(c.condition, b, c.day), c.passes)
        << static_cast<int>(c.condition) << " " << c.day;
  }
}

TEST(DateFilter, KeepDigits) {
  struct Case {
    u16string text;
    bool keepZero;
    u16string result;
  };
  const std::vector<Case> cases = {
      {u"007", false, u"7"},       {u"0", false, u""},
      {u"0", true, u"0"},          {u"12a3", false, u"123"},
      {u"a0b0c5", false, u"5"},    {u"2147483647", false, u"2147483647"},
      {u"2147483648", false, u""}, {u"99999999999", false, u""},
      {u"x", false, u""},
  };
  for (const auto& c : cases) {
    u16string t = c.text;
    keepdigits(t, c.keepZero);
    EXPECT_EQ(t, c.result) << base::toUtf8(c.text);
  }
}

TEST(DateFilter, Date2FollowsDate1) {
  struct Case {
    u16string date1;
    u16string date2;
    std::int32_t monthsDays;
    u16string kept;
  };
  const std::vector<Case> cases = {
      {u"10 Days Ago", u"8 Days Ago", 0, u"8 Days Ago"},
      {u"5 Days Ago", u"8 Days Ago", 0, u"5 Days Ago"},
      {u"5 Days Ago", u"1 Months Ago", 0, u"5 Days Ago"},
      {u"3 Months Ago", u"2 Months Ago", 90, u"2 Months Ago"},
      {u"3 Months Ago", u"90 Days Ago", 90, u"90 Days Ago"},
      {u"3 Months Ago", u"91 Days Ago", 90, u"3 Months Ago"},
      {u"2006-03-05", u"2006-03-05", 0, u"2006-03-05"},
      {u"2006-03-05", u"4-3-2006", 0, u"2006-03-05"},
      {u"2006-03-05", u"2 Days Ago", 0, u"2006-03-05"},
      {u"2006-03-05", u"", 0, u"2006-03-05"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reconcileDate2(c.date1, c.date2, c.monthsDays), c.kept)
        << base::toUtf8(c.date1) << " / " << base::toUtf8(c.date2);
  }
}

}  // namespace
}  // namespace filemanager
