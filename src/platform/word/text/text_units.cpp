#include "platform/word/text/text_units.h"

#include <algorithm>

#include "platform/word/text/story.h"

namespace word::units {

bool isWordChar(char16_t c) {
  if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_')
    return true;
  if (c < 0xC0) return false;
  if (c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x206F) return false;  // general punctuation
  if (c >= 0x3000 && c <= 0x303F) return false;  // CJK punctuation
  return true;
}

bool isSpace(char16_t c) { return c == u' ' || c == ch::nonBreakingSpace; }

bool isSpecial(char16_t c) { return c < 32; }

bool endsParagraph(char16_t c) { return c == ch::paragraph || c == ch::cellEnd; }

namespace {

// Characters read through at() and length(): a story, or a piece of text.
struct Piece {
  std::u16string_view text;
  char16_t at(std::int64_t i) const { return text[static_cast<std::size_t>(i)]; }
  std::int64_t length() const { return static_cast<std::int64_t>(text.size()); }
};

// An apostrophe between two word characters belongs to the word ("don't").
template <typename Text>
bool wordAt(const Text& s, std::int64_t i) {
  char16_t c = s.at(i);
  if (isWordChar(c)) return true;
  if (c == u'\'' || c == 0x2019) {
    return i > 0 && i + 1 < s.length() && isWordChar(s.at(i - 1)) && isWordChar(s.at(i + 1));
  }
  return false;
}

template <typename Text>
std::int64_t wordEndFrom(const Text& s, std::int64_t start) {
  std::int64_t n = s.length();
  std::int64_t i = start;
  char16_t c = s.at(i);
  if (isSpecial(c)) return i + 1;
  if (isSpace(c)) {
    while (i < n && isSpace(s.at(i))) ++i;
    return i;
  }
  if (wordAt(s, i)) {
    while (i < n && wordAt(s, i)) ++i;
  } else {
    ++i;  // punctuation: one character
  }
  while (i < n && isSpace(s.at(i))) ++i;
  return i;
}

bool terminator(char16_t c) { return c == u'.' || c == u'!' || c == u'?'; }
bool closing(char16_t c) {
  return c == u'"' || c == u'\'' || c == u')' || c == u']' || c == 0x201D || c == 0x2019;
}

// End of the sentence that starts at start.
std::int64_t sentenceEndFrom(const Story& s, std::int64_t start) {
  std::int64_t n = s.length();
  for (std::int64_t i = start; i < n; ++i) {
    char16_t c = s.at(i);
    if (endsParagraph(c)) return i + 1;
    if (!terminator(c)) continue;
    std::int64_t j = i + 1;
    while (j < n && terminator(s.at(j))) ++j;
    while (j < n && closing(s.at(j))) ++j;
    if (j < n && !isSpace(s.at(j)) && !endsParagraph(s.at(j))) continue;  // "3.14"
    while (j < n && isSpace(s.at(j))) ++j;
    if (j < n && endsParagraph(s.at(j))) return j + 1;
    return j;
  }
  return n;
}

template <typename Text>
Span wordSpanIn(const Text& s, std::int64_t pos) {
  std::int64_t start = pos;
  char16_t c = s.at(pos);
  if (isSpace(c)) {
    std::int64_t q = pos;
    while (q > 0 && isSpace(s.at(q - 1))) --q;
    start = q;
    if (q > 0 && !isSpecial(s.at(q - 1))) {
      start = q - 1;
      if (wordAt(s, start)) {
        while (start > 0 && wordAt(s, start - 1)) --start;
      }
    }
  } else if (wordAt(s, pos)) {
    while (start > 0 && wordAt(s, start - 1)) --start;
  }
  return {start, wordEndFrom(s, start)};
}

}  // namespace

Span wordSpan(const Story& s, std::int64_t pos) { return wordSpanIn(s, pos); }

Span wordSpan(std::u16string_view text, std::int64_t pos) { return wordSpanIn(Piece{text}, pos); }

Span paragraphSpan(const Story& s, std::int64_t pos) {
  std::int64_t start = pos;
  while (start > 0 && !endsParagraph(s.at(start - 1))) --start;
  std::int64_t n = s.length();
  std::int64_t end = pos;
  while (end < n && !endsParagraph(s.at(end))) ++end;
  return {start, end < n ? end + 1 : n};
}

Span wholeParagraphs(const Story& s, std::int64_t start, std::int64_t end) {
  std::int64_t last = std::min(end > start ? end - 1 : start, s.length() - 1);
  return {paragraphSpan(s, std::min(start, s.length() - 1)).first, paragraphSpan(s, last).second};
}

Span sentenceSpan(const Story& s, std::int64_t pos) {
  Span para = paragraphSpan(s, pos);
  std::int64_t start = para.first;
  while (true) {
    std::int64_t end = sentenceEndFrom(s, start);
    if (end > para.second) end = para.second;
    if (pos < end || end >= para.second) return {start, end};
    start = end;
  }
}

}  // namespace word::units
