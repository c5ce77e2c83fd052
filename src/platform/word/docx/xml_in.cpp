#include "platform/word/docx/xml_in.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/text.h"
#include "platform/word/docx/xml_out.h"

namespace word::docx {

namespace {

std::string_view strip(const char* name) {
  std::string_view n(name);
  auto colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

struct StringWriter : pugi::xml_writer {
  std::string* out;
  void write(const void* data, size_t size) override {
    out->append(static_cast<const char*>(data), size);
  }
};

int lineAt(std::string_view bytes, std::ptrdiff_t offset) {
  auto end = bytes.begin() + std::clamp<std::ptrdiff_t>(offset, 0, std::ssize(bytes));
  return 1 + static_cast<int>(std::count(bytes.begin(), end, '\n'));
}

// Where the UTF-8 first goes wrong, or -1.
std::ptrdiff_t badUtf8At(std::string_view s) {
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t n = s.size(), i = 0;
  while (i < n) {
    // Eight bytes at a time while they are ASCII, which most of a part is.
    while (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, b + i, 8);
      if (w & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    unsigned char c = b[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    std::uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07;
    } else {
      return static_cast<std::ptrdiff_t>(i);
    }
    if (i + len > n) return static_cast<std::ptrdiff_t>(i);
    for (std::size_t k = 1; k < len; ++k) {
      if ((b[i + k] & 0xC0) != 0x80) return static_cast<std::ptrdiff_t>(i);
      cp = (cp << 6) | (b[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return static_cast<std::ptrdiff_t>(i);
    }
    i += len;
  }
  return -1;
}

std::string whatIsWrong(const pugi::xml_parse_result& r, std::string_view bytes) {
  std::string line = " at line " + std::to_string(lineAt(bytes, r.offset));
  switch (r.status) {
    case pugi::status_no_document_element:
      return "the XML has no root element";
    case pugi::status_end_element_mismatch:
      if (r.offset >= std::ssize(bytes) - 1) return "the XML ends early" + line;
      return "an end tag does not match its start tag" + line;
    case pugi::status_out_of_memory:
      return "there is not enough memory to read the XML";
    default:
      if (r.offset >= std::ssize(bytes) - 1) return "the XML ends early" + line;
      return std::string("the XML is not well-formed") + line + " (" + r.description() + ")";
  }
}

bool utf16Bom(std::string_view b) {
  return b.size() >= 2 &&
         ((b[0] == '\xFF' && b[1] == '\xFE') || (b[0] == '\xFE' && b[1] == '\xFF'));
}

}  // namespace

namespace {

template <typename Load>
Status parse(pugi::xml_document& into, std::string_view bytes, std::string_view part,
             std::string_view root, const Load& load) {
  auto failure = [&](const std::string& what) {
    return Status::failure(Problem::malformedPart, std::string(part) + ": " + what);
  };
  if (!utf16Bom(bytes)) {
    if (std::ptrdiff_t at = badUtf8At(bytes); at >= 0) {
      return failure("invalid UTF-8 at line " + std::to_string(lineAt(bytes, at)));
    }
  }
  pugi::xml_parse_result r = load();
  if (!r) return failure(whatIsWrong(r, bytes));
  // Depth by an explicit walk: the tree may be deeper than the stack allows.
  int depth = 0;
  for (pugi::xml_node n = into.first_child(); n;) {
    if (n.first_child()) {
      n = n.first_child();
      if (++depth > kMaxXmlDepth) {
        return failure("elements nest more than " + std::to_string(kMaxXmlDepth) + " deep");
      }
      continue;
    }
    while (n && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (n) n = n.next_sibling();
  }
  pugi::xml_node top = into.document_element();
  if (!root.empty() && localName(top) != root) {
    return failure("the root element is <" + std::string(top.name()) + ">, not <" +
                   std::string(root) + ">");
  }
  return {};
}

}  // namespace

Status parseXml(pugi::xml_document& into, std::string_view bytes, std::string_view part,
                std::string_view root, unsigned flags) {
  return parse(into, bytes, part, root,
               [&] { return into.load_buffer(bytes.data(), bytes.size(), flags); });
}

Status parseXmlInPlace(pugi::xml_document& into, std::string& buffer, std::string_view part,
                       std::string_view root, unsigned flags) {
  return parse(into, buffer, part, root,
               [&] { return into.load_buffer_inplace(buffer.data(), buffer.size(), flags); });
}

std::string_view localName(const pugi::xml_node& node) { return strip(node.name()); }
std::string_view localName(const pugi::xml_attribute& a) { return strip(a.name()); }

pugi::xml_node child(const pugi::xml_node& node, std::string_view name) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && localName(c) == name) return c;
  }
  return {};
}

pugi::xml_attribute attr(const pugi::xml_node& node, std::string_view name) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    if (localName(a) == name) return a;
  }
  return {};
}

std::optional<long long> intAttr(const pugi::xml_node& node, std::string_view name) {
  pugi::xml_attribute a = attr(node, name);
  if (!a) return std::nullopt;
  const char* v = a.value();
  char* end = nullptr;
  double d = std::strtod(v, &end);  // some writers give decimals
  // NaN and values no measure reaches are ignored rather than cast with undefined results.
  if (end == v || !(d > -1e15 && d < 1e15)) return std::nullopt;
  return static_cast<long long>(d < 0 ? d - 0.5 : d + 0.5);
}

bool onOff(const pugi::xml_node& node) {
  pugi::xml_attribute a = attr(node, "val");
  if (!a) return true;
  std::string_view v = a.value();
  return !(v == "0" || v == "false" || v == "off");
}

std::string inheritedDeclarations(const pugi::xml_node& node) {
  std::string out;
  pugi::xml_node root = node.root().first_child();
  while (root && root.type() != pugi::node_element) root = root.next_sibling();
  auto declared = [&](const pugi::xml_node& below, const char* name) {
    for (pugi::xml_node n = node; n != below; n = n.parent()) {
      if (n.attribute(name)) return true;
    }
    return false;
  };
  for (pugi::xml_node a = node.parent(); a && a != root && a.type() == pugi::node_element;
       a = a.parent()) {
    for (pugi::xml_attribute x = a.first_attribute(); x; x = x.next_attribute()) {
      std::string_view n = x.name();
      if ((n == "xmlns" || n.starts_with("xmlns:")) && !declared(a, x.name())) {
        appendAttr(out, x.name(), x.value());
      }
    }
  }
  return out;
}

std::string rawXml(const pugi::xml_node& node) {
  std::string out;
  StringWriter w;
  w.out = &out;
  node.print(w, "", pugi::format_raw, pugi::encoding_utf8);
  if (node.type() == pugi::node_element) {
    if (std::string decls = inheritedDeclarations(node); !decls.empty()) {
      out.insert(1 + std::strlen(node.name()), decls);
    }
  }
  return out;
}

std::string attributes(const pugi::xml_node& node) {
  std::string out;
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    appendAttr(out, a.name(), a.value());
  }
  return out;
}

