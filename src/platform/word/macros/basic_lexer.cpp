#include "platform/word/macros/basic_lexer.h"

#include <cmath>

#include "base/number.h"
#include "base/text.h"

namespace word::basic {
namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x2000);
}
bool isNameChar(char16_t c) { return isLetter(c) || isDigit(c) || c == u'_'; }
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0xA0; }

// A line continues on the next when it ends in a blank and an underscore.
bool continues(std::u16string_view line) {
  std::size_t end = line.size();
  while (end > 0 && isBlank(line[end - 1])) --end;
  if (end == 0 || line[end - 1] != u'_') return false;
  return end == 1 || isBlank(line[end - 2]);
}

class Lexer {
 public:
  explicit Lexer(const LogicalLine& line) : line_(line), s_(line.text) {}

  std::vector<Token> run() {
    while (true) {
      bool space = skipBlanks();
      if (pos_ >= s_.size()) break;
      std::size_t start = pos_;
      char16_t c = s_[pos_];
      if (c == u'\'') break;  // comment to the end of the line
      Token token;
      token.spaceBefore = space;
      token.line = line_.lineAt(start);
      if (isLetter(c)) {
        readName(token);
        if (atStatementStart_ && token.lower == u"rem") break;
      } else if (isDigit(c) || (c == u'.' && pos_ + 1 < s_.size() && isDigit(s_[pos_ + 1]))) {
        if (!readNumber(token)) return fail(u"Invalid number", start);
      } else if (c == u'&' && pos_ + 2 < s_.size() &&
                 (base::toUpper(s_[pos_ + 1]) == u'H' || base::toUpper(s_[pos_ + 1]) == u'O') &&
                 isRadixDigit(s_[pos_ + 2], base::toUpper(s_[pos_ + 1]))) {
        if (!readRadixNumber(token)) return fail(u"Overflow", start);
      } else if (c == u'"') {
        if (!readString(token)) return fail(u"Expected: end of string", start);
      } else if (!readSymbol(token)) {
        return fail(u"Invalid character", start);
      }
      atStatementStart_ = token.kind == Token::Kind::symbol && token.text == u":";
      // After "Then" or "Else" a new statement starts on the same line.
      if (token.kind == Token::Kind::identifier &&
          (token.lower == u"then" || token.lower == u"else"))
        atStatementStart_ = true;
      result_.push_back(std::move(token));
    }
    finish();
    return std::move(result_);
  }

 private:
  bool skipBlanks() {
    bool any = false;
    while (pos_ < s_.size() && isBlank(s_[pos_])) ++pos_, any = true;
    return any;
  }

  std::vector<Token> fail(std::u16string message, std::size_t at) {
    Token invalid;
    invalid.kind = Token::Kind::invalid;
    invalid.text = std::move(message);
    invalid.line = line_.lineAt(at);
    result_.push_back(std::move(invalid));
    finish();
    return std::move(result_);
  }

  void finish() {
    Token end;
    end.kind = Token::Kind::endOfLine;
    end.line = line_.last;
    result_.push_back(end);
  }

  void readName(Token& token) {
    std::size_t start = pos_;
    while (pos_ < s_.size() && isNameChar(s_[pos_])) ++pos_;
    if (pos_ < s_.size() && s_[pos_] == u'$') ++pos_;  // Chr$, Mid$ and their kind
    token.kind = Token::Kind::identifier;
    token.text = s_.substr(start, pos_ - start);
    token.lower = base::lcase(token.text);
  }

  static bool isRadixDigit(char16_t c, char16_t radix) {
    c = base::toUpper(c);
    if (radix == u'O') return c >= u'0' && c <= u'7';
    return isDigit(c) || (c >= u'A' && c <= u'F');
  }

