#include "keystroke/engine/key_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "keystroke/engine/key_code_line.h"
#include "keystroke/engine/key_names.h"
#include "keystroke/engine/key_text_messages.h"

namespace keystroke {

namespace {

constexpr std::size_t npos = std::u16string::npos;

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; }

// Moves a marker that stands inside the line to its end. Returns a code when nothing is left.
std::int16_t moveMarkerLast(std::u16string& line, char16_t marker, std::int16_t emptyCode) {
  if (line.size() == 1) return emptyCode;
  if (line.find(marker) == line.size() - 1) return 0;
  std::erase(line, marker);
  if (line.empty()) return emptyCode;
  line += marker;
  return 0;
}

// Checks and rewrites one line in place (its display is made from the result later); a code
// when the line fails.
std::int16_t convertLine(std::u16string& line, std::int32_t kind) {
  bool text = line.find(kTextCodeMarker) != npos;
  bool key = line.find(kKeyCodeMarker) != npos;
  if (text && key) return 44;
  std::int16_t code = 0;
  // The line becomes its checked content and marker, within the length limit of its kind.
  auto finish = [&](std::u16string content, char16_t marker) -> std::int16_t {
    line = std::move(content);
    line += marker;
    return line.size() > keytextlimit(kind) ? 46 : 0;
  };
  auto keyCodeLine = [&](std::u16string content) -> std::int16_t {
    std::u16string checked = checkkeycodeline(std::move(content), code);
    return checked.empty() ? code : finish(std::move(checked), kKeyCodeMarker);
  };
  if (text) {
    if (std::int16_t failure = moveMarkerLast(line, kTextCodeMarker, 41)) return failure;
    line.pop_back();
    std::u16string cleaned = cleanafterprefix(line, u"");
    return cleaned.empty() ? 41 : finish(std::move(cleaned), kTextCodeMarker);
  }
  if (key) {
    if (std::int16_t failure = moveMarkerLast(line, kKeyCodeMarker, 1)) return failure;
    line.pop_back();
    return keyCodeLine(std::move(line));
  }
  // A composed line: modifiers and one key stay composed; anything more is checked in full.
  std::size_t run = 0;
  while (run < line.size() && isModifierChar(line[run])) ++run;
  if (run > 0 && line.size() >= 2 && run >= line.size() - 1) {
    // A run of modifiers and one character, whatever it is (`^+`, `^(`, `^%%`).
    char16_t last = line.back();
    if (!isVisibleChar(last)) return 43;
    line = sortmodifierrun(std::u16string_view(line).substr(0, line.size() - 1)) + last;
    return 0;
  }
  if (run > 0 && isModifierChar(line.back())) {
    return line.size() >= 2 && line[line.size() - 2] == u'{' ? 7 : 9;
  }
  bool full = true;
  if (run > 0) {
    normalisemodifiers(line, code);
    if (line.empty()) return code;
    run = 0;
    while (run < line.size() && isModifierChar(line[run])) ++run;
    if (line[run] != u'(' && line[run] != u'{' && !isVisibleChar(line[run])) return 43;
  }
  if (line[run] == u'{') {
    std::size_t lineEnd = line.size();
    bool simple = true;
    checkkeygroup(run, lineEnd, line, simple, code);
    if (code) return code;
    full = !simple;
  }
  return full ? keyCodeLine(std::move(line)) : 0;
}

}  // namespace

std::size_t keytextlimit(std::int32_t kind) {
  if (kind == kKeyToTypeTextKind) return 500000000;
  if (kind == kKeyToAddTextKind) return 200000000;
  return 2000;
}

