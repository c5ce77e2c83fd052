#include "filemanager/date_filter.h"

#include <limits>

#include "base/number.h"
#include "base/text.h"

namespace filemanager {

namespace {

constexpr std::int64_t kMaxLong = std::numeric_limits<std::int32_t>::max();

bool isCalendarDate(std::u16string_view text) { return parseDateText(text).has_value(); }

}  // namespace

std::u16string formatDateText(base::DaySerial date) { return base::formatIso(date); }

std::optional<base::DaySerial> parseDateText(std::u16string_view text) {
  std::u16string t = base::trim(text);
  if (auto iso = base::parseIso(t)) return iso;
  return base::parseDmy(t);
}

bool isDaysText(std::u16string_view text) {
  return base::inStr(text, u"day", base::Compare::text) != 0;
}

bool isMonthsText(std::u16string_view text) {
  return base::inStr(text, u"month", base::Compare::text) != 0;
}

std::int64_t leadingNumber(std::u16string_view text) {
  std::int64_t n = 0;
  std::size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    n = n * 10 + (text[i] - u'0');
    if (n > kMaxLong) return kMaxLong;
  }
  return n;
}

std::u16string daysAgoText(std::int64_t days) { return base::cstr(days) + u" Days Ago"; }
std::u16string monthsAgoText(std::int64_t months) { return base::cstr(months) + u" Months Ago"; }

std::int32_t maxMonthsBack(base::DaySerial today) {
  return 12 * (base::yearOf(today) - 1899) + base::monthOf(today) - 13;
}

std::int32_t maxDaysBack(base::DaySerial today) { return today - 1; }

std::int32_t monthsbackindays(std::int64_t months, base::DaySerial today) {
  if (months > maxMonthsBack(today)) months = maxMonthsBack(today);
  const auto m = static_cast<std::int32_t>(months);
  return today -
         base::dateSerial(base::yearOf(today), base::monthOf(today) - m, base::dayOf(today));
}

std::optional<base::DaySerial> resolveDateText(std::u16string_view text, base::DaySerial today,
                                               std::u16string_view date1) {
  const std::int64_t n = leadingNumber(text);
  if (isDaysText(text)) {
    if (n > today) return std::nullopt;
    if (!date1.empty() && isMonthsText(date1) &&
        n > monthsbackindays(leadingNumber(date1), today)) {
      return std::nullopt;  // date 2 would lie before date 1
    }
    return static_cast<base::DaySerial>(today - n);
  }
  if (isMonthsText(text)) {
    if (n > maxMonthsBack(today)) return std::nullopt;
    const auto m = static_cast<std::int32_t>(n);
    const std::int32_t y = base::yearOf(today);
    const std::int32_t mo = base::monthOf(today);
    const std::int32_t d = base::dayOf(today);
    if (d == base::daysInMonth(y, mo)) return base::dateSerial(y, mo - m + 1, 0);
    return base::dateSerial(y, mo - m, d);
  }
  return parseDateText(text);
}

std::optional<DateBounds> resolveDateBounds(DateKind kind, DateCondition condition,
                                            std::u16string_view date1, std::u16string_view date2,
                                            base::DaySerial today) {
  DateBounds bounds;
  if (kind == DateKind::notSpecified || date1.empty()) return bounds;
  auto first = resolveDateText(date1, today);
  if (!first) return std::nullopt;
  bounds.first = *first;
  if (condition == DateCondition::between && !date2.empty()) {
    auto second = resolveDateText(date2, today, date1);
    if (!second) return std::nullopt;
    bounds.second = *second;
  }
  return bounds;
}

bool datePasses(DateCondition condition, const DateBounds& bounds, base::DaySerial day) {
  switch (condition) {
    case DateCondition::after:
      return day > bounds.first;
    case DateCondition::before:
      return day < bounds.first;
    case DateCondition::exactly:
      return day == bounds.first;
    case DateCondition::between:
      return bounds.first <= day && day <= bounds.second;
  }
  return true;
}

void keepdigits(std::u16string& text, bool keepZero) {
  std::size_t i = 0;
  while (!text.empty() && i < text.size()) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9') {
      std::erase(text, c);
      continue;
    }
    if (i == 0 && c == u'0' && (!keepZero || text.size() > 1)) {
      text.erase(0, 1);
      continue;
    }
    ++i;
  }
  if (text.size() > 10 ||
      (!text.empty() && leadingNumber(text) >= kMaxLong && text != base::cstr(kMaxLong))) {
    text.clear();
  }
}

std::u16string reconcileDate2(std::u16string_view date1, std::u16string_view date2,
                              std::int32_t date1MonthsDays) {
  const bool ok = [&] {
    if (date2.empty()) return false;
    const bool cal1 = isCalendarDate(date1);
    const bool cal2 = isCalendarDate(date2);
    if (cal1 && cal2) return *parseDateText(date2) >= *parseDateText(date1);
    if (cal1 || cal2) return false;
    const std::int64_t n1 = leadingNumber(date1);
    const std::int64_t n2 = leadingNumber(date2);
    if (isDaysText(date1)) return isDaysText(date2) && n2 <= n1;
    if (isMonthsText(date1)) {
      if (isMonthsText(date2)) return n2 <= n1;
      return isDaysText(date2) && n2 <= date1MonthsDays;
    }
    return false;
  }();
  return std::u16string(ok ? date2 : date1);
}

}  // namespace filemanager
