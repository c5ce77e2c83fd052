#include "base/date.h"

#include <array>
#include <cstdio>
#include <string>

namespace base {

namespace {

// Days from 1 January 1970 in the proleptic Gregorian calendar (Hinnant's days_from_civil).
constexpr std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  y -= m <= 2;
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  std::int64_t yoe = y - era * 400;
  std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  std::int64_t year, month, day;
};

Civil civilFromDays(std::int64_t z) {
  z += 719468;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (m <= 2), m, d};
}

constexpr std::int64_t kEpoch = daysFromCivil(1899, 12, 30);

Civil civilOf(DaySerial date) { return civilFromDays(kEpoch + date); }

constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

constexpr std::array<const char16_t*, 12> kMonths = {
    u"January", u"February", u"March",     u"April",   u"May",      u"June",
    u"July",    u"August",   u"September", u"October", u"November", u"December"};
constexpr std::array<const char16_t*, 7> kWeekdays = {
    u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};

std::u16string name(const char16_t* full, bool abbreviate) {
  std::u16string text(full);
  return abbreviate ? text.substr(0, 3) : text;
}

std::u16string widen(const char* ascii) {
  std::string s(ascii);
  return std::u16string(s.begin(), s.end());
}

// Reads 1..maxDigits ASCII digits at pos; advances pos.
std::optional<int> readNumber(std::u16string_view text, std::size_t& pos, std::size_t minDigits,
                              std::size_t maxDigits) {
  std::size_t start = pos;
  int value = 0;
  while (pos < text.size() && pos - start < maxDigits && text[pos] >= u'0' && text[pos] <= u'9') {
    value = value * 10 + (text[pos] - u'0');
    ++pos;
  }
  if (pos - start < minDigits) return std::nullopt;
  return value;
}

std::optional<DaySerial> validDate(int year, int month, int day) {
  if (year < 100 || year > 9999 || month < 1 || month > 12) return std::nullopt;
  if (day < 1 || day > daysInMonth(year, month)) return std::nullopt;
  return dateSerial(year, month, day);
}

}  // namespace

DaySerial dateSerial(std::int32_t year, std::int32_t month, std::int32_t day) {
  std::int64_t months = static_cast<std::int64_t>(month) - 1;
  std::int64_t y = year + floorDiv(months, 12);
  std::int64_t m = months - floorDiv(months, 12) * 12 + 1;
  return static_cast<DaySerial>(daysFromCivil(y, m, 1) + day - 1 - kEpoch);
}

std::int32_t yearOf(DaySerial date) { return static_cast<std::int32_t>(civilOf(date).year); }
std::int32_t monthOf(DaySerial date) { return static_cast<std::int32_t>(civilOf(date).month); }
std::int32_t dayOf(DaySerial date) { return static_cast<std::int32_t>(civilOf(date).day); }

std::int32_t weekdayOf(DaySerial date) {
  // Serial 0 was a Saturday.
  std::int64_t days = std::int64_t{date} + 6;
  return static_cast<std::int32_t>(days - floorDiv(days, 7) * 7 + 1);
}

bool isLeapYear(std::int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::int32_t daysInMonth(std::int32_t year, std::int32_t month) {
  // Day 0 of the next month is the last of this one; months outside 1..12 carry.
  return dayOf(dateSerial(year, month + 1, 0));
}

std::u16string monthName(std::int32_t month, bool abbreviate) {
  if (month < 1 || month > 12) return {};
  return name(kMonths[static_cast<std::size_t>(month - 1)], abbreviate);
}

std::u16string weekdayName(std::int32_t weekday, bool abbreviate) {
  if (weekday < 1 || weekday > 7) return {};
  return name(kWeekdays[static_cast<std::size_t>(weekday - 1)], abbreviate);
}

std::u16string formatDmy(DaySerial date) {
  Civil c = civilOf(date);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%d-%d-%04d", static_cast<int>(c.day),
                static_cast<int>(c.month), static_cast<int>(c.year));
  return widen(buffer);
}

std::u16string formatIso(DaySerial date) {
  Civil c = civilOf(date);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", static_cast<int>(c.year),
                static_cast<int>(c.month), static_cast<int>(c.day));
  return widen(buffer);
}

std::optional<DaySerial> parseDmy(std::u16string_view text) {
  std::size_t pos = 0;
  auto day = readNumber(text, pos, 1, 2);
  if (!day || pos >= text.size()) return std::nullopt;
  char16_t separator = text[pos++];
  if (separator != u'-' && separator != u'/' && separator != u'.') return std::nullopt;
  auto month = readNumber(text, pos, 1, 2);
  if (!month || pos >= text.size() || text[pos++] != separator) return std::nullopt;
  auto year = readNumber(text, pos, 3, 4);
  if (!year || pos != text.size()) return std::nullopt;
  return validDate(*year, *month, *day);
}

std::optional<DaySerial> parseIso(std::u16string_view text) {
  std::size_t pos = 0;
  auto year = readNumber(text, pos, 4, 4);
  if (!year || pos >= text.size() || text[pos++] != u'-') return std::nullopt;
  auto month = readNumber(text, pos, 2, 2);
  if (!month || pos >= text.size() || text[pos++] != u'-') return std::nullopt;
  auto day = readNumber(text, pos, 2, 2);
  if (!day || pos != text.size()) return std::nullopt;
  return validDate(*year, *month, *day);
}

}  // namespace base
