// Numbers as text, without locale, as the suite's Basic heritage prints and reads them.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// CStr: integers plainly ("-12"); doubles with up to 15 significant digits, no trailing
// zeros, no exponent between 1e-15 and 1e15 ("0.5", "1234.25"), else Basic's "1.5E+16".
std::u16string cstr(double value);
std::u16string cstr(std::int64_t value);
inline std::u16string cstr(std::int32_t value) { return cstr(static_cast<std::int64_t>(value)); }
// Str: as CStr with a leading space for values that are not negative.
std::u16string str(double value);
std::u16string str(std::int64_t value);
inline std::u16string str(std::int32_t value) { return str(static_cast<std::int64_t>(value)); }

// Other integer types (sizes, counts, Integer) print as their value; characters and bool do not
// count as numbers here.
template <typename T>
concept PlainInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                       !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
                       !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;
template <PlainInteger T>
std::u16string cstr(T value) {
  return cstr(static_cast<std::int64_t>(value));
}
template <PlainInteger T>
std::u16string str(T value) {
  return str(static_cast<std::int64_t>(value));
}

// Val: skips blanks, tabs and line feeds anywhere, reads an optional sign, digits, one '.',
// and an exponent (E or D); stops at the first other character; "&H"/"&O" read hex/octal.
// Text that starts with no number gives 0.
double val(std::u16string_view text);

// Plain decimal digits without exponent form, however large (for values that must be text
// of digits, such as a number that is shuffled character by character).
std::u16string fixedDigits(double value, int decimals = 0);

}  // namespace base
