/*
 * Reads, edits and writes back a package's two kinds of index part: one part's relationships, and
 * the content types of all parts. Each is parsed with pugixml into plain lists. The lists are
 * changed in place, and serialize writes the whole part again with its namespace and XML
 * declaration. Relationships also keeps a map from id to list position: index() rebuilds it after
 * a parse or a removal, and add updates it itself. Relationship types are compared by their last
 * path segment, and targets are resolved against the folder of the part that holds them.
 */
#include "platform/word/docx/package_index.h"

#include <algorithm>
#include <pugixml.hpp>

#include "platform/word/docx/xml_in.h"
#include "platform/word/docx/xml_out.h"
#include "platform/word/docx/zip_package.h"

namespace word::docx {

namespace {

// Lowercases ASCII only: adding 32 maps 'A'..'Z' to 'a'..'z', and every other byte, including
// UTF-8 ones, passes unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

// For example, ".../relationships/styles" gives "styles"; a type with no slash, such as a urn,
// comes back whole.
std::string_view typeName(std::string_view type) {
  auto cut = type.rfind('/');
  return cut == std::string_view::npos ? type : type.substr(cut + 1);
}

Result<Relationships> Relationships::parse(std::string_view xml, const std::string& partName) {
  pugi::xml_document doc;
  if (Status s = parseXml(doc, xml, partName, "Relationships", pugi::parse_default); !s.ok()) {
    return s;
  }
  Relationships rels;
  for (pugi::xml_node r : doc.document_element().children("Relationship")) {
    Relationship rel;
    rel.id = r.attribute("Id").value();
    rel.type = r.attribute("Type").value();
    rel.target = r.attribute("Target").value();
    // TargetMode is matched without regard to case; any other value, or none, counts as internal.
    rel.external = equalNoCase(r.attribute("TargetMode").value(), "External");
    rels.list_.push_back(std::move(rel));
  }
  // The map is built once, after every push, so each stored index points at its final slot.
  rels.index();
  return rels;
}

std::string Relationships::serialize() const {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const Relationship& r : list_) {
    out += "<Relationship";
    appendAttr(out, "Id", r.id);
    appendAttr(out, "Type", r.type);
    appendAttr(out, "Target", r.target);
    if (r.external) appendAttr(out, "TargetMode", "External");
    out += "/>";
  }
  out += "</Relationships>";
  return out;
}

const Relationship* Relationships::byId(std::string_view id) const {
  auto at = byId_.find(std::string(id));
  return at == byId_.end() ? nullptr : &list_[at->second];
}

void Relationships::index() {
  byId_.clear();
  // emplace leaves an existing key alone, so a repeated id maps to its first relationship.
  for (std::size_t i = 0; i < list_.size(); ++i) byId_.emplace(list_[i].id, i);
}

const Relationship* Relationships::byType(std::string_view type) const {
  for (const Relationship& r : list_) {
    if (typeName(r.type) == type) return &r;
  }
  return nullptr;
}

std::string Relationships::add(std::string_view type, std::string target, bool external) {
  // The search starts at size+1. With rId1..rId3 present, the first try is rId4; if a file already
  // used rId4, it goes on to rId5 until byId finds nothing.
  int n = static_cast<int>(list_.size()) + 1;
  std::string id;
  do {
    id = "rId" + std::to_string(n++);
  } while (byId(id));
  // A bare name such as "styles" gets kRelPrefix; a type holding '/' or ':' (a full URI or a urn)
  // is stored as given.
  std::string fullType =
      type.find('/') == std::string_view::npos && type.find(':') == std::string_view::npos
          ? std::string(kRelPrefix) + std::string(type)
          : std::string(type);
  // The entry takes list_.size() before the push, which is the new element's position, so no
  // re-index is needed.
  byId_.emplace(id, list_.size());
  list_.push_back(Relationship{id, std::move(fullType), std::move(target), external});
  return id;
}

void Relationships::removeType(std::string_view type) {
  // Erasing shifts later positions, so the map is rebuilt rather than patched.
  std::erase_if(list_, [&](const Relationship& r) { return typeName(r.type) == type; });
  index();
}

void Relationships::removeId(std::string_view id) {
  std::erase_if(list_, [&](const Relationship& r) { return r.id == id; });
  index();
}

std::string relsPartOf(std::string_view part) {
  auto cut = part.rfind('/');
  // cut + 1 keeps the trailing slash: "word/document.xml" splits into "word/" and "document.xml".
  std::string folder = cut == std::string_view::npos ? "" : std::string(part.substr(0, cut + 1));
  std::string file =
      cut == std::string_view::npos ? std::string(part) : std::string(part.substr(cut + 1));
  return folder + "_rels/" + file + ".rels";
}

std::string resolveTarget(std::string_view sourcePart, std::string_view target) {
  std::vector<std::string> segments;
  // A leading slash means the target starts at the package root; otherwise it starts from the
  // source part's folder segments.
  if (!target.empty() && target.front() == '/') {
    target.remove_prefix(1);
  } else {
    auto cut = sourcePart.rfind('/');
    std::string_view folder = cut == std::string_view::npos ? "" : sourcePart.substr(0, cut);
    std::size_t start = 0;
    while (start < folder.size()) {
      auto end = folder.find('/', start);
      if (end == std::string_view::npos) end = folder.size();
      segments.emplace_back(folder.substr(start, end - start));
      start = end + 1;
    }
  }
  std::size_t start = 0;
  // The <= lets the segment after the last slash be visited. A ".." at the root is dropped, not an
  // error. For example, from "word/document.xml", "../media/a.png" turns [word] into [media,
  // a.png], giving "media/a.png".
  while (start <= target.size()) {
    auto end = target.find('/', start);
    if (end == std::string_view::npos) end = target.size();
    std::string_view seg = target.substr(start, end - start);
    if (seg == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segments.emplace_back(seg);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& s : segments) {
    if (!out.empty()) out += '/';
    out += s;
  }
  return out;
}

Result<ContentTypes> ContentTypes::parse(std::string_view xml) {
  pugi::xml_document doc;
  if (Status s = parseXml(doc, xml, "[Content_Types].xml", "Types", pugi::parse_default); !s.ok()) {
    return s;
  }
  ContentTypes types;
  // Children other than Default and Override are not kept, so a serialize drops them.
  for (pugi::xml_node n : doc.document_element().children()) {
    std::string_view name = n.name();
    if (name == "Default") {
      types.defaults_.emplace_back(n.attribute("Extension").value(),
                                   n.attribute("ContentType").value());
    } else if (name == "Override") {
      types.overrides_.emplace_back(n.attribute("PartName").value(),
                                    n.attribute("ContentType").value());
    }
  }
  return types;
}

std::string ContentTypes::serialize() const {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
  for (const auto& [ext, type] : defaults_) {
    out += "<Default";
    appendAttr(out, "Extension", ext);
    appendAttr(out, "ContentType", type);
    out += "/>";
  }
  for (const auto& [part, type] : overrides_) {
    out += "<Override";
    appendAttr(out, "PartName", part);
    appendAttr(out, "ContentType", type);
    out += "/>";
  }
  out += "</Types>";
  return out;
}

std::string ContentTypes::of(std::string_view part) const {
  // Overrides are stored with a leading slash and compared without case. A matching override wins
  // over any default.
  std::string slashed = "/" + std::string(part);
  for (const auto& [name, type] : overrides_) {
    if (equalNoCase(name, slashed)) return type;
  }
  auto dot = part.rfind('.');
  // Only the text after the last dot counts: "word/media/image1.PNG" matches a Default of "png". A
  // name with no dot and no override gives "".
  if (dot == std::string_view::npos) return "";
  std::string_view ext = part.substr(dot + 1);
  for (const auto& [e, type] : defaults_) {
    if (equalNoCase(e, ext)) return type;
  }
  return "";
}

void ContentTypes::setOverride(std::string_view part, std::string_view type) {
  std::string slashed = "/" + std::string(part);
  // Only the first matching override is retyped; a new one is appended only when none matches.
  for (auto& [name, t] : overrides_) {
    if (equalNoCase(name, slashed)) {
      t = type;
      return;
    }
  }
  overrides_.emplace_back(slashed, type);
}

void ContentTypes::removeOverride(std::string_view part) {
  const std::string slashed = "/" + std::string(part);
  std::erase_if(overrides_, [&](const auto& o) { return equalNoCase(o.first, slashed); });
}

void ContentTypes::ensureDefault(std::string_view extension, std::string_view type) {
  for (const auto& [e, t] : defaults_) {
    // An existing default is kept even when its type differs from the one given.
    if (equalNoCase(e, extension)) return;
  }
  defaults_.emplace_back(extension, type);
}

Relationships relationshipsOf(const ZipPackage& package, const std::string& part) {
  const ZipPackage::Part* r = package.find(relsPartOf(part));
  // A missing or unparsable rels part gives an empty set, and the parse error is not reported.
  if (!r) return {};
  auto rels = Relationships::parse(r->bytes, relsPartOf(part));
  return rels.ok() ? std::move(rels).value() : Relationships();
}

}  // namespace word::docx
