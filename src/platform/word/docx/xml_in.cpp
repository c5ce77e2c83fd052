#include "platform/word/docx/xml_in.h"

#include <cstdlib>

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

}  // namespace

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
  if (end == v) return std::nullopt;
  return static_cast<long long>(d < 0 ? d - 0.5 : d + 0.5);
}

bool onOff(const pugi::xml_node& node) {
  pugi::xml_attribute a = attr(node, "val");
  if (!a) return true;
  std::string_view v = a.value();
  return !(v == "0" || v == "false" || v == "off");
}

std::string rawXml(const pugi::xml_node& node) {
  std::string out;
  StringWriter w;
  w.out = &out;
  node.print(w, "", pugi::format_raw, pugi::encoding_utf8);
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
  return "<" + std::string(node.name()) + attributes(node) + ">";
}

std::u16string utf16(std::string_view utf8) { return base::fromUtf8(utf8); }

}  // namespace word::docx
