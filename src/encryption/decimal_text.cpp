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

double readDouble(std::u16string_view text) {
  std::string whole;
  std::string fraction;
  bool point = false;
  for (char16_t c : text) {
    if (c >= u'0' && c <= u'9') {
      (point ? fraction : whole) += static_cast<char>(c);
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (whole.empty() && fraction.empty()) return 0.0;
  std::string ascii = (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction);
  double value = 0.0;
  std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::fixed);
  return value;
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

std::optional<ExactDecimal> subtractDecimal(const ExactDecimal& a, const ExactDecimal& b) {
  const int scale = std::max(a.scale, b.scale);
  auto left = scaleUp(a.mantissa, scale - a.scale);
  auto right = scaleUp(b.mantissa, scale - b.scale);
  if (!left || !right || *left < *right) return std::nullopt;
  return normalized({*left - *right, scale});
}

std::optional<ExactDecimal> addWhole(const ExactDecimal& a, std::uint64_t whole) {
  auto added = scaleUp(whole, a.scale);
  if (!added || *added >= kLimit - a.mantissa) return std::nullopt;
  return normalized({a.mantissa + *added, a.scale});
}

}  // namespace encryption
