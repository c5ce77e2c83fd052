#include "base/date.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace base {
namespace {

TEST(Date, SerialsAndTheirParts) {
  struct Case {
    std::int32_t year, month, day;
    DaySerial serial;
    std::int32_t weekday;
  };
  const std::vector<Case> cases = {
      {1899, 12, 30, 0, 7},  // Saturday
      {1899, 12, 31, 1, 1},    {1900, 1, 1, 2, 2},         {1899, 12, 29, -1, 6},
      {1800, 1, 1, -36522, 4}, {100, 1, 1, -657434, 6},    {2000, 2, 29, 36585, 3},
      {2024, 3, 1, 45352, 6},  {9999, 12, 31, 2958465, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(dateSerial(c.year, c.month, c.day), c.serial);
    EXPECT_EQ(yearOf(c.serial), c.year);
    EXPECT_EQ(monthOf(c.serial), c.month);
    EXPECT_EQ(dayOf(c.serial), c.day);
    EXPECT_EQ(weekdayOf(c.serial), c.weekday);
  }
}

TEST(Date, DateSerialCarriesBothWays) {
  struct Case {
    std::int32_t year, month, day;
    std::int32_t wantYear, wantMonth, wantDay;
  };
  const std::vector<Case> cases = {
      {2024, 13, 1, 2025, 1, 1},    {2024, 0, 1, 2023, 12, 1},     {2024, -12, 1, 2022, 12, 1},
      {2024, 25, 1, 2026, 1, 1},    {2024, 3, 0, 2024, 2, 29},     {2023, 3, 0, 2023, 2, 28},
      {2024, 1, -1, 2023, 12, 30},  {2024, 1, 32, 2024, 2, 1},     {2024, 2, 30, 2024, 3, 1},
      {2024, 1, 366, 2024, 12, 31}, {2024, 14, -31, 2024, 12, 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "," << c.month << "," << c.day);
    DaySerial d = dateSerial(c.year, c.month, c.day);
    EXPECT_EQ(yearOf(d), c.wantYear);
    EXPECT_EQ(monthOf(d), c.wantMonth);
    EXPECT_EQ(dayOf(d), c.wantDay);
  }
}

TEST(Date, LeapYearsAndMonthLengths) {
  struct Case {
    std::int32_t year, month, days;
    bool leap;
  };
  const std::vector<Case> cases = {
      {2024, 2, 29, true},  {2023, 2, 28, false},  {1900, 2, 28, false},  {2000, 2, 29, true},
      {2023, 4, 30, false}, {2023, 12, 31, false}, {2023, 13, 31, false},  // January next year
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
    EXPECT_EQ(daysInMonth(c.year, c.month), c.days);
    EXPECT_EQ(isLeapYear(c.year), c.leap);
  }
}

TEST(Date, Names) {
  EXPECT_EQ(monthName(1), u"January");
  EXPECT_EQ(monthName(9, true), u"Sep");
  EXPECT_EQ(monthName(12), u"December");
  EXPECT_EQ(monthName(0), u"");
  EXPECT_EQ(monthName(13), u"");
  EXPECT_EQ(weekdayName(1), u"Sunday");
  EXPECT_EQ(weekdayName(4, true), u"Wed");
  EXPECT_EQ(weekdayName(7), u"Saturday");
  EXPECT_EQ(weekdayName(8), u"");
}

TEST(Date, FormatsAndParsesBack) {
  struct Case {
    std::int32_t year, month, day;
    std::u16string dmy, iso;
  };
  const std::vector<Case> cases = {
      {2024, 3, 5, u"5-3-2024", u"2024-03-05"},     {2024, 2, 29, u"29-2-2024", u"2024-02-29"},
      {1899, 12, 30, u"30-12-1899", u"1899-12-30"}, {100, 1, 1, u"1-1-0100", u"0100-01-01"},
      {9999, 12, 31, u"31-12-9999", u"9999-12-31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.iso));
    DaySerial d = dateSerial(c.year, c.month, c.day);
    EXPECT_EQ(formatDmy(d), c.dmy);
    EXPECT_EQ(formatIso(d), c.iso);
    EXPECT_EQ(parseDmy(c.dmy), d);
    EXPECT_EQ(parseIso(c.iso), d);
  }
}

TEST(Date, ParsingValidates) {
  using Parser = std::optional<DaySerial> (*)(std::u16string_view);
  struct Case {
    Parser parse;
    std::u16string text;
    std::optional<DaySerial> expected;
  };
  const std::vector<Case> cases = {
      {parseDmy, u"05-03-2024", dateSerial(2024, 3, 5)},
      {parseDmy, u"5/3/2024", dateSerial(2024, 3, 5)},
      {parseDmy, u"5.3.2024", dateSerial(2024, 3, 5)},
      {parseDmy, u"1-1-100", dateSerial(100, 1, 1)},
      {parseDmy, u"29-2-2024", dateSerial(2024, 2, 29)},
      {parseDmy, u"29-2-2023", std::nullopt},  // no leap day
      {parseDmy, u"31-4-2024", std::nullopt},
      {parseDmy, u"0-1-2024", std::nullopt},
      {parseDmy, u"1-13-2024", std::nullopt},
      {parseDmy, u"1-1-99", std::nullopt},  // year out of range
      {parseDmy, u"1-1-10000", std::nullopt},
      {parseDmy, u"5-3/2024", std::nullopt},  // mixed separators
      {parseDmy, u"5 3 2024", std::nullopt},
      {parseDmy, u"5-3-2024 ", std::nullopt},
      {parseDmy, u"123-1-2024", std::nullopt},
      {parseDmy, u"", std::nullopt},
      {parseDmy, u"5-3-", std::nullopt},
      {parseIso, u"2024-02-29", dateSerial(2024, 2, 29)},
      {parseIso, u"2023-02-29", std::nullopt},
      {parseIso, u"2024-04-31", std::nullopt},
      {parseIso, u"2024-00-10", std::nullopt},
      {parseIso, u"0099-01-01", std::nullopt},
      {parseIso, u"2024-3-5", std::nullopt},  // ISO needs two-digit month and day
      {parseIso, u"24-03-05", std::nullopt},
      {parseIso, u"2024/03/05", std::nullopt},
      {parseIso, u"2024-03-05T10:00", std::nullopt},
      {parseIso, u"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(c.parse(c.text), c.expected);
  }
}

}  // namespace
}  // namespace base
