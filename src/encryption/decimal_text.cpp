#include "encryption/decimal_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace encryption {
namespace {

constexpr int kMaxDigits = 28;

constexpr Uint128 powerOfTen(int n) {
  Uint128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

constexpr Uint128 kLimit = powerOfTen(kMaxDigits);

std::u16string widen(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// Multiplies by 10^n; nothing when the result reaches the limit.
std::optional<Uint128> scaleUp(Uint128 value, int n) {
  for (int i = 0; i < n; ++i) {
    if (value >= kLimit / 10 + 1) return std::nullopt;
    value *= 10;
  }
  if (value >= kLimit) return std::nullopt;
  return value;
}

ExactDecimal normalized(ExactDecimal value) {
  while (value.scale > 0 && value.mantissa % 10 == 0) {
    value.mantissa /= 10;
    --value.scale;
  }
  return value;
}

}  // namespace

std::u16string plainDoubleText(double value) {
  if (!std::isfinite(value) || value == 0.0) return u"0";
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string text(buffer, result.ptr);
  std::string sign;
  if (text[0] == '-') {
    sign = "-";
    text.erase(0, 1);
  }
  const std::size_t e = text.find('e');
  const int exponent = std::stoi(text.substr(e + 1));
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  const auto count = static_cast<int>(digits.size());
  std::string plain;
  if (exponent < 0) {
    plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (count <= exponent + 1) {
    plain = digits + std::string(static_cast<std::size_t>(exponent + 1 - count), '0');
  } else {
    plain = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
            digits.substr(static_cast<std::size_t>(exponent + 1));
  }
  return widen(sign + plain);
}

namespace {

// The longest start of the text made of digits and at most one ".".
std::u16string_view numberPrefix(std::u16string_view text) {
  std::size_t end = 0;
  bool point = false;
  for (; end < text.size(); ++end) {
    const char16_t c = text[end];
    if (c == u'.' && !point) {
      point = true;
    } else if (c < u'0' || c > u'9') {
      break;
    }
  }
  return text.substr(0, end);
}

}  // namespace

double readDouble(std::u16string_view text) {
  const std::u16string_view prefix = numberPrefix(text);
  std::string ascii;
  for (char16_t c : prefix) ascii += static_cast<char>(c);
  if (ascii.find_first_of("0123456789") == std::string::npos) return 0.0;
  if (ascii.front() == '.') ascii.insert(0, 1, '0');
  if (ascii.back() == '.') ascii.pop_back();
  double value = 0.0;
  std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::fixed);
  return value;
}

std::optional<ExactDecimal> readDecimalPrefix(std::u16string_view text) {
  const std::u16string_view prefix = numberPrefix(text);
  if (prefix.find_first_of(u"0123456789") == std::u16string_view::npos) return ExactDecimal{};
  return readExactDecimal(prefix);
}

std::optional<ExactDecimal> readExactDecimal(std::u16string_view text) {
  std::u16string_view whole = text;
  std::u16string_view fraction;
  if (auto point = text.find(u'.'); point != std::u16string_view::npos) {
    whole = text.substr(0, point);
    fraction = text.substr(point + 1);
  }
  if (whole.empty() && fraction.empty()) return std::nullopt;
  while (!fraction.empty() && fraction.back() == u'0') fraction.remove_suffix(1);
  if (fraction.size() > static_cast<std::size_t>(kMaxDigits)) return std::nullopt;
  ExactDecimal value;
  for (std::u16string_view part : {whole, fraction}) {
    for (char16_t c : part) {
      if (c < u'0' || c > u'9') return std::nullopt;
      auto next = scaleUp(value.mantissa, 1);
      if (!next) return std::nullopt;
      value.mantissa = *next + static_cast<unsigned>(c - u'0');
      if (value.mantissa >= kLimit) return std::nullopt;
    }
  }
  value.scale = static_cast<int>(fraction.size());
  return value;
}

std::u16string decimalText(const ExactDecimal& input) {
  ExactDecimal value = normalized(input);
  std::string digits;
  for (Uint128 m = value.mantissa; m > 0; m /= 10) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
  }
  const auto scale = static_cast<std::size_t>(value.scale);
  if (digits.size() < scale + 1) digits.insert(0, scale + 1 - digits.size(), '0');
  if (scale > 0) digits.insert(digits.size() - scale, 1, '.');
  return widen(digits);
}

std::optional<ExactDecimal> addDecimal(const ExactDecimal& a, const ExactDecimal& b) {
  const int scale = std::max(a.scale, b.scale);
  auto left = scaleUp(a.mantissa, scale - a.scale);
  auto right = scaleUp(b.mantissa, scale - b.scale);
  if (!left || !right || *right >= kLimit - *left) return std::nullopt;
  return normalized({*left + *right, scale});
}

std::optional<ExactDecimal> subtractDecimal(const ExactDecimal& a, const ExactDecimal& b) {
  const int scale = std::max(a.scale, b.scale);
  auto left = scaleUp(a.mantissa, scale - a.scale);
  auto right = scaleUp(b.mantissa, scale - b.scale);
  if (!left || !right || *left < *right) return std::nullopt;
  return normalized({*left - *right, scale});
}

std::optional<ExactDecimal> addWhole(const ExactDecimal& a, std::uint64_t whole) {
  ExactDecimal b;
  b.mantissa = whole;
  if (b.mantissa >= kLimit) return std::nullopt;
  return addDecimal(a, b);
}

}  // namespace encryption
