/*
 * Appends text to a string as XML, escaping markup characters. escape16 converts UTF-16 to UTF-8
 * and drops what XML 1.0 cannot hold. escape8 escapes text that is already UTF-8, one byte at a
 * time. The public appendText and appendAttr overloads choose between these two. The kAttr
 * template flag adds the double quote to the escaped set for attribute values. The name="value"
 * forms add the leading space and the quotes around the value themselves.
 */
#include "platform/word/docx/xml_out.h"

#include <array>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace word::docx {

namespace {

// For ASCII: 0 written as it is, 1 escaped, 2 left out (XML 1.0 cannot hold it).
template <bool kAttr>
constexpr std::array<std::uint8_t, 128> kAsciiClass = [] {
  // Zero-initialised, so every code from 0x20 to 0x7F, 0x7F included, is written as it is unless
  // marked below.
  std::array<std::uint8_t, 128> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = 2;
  t['\t'] = t['\n'] = t['\r'] = 0;
  t['&'] = t['<'] = t['>'] = 1;
  if (kAttr) t['"'] = 1;
  return t;
}();

#if defined(__SSE2__)
// Whether the eight units are printable ASCII that needs no escaping.
template <bool kAttr>
bool plain8(const char16_t* at) {
  // Loads eight 16-bit units without needing alignment. A unit counts as plain only if it lies in
  // 0x20..0x7F and is not a markup character.
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  // Masking with 0xFF80 leaves zero exactly for units below 0x80. The compare marks those units,
  // and the andnot below inverts the mark so that it flags 0x80 and above.
  __m128i bad = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                _mm_setzero_si128());
  bad = _mm_andnot_si128(bad, _mm_set1_epi16(-1));  // 0x80 and above
  // Below 0x20 (tab and line ends included: the unit-by-unit path writes them).
  bad = _mm_or_si128(
      bad, _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(0xFFE0)), _mm_setzero_si128()));
  bad = _mm_or_si128(bad, _mm_cmpeq_epi16(v, _mm_set1_epi16('&')));
  bad = _mm_or_si128(bad, _mm_cmpeq_epi16(v, _mm_set1_epi16('<')));
  bad = _mm_or_si128(bad, _mm_cmpeq_epi16(v, _mm_set1_epi16('>')));
  if (kAttr) bad = _mm_or_si128(bad, _mm_cmpeq_epi16(v, _mm_set1_epi16('"')));
  // Any flagged unit sets bytes in the mask, so zero means all eight units can be copied as single
  // bytes.
  return _mm_movemask_epi8(bad) == 0;
}
#endif

// Runs of plain ASCII, most of any text, are copied as they are; the rest one unit at a
// time. Characters XML 1.0 cannot hold, and halves of pairs alone, are left out.
template <bool kAttr>
void escape16(std::string& out, std::u16string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    std::size_t j = i;
#if defined(__SSE2__)
    while (j + 8 <= n && plain8<kAttr>(text.data() + j)) j += 8;
#endif
    while (j < n && text[j] < 0x80 && kAsciiClass<kAttr>[text[j]] == 0) ++j;
    if (j > i) {
      std::size_t at = out.size();
      out.resize(at + (j - i));
      char* p = out.data() + at;
      std::size_t k = i;
#if defined(__SSE2__)
      // Each unit in i..j is below 0x80, so packus, which narrows 16-bit units to bytes with
      // saturation, keeps every value; the low eight bytes hold the eight units.
      for (; k + 8 <= j; k += 8, p += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + k));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v));
      }
#endif
      for (; k < j; ++k) *p++ = static_cast<char>(text[k]);
      i = j;
      if (i >= n) break;
    }
    // text[i] is now a markup character, a control character or a unit of 0x80 or above.
    char16_t c = text[i];
    char buf[4];
    std::size_t len = 0;
    // A class-2 unit appends nothing here and len stays 0, so it is dropped.
    if (c < 0x80) {
      if (kAsciiClass<kAttr>[c] == 1) {
        // The last choice is for '"', which has class 1 only when kAttr is set.
        out += c == u'&' ? "&amp;" : c == u'<' ? "&lt;" : c == u'>' ? "&gt;" : "&quot;";
      }
    } else if (c < 0x800) {
      // Two bytes for 0x80..0x7FF, for example U+00E9 gives 0xC3 0xA9.
      buf[len++] = static_cast<char>(0xC0 | (c >> 6));
      buf[len++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // Only a high half followed by a low half is written. A lone low half, or a high half
      // without its partner, produces no bytes. Example: D83D DE00 gives 0x10000 + (0x3D << 10) +
      // 0x200 = 0x1F600, which is written as F0 9F 98 80.
      if (c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        char32_t cp =
            0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        buf[len++] = static_cast<char>(0xF0 | (cp >> 18));
        buf[len++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        buf[len++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        buf[len++] = static_cast<char>(0x80 | (cp & 0x3F));
        // Skips the low half; together with the ++i below, the pair consumes two units.
        ++i;
      }
    } else if (c != 0xFFFE && c != 0xFFFF) {
      // Three bytes for the rest of the basic plane. 0xFFFE and 0xFFFF are excluded above because
      // XML 1.0 does not allow them.
      buf[len++] = static_cast<char>(0xE0 | (c >> 12));
      buf[len++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      buf[len++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    out.append(buf, len);
    ++i;
  }
}

template <bool kAttr>
void escape8(std::string& out, std::string_view text) {
  // Bytes of 0x80 and above pass through unchanged, so multibyte UTF-8 sequences are copied as
  // they come, without being checked.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += kAttr ? "&quot;" : "\"";
        break;
      default:
        // Control bytes other than tab, newline and carriage return are dropped, matching class 2
        // in the UTF-16 path.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
        out += c;
    }
  }
}

}  // namespace

void appendText(std::string& out, std::u16string_view text) { escape16<false>(out, text); }
void appendText(std::string& out, std::string_view utf8) { escape8<false>(out, utf8); }
void appendAttr(std::string& out, std::u16string_view text) { escape16<true>(out, text); }
void appendAttr(std::string& out, std::string_view utf8) { escape8<true>(out, utf8); }

void appendAttr(std::string& out, std::string_view name, std::string_view utf8) {
  out += ' ';
  out += name;
  out += "=\"";
  escape8<true>(out, utf8);
  out += '"';
}

void appendAttr(std::string& out, std::string_view name, long long value) {
  out += ' ';
  out += name;
  out += "=\"";
  // A number written by to_string has no characters that need escaping.
  out += std::to_string(value);
  out += '"';
}

}  // namespace word::docx
