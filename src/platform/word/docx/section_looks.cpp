// Sections copied with their headers and footers: what a copy takes of the file, and how a
// package takes in the parts of another one that a pasted section names.
#include <algorithm>
#include <atomic>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/word/document/document.h"
#include "platform/word/docx/origin.h"
#include "platform/word/docx/package_stories.h"
#include "platform/word/docx/story_writer.h"
#include "platform/word/docx/xml_in.h"
#include "platform/word/docx/xml_out.h"

namespace word::docx {

std::uint64_t nextOriginSerial() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

namespace {

bool namesHeaderPart(const pugi::xml_node& node) {
  const std::string_view n = localName(node);
  return n == "headerReference" || n == "footerReference";
}

// A name for a part copied in, beside the part it was in the other package.
std::string freeCopyName(const ZipPackage& package, const std::string& name) {
  if (!package.has(name)) return name;
  const std::size_t slash = name.rfind('/') + 1;
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < slash) dot = name.size();
  for (int n = 2;; ++n) {
    std::string made = name.substr(0, dot) + std::to_string(n) + name.substr(dot);
    if (!package.has(made)) return made;
  }
}

// The part copied into the package under a free name; returns its name.
std::string putCopy(Origin& o, const std::string& name, const std::string& contentType,
                    std::string bytes) {
  std::string made = freeCopyName(o.package, name);
  o.package.put(made, std::move(bytes));
  if (!contentType.empty() && o.types.of(made) != contentType)
    o.types.setOverride(made, contentType);
  return made;
}

// A target relative to the main part's folder ("word/"), as relationships name them.
std::string targetFromWord(const std::string& name) {
  return name.starts_with("word/") ? name.substr(5) : "/" + name;
}

// A copied part's drawings under ids no drawing of the package has: the part it was copied
// from may be this package's own (a later section's inherited footer, pasted here again).
std::string withFreeDrawingIds(const Origin& o, const std::string& bytes) {
  const std::vector<long long> found = drawingIds(bytes);
  if (found.empty()) return bytes;
  std::set<long long> held;
  auto hold = [&](std::string_view xml) {
    for (long long id : drawingIds(xml)) held.insert(id);
  };
  for (const KeptElement& k : o.elements) hold(k.xml);
  for (const KeptPicture& k : o.pictures) hold(k.xml);
  for (const ZipPackage::Part& p : o.package.parts()) {
    if (p.name.starts_with("word/") && p.name.ends_with(".xml") && !p.taken) hold(p.bytes);
  }
  if (std::none_of(found.begin(), found.end(), [&](long long id) { return held.count(id); }))
    return bytes;
  long long top = held.empty() ? 0 : *held.rbegin();
  return withDrawingIds(bytes, [&] { return std::to_string(++top); });
}

// The header or footer part copied in with the parts it names; returns its new id.
std::string adoptPart(Origin& o, const SectionLookPart& part, const std::string& stem) {
  std::string name =
      putCopy(o, "word/" + stem + ".xml", part.contentType, withFreeDrawingIds(o, part.bytes));
  std::vector<std::string>& brought = o.adoptedParts[name];
  if (!part.rels.empty()) {
    pugi::xml_document rels;
    if (rels.load_buffer(part.rels.data(), part.rels.size())) {
      for (pugi::xml_node r : rels.document_element().children()) {
        if (std::string_view(attr(r, "TargetMode").value()) == "External") continue;
        const std::string was = resolveTarget(name, attr(r, "Target").value());
        auto related =
            std::find_if(part.related.begin(), part.related.end(),
                         [&](const SectionLookPart::Related& x) { return x.name == was; });
        if (related == part.related.end()) continue;
        std::string made = putCopy(o, related->name, related->contentType, related->bytes);
        brought.push_back(made);
        attr(r, "Target").set_value(targetFromWord(made).c_str());
      }
      std::ostringstream out;
      rels.save(out, "", pugi::format_raw);
      o.package.put(relsPartOf(name), out.str());
    }
  }
  return o.mainRels.add(part.relType, targetFromWord(name));
}

// A header or footer part's bytes: written from the model when the model holds it and it
// changed since it was read or saved.
std::string partBytes(Document& doc, Origin& o, const std::string& name) {
  for (const auto& [type, part] : o.stories) {
    if (part.name != name || type == StoryType::mainText || !doc.hasStory(type)) continue;
    const FileIds ids = assignIds(doc, o);
    if (isSynced(doc, o, ids, type)) break;
    StoryWriter writer(doc, o, ids, type, [](const InlineShapeData&) { return std::string(); });
    const std::string root = withNamespaces(part.root);
    std::string x(kProlog);
    x += root;
    writer.blocks(x, 0, doc.story(type).length());
    x += closeTag(root);
    return x;
  }
  return o.package.bytesAsRead(name);
}

// The default header or footer reference of a section's properties, or an empty node.
pugi::xml_node defaultReference(const pugi::xml_node& sectPr, std::string_view kind) {
  for (pugi::xml_node ref : sectPr.children()) {
    if (localName(ref) == kind && std::string_view(attr(ref, "type").value()) == "default")
      return ref;
  }
  return {};
}

// Whether the section's properties name the part.
bool namesPart(Origin& o, const SectionData& section, const std::string& partName) {
  const std::string* kept = o.sectPrOf(section);
  pugi::xml_document d;
  if (!kept || !d.load_buffer(kept->data(), kept->size(), kParseFlags)) return false;
  for (pugi::xml_node ref : d.document_element().children()) {
    const Relationship* r =
        namesHeaderPart(ref) ? o.mainRels.byId(attr(ref, "id").value()) : nullptr;
    if (r && resolveTarget(o.mainPart, r->target) == partName) return true;
  }
  return false;
}

// Whether the model holds the story and no section's properties name its part.
bool unnamedStory(Document& doc, Origin& o, StoryType type) {
  auto part = o.stories.find(type);
  if (!doc.hasStory(type)) return false;
  if (part == o.stories.end()) return true;
  return std::none_of(doc.sectionList().begin(), doc.sectionList().end(),
                      [&](const auto& x) { return namesPart(o, *x, part->second.name); });
}

// A section naming no default header or footer shows the one before it, or none: its copy
// names what it shows (an empty one for none), so that it shows the same wherever it goes.
void nameWhatItShows(Document& doc, Origin& o, const SectionData& section, pugi::xml_node sectPr,
                     SectionFileLook& look) {
  const auto& list = doc.sectionList();
  const auto at =
      std::find_if(list.begin(), list.end(), [&](const auto& x) { return x.get() == &section; });
  for (const bool header : {true, false}) {
    const std::string_view kind = header ? "headerReference" : "footerReference";
    if (defaultReference(sectPr, kind)) continue;
    // The model's own story that no section names yet is the first section's: a save names it
    // there.
    if (unnamedStory(doc, o, header ? StoryType::primaryHeader : StoryType::primaryFooter))
      continue;
    std::string id;
    for (auto before = at; id.empty() && before != list.begin();) {
      const std::string* kept = o.sectPrOf(**--before);
      pugi::xml_document d;
      if (!kept || !d.load_buffer(kept->data(), kept->size(), kParseFlags)) break;
      if (pugi::xml_node ref = defaultReference(d.document_element(), kind))
        id = attr(ref, "id").value();
    }
    if (id.empty()) {
      SectionLookPart none;
      // Unique among the look's own parts too: the header's empty part is not in the package.
      auto taken = [&](const std::string& x) {
        return o.mainRels.byId(x) != nullptr ||
               std::any_of(look.parts.begin(), look.parts.end(),
                           [&](const SectionLookPart& p) { return p.id == x; });
      };
      for (int n = 1; id.empty() || taken(id); ++n) id = "rIdNone" + std::to_string(n);
      none.id = id;
      none.relType = std::string(kRelPrefix) + (header ? "header" : "footer");
      none.contentType = std::string(
                             "application/vnd.openxmlformats-officedocument."
                             "wordprocessingml.") +
                         (header ? "header+xml" : "footer+xml");
      none.bytes = std::string(kProlog) + "<w:" + (header ? "hdr" : "ftr") +
                   " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                   "<w:p/></w:" +
                   (header ? "hdr" : "ftr") + ">";
      look.parts.push_back(std::move(none));
    }
    const std::string_view name = sectPr.name();
    const std::string w(name.substr(0, name.size() - localName(sectPr).size()));
    pugi::xml_node ref = sectPr.prepend_child((w + std::string(kind)).c_str());
    ref.append_attribute((w + "type").c_str()) = "default";
    ref.append_attribute("r:id") = id.c_str();
  }
  look.sectPr = rawXml(sectPr);
}

}  // namespace

