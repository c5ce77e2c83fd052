#include "platform/word/docx/xml_out.h"

#include <array>
#include <cstdint>

namespace word::docx {

namespace {

// For ASCII: 0 written as it is, 1 escaped, 2 left out (XML 1.0 cannot hold it).
template <bool kAttr>
constexpr std::array<std::uint8_t, 128> kAsciiClass = [] {
  std::array<std::uint8_t, 128> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = 2;
  t['\t'] = t['\n'] = t['\r'] = 0;
  t['&'] = t['<'] = t['>'] = 1;
  if (kAttr) t['"'] = 1;
  return t;
}();

// One pass into room for the worst case (6 bytes a unit), cut to size at the end, so that a
// part of megabytes is written without a conversion per run. Characters XML 1.0 cannot hold,
// and halves of pairs alone, are left out.
template <bool kAttr>
void escape16(std::string& out, std::u16string_view text) {
  std::size_t at = out.size();
  out.resize(at + text.size() * 6);
  char* p = out.data() + at;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char16_t c = text[i];
    if (c < 0x80) {
      std::uint8_t k = kAsciiClass<kAttr>[c];
      if (k == 0) {
        *p++ = static_cast<char>(c);
      } else if (k == 1) {
        const char* e = c == u'&' ? "&amp;" : c == u'<' ? "&lt;" : c == u'>' ? "&gt;" : "&quot;";
        while (*e) *p++ = *e++;
      }
    } else if (c < 0x800) {
      *p++ = static_cast<char>(0xC0 | (c >> 6));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        char32_t cp =
            0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        *p++ = static_cast<char>(0xF0 | (cp >> 18));
        *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        ++i;
      }
    } else if (c != 0xFFFE && c != 0xFFFF) {
      *p++ = static_cast<char>(0xE0 | (c >> 12));
      *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

template <bool kAttr>
void escape8(std::string& out, std::string_view text) {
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
  out += std::to_string(value);
  out += '"';
}

}  // namespace word::docx