namespace {

// Appends the display line of a composed line as it stands in a converted KeyList: modifiers
// and one character, or modifiers and one braced key name. Returns the length it adds; with
// no output it only counts.
std::size_t composedDisplay(std::u16string_view line, std::u16string* out) {
  // The last character is the key, even when it is a modifier's sign (`^+`).
  std::size_t run = 0;
  while (run + 1 < line.size() && isModifierChar(line[run])) ++run;
  std::size_t length = 0;
  auto put = [&](std::u16string_view piece) {
    length += piece.size();
    if (out) *out += piece;
  };
  for (char16_t c : line.substr(0, run))
    put(c == u'^' ? u"Ctrl+" : c == u'%' ? u"Alt+" : u"Shift+");
  std::u16string_view rest = line.substr(run);
  if (rest.size() <= 1) {
    put(rest);
    return length;
  }
  std::u16string_view content = rest.substr(1, rest.size() - 2);
  const std::size_t space = content.find(u' ');
  std::u16string_view word = content.substr(0, space);
  std::u16string_view count = space == npos ? std::u16string_view() : content.substr(space);
  const KeyName* key = findKeyName(word);
  if (key == nullptr) {
    put(u"{");
    put(content);
    put(u"}");
    return length;
  }
  // The first 25 names are shown as written, with only their first letter upper case.
  if (key - keyNames().data() < 25) {
    put(word.substr(0, 1));
    for (char16_t c : word.substr(1)) put(std::u16string_view(&(c = lower(c)), 1));
  } else {
    put(key->display);
  }
  for (char16_t c : count) put(std::u16string_view(&(c = lower(c)), 1));
  return length;
}

#ifdef __SSE2__
// Adds up the 16-bit counters of acc (each at most 32,767).
std::size_t sumCounters(__m128i acc) {
  const __m128i pairs = _mm_madd_epi16(acc, _mm_set1_epi16(1));
  alignas(16) std::int32_t parts[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(parts), pairs);
  return static_cast<std::size_t>(parts[0]) + parts[1] + parts[2] + parts[3];
}

// Finds the characters of a block that a text line must put in braces.
class SpecialFinder {
 public:
  SpecialFinder() {
    const char16_t others[] = {u'{', u'}', u'^', u'%', u'+', u'~', u'[', u']'};
    for (int k = 0; k < 8; ++k) others_[k] = _mm_set1_epi16(static_cast<short>(others[k]));
  }
  [[gnu::always_inline]] __m128i operator()(__m128i v) const {
    // "(" and ")" differ in the lowest bit only.
    __m128i hit = _mm_cmpeq_epi16(_mm_and_si128(v, notLowest_), parens_);
    for (const __m128i& other : others_) hit = _mm_or_si128(hit, _mm_cmpeq_epi16(v, other));
    return hit;
  }

 private:
  __m128i parens_ = _mm_set1_epi16(u'(');
  __m128i notLowest_ = _mm_set1_epi16(~1);
  __m128i others_[8];
};

// Matches in a block, for the rare blocks that have any.
std::size_t matches(__m128i equal) {
  unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(equal));
  std::size_t n = 0;
  for (; mask != 0; mask &= mask - 1) ++n;
  return n / 2;
}
#endif

// Characters a text line may not send as they stand, and their compiled width.
constexpr std::array<bool, 128> kSendKeysSpecial = [] {
  std::array<bool, 128> table{};
  for (char16_t c : std::u16string_view(u"{}^%+()~[]")) table[c] = true;
  return table;
}();

bool isSendKeysSpecial(char16_t c) { return c < 128 && kSendKeysSpecial[c]; }

// What a line holds up to its CR: found eight characters at a time where the processor can.
struct LineFacts {
  std::size_t end = 0;  // the CR, or the text's end
  bool controls = false;
  std::size_t texts = 0, keys = 0;  // markers
  std::size_t specials = 0;         // characters a text line puts in braces
};

// Reads the lines of one text: its constants are set once, as most lines are short.
class LineScanner {
 public:
  LineFacts operator()(const char16_t* p, std::size_t start, std::size_t size) const;

 private:
#ifdef __SSE2__
  __m128i cr = _mm_set1_epi16(u'\r');
  __m128i text = _mm_set1_epi16(static_cast<short>(kTextCodeMarker));
  __m128i key = _mm_set1_epi16(static_cast<short>(kKeyCodeMarker));
  __m128i thirty = _mm_set1_epi16(30);
  __m128i zero = _mm_setzero_si128();
  SpecialFinder specialsIn;
#endif
};

