// Reading WordprocessingML with pugixml by local names, so that a file's own namespace
// prefixes do not matter, and keeping elements as raw XML.
#pragma once

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace word::docx {

inline constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata;

// The name without its prefix.
std::string_view localName(const pugi::xml_node& node);
std::string_view localName(const pugi::xml_attribute& attr);
// The first child of that local name.
pugi::xml_node child(const pugi::xml_node& node, std::string_view name);
// The attribute of that local name, or an empty one.
pugi::xml_attribute attr(const pugi::xml_node& node, std::string_view name);
std::optional<long long> intAttr(const pugi::xml_node& node, std::string_view name);
// An on/off property: present without a value means on.
bool onOff(const pugi::xml_node& node);
// The element as written in the file.
std::string rawXml(const pugi::xml_node& node);
// The element's attributes as written in a start tag (" a=\"1\" b=\"2\"").
std::string attributes(const pugi::xml_node& node);
// The start tag of the element with its attributes (and so its namespace declarations).
std::string startTag(const pugi::xml_node& node);
std::u16string utf16(std::string_view utf8);

}  // namespace word::docx
