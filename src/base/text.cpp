#include "base/text.h"

#include <algorithm>
#include <array>

namespace base {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

// Windows-1252 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr std::array<char16_t, 32> kAnsiHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t ansiToUnicode(std::uint8_t b) {
  if (b < 0x80 || b >= 0xA0) return b;
  char16_t c = kAnsiHigh[b - 0x80];
  return c != 0 ? c : b;  // undefined bytes stay as the C1 control of the same value
}

// Folds case so that any two spellings that differ only in case compare equal.
char16_t fold(char16_t c) { return toLower(toUpper(c)); }

bool unitsEqual(char16_t a, char16_t b, Compare mode) {
  return a == b || (mode == Compare::text && fold(a) == fold(b));
}

bool matchesAt(std::u16string_view text, std::size_t pos, std::u16string_view find, Compare mode) {
  for (std::size_t i = 0; i < find.size(); ++i) {
    if (!unitsEqual(text[pos + i], find[i], mode)) return false;
  }
  return true;
}

// 0-based index of the first match at or after from, or npos.
std::size_t findFrom(std::u16string_view text, std::u16string_view find, std::size_t from,
                     Compare mode) {
  if (find.size() > text.size()) return std::u16string_view::npos;
  for (std::size_t pos = from; pos + find.size() <= text.size(); ++pos) {
    if (matchesAt(text, pos, find, mode)) return pos;
  }
  return std::u16string_view::npos;
}

}  // namespace

// ---- Encodings ---------------------------------------------------------------------------

std::string toUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      appendUtf8(out, cp);
      ++i;
    } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, c);
    }
  }
  return out;
}

bool isUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<std::uint8_t>(bytes[i++]);
    if (b < 0x80) continue;
    int length = 0;
    std::uint8_t low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    for (int k = 1; k < length; ++k, ++i) {
      if (i >= bytes.size()) return false;
      const auto next = static_cast<std::uint8_t>(bytes[i]);
      if (next < low || next > high) return false;
      low = 0x80, high = 0xBF;
    }
  }
  return true;
}

std::u16string fromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<std::uint8_t>(text[i]);
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++i;
      continue;
    }
    // Sequence length and the range of the second byte that rules out overlong forms,
    // encoded surrogates and code points past U+10FFFF.
    int length = 0;
    std::uint8_t low = 0x80, high = 0xBF;
    char32_t cp = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3, cp = b & 0x0F;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4, cp = b & 0x07;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    }
    ++i;
    if (length == 0) {
      out += kReplacement;
      continue;
    }
    // One replacement for the longest valid start of a sequence that breaks off.
    bool complete = true;
    for (int k = 1; k < length; ++k) {
      if (i >= text.size()) {
        complete = false;
        break;
      }
      auto next = static_cast<std::uint8_t>(text[i]);
      if (next < low || next > high) {
        complete = false;
        break;
      }
      cp = (cp << 6) | (next & 0x3F);
      low = 0x80, high = 0xBF;
      ++i;
    }
    if (complete) {
      appendUtf16(out, cp);
    } else {
      out += kReplacement;
    }
  }
  return out;
}

std::optional<std::uint8_t> ansiCode(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<std::uint8_t>(c);
  if (c <= 0x9F) {
    if (kAnsiHigh[c - 0x80] == 0) return static_cast<std::uint8_t>(c);
    return std::nullopt;
  }
  for (std::size_t i = 0; i < kAnsiHigh.size(); ++i) {
    if (kAnsiHigh[i] == c) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

std::string toAnsi(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (auto code = ansiCode(c)) {
      out += static_cast<char>(*code);
    } else {
      out += kAnsiSubstitute;
      // A character beyond the BMP is one character: one substitute.
      if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) ++i;
    }
  }
  return out;
}

std::u16string fromAnsi(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char b : bytes) out += ansiToUnicode(static_cast<std::uint8_t>(b));
  return out;
}

// ---- Characters --------------------------------------------------------------------------

std::int16_t ascW(std::u16string_view text) {
  if (text.empty()) return 0;
  return static_cast<std::int16_t>(text[0]);
}

std::u16string chrW(std::int32_t code) {
  if (code < -32768 || code > 65535) return {};
  return std::u16string(1, static_cast<char16_t>(code < 0 ? code + 65536 : code));
}