std::string startTag(const pugi::xml_node& node) {
  return "<" + std::string(node.name()) + inheritedDeclarations(node) + attributes(node) + ">";
}

std::u16string utf16(std::string_view utf8) { return base::fromUtf8(utf8); }

std::size_t appendUtf16(std::u16string& out, std::string_view utf8, bool plain) {
  std::size_t before = out.size();
  out.resize(before + utf8.size());  // never more units than bytes
  char16_t* p = out.data() + before;
  const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
  std::size_t n = utf8.size(), i = 0;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull, kOnes = 0x0101010101010101ull;
  // Bytes of w equal to v: the high bit of each such byte (a byte past one may show too,
  // which only sends these eight bytes the slow way).
  auto has = [](std::uint64_t w, unsigned char v) {
    std::uint64_t x = w ^ (kOnes * v);
    return (x - kOnes) & ~x & kHigh;
  };
  while (i < n) {
#if defined(__SSE2__)
    // Sixteen ASCII bytes at a time, the most of any text.
    if (i + 16 <= n) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
      int stop = _mm_movemask_epi8(v);
      if (plain && !stop) {
        stop = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                              _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
      }
      if (!stop) {
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 8), _mm_unpackhi_epi8(v, zero));
        p += 16;
        i += 16;
        continue;
      }
    }
#endif
    // Eight ASCII bytes at a time.
    if (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, b + i, 8);
      if (!(w & kHigh) && !(plain && (has(w, '\r') || has(w, '\n')))) {
        for (int k = 0; k < 8; ++k) p[k] = static_cast<char16_t>((w >> (8 * k)) & 0xFF);
        p += 8;
        i += 8;
        continue;
      }
    }
    unsigned char c = b[i];
    if (c < 0x80) {
      *p++ = plain && (c == '\r' || c == '\n') ? u' ' : c;
      ++i;
    } else if (c < 0xE0 && i + 1 < n) {
      *p++ = static_cast<char16_t>(((c & 0x1F) << 6) | (b[i + 1] & 0x3F));
      i += 2;
    } else if (c < 0xF0 && i + 2 < n) {
      *p++ =
          static_cast<char16_t>(((c & 0x0F) << 12) | ((b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F));
      i += 3;
    } else if (i + 3 < n) {
      char32_t cp = ((c & 0x07) << 18) | ((b[i + 1] & 0x3F) << 12) | ((b[i + 2] & 0x3F) << 6) |
                    (b[i + 3] & 0x3F);
      cp -= 0x10000;
      *p++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *p++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      i += 4;
    } else {
      break;  // cut short: parseXml refuses such text
    }
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out.size() - before;
}

}  // namespace word::docx
