// The macro language's source as the code editor holds it: physical lines, joined into
// logical lines at a trailing " _", and cut into tokens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/macros/basic_value.h"

namespace word::basic {

// Text split at CR LF, CR or LF; a final line break does not start another line.
std::vector<std::u16string> splitLines(std::u16string_view text);

// One statement line of the source: physical lines first..last joined, each continuation
// " _" and its line break replaced by blanks.
struct LogicalLine {
  std::int32_t first = 0;  // 1-based physical line numbers
  std::int32_t last = 0;
  std::u16string text;
  std::vector<std::size_t> starts;  // offset in text where each physical line begins
  std::int32_t lineAt(std::size_t offset) const;
};

std::vector<LogicalLine> logicalLines(const std::vector<std::u16string>& physical);

struct Token {
  // invalid: text that cannot be read; the token's text says why, and the line stops there.
  enum class Kind { identifier, number, string, symbol, invalid, endOfLine };
  Kind kind = Kind::endOfLine;
  std::u16string text;   // identifier as spelled, symbol, or string contents
  std::u16string lower;  // identifier or symbol in lower case, for matching
  BasicValue value;      // number literal
  std::int32_t line = 0;
  bool spaceBefore = false;

  bool is(std::u16string_view word) const {
    return (kind == Kind::identifier || kind == Kind::symbol) && lower == word;
  }
};

// The line's tokens, always ending with an endOfLine token; text that cannot be read ends the
// line with an invalid token before it. Comments (' and Rem at the start of a statement) are
// dropped.
std::vector<Token> lex(const LogicalLine& line);

}  // namespace word::basic