std::u16string space(std::int32_t count) { return repeatChar(count, u' '); }

std::u16string repeatChar(std::int32_t count, char16_t c) {
  if (count <= 0) return {};
  return std::u16string(static_cast<std::size_t>(count), c);
}

// ---- Case --------------------------------------------------------------------------------

namespace {

// Blocks where upper and lower case alternate: even code upper when evenUpper, else odd.
struct AlternatingBlock {
  char16_t first, last;
  bool evenUpper;
};
constexpr AlternatingBlock kAlternating[] = {
    {0x0100, 0x012F, true}, {0x0132, 0x0137, true},  {0x0139, 0x0148, false},
    {0x014A, 0x0177, true}, {0x0179, 0x017E, false}, {0x03D8, 0x03EF, true},
    {0x0460, 0x0481, true}, {0x048A, 0x04BF, true},  {0x04C1, 0x04CE, false},
    {0x04D0, 0x052F, true},
};

// Blocks where a run of capitals maps to a run of small letters at a fixed distance.
struct OffsetBlock {
  char16_t upperFirst, upperLast;
  int offset;  // lower = upper + offset
};
constexpr OffsetBlock kOffset[] = {
    {u'A', u'Z', 32},     {0x00C0, 0x00D6, 32}, {0x00D8, 0x00DE, 32},
    {0x0391, 0x03A1, 32}, {0x03A3, 0x03AB, 32}, {0x0388, 0x038A, 37},
    {0x038E, 0x038F, 63}, {0x0410, 0x042F, 32}, {0x0400, 0x040F, 80},
};

// Single pairs outside the blocks above.
struct Pair {
  char16_t upper, lower;
};
constexpr Pair kPairs[] = {
    {0x0178, 0x00FF},
    {0x0386, 0x03AC},
    {0x038C, 0x03CC},
    {0x04C0, 0x04CF},
};

}  // namespace

char16_t toUpper(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  for (const auto& b : kOffset) {
    int upper = c - b.offset;
    if (upper >= b.upperFirst && upper <= b.upperLast) return static_cast<char16_t>(upper);
  }
  for (const auto& b : kAlternating) {
    if (c >= b.first && c <= b.last) {
      bool isUpper = ((c % 2) == 0) == b.evenUpper;
      return isUpper ? c : static_cast<char16_t>(c - 1);
    }
  }
  for (const auto& p : kPairs) {
    if (p.lower == c) return p.upper;
  }
  switch (c) {
    case 0x0131:
      return u'I';  // dotless i
    case 0x017F:
      return u'S';  // long s
    case 0x03C2:
      return 0x03A3;  // final sigma
  }
  return c;
}

char16_t toLower(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  for (const auto& b : kOffset) {
    if (c >= b.upperFirst && c <= b.upperLast) return static_cast<char16_t>(c + b.offset);
  }
  for (const auto& b : kAlternating) {
    if (c >= b.first && c <= b.last) {
      bool isUpper = ((c % 2) == 0) == b.evenUpper;
      return isUpper ? static_cast<char16_t>(c + 1) : c;
    }
  }
  for (const auto& p : kPairs) {
    if (p.upper == c) return p.lower;
  }
  if (c == 0x0130) return u'i';  // capital I with dot
  return c;
}

std::u16string ucase(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = toUpper(c);
  return out;
}

std::u16string lcase(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = toLower(c);
  return out;
}

bool equalsNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && matchesAt(a, 0, b, Compare::text);
}

int strComp(std::u16string_view a, std::u16string_view b, Compare mode) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    char16_t x = mode == Compare::text ? fold(a[i]) : a[i];
    char16_t y = mode == Compare::text ? fold(b[i]) : b[i];
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// ---- Slicing -----------------------------------------------------------------------------

std::u16string mid(std::u16string_view text, std::int64_t start, std::int64_t length) {
  if (start < 1) start = 1;
  auto from = static_cast<std::uint64_t>(start - 1);
  if (from >= text.size()) return {};
  auto rest = text.substr(from);
  if (length < 0 || static_cast<std::uint64_t>(length) >= rest.size()) return std::u16string(rest);
  return std::u16string(rest.substr(0, static_cast<std::size_t>(length)));
}

std::u16string left(std::u16string_view text, std::int64_t length) {
  if (length <= 0) return {};
  return std::u16string(
      text.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(length, text.size()))));
}

