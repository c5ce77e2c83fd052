// Dates as day serials counted from 30 December 1899 (serial 0), as the suite stores them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

using DaySerial = std::int32_t;

// DateSerial: months and days outside their range carry into the year and month
// (month 13 is January of the next year, day 0 the last day of the month before).
DaySerial dateSerial(std::int32_t year, std::int32_t month, std::int32_t day);

std::int32_t yearOf(DaySerial date);
std::int32_t monthOf(DaySerial date);  // 1..12
std::int32_t dayOf(DaySerial date);    // 1..31
// Weekday: 1 Sunday .. 7 Saturday, as Basic's default.
std::int32_t weekdayOf(DaySerial date);

bool isLeapYear(std::int32_t year);
std::int32_t daysInMonth(std::int32_t year, std::int32_t month);

// English names, as the suite's dialogs show them.
std::u16string monthName(std::int32_t month, bool abbreviate = false);      // "January", "Jan"
std::u16string weekdayName(std::int32_t weekday, bool abbreviate = false);  // "Sunday", "Sun"

// "d-m-yyyy" without leading zeros, and ISO 8601 "yyyy-mm-dd".
std::u16string formatDmy(DaySerial date);
std::u16string formatIso(DaySerial date);
// Parsing refuses dates that do not exist (31-4-2024) and years outside 100..9999.
// parseDmy accepts '-', '/' or '.' as separators.
std::optional<DaySerial> parseDmy(std::u16string_view text);
std::optional<DaySerial> parseIso(std::u16string_view text);

}  // namespace base
