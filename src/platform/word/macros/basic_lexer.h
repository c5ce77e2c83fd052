// The macro language's source as the code editor holds it: physical lines, joined into
// logical lines at a trailing " _", and cut into tokens.
#pragma once

#include <cstdint>
#include <optional>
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
  enum class Kind { identifier, number, string, symbol, endOfLine };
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

struct LexedLine {
  std::vector<Token> tokens;            // always ends with an endOfLine token
  std::optional<std::u16string> error;  // what could not be read; tokens stop there
  std::int32_t errorLine = 0;
};

// Comments (' and Rem at the start of a statement) are dropped.
LexedLine lex(const LogicalLine& line);

}  // namespace word::basic
