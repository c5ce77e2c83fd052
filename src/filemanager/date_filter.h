// The date condition of a run: date texts, relative dates ("10 Days Ago", "2 Months Ago"),
// their limits, and the bounds a run compares each file's day with. "Today" is always
// passed in, so that every rule can be checked against a fixed day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/date.h"

namespace filemanager {

enum class DateKind { notSpecified, lastModified, lastAccessed, created };
enum class DateCondition { after, before, exactly, between };

// Date texts are written ISO 8601 ("2026-12-13") whatever the locale; ISO and d-m-yyyy
// are read.
std::u16string formatDateText(base::DaySerial date);
std::optional<base::DaySerial> parseDateText(std::u16string_view text);

bool isDaysText(std::u16string_view text);    // contains "day", any case
bool isMonthsText(std::u16string_view text);  // contains "month", any case
// The whole number a text begins with (0 when none; clamped to the 32-bit range).
std::int64_t leadingNumber(std::u16string_view text);
std::u16string daysAgoText(std::int64_t days);      // "10 Days Ago"
std::u16string monthsAgoText(std::int64_t months);  // "2 Months Ago"

// Whole months since January 1900, and days back to 31 December 1899.
std::int32_t maxMonthsBack(base::DaySerial today);
std::int32_t maxDaysBack(base::DaySerial today);
// Days from the same day `months` months back to today.
std::int32_t monthsbackindays(std::int64_t months, base::DaySerial today);

// The day a relative or calendar text stands for, or nothing when it is not valid.
// `date1` is given when resolving date 2, whose days may not reach before date 1's months.
std::optional<base::DaySerial> resolveDateText(std::u16string_view text, base::DaySerial today,
                                               std::u16string_view date1 = {});

struct DateBounds {
  base::DaySerial first = 0;  // an unresolved bound counts as day 0
  base::DaySerial second = 0;
};

// Both bounds of a run, or nothing ("Invalid File Date.").
std::optional<DateBounds> resolveDateBounds(DateKind kind, DateCondition condition,
                                            std::u16string_view date1, std::u16string_view date2,
                                            base::DaySerial today);

// Whether a file's day (time of day dropped) passes the condition.
bool datePasses(DateCondition condition, const DateBounds& bounds, base::DaySerial day);

// Keeps the digits of a number box: other characters go, leading zeros go (a lone "0" stays
// when `keepZero`), and a number beyond the 32-bit range empties the text.
void keepdigits(std::u16string& text, bool keepZero);

// Date 2 after the picker: the text to keep, date 2 itself or date 1's text when the two do
// not fit together. `date1MonthsDays` is monthsbackindays of date 1's months (0 when date 1
// did not hold months when the picker opened).
std::u16string reconcileDate2(std::u16string_view date1, std::u16string_view date2,
                              std::int32_t date1MonthsDays);

}  // namespace filemanager
