// Text of the suite: UTF-16 strings with the classic Basic string operations.
//
// Positions are 1-based and count UTF-16 code units, as the suite's own character
// arithmetic does. A function that finds nothing returns 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// ---- Encodings ---------------------------------------------------------------------------

// UTF-8 for paths, terminals and XML. Invalid UTF-8 bytes become U+FFFD; lone surrogates
// become U+FFFD on the way out.
std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);
// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool isUtf8(std::string_view bytes);

// The ANSI code page of the suite's text files (Windows-1252). Characters it cannot hold
// are written as kAnsiSubstitute. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, undefined in the
// code page, read as the C1 control of the same value so that a round trip keeps them.
inline constexpr char kAnsiSubstitute = '?';
std::string toAnsi(std::u16string_view text);
std::u16string fromAnsi(std::string_view bytes);
// The Windows-1252 byte for a character, or nothing when the code page has none.
std::optional<std::uint8_t> ansiCode(char16_t c);

// ---- Characters --------------------------------------------------------------------------

// AscW: the character's code as Basic's signed 16-bit Integer (U+8000 and above negative).
// Empty text gives 0 (Basic raises; the callers test for empty text first).
std::int16_t ascW(std::u16string_view text);
// ChrW: accepts -32768..65535 as Basic does; other codes give "".
std::u16string chrW(std::int32_t code);
std::u16string space(std::int32_t count);
std::u16string repeatChar(std::int32_t count, char16_t c);

// ---- Case --------------------------------------------------------------------------------

// Case mapping without locale: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic.
char16_t toUpper(char16_t c);
char16_t toLower(char16_t c);
std::u16string ucase(std::u16string_view text);
std::u16string lcase(std::u16string_view text);
bool equalsNoCase(std::u16string_view a, std::u16string_view b);
// StrComp: -1, 0 or 1; binary compares code units, text compares case-insensitively.
enum class Compare { binary, text };
int strComp(std::u16string_view a, std::u16string_view b, Compare mode = Compare::binary);

// ---- Slicing -----------------------------------------------------------------------------

// Mid(text, start[, length]): start is 1-based; start past the end gives "";
// a negative length means "to the end". A start below 1 counts as 1 (Basic raises).
std::u16string mid(std::u16string_view text, std::int64_t start, std::int64_t length = -1);
std::u16string left(std::u16string_view text, std::int64_t length);
std::u16string right(std::u16string_view text, std::int64_t length);
// Trim, LTrim, RTrim remove spaces (U+0020) only, as Basic does.
std::u16string trim(std::u16string_view text);
std::u16string ltrim(std::u16string_view text);
std::u16string rtrim(std::u16string_view text);

// ---- Searching ---------------------------------------------------------------------------

// InStr(start, text, find): 1-based position of the first match at or after start, 0 when
// none or when start is past the end. An empty find returns start (when start <= len + 1),
// except in empty text, which gives 0 as in Basic. A start below 1 counts as 1.
std::int64_t inStr(std::int64_t start, std::u16string_view text, std::u16string_view find,
                   Compare mode = Compare::binary);
inline std::int64_t inStr(std::u16string_view text, std::u16string_view find,
                          Compare mode = Compare::binary) {
  return inStr(1, text, find, mode);
}
// InStrRev(text, find[, start]): last match that ends at or before start (-1: the end).
// Empty text, or start past the end or below 1 (other than -1), gives 0; an empty find gives
// start.
std::int64_t inStrRev(std::u16string_view text, std::u16string_view find, std::int64_t start = -1,
                      Compare mode = Compare::binary);

// ---- Building ----------------------------------------------------------------------------

// Replace(text, find, with[, start[, count]]): as Basic, the result begins at start;
// count -1 replaces every match. An empty find returns the text unchanged.
std::u16string replace(std::u16string_view text, std::u16string_view find, std::u16string_view with,
                       std::int64_t start = 1, std::int64_t count = -1,
                       Compare mode = Compare::binary);
// The length replace() would give, found without building it, so that a caller with a size
// limit can refuse first.
std::uint64_t replacedLength(std::u16string_view text, std::u16string_view find,
                             std::u16string_view with, std::int64_t start = 1,
                             std::int64_t count = -1, Compare mode = Compare::binary);
// Split: an empty text gives an empty list; an empty delimiter gives the whole text.
std::vector<std::u16string> split(std::u16string_view text, std::u16string_view delimiter);
std::u16string join(const std::vector<std::u16string>& parts, std::u16string_view delimiter);

}  // namespace base
