// Exact decimal numbers and their text, as the cipher's format fixes them. They are written
// here rather than taken from the general number helpers because encrypted files depend on
// every character: changing them would make old files unreadable.
//
// - A double's text: the shortest digits that read back to the same double, written out in
//   full without exponent form ("1e300" is "1" and 300 zeros; 2.5e-7 is "0.00000025").
// - An exact decimal holds at most 28 significant digits with at most 28 after the point.
//   Its text has no leading zeros before the point (but "0"), no trailing zeros after it, and
//   no point when it is whole.
// - Text read as a double: the longest start of it made of digits and at most one ".",
//   correctly rounded; text without digits there reads as 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace encryption {

__extension__ using Uint128 = unsigned __int128;

struct ExactDecimal {
  Uint128 mantissa = 0;  // below 10^28
  int scale = 0;         // the value is mantissa / 10^scale, 0 <= scale <= 28
};

std::u16string plainDoubleText(double value);
double readDouble(std::u16string_view text);

// The whole text must be digits with at most one "." and at least one digit.
std::optional<ExactDecimal> readExactDecimal(std::u16string_view text);
std::u16string decimalText(const ExactDecimal& value);
// The start of the text read as readDouble reads it (0 when it has no digits there); nothing
// when that does not fit.
std::optional<ExactDecimal> readDecimalPrefix(std::u16string_view text);
// Nothing when the result is negative or does not fit.
std::optional<ExactDecimal> addDecimal(const ExactDecimal& a, const ExactDecimal& b);
std::optional<ExactDecimal> subtractDecimal(const ExactDecimal& a, const ExactDecimal& b);
std::optional<ExactDecimal> addWhole(const ExactDecimal& a, std::uint64_t whole);

}  // namespace encryption
