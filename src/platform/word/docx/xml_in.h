// Reading WordprocessingML with pugixml by local names, so that a file's own namespace
// prefixes do not matter, and keeping elements as raw XML.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/docx/docx_status.h"

namespace word::docx {

inline constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata;
// Deeper elements are refused: the readers follow nesting by recursion.
inline constexpr int kMaxXmlDepth = 256;
// What a part nesting deeper is refused for, on reading and on saving alike.
std::string tooDeepReason();

// How deep the nodes of XML nest as a parse counts them (the root element 0, its children and
// text 1, and so on), for a writer to refuse what the reader would. Fed whole tags in order;
// a piece that closes what it opens may go to a counter of its own started at its depth.
class XmlDepth {
 public:
  explicit XmlDepth(int open = 0) : open_(open) {}
  void feed(std::string_view xml);
  int open() const { return open_; }  // elements open after what was fed
  int most() const { return most_; }  // the deepest node fed

 private:
  int open_;
  int most_ = 0;
};

// parseXml's checks of the text alone.
Status checkXmlText(std::string_view bytes, std::string_view part);
// parseXml's checks, no entity but those XML defines, and one root element, for a part no
// reader parses: what other readers refuse is not carried into a save.
Status checkWellFormed(std::string_view bytes, std::string_view part);

// Parses a part's XML into the document: refuses invalid UTF-8, characters and character
// references XML forbids (those in comments and CDATA aside), XML that is not well-formed,
// nesting deeper than kMaxXmlDepth and (when root is not empty) a root element of another
// local name, each with a message that names the part and what is wrong.
Status parseXml(pugi::xml_document& into, std::string_view bytes, std::string_view part,
                std::string_view root, unsigned flags = kParseFlags);

// parseXml in the buffer itself, which the document then uses: the buffer must outlive it.
// On a failure the buffer's content is changed and the message may not hold for it.
Status parseXmlInPlace(pugi::xml_document& into, std::string& buffer, std::string_view part,
                       std::string_view root, unsigned flags = kParseFlags);

// A piece parsed again, joined with its neighbours after a cut that was not between blocks.
inline constexpr std::size_t kParsedAgain = static_cast<std::size_t>(-1);

// A part whose body holds many blocks, parsed in pieces on several threads: head is the part
// with its body empty, pieces hold the body's children in order, each piece a document of its
// own that inheritedDeclarations knows for one, parsed in place in bytes.
struct XmlInPieces {
  pugi::xml_document head;
  std::vector<std::unique_ptr<pugi::xml_document>> pieces;
  std::string bytes;
  std::unique_ptr<char[]> arrived;  // the bytes, for parseArrivingBody's caller to fill
  // Pieces handed on as parsed were let go once read: pieces holds nothing in their places.
  bool letGo = false;
  // For each piece, the i it was handed on to parsed() as, or kParsedAgain.
  std::vector<std::size_t> handedOn;
};

// parseXml of a part with a body (root "document"), in pieces when the part is large, in place
// in its bytes. again gives the bytes anew, for pieces parsed again joined after a cut that
// was not between blocks of the body. False when the part is small or anything is amiss:
// parseXml then parses it whole (from bytes given anew: these may have changed) and says
// what is wrong.
bool parseBodyInPieces(XmlInPieces& into, std::string bytes, std::string_view root,
                       const std::function<std::string()>& again);

// What arrives: writes a part's bytes in order and calls ready(n) each time the first n are
// there, the last time with all of them; false when they cannot all come.
using Arrival = std::function<bool(const std::function<void(std::size_t)>& ready)>;

// parseBodyInPieces of bytes that fill writes into data (size of them), the pieces parsed as
// they arrive. parsed(i, piece, bytes) is called on the thread that parsed the i-th piece (of
// that many bytes) as soon as it is parsed, for work on it while the rest arrive; true when
// nothing of the piece is needed any more: it is let go at once, and its memory serves the
// pieces that follow. False as for parseBodyInPieces, or when fill fails; the bytes have all
// arrived unless fill failed.
bool parseArrivingBody(
    XmlInPieces& into, char* data, std::size_t size, const Arrival& fill, std::string_view root,
    const std::function<std::string()>& again,
    const std::function<bool(std::size_t, pugi::xml_document&, std::size_t)>& parsed);
// No more pieces than this come of a part of that many bytes.
std::size_t mostBodyPieces(std::size_t bytes);

// The name without its prefix.
std::string_view localName(const pugi::xml_node& node);
std::string_view localName(const pugi::xml_attribute& attr);
// The first child of that local name.
pugi::xml_node child(const pugi::xml_node& node, std::string_view name);
// The attribute of that local name, or an empty one.
pugi::xml_attribute attr(const pugi::xml_node& node, std::string_view name);
std::optional<long long> intAttr(const pugi::xml_node& node, std::string_view name);
// The element's text as other readers take it: its text and CDATA children joined (comments
// and processing instructions between them are no nodes, so nothing of theirs). A view of the
// one child's text, or of joined, which holds the pieces when there are several.
std::string_view textOf(const pugi::xml_node& node, std::string& joined);
// An on/off property: present without a value means on.
bool onOff(const pugi::xml_node& node);
// The namespace declarations in scope at the element from its ancestors below the root (the
// root's own are written with the part), as attributes.
std::string inheritedDeclarations(const pugi::xml_node& node);
// The element as written in the file, with the declarations it inherits, so that it reads
// the same wherever it is written again.
std::string rawXml(const pugi::xml_node& node);
// An element taken from a part (as rawXml gives it) with the declarations of that part's root
// (its start tag) that its own start tag lacks: so it reads the same in another package.
std::string withRootDeclarations(std::string element, std::string_view rootTag);
// The element's attributes as written in a start tag (" a=\"1\" b=\"2\"").
std::string attributes(const pugi::xml_node& node);
// The start tag of the element with its attributes (and so its namespace declarations).
std::string startTag(const pugi::xml_node& node);
std::u16string utf16(std::string_view utf8);
// Appends UTF-8 that parseXml has checked as UTF-16; returns how many units it added. With
// plain, line ends become spaces.
std::size_t appendUtf16(std::u16string& out, std::string_view utf8, bool plain = false);

}  // namespace word::docx