  bool readNumber(Token& token) {
    std::size_t start = pos_;
    bool whole = true;
    while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
    if (pos_ < s_.size() && s_[pos_] == u'.') {
      whole = false;
      ++pos_;
      while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
    }
    if (pos_ < s_.size() && (base::toUpper(s_[pos_]) == u'E' || base::toUpper(s_[pos_]) == u'D')) {
      std::size_t mark = pos_++;
      if (pos_ < s_.size() && (s_[pos_] == u'+' || s_[pos_] == u'-')) ++pos_;
      if (pos_ < s_.size() && isDigit(s_[pos_])) {
        whole = false;
        while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
      } else {
        pos_ = mark;
      }
    }
    double v = base::val(std::u16string_view(s_).substr(start, pos_ - start));
    if (!std::isfinite(v)) return false;
    token.kind = Token::Kind::number;
    token.text = s_.substr(start, pos_ - start);
    char16_t suffix = pos_ < s_.size() ? s_[pos_] : 0;
    bool suffixFree = pos_ + 1 >= s_.size() || !isNameChar(s_[pos_ + 1]);
    if ((suffix == u'#' || suffix == u'!') && suffixFree) {
      ++pos_;
      token.value = BasicValue::double_(v);
    } else if (suffix == u'&' && suffixFree && whole) {
      ++pos_;
      if (v > 2147483647.0) return false;
      token.value = BasicValue::long_(static_cast<std::int32_t>(v));
    } else if (suffix == u'%' && suffixFree && whole) {
      ++pos_;
      if (v > 32767.0) return false;
      token.value = BasicValue::integer(static_cast<std::int16_t>(v));
    } else {
      token.value = whole ? BasicValue::number(v) : BasicValue::double_(v);
    }
    return true;
  }

  bool readRadixNumber(Token& token) {
    std::size_t start = pos_;
    char16_t radix = base::toUpper(s_[pos_ + 1]);
    pos_ += 2;
    double magnitude = 0;
    while (pos_ < s_.size() && isRadixDigit(s_[pos_], radix)) {
      char16_t c = base::toUpper(s_[pos_++]);
      magnitude = magnitude * (radix == u'H' ? 16 : 8) + (isDigit(c) ? c - u'0' : c - u'A' + 10);
    }
    bool forceLong = pos_ < s_.size() && s_[pos_] == u'&';
    if (forceLong) ++pos_;
    if (magnitude > 4294967295.0) return false;
    token.kind = Token::Kind::number;
    token.text = s_.substr(start, pos_ - start);
    // The digits are the bit pattern: &HFFFF is the Integer -1, &HFFFF& the Long 65535.
    if (!forceLong && magnitude <= 65535.0) {
      token.value =
          BasicValue::integer(static_cast<std::int16_t>(static_cast<std::uint16_t>(magnitude)));
    } else {
      token.value =
          BasicValue::long_(static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude)));
    }
    return true;
  }

  bool readString(Token& token) {
    ++pos_;
    std::u16string text;
    while (true) {
      if (pos_ >= s_.size()) return false;
      char16_t c = s_[pos_++];
      if (c == u'"') {
        if (pos_ < s_.size() && s_[pos_] == u'"') {
          text += u'"';
          ++pos_;
          continue;
        }
        break;
      }
      text += c;
    }
    token.kind = Token::Kind::string;
    token.text = std::move(text);
    return true;
  }

  bool readSymbol(Token& token) {
    static constexpr std::u16string_view kTwo[] = {u"<=", u">=", u"<>", u":="};
    for (auto two : kTwo) {
      if (std::u16string_view(s_).substr(pos_, 2) == two) {
        token.kind = Token::Kind::symbol;
        token.text = token.lower = std::u16string(two);
        pos_ += 2;
        return true;
      }
    }
    static constexpr std::u16string_view kOne = u"+-*/\\^&=<>(),.:";
    if (kOne.find(s_[pos_]) == std::u16string_view::npos) return false;
    token.kind = Token::Kind::symbol;
    token.text = token.lower = std::u16string(1, s_[pos_++]);
    return true;
  }

  const LogicalLine& line_;
  const std::u16string& s_;
  std::size_t pos_ = 0;
  bool atStatementStart_ = true;
  std::vector<Token> result_;
};

}  // namespace

std::vector<std::u16string> splitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::int32_t LogicalLine::lineAt(std::size_t offset) const {
  std::int32_t line = first;
  for (std::size_t i = 1; i < starts.size() && starts[i] <= offset; ++i) ++line;
  return line;
}

std::vector<LogicalLine> logicalLines(const std::vector<std::u16string>& physical) {
  std::vector<LogicalLine> result;
  for (std::size_t i = 0; i < physical.size(); ++i) {
    LogicalLine line;
    line.first = static_cast<std::int32_t>(i + 1);
    while (true) {
      line.starts.push_back(line.text.size());
      const std::u16string& part = physical[i];
      if (!continues(part) || i + 1 >= physical.size()) {
        line.text += part;
        break;
      }
      std::size_t end = part.size();
      while (isBlank(part[end - 1])) --end;
      line.text += part.substr(0, end - 1);
      line.text += u' ';
      ++i;
    }
    line.last = static_cast<std::int32_t>(i + 1);
    result.push_back(std::move(line));
  }
  return result;
}

std::vector<Token> lex(const LogicalLine& line) { return Lexer(line).run(); }

}  // namespace word::basic