LineFacts LineScanner::operator()(const char16_t* p, std::size_t start, std::size_t size) const {
  LineFacts facts;
  std::size_t i = start;
#ifdef __SSE2__
  __m128i controls = zero;
  __m128i specials = zero;  // 16-bit counters, emptied before they can overflow
  std::size_t blocks = 0;
  for (; i + 8 <= size; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(v, cr)) != 0) break;
    controls = _mm_or_si128(controls, _mm_cmpeq_epi16(_mm_subs_epu16(v, thirty), zero));
    specials = _mm_sub_epi16(specials, specialsIn(v));
    if (++blocks == 32767) {
      facts.specials += sumCounters(specials);
      specials = zero;
      blocks = 0;
    }
    const __m128i texts = _mm_cmpeq_epi16(v, text);
    const __m128i keys = _mm_cmpeq_epi16(v, key);
    if (_mm_movemask_epi8(_mm_or_si128(texts, keys)) != 0) {
      facts.texts += matches(texts);
      facts.keys += matches(keys);
    }
  }
  facts.controls = _mm_movemask_epi8(controls) != 0;
  facts.specials += sumCounters(specials);
#endif
  for (; i < size && p[i] != u'\r'; ++i) {
    const char16_t c = p[i];
    facts.specials += isSendKeysSpecial(c);
    facts.controls |= c < 31;
    facts.texts += c == kTextCodeMarker;
    facts.keys += c == kKeyCodeMarker;
  }
  facts.end = i;
  return facts;
}

bool composedNeedsBraces(std::u16string_view line) {
  const char16_t last = line.back();
  return std::u16string_view(u"+^%(){~[]").find(last) != npos ||
         (last == u'}' && line.find(u'{') == npos);
}

bool bracketToBrace(std::u16string_view line, std::size_t i) {
  return (line[i] == u'[' || line[i] == u']') && (i == 0 || line[i - 1] != u'{');
}

// How many characters of p[0, n) a text line must put in braces.
std::size_t countSpecials(const char16_t* p, std::size_t n) {
  std::size_t count = 0;
  std::size_t i = 0;
#ifdef __SSE2__
  const SpecialFinder specialsIn;
  while (i + 8 <= n) {
    __m128i acc = _mm_setzero_si128();
    for (std::size_t blocks = 0; blocks < 32767 && i + 8 <= n; ++blocks, i += 8) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      acc = _mm_sub_epi16(acc, specialsIn(v));
    }
    count += sumCounters(acc);
  }
#endif
  for (; i < n; ++i) count += isSendKeysSpecial(p[i]);
  return count;
}

// Whether p[0, n) holds "[" or "]".
bool hasBrackets(const char16_t* p, std::size_t n) {
  std::size_t i = 0;
#ifdef __SSE2__
  const __m128i open = _mm_set1_epi16(u'['), close = _mm_set1_epi16(u']');
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, open), _mm_cmpeq_epi16(v, close)))) {
      return true;
    }
  }
#endif
  for (; i < n; ++i) {
    if (p[i] == u'[' || p[i] == u']') return true;
  }
  return false;
}

// The next Chr(0) at or after from, or npos.
std::size_t findNul(const char16_t* p, std::size_t from, std::size_t size) {
  std::size_t i = from;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  for (; i + 8 <= size; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, zero)));
    if (mask != 0) return i + std::countr_zero(mask) / 2;
  }
#endif
  for (; i < size; ++i) {
    if (p[i] == u'\0') return i;
  }
  return npos;
}

std::size_t compiledLength(std::u16string_view line) {
  const char16_t last = line.back();
  std::size_t extra = 0;
  if (last == kTextCodeMarker) {
    extra = 2 * countSpecials(line.data(), line.size() - 1);
  } else if (last == kKeyCodeMarker) {
    if (hasBrackets(line.data(), line.size())) {
      for (std::size_t i = 0; i < line.size(); ++i) extra += bracketToBrace(line, i) ? 2 : 0;
    }
  } else {
    extra = composedNeedsBraces(line) ? 2 : 0;
  }
  return line.size() + extra;
}

// Asks for a large buffer in huge pages. The first touch of fresh memory costs a fault per
// page, and for a text of tens of megabytes those faults cost more than the conversion.
void adviseHugePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#ifdef __linux__
  constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
  if (bytes < kHuge) return;
  const auto from = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

// Gives text room for `room` characters without the string's usual doubling, which would
// hold twice the text.
void reserveExactly(std::u16string& text, std::size_t room) {
  if (text.capacity() >= room) return;
  std::u16string larger;
  larger.reserve(room);
  adviseHugePages(larger.data(), room * sizeof(char16_t));
  larger.append(text);
  text.swap(larger);
}

}  // namespace

