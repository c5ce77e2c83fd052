/*
 * Tests and cuts UTF-16 text for the AutoText tools. A printability test works on units read as
 * signed 16-bit codes, and the cut helpers keep surrogate pairs whole; fitentryname and
 * isprintablename build on both. The rest are case-insensitive comparisons and 1-based searches in
 * delimited lists.
 */
#include "wordtools/autotext/entry_text.h"

#include "base/text.h"

namespace wordtools::autotext {

namespace {

bool ishigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool islow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool unprintable(std::int32_t code) {
  if (code < -32768 || code > 32767) return true;
  // The surrogates read as signed units.
  if (code >= 0xD800 - 65536 && code <= 0xDFFF - 65536) return true;
  return (code >= 0 && code <= 14) || code == 31 || (code >= 130 && code <= 156) || code == 158 ||
         code == 159 || (code >= 8232 && code <= 8239) || (code >= -4 && code <= -1);
}

}  // namespace

std::u16string printablechar(std::int32_t code, bool star) {
  if (unprintable(code)) return star ? u"*" : u"";
  // A negative code is turned back into its unit: -1000 becomes 64536.
  return std::u16string(1, static_cast<char16_t>(code < 0 ? code + 65536 : code));
}

bool unprintablechar(std::u16string_view character) {
  // A well-formed pair counts as one printable character. An empty text, a lone surrogate or any
  // longer text is unprintable.
  if (character.size() == 2 && ishigh(character[0]) && islow(character[1])) return false;
  // The cast gives the signed code that unprintable expects: unit 0xFFFF becomes -1.
  return character.size() != 1 || unprintable(static_cast<std::int16_t>(character[0]));
}

std::u16string printablechar(std::u16string_view character, bool star) {
  if (unprintablechar(character)) return star ? u"*" : u"";
  return std::u16string(character);
}

bool splitspair(std::u16string_view text, std::size_t units) {
  // Example: for a text that is exactly one pair, a cut after 1 unit splits it, while cuts after 0
  // or 2 units do not.
  return units > 0 && units < text.size() && ishigh(text[units - 1]) && islow(text[units]);
}

std::size_t charunits(std::u16string_view text, std::size_t position) {
  return position + 1 < text.size() && ishigh(text[position]) && islow(text[position + 1]) ? 2 : 1;
}

std::u16string_view lastchar(std::u16string_view text) {
  if (text.empty()) return text;
  const std::size_t n = text.size();
  // A cut after n - 1 units that splits a pair means the last two units form the last character.
  return splitspair(text, n - 1) ? text.substr(n - 2) : text.substr(n - 1);
}

std::u16string_view wholeprefix(std::u16string_view text, std::size_t units) {
  if (units >= text.size()) return text;
  // Example: 33 units with a pair at 0-based 31 and 32. A cut after 32 units would split the pair,
  // so 31 units are kept.
  return text.substr(0, splitspair(text, units) ? units - 1 : units);
}

std::u16string fitentryname(std::u16string_view typed) {
  const std::u16string_view kept = wholeprefix(typed, kMaxEntryName);
  std::u16string name;
  for (std::size_t i = 0; i < kept.size();) {
    const std::size_t n = charunits(kept, i);
    // Every unprintable character is a single unit and becomes one "*", so the name has exactly as
    // many units as kept.
    name += printablechar(kept.substr(i, n), true);
    i += n;
  }
  return name;
}

bool isprintablename(std::u16string_view name) {
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = charunits(name, i);
    if (unprintablechar(name.substr(i, n))) return false;
    i += n;
  }
  return true;
}

bool hasouterspace(std::u16string_view text) {
  return !text.empty() && (text.front() == u' ' || text.back() == u' ');
}

bool startsnocase(std::u16string_view text, std::u16string_view prefix) {
  return prefix.size() <= text.size() && base::equalsNoCase(text.substr(0, prefix.size()), prefix);
}

bool sortsbefore(std::u16string_view a, std::u16string_view b) {
  return base::ucase(a) < base::ucase(b);
}

std::optional<std::int64_t> nthposition(std::u16string_view text, std::u16string_view find,
                                        std::int64_t n) {
  if (find.empty() || n <= 0) return std::nullopt;
  std::size_t at = text.find(find);
  if (at == std::u16string_view::npos) return std::nullopt;
  for (std::int64_t k = 1; k < n; ++k) {
    at = text.find(find, at + find.size());
    if (at == std::u16string_view::npos) return static_cast<std::int64_t>(text.size());
  }
  // Example: text "a,b,c" and find ",". n = 2 gives 4; n = 3 finds no third comma and gives 5, the
  // text's length.
  return static_cast<std::int64_t>(at) + 1;
}

std::optional<std::int64_t> findlistitem(std::u16string_view list, std::u16string_view item,
                                         std::u16string_view delimiter, std::int64_t& start,
                                         std::int64_t& limit) {
  if (limit < 0) limit = static_cast<std::int64_t>(list.size());
  const std::u16string whole = std::u16string(item) + std::u16string(delimiter);
  for (;;) {
    if (start < 1 || start > static_cast<std::int64_t>(list.size())) return std::nullopt;
    const std::size_t at = list.find(whole, static_cast<std::size_t>(start - 1));
    if (at == std::u16string_view::npos) return std::nullopt;
    const auto p = static_cast<std::int64_t>(at) + 1;
    if (p == 1) return 1;
    // A match counts only at the list's start or right after a delimiter. Example: "ab,b," with
    // item "b" and delimiter ",": the match at 2 follows "a", so the search restarts at 3 and
    // returns 4.
    if (at >= delimiter.size() &&
        list.substr(at - delimiter.size(), delimiter.size()) == delimiter) {
      return p;
    }
    start = p + 1;
    if (start >= limit) return -1;
  }
}

}  // namespace wordtools::autotext
