#include "common/text_helpers.h"

#include "base/number.h"
#include "base/text.h"

namespace common {

namespace {

bool goes(char16_t c, std::int32_t low, std::int32_t high, bool inside) {
  const std::int32_t code = base::ascW(std::u16string_view(&c, 1));
  const bool within = code >= low && code <= high;
  return inside ? within : !within;
}

void eraseAll(std::u16string& text, char16_t c) { std::erase(text, c); }

void replaceAll(std::u16string& text, char16_t c, char16_t with) {
  for (auto& ch : text) {
    if (ch == c) ch = with;
  }
}

}  // namespace

void filtercharrange(std::u16string_view text, std::int32_t low, std::int32_t high,
                     std::u16string_view replacement, std::u16string& result, bool inside) {
  if (text.empty()) return;
  result = std::u16string(text);
  if (replacement.empty()) {
    std::size_t i = 0;
    while (i < result.size()) {
      if (goes(result[i], low, high, inside)) {
        eraseAll(result, result[i]);  // the next character moves into position i
      } else {
        ++i;
      }
    }
    if (low == 48 && high == 57 && !inside) {
      const auto first = result.find_first_not_of(u'0');
      result.erase(0, first == std::u16string::npos ? result.size() : first);
    }
  } else if (replacement.size() == 1) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (goes(result[i], low, high, inside)) replaceAll(result, result[i], replacement[0]);
    }
  }
}

std::optional<std::int16_t> codeatposition(std::u16string_view text, std::int64_t position) {
  if (text.empty()) return std::nullopt;
  return base::ascW(base::mid(text, std::max<std::int64_t>(position, 1), 1));
}

std::u16string collapserepeats(std::u16string_view text, std::u16string_view unit,
                               std::int64_t start, std::int64_t count) {
  std::u16string out(text);
  if (unit.empty()) return out;
  start = std::max<std::int64_t>(start, 1);
  const std::u16string doubled = std::u16string(unit) + std::u16string(unit);
  while (base::inStr(start, out, doubled) > 0) {
    out = base::left(out, start - 1) + base::replace(out, doubled, unit, start, count);
  }
  return out;
}

std::u16string returnwithlength(std::u16string_view text, std::int64_t& length) {
  length = static_cast<std::int64_t>(text.size());
  return std::u16string(text);
}

std::int64_t searchlowered(std::u16string_view text, std::u16string_view pattern,
                           std::int64_t start) {
  if (text.empty() || pattern.empty()) return 0;
  return base::inStr(std::max<std::int64_t>(start, 1), base::lcase(text), pattern);
}

std::int64_t findlowered(std::u16string_view text, std::u16string_view pattern,
                         std::int64_t start) {
  if (text.empty() || pattern.empty()) return 0;
  return base::inStr(std::max<std::int64_t>(start, 1), text, base::lcase(pattern));
}

std::int64_t searchnocase(std::u16string_view text, std::u16string_view pattern,
                          std::int64_t start) {
  if (text.empty() || pattern.empty()) return 0;
  return base::inStr(std::max<std::int64_t>(start, 1), base::lcase(text), base::lcase(pattern));
}

std::optional<NumberBoxText> limitnumbertext(std::u16string_view text, std::int64_t caretFromEnd,
                                             std::optional<std::int64_t> maximum) {
  if (text.empty()) return std::nullopt;
  std::u16string digits;
  filtercharrange(text, 48, 57, u"", digits, false);
  constexpr std::u16string_view kLongMax = u"2147483647";
  if (digits.size() > kLongMax.size() || (digits.size() == kLongMax.size() && digits > kLongMax)) {
    digits = kLongMax;
  }
  if (maximum && !digits.empty() && base::val(digits) > static_cast<double>(*maximum)) {
    digits = base::cstr(*maximum);
  }
  if (digits == text) return std::nullopt;
  NumberBoxText out{digits, std::nullopt};
  const std::int64_t caret = caretFromEnd - (static_cast<std::int64_t>(text.size()) -
                                             static_cast<std::int64_t>(digits.size()));
  if (caret >= 0) out.selStart = static_cast<std::int32_t>(caret);
  return out;
}

}  // namespace common