void convertkeytext(std::u16string& text, std::u16string& display, std::int32_t kind,
                    std::int16_t& code, std::int32_t& line) {
  display.clear();
  code = 0;
  line = 0;
  const std::size_t size = text.size();
  // Lines end at CR (an LF right after it belongs to the end); a lone LF is a control
  // character of its line. Chr(0) counts for nothing, so blank lines vanish.
  // Lines from `from` on, for the line limit, which outranks every failure of a line: it is
  // counted only when a line fails or the text is through.
  auto countLines = [&](std::size_t from) {
    std::size_t lines = 0;
    bool inLine = false;
    for (std::size_t i = from; i < size; ++i) {
      const char16_t c = text[i];
      if (c == u'\r' || (c == u'\n' && i > 0 && text[i - 1] == u'\r')) {
        inLine = false;
      } else if (c != u'\0' && !inLine) {
        inLine = true;
        ++lines;
      }
    }
    return lines;
  };
  auto failed = [&](std::int16_t failure, std::size_t rest) {
    code = failure;
    if (static_cast<std::size_t>(line) + countLines(rest) > kMaxKeyTextLines) {
      code = 45;
      line = 0;
    }
  };

  const std::size_t limit = keytextlimit(kind);
  // The KeyList is written to a buffer of its own, sized once for the list as compiling will
  // leave it (most text needs about half as much again for its escapes); the text's own
  // buffer then takes the display list, so a large text costs one fresh buffer, not two.
  std::u16string list;
  reserveExactly(list, size + size / 2 + 16);
  std::u16string converted, scratch;
  // The display list's size, so that it is allocated once.
  std::size_t shownSize = 0;
  std::size_t compiledSize = 0;
  // Room for a line of `length` more characters, without the string's doubling.
  auto room = [&](std::size_t length) {
    if (list.size() + length + 1 > list.capacity()) {
      reserveExactly(list, std::max(list.size() + length + 1, compiledSize) + list.capacity() / 2);
    }
  };
  // Where composed lines start: every other line shows as it stands in the list, so the
  // display list is the list with only these lines rewritten.
  std::vector<std::size_t> composed;
  // Counts the line that stands last in the list and ends it.
  auto ended = [&](std::size_t at, std::size_t compiled) {
    const std::u16string_view keyLine(list.data() + at, list.size() - at);
    if (isMarker(keyLine.back())) {
      shownSize += keyLine.size() + 1;
    } else {
      shownSize += composedDisplay(keyLine, nullptr) + 1;
      composed.push_back(at);
    }
    compiledSize += compiled + 1;
    list += u'\0';
  };
  auto keep = [&](std::u16string_view keyLine) {
    room(keyLine.size());
    const std::size_t at = list.size();
    list += keyLine;
    ended(at, compiledLength(keyLine));
  };
  const LineScanner scanLine;
  std::size_t i = 0;
  while (i < size) {
    const std::size_t start = i;
    const LineFacts facts = scanLine(text.data(), start, size);
    const std::size_t end = facts.end;
    i = end;
    while (i < size && text[i] == u'\r') {
      ++i;
      if (i < size && text[i] == u'\n') ++i;
    }
    const std::u16string_view content(text.data() + start, end - start);
    if (content.empty()) continue;
    if (!facts.controls && facts.texts == 1 && facts.keys == 0 && content.size() > 1 &&
        content.back() == kTextCodeMarker) {
      ++line;
      if (content.size() > limit) return failed(46, i);
      room(content.size());
      const std::size_t at = list.size();
      list += content;
      ended(at, content.size() + 2 * facts.specials);
      continue;
    }
    if (!facts.controls && facts.keys == 1 && facts.texts == 0 &&
        content.back() == kKeyCodeMarker) {
      // Checked straight into the list; a line that needs the full check leaves it as it was.
      room(content.size() + 8);
      const std::size_t at = list.size();
      if (quickcheckkeycodeline(content.substr(0, content.size() - 1), list)) {
        ++line;
        list += kKeyCodeMarker;
        if (list.size() - at > limit) return failed(46, i);
        ended(at, compiledLength(std::u16string_view(list).substr(at)));
        continue;
      }
      list.resize(at);
    }
    if (!facts.controls && facts.keys == 0 && facts.texts == 0 &&
        quickcomposedline(content, converted)) {
      ++line;
      keep(converted);
      continue;
    }
    scratch.assign(content);
    std::erase(scratch, u'\0');
    if (scratch.empty()) continue;
    ++line;
    if (std::int16_t failure = convertLine(scratch, kind)) return failed(failure, i);
    keep(scratch);
  }
  if (line == 0) {
    code = 1;
    line = 1;
    return;
  }
  if (static_cast<std::size_t>(line) > kMaxKeyTextLines) {
    code = 45;
    line = 0;
    return;
  }
  reserveExactly(list, compiledSize);

  // The text is read: its buffer holds the display list when it is large enough, else it
  // goes before the display list is made, so that the two are never held at once.
  std::u16string shown;
  shown.swap(text);
  shown.clear();
  if (shown.capacity() < shownSize) {
    std::u16string().swap(shown);
    reserveExactly(shown, shownSize);
  }
  const std::u16string_view keyList(list);
  std::size_t from = 0;
  for (const std::size_t at : composed) {
    shown += keyList.substr(from, at - from);
    const std::size_t end = findNul(list.data(), at, list.size());
    composedDisplay(keyList.substr(at, end - at), &shown);
    shown += u'\0';
    from = end + 1;
  }
  shown += keyList.substr(from);
  display.swap(shown);
  text.swap(list);
}