std::string* Origin::sectPrOf(const SectionData& section) {
  if (section.fileLook) {
    auto adopted = adoptedSections.find(section.fileLook);
    if (adopted != adoptedSections.end()) return &adopted->second;
  }
  for (KeptSection& k : sections) {
    if (k.section.get() == &section) return &k.sectPr;
  }
  return nullptr;
}

std::shared_ptr<const SectionFileLook> Origin::sectionLook(Document& doc,
                                                           const SectionData& section) {
  // A pasted section not saved here since is as it was pasted.
  if (section.fileLook && !adoptedSections.count(section.fileLook)) return section.fileLook;
  const std::string* kept = sectPrOf(section);
  if (!kept) return section.fileLook;
  auto look = std::make_shared<SectionFileLook>();
  look->origin = serial;
  look->sectPr = *kept;
  pugi::xml_document d;
  if (!d.load_buffer(look->sectPr.data(), look->sectPr.size(), kParseFlags)) return look;
  nameWhatItShows(doc, *this, section, d.document_element(), *look);
  for (pugi::xml_node ref : d.document_element().children()) {
    if (!namesHeaderPart(ref)) continue;
    const Relationship* r = mainRels.byId(attr(ref, "id").value());
    if (!r) continue;
    const std::string name = resolveTarget(mainPart, r->target);
    SectionLookPart part;
    part.id = r->id;
    part.relType = r->type;
    part.contentType = types.of(name);
    part.bytes = partBytes(doc, *this, name);
    if (package.has(relsPartOf(name))) part.rels = package.bytesAsRead(relsPartOf(name));
    const Relationships rels = relationshipsOf(package, name);
    for (const Relationship& x : rels.list()) {
      if (x.external) continue;
      std::string target = resolveTarget(name, x.target);
      if (!package.has(target)) continue;
      part.related.push_back({target, types.of(target), package.bytesAsRead(target)});
    }
    look->parts.push_back(std::move(part));
  }
  return look;
}

