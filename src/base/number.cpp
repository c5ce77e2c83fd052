#include "base/number.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace base {

namespace {

std::u16string widen(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// Basic has no infinities or NaN; if one reaches the text, show it plainly.
std::optional<std::string> nonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  return std::nullopt;
}

std::string formatDouble(double value) {
  if (auto text = nonFinite(value)) return *text;
  if (value == 0) return "0";  // also -0
  // Round to 15 significant digits first: the rounding may move the exponent.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.14e", value);
  std::string text = buffer;
  bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  auto e = text.find('e');
  int exponent = std::atoi(text.c_str() + e + 1);
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent >= 15 || exponent < -15) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "E-" : "E+";
    std::string magnitude = std::to_string(std::abs(exponent));
    if (magnitude.size() < 2) magnitude.insert(0, "0");
    out += magnitude;
  } else if (exponent < 0) {
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
      out += digits + std::string(integerDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
    }
  }
  return out;
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// "&H"/"&O" numbers: Integer when they fit 16 bits, Long when they fit 32 (so "&HFFFF" is -1),
// unless a trailing '&' makes them Long.
double radixValue(const std::u16string& s, std::size_t pos, int radix) {
  std::uint64_t value = 0;
  int used = 0;
  bool overflow = false;
  for (; pos < s.size(); ++pos) {
    char16_t c = s[pos];
    int digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (radix == 16 && c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else if (radix == 16 && c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else {
      break;
    }
    if (digit >= radix) break;
    if (value > (UINT64_MAX >> 4)) overflow = true;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    ++used;
  }
  if (used == 0) return 0;
  if (overflow) return static_cast<double>(UINT64_MAX);
  bool forceLong = pos < s.size() && s[pos] == u'&';
  if (!forceLong && value <= 0xFFFF) return static_cast<std::int16_t>(value);
  if (value <= 0xFFFFFFFF) return static_cast<std::int32_t>(value);
  return static_cast<double>(value);
}

}  // namespace

std::u16string cstr(double value) { return widen(formatDouble(value)); }

std::u16string cstr(std::int64_t value) { return widen(std::to_string(value)); }

std::u16string str(double value) {
  auto text = cstr(value);
  return text[0] == u'-' ? text : u" " + text;
}

std::u16string str(std::int64_t value) { return value < 0 ? cstr(value) : u" " + cstr(value); }

double val(std::u16string_view text) {
  std::u16string s;
  for (char16_t c : text) {
    if (!isBlank(c)) s += c;
  }
  if (s.size() >= 2 && s[0] == u'&') {
    if (s[1] == u'H' || s[1] == u'h') return radixValue(s, 2, 16);
    if (s[1] == u'O' || s[1] == u'o') return radixValue(s, 2, 8);
    return 0;
  }
  // Copy the longest prefix that is a number, then let strtod read it.
  std::string number;
  std::size_t i = 0;
  auto isDigit = [&](std::size_t k) { return k < s.size() && s[k] >= u'0' && s[k] <= u'9'; };
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) number += static_cast<char>(s[i++]);
  bool anyDigit = false;
  while (isDigit(i)) number += static_cast<char>(s[i++]), anyDigit = true;
  if (i < s.size() && s[i] == u'.') {
    number += '.';
    ++i;
    while (isDigit(i)) number += static_cast<char>(s[i++]), anyDigit = true;
  }
  if (!anyDigit) return 0;
  if (i < s.size() && (s[i] == u'E' || s[i] == u'e' || s[i] == u'D' || s[i] == u'd')) {
    std::size_t k = i + 1;
    std::string exponent = "e";
    if (k < s.size() && (s[k] == u'+' || s[k] == u'-')) exponent += static_cast<char>(s[k++]);
    if (isDigit(k)) {
      while (isDigit(k)) exponent += static_cast<char>(s[k++]);
      number += exponent;
    }
  }
  double value = std::strtod(number.c_str(), nullptr);
  return value == 0 ? 0.0 : value;  // no -0
}

std::u16string fixedDigits(double value, int decimals) {
  if (auto text = nonFinite(value)) return widen(*text);
  if (decimals < 0) decimals = 0;
  if (decimals > 340) decimals = 340;
  std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*f", decimals, value)),
                   '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
  // A negative value that rounds to zero prints without its sign.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return widen(text);
}

}  // namespace base
