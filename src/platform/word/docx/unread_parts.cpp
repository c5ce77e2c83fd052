#include "platform/word/docx/unread_parts.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/word/docx/xml_in.h"

namespace word::docx {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return out;
}

// The part whose relationships a relationships part holds ("" for the package's own), or
// nothing when the name is not one of a relationships part.
std::optional<std::string> sourceOfRels(std::string_view name) {
  const std::string low = lower(name);
  if (!low.ends_with(".rels")) return std::nullopt;
  const std::size_t cut = low.rfind("_rels/");
  if (cut == std::string::npos || (cut > 0 && low[cut - 1] != '/')) return std::nullopt;
  const std::string_view file = name.substr(cut + 6, name.size() - cut - 6 - 5);
  if (file.find('/') != std::string_view::npos) return std::nullopt;
  return std::string(name.substr(0, cut)) + std::string(file);
}

// The name with its "%XX" escapes decoded.
std::string percentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto hex = [&](char c) {
      return c >= '0' && c <= '9'   ? c - '0'
             : c >= 'a' && c <= 'f' ? c - 'a' + 10
             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                    : -1;
    };
    if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The parts the package's relationships name (in lower case): what none names is nobody's
// content.
std::set<std::string> namedParts(const ZipPackage& package) {
  std::set<std::string> named;
  for (const ZipPackage::Part& part : package.parts()) {
    const std::optional<std::string> source = sourceOfRels(part.name);
    if (!source || part.taken || part.pending) continue;
    auto rels = Relationships::parse(part.bytes, part.name);
    if (!rels.ok()) continue;
    for (const Relationship& r : rels.value().list()) {
      if (r.external) continue;
      const std::string target = lower(resolveTarget(*source, r.target));
      named.insert(percentDecoded(target));
      named.insert(target);
    }
  }
  return named;
}

// Whether the part holds nothing of the user's that a save without it would lose: what
// describes the file (properties, custom XML), what Word makes again (fonts, theme, web
// settings, the people of comments), or what no relationship names.
bool spareable(const ContentTypes& types, const std::set<std::string>& named,
               std::string_view name) {
  if (std::optional<std::string> source = sourceOfRels(name)) {
    return !source->empty() && spareable(types, named, *source);
  }
  const std::string low = lower(name);
  if (low == "[content_types].xml") return false;
  if (low.starts_with("docprops/") || low.starts_with("customxml/") || !named.count(low)) {
    return true;
  }
  const std::string type = types.of(name);
  const std::string kind = type.substr(type.rfind('.') + 1);
  for (std::string_view k : {"core-properties+xml", "extended-properties+xml",
                             "custom-properties+xml", "customXmlProperties+xml", "webSettings+xml",
                             "fontTable+xml", "theme+xml", "people+xml", "stylesWithEffects+xml"}) {
    if (kind == k) return true;
  }
  return false;
}

void leaveOut(Origin& o, const std::string& name) {
  o.package.remove(name);
  o.types.removeOverride(name);
}

}  // namespace

bool xmlPart(const ContentTypes& types, std::string_view name) {
  const std::string type = types.of(name);
  if (type.ends_with("xml")) return true;
  const std::string low = lower(name);
  return type.empty() && (low.ends_with(".xml") || low.ends_with(".rels"));
}

Status fitUnreadParts(Origin& o) {
  bool typesChanged = false;
  std::vector<std::pair<std::string, std::string>> bad;  // name, what is wrong
  std::optional<std::set<std::string>> named;            // found once something fails
  for (const ZipPackage::Part& part : o.package.parts()) {
    if (part.taken || part.pending || !xmlPart(o.types, part.name)) continue;
    Status s = checkWellFormed(part.bytes, part.name);
    if (s.ok()) continue;
    if (!named) named = namedParts(o.package);
    if (!spareable(o.types, *named, part.name)) return s;
    bad.emplace_back(part.name, s.detail.substr(std::min(s.detail.size(), part.name.size() + 2)));
  }
  for (const auto& [name, why] : bad) {
    if (!o.package.has(name)) continue;  // went with the part it was the relationships of
    o.leftOut.push_back(name + " was left out of the file: " + why);
    leaveOut(o, name);
    if (const std::string rels = relsPartOf(name); o.package.has(rels)) leaveOut(o, rels);
    typesChanged = true;
  }

  // Relationships to parts that are not there: other readers refuse a package with them.
  std::vector<std::string> relsParts;
  std::unordered_set<std::string> present;  // by name in lower case, as part names compare
  for (const ZipPackage::Part& part : o.package.parts()) {
    present.insert(lower(part.name));
    if (sourceOfRels(part.name) && !part.taken && !part.pending) relsParts.push_back(part.name);
  }
  for (const std::string& relsName : relsParts) {
    const std::string source = *sourceOfRels(relsName);
    auto parsed = Relationships::parse(o.package.find(relsName)->bytes, relsName);
    if (!parsed.ok()) continue;
    Relationships rels = std::move(parsed).value();
    std::vector<std::string> gone;
    for (const Relationship& r : rels.list()) {
      if (r.external) continue;
      const std::string target = resolveTarget(source, r.target);
      // Some writers name a part in the archive as its target decodes ("%20" a space).
      if (present.count(lower(target)) || present.count(lower(percentDecoded(target)))) continue;
      gone.push_back(r.id);
      // A part left out above was told already.
      if (std::any_of(bad.begin(), bad.end(),
                      [&](const auto& b) { return lower(b.first) == lower(target); })) {
        continue;
      }
      o.leftOut.push_back("The relationship " + r.id + " of " +
                          (source.empty() ? std::string("the package") : source) +
                          " was left out of the file: " + target + " is not there");
    }
    if (gone.empty()) continue;
    for (const std::string& id : gone) {
      rels.removeId(id);
      if (source == o.mainPart) o.mainRels.removeId(id);
    }
    o.package.put(relsName, rels.serialize());
  }
  if (typesChanged) o.package.put("[Content_Types].xml", o.types.serialize());
  return {};
}

}  // namespace word::docx