bool Origin::showsOwnStory(Document& doc, const SectionData& section, StoryType type) {
  if (unnamedStory(doc, *this, type)) return FileOrigin::showsOwnStory(doc, section, type);
  auto part = stories.find(type);
  return part != stories.end() && namesPart(*this, section, part->second.name);
}

bool adoptSectionLooks(Document& doc, Origin& o,
                       const std::function<bool(const pugi::xml_node&)>& firstGivesWay) {
  bool added = false;
  for (const auto& section : doc.sectionList()) {
    const bool first = section == doc.sectionList().front();
    const auto& look = section->fileLook;
    if (!look || o.adoptedSections.count(look)) continue;
    pugi::xml_document d;
    if (!d.load_buffer(look->sectPr.data(), look->sectPr.size(), kParseFlags)) {
      o.adoptedSections.emplace(look, "<w:sectPr/>");
      continue;
    }
    pugi::xml_node root = d.document_element();
    for (pugi::xml_node ref = root.first_child(); ref;) {
      pugi::xml_node next = ref.next_sibling();
      if (namesHeaderPart(ref)) {
        const std::string id = attr(ref, "id").value();
        auto part = std::find_if(look->parts.begin(), look->parts.end(),
                                 [&](const SectionLookPart& p) { return p.id == id; });
        if (look->origin == o.serial && o.mainRels.byId(id)) {
          // A part of this package already.
        } else if (part == look->parts.end() || (first && firstGivesWay(ref))) {
          root.remove_child(ref);
        } else {
          const bool header = localName(ref) == "headerReference";
          attr(ref, "id").set_value(adoptPart(o, *part, header ? "header" : "footer").c_str());
          added = true;
        }
      }
      ref = next;
    }
    o.adoptedSections.emplace(look, rawXml(root));
  }
  return added;
}

namespace {

// The relationship ids the section's properties name for headers and footers.
void headerIdsOf(const std::string& sectPr, std::set<std::string>& ids) {
  pugi::xml_document d;
  if (!d.load_buffer(sectPr.data(), sectPr.size(), kParseFlags)) return;
  for (pugi::xml_node ref : d.document_element().children()) {
    if (namesHeaderPart(ref)) ids.insert(attr(ref, "id").value());
  }
}

}  // namespace

bool dropUnnamedSectionParts(Document& doc, Origin& o) {
  if (o.adoptedParts.empty()) return false;
  std::set<std::string> named;
  for (const auto& section : doc.sectionList()) {
    if (const std::string* kept = o.sectPrOf(*section)) headerIdsOf(*kept, named);
  }
  std::set<std::string> dropped;
  bool changed = false;
  for (auto it = o.adoptedParts.begin(); it != o.adoptedParts.end();) {
    const auto& [name, brought] = *it;
    std::string id;
    for (const Relationship& r : o.mainRels.list()) {
      if (!r.external && resolveTarget(o.mainPart, r.target) == name) id = r.id;
    }
    if (named.count(id)) {
      ++it;
      continue;
    }
    if (!id.empty()) {
      o.mainRels.removeId(id);
      dropped.insert(id);
    }
    for (const std::string& part : brought) {
      o.package.remove(part);
      o.types.removeOverride(part);
    }
    o.package.remove(relsPartOf(name));
    o.package.remove(name);
    o.types.removeOverride(name);
    it = o.adoptedParts.erase(it);
    changed = true;
  }
  if (dropped.empty()) return changed;
  // A section whose properties named them is adopted anew if it comes back.
  std::erase_if(o.adoptedSections, [&](const auto& adopted) {
    std::set<std::string> ids;
    headerIdsOf(adopted.second, ids);
    return std::any_of(ids.begin(), ids.end(),
                       [&](const std::string& x) { return dropped.count(x) > 0; });
  });
  return true;
}

}  // namespace word::docx
