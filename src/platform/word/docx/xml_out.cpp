#include "platform/word/docx/xml_out.h"

#include "base/text.h"

namespace word::docx {

namespace {

template <bool kAttr>
void escape16(std::string& out, std::u16string_view text) {
  std::size_t start = 0;
  auto flush = [&](std::size_t end) {
    if (end > start) out += base::toUtf8(text.substr(start, end - start));
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    const char* escaped = c == u'&'            ? "&amp;"
                          : c == u'<'          ? "&lt;"
                          : c == u'>'          ? "&gt;"
                          : kAttr && c == u'"' ? "&quot;"
                                               : nullptr;
    bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF;
    if (pair) {
      ++i;
      continue;
    }
    // Characters XML 1.0 cannot hold, and halves of pairs alone, are left out.
    bool dropped = (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') ||
                   (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF;
    if (!escaped && !dropped) continue;
    flush(i);
    if (escaped) out += escaped;
    start = i + 1;
  }
  flush(text.size());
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