std::u16string right(std::u16string_view text, std::int64_t length) {
  if (length <= 0) return {};
  auto n = static_cast<std::size_t>(std::min<std::uint64_t>(length, text.size()));
  return std::u16string(text.substr(text.size() - n));
}

std::u16string ltrim(std::u16string_view text) {
  auto first = text.find_first_not_of(u' ');
  return first == std::u16string_view::npos ? std::u16string() : std::u16string(text.substr(first));
}

std::u16string rtrim(std::u16string_view text) {
  auto last = text.find_last_not_of(u' ');
  return last == std::u16string_view::npos ? std::u16string()
                                           : std::u16string(text.substr(0, last + 1));
}

std::u16string trim(std::u16string_view text) { return ltrim(rtrim(text)); }

// ---- Searching ---------------------------------------------------------------------------

std::int64_t inStr(std::int64_t start, std::u16string_view text, std::u16string_view find,
                   Compare mode) {
  if (start < 1) start = 1;
  auto size = static_cast<std::int64_t>(text.size());
  if (text.empty() || start > size + 1) return 0;
  if (find.empty()) return start;
  auto pos = findFrom(text, find, static_cast<std::size_t>(start - 1), mode);
  return pos == std::u16string_view::npos ? 0 : static_cast<std::int64_t>(pos) + 1;
}

std::int64_t inStrRev(std::u16string_view text, std::u16string_view find, std::int64_t start,
                      Compare mode) {
  auto size = static_cast<std::int64_t>(text.size());
  if (start == -1) start = size;
  if (text.empty() || start < 1 || start > size) return 0;
  if (find.empty()) return start;
  auto length = static_cast<std::int64_t>(find.size());
  for (std::int64_t pos = start - length; pos >= 0; --pos) {
    if (matchesAt(text, static_cast<std::size_t>(pos), find, mode)) return pos + 1;
  }
  return 0;
}

// ---- Building ----------------------------------------------------------------------------

std::u16string replace(std::u16string_view text, std::u16string_view find, std::u16string_view with,
                       std::int64_t start, std::int64_t count, Compare mode) {
  if (find.empty()) return std::u16string(text);
  if (start < 1) start = 1;
  if (start > static_cast<std::int64_t>(text.size())) return {};
  std::u16string_view rest = text.substr(static_cast<std::size_t>(start - 1));
  std::u16string out;
  std::size_t pos = 0;
  for (std::int64_t done = 0; count < 0 || done < count; ++done) {
    auto hit = findFrom(rest, find, pos, mode);
    if (hit == std::u16string_view::npos) break;
    out.append(rest.substr(pos, hit - pos));
    out.append(with);
    pos = hit + find.size();
  }
  out.append(rest.substr(pos));
  return out;
}

std::uint64_t replacedLength(std::u16string_view text, std::u16string_view find,
                             std::u16string_view with, std::int64_t start, std::int64_t count,
                             Compare mode) {
  if (find.empty()) return text.size();
  if (start < 1) start = 1;
  if (start > static_cast<std::int64_t>(text.size())) return 0;
  std::u16string_view rest = text.substr(static_cast<std::size_t>(start - 1));
  std::uint64_t hits = 0;
  std::size_t pos = 0;
  for (std::int64_t done = 0; count < 0 || done < count; ++done) {
    auto hit = findFrom(rest, find, pos, mode);
    if (hit == std::u16string_view::npos) break;
    ++hits;
    pos = hit + find.size();
  }
  return rest.size() - hits * find.size() + hits * with.size();
}

std::vector<std::u16string> split(std::u16string_view text, std::u16string_view delimiter) {
  std::vector<std::u16string> parts;
  if (text.empty()) return parts;
  if (delimiter.empty()) {
    parts.emplace_back(text);
    return parts;
  }
  std::size_t pos = 0;
  while (true) {
    auto hit = text.find(delimiter, pos);
    if (hit == std::u16string_view::npos) break;
    parts.emplace_back(text.substr(pos, hit - pos));
    pos = hit + delimiter.size();
  }
  parts.emplace_back(text.substr(pos));
  return parts;
}

std::u16string join(const std::vector<std::u16string>& parts, std::u16string_view delimiter) {
  std::u16string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.append(delimiter);
    out.append(parts[i]);
  }
  return out;
}

}  // namespace base