namespace {

// The general form, for lists with empty lines (which vanish, so the list may shrink).
void compileByCopy(std::u16string& list) {
  std::u16string out;
  out.reserve(list.size() + list.size() / 8);
  std::size_t start = 0;
  for (std::size_t end = list.find(u'\0'); end != npos; end = list.find(u'\0', start)) {
    std::u16string_view keyLine(list.data() + start, end - start);
    start = end + 1;
    if (keyLine.empty()) continue;
    const std::size_t at = out.size();
    out.resize(at + compiledLength(keyLine));
    std::size_t w = out.size();
    // Same writing as in place, from the back of the line.
    const char16_t last = keyLine.back();
    auto put = [&](char16_t c) { out[--w] = c; };
    if (last == kTextCodeMarker) {
      put(last);
      for (std::size_t k = keyLine.size() - 1; k-- > 0;) {
        const char16_t c = keyLine[k];
        if (isSendKeysSpecial(c)) {
          put(u'}');
          put(c);
          put(u'{');
        } else {
          put(c);
        }
      }
    } else if (last == kKeyCodeMarker) {
      for (std::size_t k = keyLine.size(); k-- > 0;) {
        if (bracketToBrace(keyLine, k)) {
          put(u'}');
          put(keyLine[k]);
          put(u'{');
        } else {
          put(keyLine[k]);
        }
      }
    } else {
      std::size_t k = keyLine.size();
      if (composedNeedsBraces(keyLine)) {
        put(u'}');
        put(keyLine[--k]);
        put(u'{');
      }
      while (k-- > 0) put(keyLine[k]);
    }
    out += u'\0';
  }
  list = std::move(out);
}

}  // namespace

