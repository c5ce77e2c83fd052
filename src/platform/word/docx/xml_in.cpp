#include "platform/word/docx/xml_in.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/text.h"
#include "platform/word/docx/on_cores.h"
#include "platform/word/docx/xml_out.h"

namespace word::docx {

namespace {

// One pass over the name: names are short and read for every node.
std::string_view strip(const char* name) {
  const char* local = name;
  const char* end = name;
  for (; *end; ++end) {
    if (*end == ':' && local == name) local = end + 1;
  }
  return {local, static_cast<std::size_t>(end - local)};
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

// Nodes below this depth are refused.
bool tooDeep(const pugi::xml_node& from, int limit) {
  // Depth by an explicit walk: the tree may be deeper than the stack allows.
  int depth = 0;
  for (pugi::xml_node n = from; n;) {
    if (n.first_child()) {
      n = n.first_child();
      if (++depth > limit) return true;
      continue;
    }
    while (n && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (n) n = n.next_sibling();
  }
  return false;
}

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
  if (tooDeep(into.first_child(), kMaxXmlDepth)) {
    return failure("elements nest more than " + std::to_string(kMaxXmlDepth) + " deep");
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

namespace {

// The first child of a piece's document.
constexpr const char* kPieceMark = "body-piece";
// Pieces of about this many bytes; a part under four of them is parsed whole.
constexpr std::size_t kPieceBytes = 256 * 1024;

bool isPiece(const pugi::xml_node& document) {
  pugi::xml_node first = document.first_child();
  return first.type() == pugi::node_pi && std::strcmp(first.name(), kPieceMark) == 0;
}

// The end of the start tag that begins at, or npos.
std::size_t tagEnd(std::string_view bytes, std::size_t at) {
  char quote = 0;
  for (std::size_t i = at; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool parseBodyInPieces(XmlInPieces& into, std::string buffer, std::string_view root,
                       const std::function<std::string()>& again) {
  into.bytes = std::move(buffer);
  std::string_view bytes = into.bytes;
  if (bytes.size() < 4 * kPieceBytes || utf16Bom(bytes)) return false;
  // The root's start tag, after the declaration and any comments.
  std::size_t at = 0;
  for (;;) {
    at = bytes.find('<', at);
    if (at == std::string_view::npos || at + 1 >= bytes.size()) return false;
    if (bytes[at + 1] == '?') {
      at = bytes.find("?>", at);
    } else if (bytes.substr(at, 4) == "<!--") {
      at = bytes.find("-->", at);
    } else if (bytes[at + 1] == '!') {
      return false;  // a document type: left to the whole parse
    } else {
      break;
    }
    if (at == std::string_view::npos) return false;
  }
  std::size_t nameEnd = bytes.find_first_of(" \t\r\n/>", at + 1);
  if (nameEnd == std::string_view::npos) return false;
  std::string_view rootName = bytes.substr(at + 1, nameEnd - at - 1);
  auto colon = rootName.find(':');
  std::string prefix(colon == std::string_view::npos ? "" : rootName.substr(0, colon + 1));
  if (rootName.substr(prefix.size()) != root) return false;
  // The body's content: from its start tag to the last end tag of its name.
  std::string open = "<" + prefix + "body", close = "</" + prefix + "body>";
  std::size_t body = bytes.find(open, nameEnd);
  if (body == std::string_view::npos || body + open.size() >= bytes.size()) return false;
  char after = bytes[body + open.size()];
  if (after != '>' && after != ' ' && after != '\t' && after != '\r' && after != '\n') return false;
  std::size_t bodyTagEnd = tagEnd(bytes, body);
  if (bodyTagEnd == std::string_view::npos || bytes[bodyTagEnd - 1] == '/') return false;
  std::size_t start = bodyTagEnd + 1, end = bytes.rfind(close);
  if (end == std::string_view::npos || end < start) return false;

  // Cuts before paragraphs of the body itself, as far as a look at what comes before shows;
  // a cut that is not (one in a nested table, say) makes its pieces fail, and they are parsed
  // again as one.
  std::vector<std::size_t> cuts{start};
  std::string para = "<" + prefix + "p", endPara = "</" + prefix + "p>",
              endTable = "</" + prefix + "tbl>", endControl = "</" + prefix + "sdt>",
              cell = "<" + prefix + "tc", endCell = "</" + prefix + "tc>";
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  // Pretty-printed parts have white space between the elements.
  auto endsAt = [&](std::size_t at, const std::string& tag) {
    while (at > start && space(bytes[at - 1])) --at;
    return at >= tag.size() && bytes.substr(at - tag.size(), tag.size()) == tag;
  };
  // Whether the nearest cell or table tag before at belongs to a cell.
  auto inCell = [&](std::size_t at) {
    std::size_t limit = at > 4096 ? at - 4096 : 0;
    for (std::size_t i = at; i > limit;) {
      const void* hit = memrchr(bytes.data() + limit, '<', i - limit);
      if (!hit) break;
      i = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data());
      std::string_view tag = bytes.substr(i);
      if (tag.starts_with(endTable)) return false;
      if (tag.starts_with(endCell)) return true;
      if (tag.starts_with(cell) && tag.size() > cell.size() &&
          (tag[cell.size()] == '>' || tag[cell.size()] == ' ')) {
        return true;
      }
    }
    return false;
  };
  for (std::size_t from = start + kPieceBytes; from + kPieceBytes / 2 < end;) {
    std::size_t c = bytes.find(para, from);
    if (c == std::string_view::npos || c + para.size() >= end) break;
    char next = bytes[c + para.size()];
    if ((next == '>' || space(next)) &&
        (endsAt(c, endPara) || endsAt(c, endTable) || endsAt(c, endControl)) && !inCell(c)) {
      cuts.push_back(c);
      from = c + kPieceBytes;
    } else {
      from = c + 1;
    }
  }
  if (cuts.size() < 2) return false;
  cuts.push_back(end);

  // The rest: the part with its body empty. Declarations on the body would not reach the
  // pieces.
  std::string head(bytes.substr(0, start));
  head += bytes.substr(end);
  if (badUtf8At(head) >= 0) return false;
  if (!into.head.load_buffer(head.data(), head.size(), kParseFlags) ||
      tooDeep(into.head.first_child(), kMaxXmlDepth)) {
    return false;
  }
  pugi::xml_node top = into.head.document_element();
  if (localName(top) != root) return false;
  pugi::xml_node bodyNode = child(top, "body");
  if (!bodyNode || bodyNode.first_child()) return false;
  for (pugi::xml_attribute a = bodyNode.first_attribute(); a; a = a.next_attribute()) {
    if (std::string_view(a.name()).starts_with("xmlns")) return false;
  }
  // The pieces, each with the checks parseXml makes; body children stand two levels down.
  auto parsePiece = [&](std::string_view text, char* inPlace) {
    if (badUtf8At(text) >= 0) return std::unique_ptr<pugi::xml_document>();
    auto doc = std::make_unique<pugi::xml_document>();
    unsigned flags = kParseFlags | pugi::parse_fragment;
    bool ok = inPlace ? doc->load_buffer_inplace(inPlace, text.size(), flags, pugi::encoding_utf8)
                      : doc->load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
    if (!ok || tooDeep(doc->first_child(), kMaxXmlDepth - 2)) doc.reset();
    return doc;
  };
  std::vector<std::unique_ptr<pugi::xml_document>> parsed(cuts.size() - 1);
  onCores(parsed.size(), [&] {
    return [&](std::size_t i) {
      parsed[i] =
          parsePiece(bytes.substr(cuts[i], cuts[i + 1] - cuts[i]), into.bytes.data() + cuts[i]);
    };
  });
  std::vector<std::unique_ptr<pugi::xml_document>> pieces;
  std::string fresh;  // a failed parse in place changed its bytes
  for (std::size_t i = 0; i < parsed.size();) {
    if (parsed[i]) {
      pieces.push_back(std::move(parsed[i]));
      ++i;
      continue;
    }
    // A bad cut: this piece and the ones after it as one, until they parse (a few at most:
    // what is wrong there is left to the whole parse).
    if (fresh.empty()) fresh = again();
    if (fresh.size() != bytes.size()) return false;
    std::size_t j = i + 1;
    for (; j < parsed.size() && j < i + 8; ++j) {
      if (auto joined =
              parsePiece(std::string_view(fresh).substr(cuts[i], cuts[j + 1] - cuts[i]), nullptr)) {
        pieces.push_back(std::move(joined));
        break;
      }
    }
    if (j == parsed.size() || j == i + 8) return false;
    i = j + 1;
  }

  for (auto& piece : pieces) piece->prepend_child(pugi::node_pi).set_name(kPieceMark);
  into.pieces = std::move(pieces);
  return true;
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
  // A piece of a body has no root of its own: its top elements are the body's children.
  pugi::xml_node root;
  if (!isPiece(node.root())) {
    root = node.root().first_child();
    while (root && root.type() != pugi::node_element) root = root.next_sibling();
  }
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
