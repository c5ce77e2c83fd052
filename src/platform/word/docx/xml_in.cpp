#include "platform/word/docx/xml_in.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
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

struct AppendingWriter : pugi::xml_writer {
  std::string* out;
  void write(const void* data, size_t size) override {
    out->append(static_cast<const char*>(data), size);
  }
};

int lineAt(std::string_view bytes, std::ptrdiff_t offset) {
  auto end = bytes.begin() + std::clamp<std::ptrdiff_t>(offset, 0, std::ssize(bytes));
  return 1 + static_cast<int>(std::count(bytes.begin(), end, '\n'));
}

// A character XML allows: tab, line feed, carriage return, and from space on, but surrogates,
// U+FFFE and U+FFFF.
bool xmlChar(std::uint64_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

enum class BadText { none, utf8, character };

// Where the text first goes wrong, and how: bytes that are not UTF-8 (overlong forms,
// surrogates, code points past U+10FFFF), or a character XML forbids (control characters but
// tab, line feed and carriage return; U+FFFE, U+FFFF), anywhere in the part.
std::pair<std::ptrdiff_t, BadText> badTextAt(std::string_view s) {
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t n = s.size(), i = 0;
  const auto at = [](std::size_t i, BadText what) {
    return std::pair{static_cast<std::ptrdiff_t>(i), what};
  };
  while (i < n) {
    // Eight bytes at a time while they are ASCII from space on, which most of a part is.
    while (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, b + i, 8);
      constexpr std::uint64_t kHigh = 0x8080808080808080ull;
      if ((w & kHigh) || ((w - 0x2020202020202020ull) & ~w & kHigh)) break;
      i += 8;
    }
    if (i >= n) break;
    unsigned char c = b[i];
    if (c < 0x80) {
      if (!xmlChar(c)) return at(i, BadText::character);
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
      return at(i, BadText::utf8);
    }
    if (i + len > n) return at(i, BadText::utf8);
    for (std::size_t k = 1; k < len; ++k) {
      if ((b[i + k] & 0xC0) != 0x80) return at(i, BadText::utf8);
      cp = (cp << 6) | (b[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return at(i, BadText::utf8);
    }
    if (cp == 0xFFFE || cp == 0xFFFF) return at(i, BadText::character);
    i += len;
  }
  return {-1, BadText::none};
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

// Whether `at` lies in a comment, a CDATA section, a processing instruction or a declaration,
// where "&#" starts no reference, or with inTags in a tag too. `from` moves on past those
// before it, for the next question; past, when given, gets where the markup around `at` ends
// (npos when it never does), for the asker to look on from there.
bool inMarkup(std::string_view s, std::size_t at, std::size_t& from, bool inTags = false,
              std::size_t* past = nullptr) {
  for (;;) {
    const std::size_t open = s.find('<', from);
    if (open == std::string_view::npos || open >= at) return false;
    std::size_t end;
    if (s.compare(open, 4, "<!--") == 0) {
      end = s.find("-->", open + 4);
      if (end != std::string_view::npos) end += 3;
    } else if (s.compare(open, 9, "<![CDATA[") == 0) {
      end = s.find("]]>", open + 9);
      if (end != std::string_view::npos) end += 3;
    } else if (s.compare(open, 2, "<?") == 0) {
      end = s.find("?>", open + 2);
      if (end != std::string_view::npos) end += 2;
    } else if (s.compare(open, 2, "<!") == 0) {
      end = s.find('>', open + 2);
      if (end != std::string_view::npos) end += 1;
    } else {
      // A tag: a reference in an attribute value counts, and a "<!--" or "<?" there opens
      // nothing.
      end = tagEnd(s, open);
      if (end == std::string_view::npos || at < end) {
        if (past) *past = end == std::string_view::npos ? end : end + 1;
        return inTags;
      }
      from = end + 1;
      continue;
    }
    if (end == std::string_view::npos || at < end) {
      if (past) *past = end;
      return true;
    }
    from = end;
  }
}

// Where the first declaration outside comments, CDATA, processing instructions and tags
// ("<!DOCTYPE" and the like) starts, or -1. A part holds none (Word refuses them too), and a
// document type's internal subset, with its quoted ">" and "<!--", would hide what follows
// from the scan for references.
std::ptrdiff_t declarationAt(std::string_view s) {
  std::size_t from = 0;
  // By the "!", which is rare, where "<" is everywhere.
  for (std::size_t bang = s.find('!', 1); bang != std::string_view::npos;
       bang = s.find('!', bang + 1)) {
    const std::size_t i = bang - 1;
    if (s[i] != '<' || s.compare(i, 4, "<!--") == 0 || s.compare(i, 9, "<![CDATA[") == 0) continue;
    // Declarations before this one were refused: the walk meets none outside the markup.
    std::size_t past = 0;
    if (!inMarkup(s, i, from, true, &past)) return static_cast<std::ptrdiff_t>(i);
    if (past == std::string_view::npos) break;
    bang = past - 1;  // what else the markup holds is markup too
  }
  return -1;
}

enum class BadReference { none, noCharacter, forbidden, malformed };

// What is wrong with the character reference at i ("&#..."), if anything.
BadReference checkReference(std::string_view s, std::size_t i) {
  std::size_t k = i + 2;
  const bool hex = k < s.size() && s[k] == 'x';
  if (hex) ++k;
  const std::size_t digits = k;
  std::uint64_t cp = 0;
  for (; k < s.size(); ++k) {
    const char c = s[k];
    int digit = c >= '0' && c <= '9'          ? c - '0'
                : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
    if (digit < 0) break;
    cp = std::min<std::uint64_t>(cp * (hex ? 16 : 10) + digit, 0x110000);
  }
  if (k == digits || k >= s.size() || s[k] != ';') return BadReference::malformed;
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return BadReference::noCharacter;
  return xmlChar(cp) ? BadReference::none : BadReference::forbidden;
}

// The first character reference, outside comments, CDATA and the like, that is malformed or
// names what XML forbids (pugixml would cut the text at a NUL, wrap a large number and keep a
// malformed one as text), or -1.
std::pair<std::ptrdiff_t, BadReference> badReferenceAt(std::string_view s) {
  std::size_t from = 0;
  for (std::size_t i = s.find("&#"); i != std::string_view::npos; i = s.find("&#", i + 2)) {
    const BadReference what = checkReference(s, i);
    if (what == BadReference::none) continue;
    std::size_t past = 0;
    if (!inMarkup(s, i, from, false, &past)) return {static_cast<std::ptrdiff_t>(i), what};
    if (past == std::string_view::npos) break;
    // What else the comment or section holds is no reference either.
    if (past > i + 2) i = past - 2;
  }
  return {-1, BadReference::none};
}

// The first "&" outside comments, CDATA and instructions that starts no reference XML
// defines without a document type (a character's, or amp, lt, gt, quot, apos), or -1.
// pugixml keeps such an "&" as text, where other readers refuse the part.
std::ptrdiff_t undefinedEntityAt(std::string_view s) {
  std::size_t from = 0;
  // The next ';' is looked for again only once passed: an '&' with none after it would
  // otherwise have the rest of the part read for each.
  std::size_t end = 0;
  for (std::size_t i = s.find('&'); i != std::string_view::npos; i = s.find('&', i + 1)) {
    if (end != std::string_view::npos && end <= i) end = s.find(';', i + 1);
    const std::string_view name =
        end == std::string_view::npos ? std::string_view() : s.substr(i + 1, end - i - 1);
    if (name.starts_with('#') || name == "amp" || name == "lt" || name == "gt" || name == "quot" ||
        name == "apos") {
      continue;
    }
    std::size_t past = 0;
    if (!inMarkup(s, i, from, false, &past)) return static_cast<std::ptrdiff_t>(i);
    if (past == std::string_view::npos) break;
    if (past > i + 1) i = past - 1;
  }
  return -1;
}

// Why a part's text is refused, naming the line; "" when it is not.
std::string badCharacters(std::string_view bytes) {
  if (auto [at, what] = badTextAt(bytes); at >= 0) {
    return std::string(what == BadText::utf8 ? "invalid UTF-8" : "a character XML forbids") +
           " at line " + std::to_string(lineAt(bytes, at));
  }
  if (std::ptrdiff_t at = declarationAt(bytes); at >= 0) {
    return "a document type declaration at line " + std::to_string(lineAt(bytes, at)) +
           ", which a part may not hold";
  }
  if (auto [at, what] = badReferenceAt(bytes); at >= 0) {
    const char* why = what == BadReference::noCharacter ? "names no character"
                      : what == BadReference::forbidden ? "names a character XML forbids"
                                                        : "is malformed";
    return std::string("a character reference ") + why + " at line " +
           std::to_string(lineAt(bytes, at));
  }
  return "";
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

// A UTF-16 part (by its byte order mark) as UTF-8, for the checks a UTF-8 part has.
std::string utf8OfUtf16(std::string_view b) {
  const bool little = b[0] == '\xFF';
  std::u16string units((b.size() - 2) / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(b[2 + 2 * i]);
    const auto second = static_cast<unsigned char>(b[3 + 2 * i]);
    units[i] = static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
  }
  return base::toUtf8(units);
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
  // Before the parse: parsing in place changes the bytes.
  if (Status s = checkXmlText(bytes, part); !s.ok()) return s;
  pugi::xml_parse_result r = load();
  if (!r) return failure(whatIsWrong(r, bytes));
  if (tooDeep(into.first_child(), kMaxXmlDepth)) {
    return failure(tooDeepReason());
  }
  pugi::xml_node top = into.document_element();
  if (!root.empty() && localName(top) != root) {
    return failure("the root element is <" + std::string(top.name()) + ">, not <" +
                   std::string(root) + ">");
  }
  return {};
}

}  // namespace

Status checkXmlText(std::string_view bytes, std::string_view part) {
  if (std::string bad = badCharacters(utf16Bom(bytes) ? utf8OfUtf16(bytes) : bytes); !bad.empty()) {
    return Status::failure(Problem::malformedPart, std::string(part) + ": " + bad);
  }
  return {};
}

Status checkWellFormed(std::string_view bytes, std::string_view part) {
  pugi::xml_document d;
  // Only the checks: no text nodes, nothing decoded.
  if (Status s = parseXml(d, bytes, part, "", pugi::parse_minimal); !s.ok()) return s;
  std::string converted;
  std::string_view text = bytes;
  if (utf16Bom(bytes)) text = converted = utf8OfUtf16(bytes);
  if (std::ptrdiff_t at = undefinedEntityAt(text); at >= 0) {
    return Status::failure(Problem::malformedPart,
                           std::string(part) + ": a reference to an entity XML does not define " +
                               "at line " + std::to_string(lineAt(text, at)));
  }
  int roots = 0;
  for (pugi::xml_node n = d.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_element && ++roots == 2) {
      return Status::failure(Problem::malformedPart,
                             std::string(part) + ": the XML has more than one root element");
    }
  }
  return {};
}

std::string tooDeepReason() {
  return "elements nest more than " + std::to_string(kMaxXmlDepth) + " deep";
}

void XmlDepth::feed(std::string_view xml) {
  constexpr auto npos = std::string_view::npos;
  auto past = [&](std::size_t from, std::string_view end) {
    const std::size_t at = xml.find(end, from);
    return at == npos ? npos : at + end.size();
  };
  for (std::size_t i = 0; i < xml.size();) {
    const std::size_t open = xml.find('<', i);
    // Text, blanks too, is a node one below the element it is in.
    if (open != i && open_ > 0) most_ = std::max(most_, open_);
    if (open == npos) break;
    if (xml.compare(open, 2, "</") == 0) {
      --open_;
      i = past(open, ">");
    } else if (xml.compare(open, 4, "<!--") == 0) {
      i = past(open + 4, "-->");
    } else if (xml.compare(open, 9, "<![CDATA[") == 0) {
      most_ = std::max(most_, open_);
      i = past(open + 9, "]]>");
    } else if (xml.compare(open, 2, "<?") == 0 || xml.compare(open, 2, "<!") == 0) {
      i = past(open + 2, ">");
    } else {
      most_ = std::max(most_, open_);
      const std::size_t end = tagEnd(xml, open + 1);
      if (end == npos) break;
      if (xml[end - 1] != '/') ++open_;
      i = end + 1;
    }
  }
}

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
constexpr std::size_t kPieceBytes = 64 * 1024;

bool isPiece(const pugi::xml_node& document) {
  pugi::xml_node first = document.first_child();
  return first.type() == pugi::node_pi && std::strcmp(first.name(), kPieceMark) == 0;
}

}  // namespace

namespace {

// Where the body's pieces are cut, found as the part's bytes arrive: cuts before paragraphs of
// the body itself, as far as a look at what comes before shows. A cut that is not (one in a
// nested table, say) makes its pieces fail, and they are parsed again as one.
class BodyCuts {
 public:
  BodyCuts(const char* data, std::size_t size, std::string_view root)
      : bytes_(data, size), root_(root) {}

  // Looks at the first ready bytes (all of them when all); returns false once the part is
  // found to be no body for pieces. New pieces are added to pieces().
  bool advance(std::size_t ready, bool all) {
    if (refused_) return false;
    if (!started_ && !begin(ready, all)) return !refused_;
    if (all) {
      end_ = bytes_.rfind(close_);
      if (end_ == std::string_view::npos || end_ < start_ || cuts_.back() >= end_) {
        return refuse();
      }
    }
    std::string_view seen = bytes_.substr(0, all ? end_ : ready);
    std::size_t last = cuts_.back();
    // Pretty-printed parts have white space between the elements.
    auto endsAt = [&](std::size_t at, const std::string& tag) {
      while (at > last && space(seen[at - 1])) --at;
      return at >= tag.size() && seen.substr(at - tag.size(), tag.size()) == tag;
    };
    // Whether the nearest cell or table tag before at belongs to a cell.
    auto inCell = [&](std::size_t at) {
      std::size_t limit = std::max(last, at > 4096 ? at - 4096 : 0);
      for (std::size_t i = at; i > limit;) {
        const void* hit = memrchr(seen.data() + limit, '<', i - limit);
        if (!hit) break;
        i = static_cast<std::size_t>(static_cast<const char*>(hit) - seen.data());
        std::string_view tag = seen.substr(i);
        if (tag.starts_with(endTable_)) return false;
        if (tag.starts_with(endCell_)) return true;
        if (tag.starts_with(cell_) && tag.size() > cell_.size() &&
            (tag[cell_.size()] == '>' || tag[cell_.size()] == ' ')) {
          return true;
        }
      }
      return false;
    };
    // A whole part keeps the last piece from being a small one.
    while (all ? from_ + kPieceBytes / 2 < end_ : from_ < seen.size()) {
      std::size_t c = seen.find(para_, from_);
      if (c == std::string_view::npos || c + para_.size() >= seen.size()) {
        // Not yet, or not at all: a tag may be cut off at the end of what has arrived.
        if (all) break;
        from_ = std::max(from_, seen.size() - std::min(seen.size(), para_.size()));
        return true;
      }
      char next = seen[c + para_.size()];
      if ((next == '>' || space(next)) &&
          (endsAt(c, endPara_) || endsAt(c, endTable_) || endsAt(c, endControl_)) && !inCell(c)) {
        pieces_.emplace_back(cuts_.back(), c);
        cuts_.push_back(c);
        last = c;
        from_ = c + kPieceBytes;
      } else {
        from_ = c + 1;
      }
    }
    if (all) {
      if (cuts_.size() < 2) return refuse();
      pieces_.emplace_back(cuts_.back(), end_);
    }
    return true;
  }

  std::size_t start() const { return start_; }
  std::size_t end() const { return end_; }
  // Each piece's first and last byte, in order.
  const std::vector<std::pair<std::size_t, std::size_t>>& pieces() const { return pieces_; }
  // No more pieces than this come of a part of that size.
  static std::size_t most(std::size_t size) { return size / kPieceBytes + 2; }
  static constexpr std::size_t kSmallest = 1u << 20;

 private:
  static bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  bool refuse() {
    refused_ = true;
    return false;
  }
  // The root's start tag and the body's, once they have arrived.
  bool begin(std::size_t ready, bool all) {
    // They stand near the start: a part where they do not is left to the whole parse.
    constexpr std::size_t kHead = 64 * 1024;
    if (!all && ready < std::min(bytes_.size(), kHead)) return false;
    std::string_view bytes = bytes_.substr(0, all ? bytes_.size() : ready);
    if (bytes_.size() < kSmallest || utf16Bom(bytes)) return refuse();
    // The root's start tag, after the declaration and any comments.
    std::size_t at = 0;
    for (;;) {
      at = bytes.find('<', at);
      if (at == std::string_view::npos || at + 1 >= bytes.size()) return refuse();
      if (bytes[at + 1] == '?') {
        at = bytes.find("?>", at);
      } else if (bytes.substr(at, 4) == "<!--") {
        at = bytes.find("-->", at);
      } else if (bytes[at + 1] == '!') {
        return refuse();  // a document type: left to the whole parse
      } else {
        break;
      }
      if (at == std::string_view::npos) return refuse();
    }
    std::size_t nameEnd = bytes.find_first_of(" \t\r\n/>", at + 1);
    if (nameEnd == std::string_view::npos) return refuse();
    std::string_view rootName = bytes.substr(at + 1, nameEnd - at - 1);
    auto colon = rootName.find(':');
    std::string prefix(colon == std::string_view::npos ? "" : rootName.substr(0, colon + 1));
    if (rootName.substr(prefix.size()) != root_) return refuse();
    std::string open = "<" + prefix + "body";
    close_ = "</" + prefix + "body>";
    std::size_t body = bytes.find(open, nameEnd);
    if (body == std::string_view::npos || body + open.size() >= bytes.size()) return refuse();
    char after = bytes[body + open.size()];
    if (after != '>' && !space(after)) return refuse();
    std::size_t bodyTagEnd = tagEnd(bytes, body);
    if (bodyTagEnd == std::string_view::npos || bytes[bodyTagEnd - 1] == '/') return refuse();
    start_ = bodyTagEnd + 1;
    para_ = "<" + prefix + "p";
    endPara_ = "</" + prefix + "p>";
    endTable_ = "</" + prefix + "tbl>";
    endControl_ = "</" + prefix + "sdt>";
    cell_ = "<" + prefix + "tc";
    endCell_ = "</" + prefix + "tc>";
    cuts_.push_back(start_);
    from_ = start_ + kPieceBytes;
    started_ = true;
    return true;
  }

  std::string_view bytes_;
  std::string_view root_;
  bool started_ = false, refused_ = false;
  std::size_t start_ = 0, end_ = std::string_view::npos, from_ = 0;
  std::string close_, para_, endPara_, endTable_, endControl_, cell_, endCell_;
  std::vector<std::size_t> cuts_;
  std::vector<std::pair<std::size_t, std::size_t>> pieces_;
};

}  // namespace

std::size_t mostBodyPieces(std::size_t bytes) { return BodyCuts::most(bytes); }

bool parseBodyInPieces(XmlInPieces& into, std::string buffer, std::string_view root,
                       const std::function<std::string()>& again) {
  into.bytes = std::move(buffer);
  std::size_t size = into.bytes.size();
  if (size < BodyCuts::kSmallest) return false;
  return parseArrivingBody(
      into, into.bytes.data(), size,
      [size](const std::function<void(std::size_t)>& ready) {
        ready(size);
        return true;
      },
      root, again, nullptr);
}

bool parseArrivingBody(
    XmlInPieces& into, char* data, std::size_t size, const Arrival& fill, std::string_view root,
    const std::function<std::string()>& again,
    const std::function<bool(std::size_t, pugi::xml_document&, std::size_t)>& parsed) {
  BodyCuts cuts(data, size, root);
  // The pieces, each with the checks parseXml makes; body children stand two levels down.
  auto parsePiece = [&](std::string_view text, char* inPlace) {
    if (!badCharacters(text).empty()) return std::unique_ptr<pugi::xml_document>();
    auto doc = std::make_unique<pugi::xml_document>();
    unsigned flags = kParseFlags | pugi::parse_fragment;
    bool ok = inPlace ? doc->load_buffer_inplace(inPlace, text.size(), flags, pugi::encoding_utf8)
                      : doc->load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
    if (!ok || tooDeep(doc->first_child(), kMaxXmlDepth - 2)) {
      doc.reset();
    } else {
      doc->prepend_child(pugi::node_pi).set_name(kPieceMark);
    }
    return doc;
  };

  // One thread fills the bytes and finds the cuts; the others (and it, once the bytes are all
  // there) parse each piece as soon as it has arrived.
  std::vector<std::unique_ptr<pugi::xml_document>> made(BodyCuts::most(size));
  std::vector<char> letGo(made.size());
  std::mutex lock;
  std::condition_variable arrived;
  std::size_t next = 0;
  bool filled = false, filledWell = false, forPieces = true;
  auto ready = [&](std::size_t n) {
    std::lock_guard<std::mutex> hold(lock);
    if (forPieces) forPieces = cuts.advance(n, n == size);
    arrived.notify_all();
  };
  onCores(std::max<std::size_t>(2, usableCores()), [&] {
    return [&](std::size_t job) {
      if (job == 0) {
        // The others wait for it: they hear that it ended, however it ended.
        auto end = [&](bool well) {
          std::lock_guard<std::mutex> hold(lock);
          filled = true;
          filledWell = well;
          arrived.notify_all();
        };
        bool well = false;
        try {
          well = fill(ready);
        } catch (...) {
          end(false);
          throw;
        }
        end(well);
      }
      for (;;) {
        std::size_t k;
        std::pair<std::size_t, std::size_t> piece;
        {
          std::unique_lock<std::mutex> hold(lock);
          arrived.wait(hold, [&] { return filled || next < cuts.pieces().size(); });
          if (!forPieces || next >= cuts.pieces().size()) return;
          k = next++;
          piece = cuts.pieces()[k];
        }
        made[k] = parsePiece(std::string_view(data + piece.first, piece.second - piece.first),
                             data + piece.first);
        if (made[k] && parsed && parsed(k, *made[k], piece.second - piece.first)) {
          made[k].reset();
          letGo[k] = 1;
        }
      }
    };
  });
  if (!filledWell || !forPieces) return false;

  // The rest: the part with its body empty. Declarations on the body would not reach the
  // pieces.
  std::string_view bytes(data, size);
  std::string head(bytes.substr(0, cuts.start()));
  head += bytes.substr(cuts.end());
  if (!badCharacters(head).empty()) return false;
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

  const auto& ranges = cuts.pieces();
  std::vector<std::unique_ptr<pugi::xml_document>> pieces;
  std::string fresh;  // a failed parse in place changed its bytes
  into.handedOn.clear();
  for (std::size_t i = 0; i < ranges.size();) {
    if (made[i] || letGo[i]) {
      pieces.push_back(std::move(made[i]));
      into.handedOn.push_back(i);
      ++i;
      continue;
    }
    // A bad cut: this piece and the ones after it as one, until they parse (a few at most:
    // what is wrong there is left to the whole parse).
    if (fresh.empty()) fresh = again();
    if (fresh.size() != size) return false;
    std::size_t j = i + 1;
    for (; j < ranges.size() && j < i + 8; ++j) {
      if (auto joined = parsePiece(
              std::string_view(fresh).substr(ranges[i].first, ranges[j].second - ranges[i].first),
              nullptr)) {
        pieces.push_back(std::move(joined));
        into.handedOn.push_back(kParsedAgain);
        break;
      }
    }
    if (j == ranges.size() || j == i + 8) return false;
    i = j + 1;
  }
  into.pieces = std::move(pieces);
  into.letGo = std::find(letGo.begin(), letGo.end(), 1) != letGo.end();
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

std::string_view textOf(const pugi::xml_node& node, std::string& joined) {
  auto isText = [](const pugi::xml_node& n) {
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
  };
  pugi::xml_node first = node.first_child();
  while (first && !isText(first)) first = first.next_sibling();
  if (!first) return {};
  pugi::xml_node next = first.next_sibling();
  while (next && !isText(next)) next = next.next_sibling();
  if (!next) return first.value();
  joined = first.value();
  for (pugi::xml_node n = next; n; n = n.next_sibling()) {
    if (isText(n)) joined += n.value();
  }
  return joined;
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
  AppendingWriter w;
  w.out = &out;
  node.print(w, "", pugi::format_raw, pugi::encoding_utf8);
  if (node.type() == pugi::node_element) {
    if (std::string decls = inheritedDeclarations(node); !decls.empty()) {
      out.insert(1 + std::strlen(node.name()), decls);
    }
  }
  return out;
}

std::string withRootDeclarations(std::string element, std::string_view rootTag) {
  const std::size_t nameEnd = element.find_first_of(" />", 1);
  const std::size_t startEnd = element.find('>');
  if (rootTag.size() < 2 || nameEnd == std::string::npos || startEnd == std::string::npos) {
    return element;
  }
  std::string closed(rootTag.substr(0, rootTag.size() - 1));
  closed += "/>";
  pugi::xml_document root;
  if (!root.load_buffer(closed.data(), closed.size(), kParseFlags)) return element;
  const std::string_view start(element.data(), startEnd);
  std::string added;
  for (pugi::xml_attribute a : root.document_element().attributes()) {
    const std::string name = a.name();
    if (name != "xmlns" && !name.starts_with("xmlns:")) continue;
    if (start.find(" " + name + "=") != std::string_view::npos) continue;
    appendAttr(added, name, a.value());
  }
  element.insert(nameEnd, added);
  return element;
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