void compilekeylist(std::u16string& list) {
  const std::size_t lastNul = list.rfind(u'\0');
  if (lastNul == npos) {
    list.clear();
    return;
  }
  // The piece after the last Chr(0) is no line.
  list.resize(lastNul + 1);
  const std::size_t size = list.size();
  std::size_t compiled = 0;
  for (std::size_t start = 0; start < size;) {
    const std::size_t end = findNul(list.data(), start, size);
    if (end == start) {
      compileByCopy(list);
      return;
    }
    compiled += compiledLength(std::u16string_view(list.data() + start, end - start)) + 1;
    start = end + 1;
  }
  if (compiled == size) return;  // nothing to escape
  // Lines only grow, so writing from the back never overtakes what is still to be read; once
  // the writing meets the reading, everything before is already in place.
  reserveExactly(list, compiled);
  list.resize(compiled);
  char16_t* data = list.data();
  std::size_t r = size;
  std::size_t w = compiled;
  auto put = [&](char16_t c) { data[--w] = c; };
  auto putBraced = [&](char16_t c) {
    put(u'}');
    put(c);
    put(u'{');
  };
#ifdef __SSE2__
  const SpecialFinder specialsIn;
#endif
  while (r > 0 && w > r) {
    std::size_t k = r - 1;  // the line's Chr(0)
    put(u'\0');
    const char16_t last = data[k - 1];
    if (last == kTextCodeMarker) {
      put(data[--k]);
      for (;;) {
#ifdef __SSE2__
        // Eight characters at a time while no Chr(0) (the line's start) is among them.
        if (k >= 8) {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + k - 8));
          if (_mm_movemask_epi8(_mm_cmpeq_epi16(v, _mm_setzero_si128())) == 0) {
            if (_mm_movemask_epi8(specialsIn(v)) == 0) {
              w -= 8;
              _mm_storeu_si128(reinterpret_cast<__m128i*>(data + w), v);
              k -= 8;
              continue;
            }
            for (int n = 0; n < 8; ++n) {
              const char16_t c = data[--k];
              if (isSendKeysSpecial(c)) {
                putBraced(c);
              } else {
                put(c);
              }
            }
            continue;
          }
        }
#endif
        if (k == 0 || data[k - 1] == u'\0') break;
        const char16_t c = data[--k];
        if (isSendKeysSpecial(c)) {
          putBraced(c);
        } else {
          put(c);
        }
      }
    } else if (last == kKeyCodeMarker) {
      std::size_t begin = k;
      while (begin > 0 && data[begin - 1] != u'\0') --begin;
      const std::u16string_view keyLine(data + begin, k - begin);
      if (!hasBrackets(keyLine.data(), keyLine.size())) {
        w -= keyLine.size();
        std::char_traits<char16_t>::move(data + w, keyLine.data(), keyLine.size());
        k = begin;
      }
      while (k > begin) {
        const char16_t c = data[--k];
        if ((c == u'[' || c == u']') && (k == 0 || data[k - 1] != u'{')) {
          putBraced(c);
        } else {
          put(c);
        }
      }
    } else {
      std::size_t begin = k;
      while (begin > 0 && data[begin - 1] != u'\0') --begin;
      if (composedNeedsBraces(std::u16string_view(data + begin, k - begin))) {
        putBraced(data[--k]);
      }
      while (k > begin) put(data[--k]);
    }
    r = k;
  }
}

bool limitkeytextlength(std::u16string& text, std::u16string& message, std::int32_t kind) {
  message = keytextlimitmessage(kind);
  std::size_t limit = keytextlimit(kind);
  if (text.size() <= limit) return true;
  text.resize(limit);
  return false;
}

void stripdisallowedchars(std::u16string& text, std::u16string_view allowed) {
  std::erase_if(text,
                [&](char16_t c) { return isMarker(c) || (c <= 30 && allowed.find(c) == npos); });
}

std::u16string cleanafterprefix(std::u16string_view text, std::u16string_view prefix) {
  std::u16string out(text);
  std::size_t from = !prefix.empty() && text.size() > prefix.size() && text.starts_with(prefix)
                         ? prefix.size()
                         : 0;
  std::size_t to = out.size();
  stripcontrolchars(out, from, to);
  return out;
}

void cleannumbertext(std::u16string& text, bool keepLoneZero) {
  if (!std::all_of(text.begin(), text.end(), isDigitChar)) {
    text.clear();
    return;
  }
  std::size_t zeros = 0;
  while (zeros < text.size() && text[zeros] == u'0') ++zeros;
  if (zeros == text.size() && keepLoneZero && !text.empty()) zeros = text.size() - 1;
  text.erase(0, zeros);
  if (text.size() > 10 || (text.size() == 10 && text > u"2147483647")) text.clear();
}

std::optional<char16_t> visiblechar(std::int32_t code) {
  if (code < 31 || code > 0xFFFF) return std::nullopt;
  char16_t c = static_cast<char16_t>(code);
  if (isMarker(c)) return std::nullopt;
  return c;
}

bool linecountok(std::u16string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\r')) <= kMaxKeyTextLines;
}

void replacelinerange(std::u16string& text, std::size_t start, std::size_t& end,
                      std::u16string_view replacement) {
  text.replace(start, end - start, replacement);
  end = start + replacement.size();
}

}  // namespace keystroke
