/*
 * Reads the numbering part's abstract numberings and lists into the document's list table. It
 * writes lists made in the model back by splicing new XML into the part's existing text. Reading
 * takes two passes: each w:abstractNum with an id is gathered first, with its levels and raw
 * element, and then each w:num copies its abstract's levels and applies its overrides. Writing
 * skips lists whose numId the part already holds, then shares or allocates an abstract id for each
 * remaining list. Each new abstract is either a copied file's element, renumbered, or levels
 * generated from the model.
 */
#include "platform/word/docx/numbering_part.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>

#include "base/number.h"
#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/lists.h"
#include "platform/word/docx/xml_in.h"
#include "platform/word/docx/xml_out.h"

namespace word::docx {

namespace {

constexpr std::array<std::pair<std::string_view, ListNumberStyle>, 8> kFormats = {{
    {"decimal", ListNumberStyle::arabic},
    {"upperRoman", ListNumberStyle::upperRoman},
    {"lowerRoman", ListNumberStyle::lowerRoman},
    {"upperLetter", ListNumberStyle::upperLetter},
    {"lowerLetter", ListNumberStyle::lowerLetter},
    {"decimalZero", ListNumberStyle::arabicLZ},
    {"bullet", ListNumberStyle::bullet},
    {"none", ListNumberStyle::none},
}};

// Reverse lookup of the table; a style not in it is written as decimal.
std::string_view formatName(ListNumberStyle style) {
  for (auto [name, s] : kFormats) {
    if (s == style) return name;
  }
  return "decimal";
}

// A w:lvl's settings over what the level had.
void applyLevel(const pugi::xml_node& lvl, ListLevel& level) {
  // Only what the element gives changes the level: a missing start, numFmt or lvlText leaves the
  // earlier value, so an override's w:lvl lays over the abstract's level.
  if (auto v = intAttr(child(lvl, "start"), "val")) level.start = static_cast<std::int32_t>(*v);
  if (pugi::xml_node f = child(lvl, "numFmt")) {
    std::string_view name = attr(f, "val").value();
    level.style = ListNumberStyle::arabic;  // formats the model does not count in
    for (auto [n, s] : kFormats) {
      if (n == name) level.style = s;
    }
  }
  if (pugi::xml_attribute text = attr(child(lvl, "lvlText"), "val")) {
    level.text = utf16(text.value());
  }
}

// -1 for a missing or unreadable ilvl, or one that is negative or not below kListLevels; callers
// skip such levels.
int levelIndex(const pugi::xml_node& lvl) {
  auto i = intAttr(lvl, "ilvl");
  return i && *i >= 0 && *i < kListLevels ? static_cast<int>(*i) : -1;
}

// One w:abstractNum as read. Its element carries the root's namespace declarations and is shared
// by every list made from it, so writeNumbering tells copies of one element apart by pointer.
struct Abstract {
  std::array<ListLevel, kListLevels> levels;
  bool outline = false;
  std::shared_ptr<const std::string> element;
};

// An abstract numbering element under another id.
std::string renumbered(const std::string& element, long long abstractId) {
  pugi::xml_document d;
  // An element that does not parse or has no abstractNumId gives "", which makes writeNumbering
  // generate the levels from the model instead.
  if (!d.load_buffer(element.data(), element.size(), kParseFlags)) return {};
  pugi::xml_attribute id = attr(d.document_element(), "abstractNumId");
  if (!id) return {};
  id.set_value(std::to_string(abstractId).c_str());
  // Its list's identity is the file's: a second copy in one file would join the first. The
  // styles its levels and it name are that file's ids, which here may be other styles'.
  for (std::string_view name : {"nsid", "styleLink"}) {
    while (pugi::xml_node n = child(d.document_element(), name))
      d.document_element().remove_child(n);
  }
  for (pugi::xml_node lvl : d.document_element().children()) {
    if (localName(lvl) != "lvl") continue;
    while (pugi::xml_node n = child(lvl, "pStyle")) lvl.remove_child(n);
  }
  return rawXml(d.document_element());
}

// The root's prefix for the main namespace ("w"), from its start tag.
std::string prefixOf(std::string_view xml) {
  // For "<w:numbering xmlns:w=...>" the text between the nearest '<' and ":numbering" gives "w";
  // an unprefixed root falls back to "w".
  auto at = xml.find(":numbering");
  if (at == std::string_view::npos) return "w";
  auto open = xml.rfind('<', at);
  return open == std::string_view::npos ? "w" : std::string(xml.substr(open + 1, at - open - 1));
}

}  // namespace

Status readNumbering(Document& doc, std::string_view xml, const std::string& partName) {
  pugi::xml_document d;
  if (Status s = parseXml(d, xml, partName, "numbering"); !s.ok()) return s;
  std::map<long long, Abstract> abstracts;
  const std::string rootTag = startTag(d.document_element());
  // First pass, the abstract numberings, so a w:num can name one whichever order the two come in.
  for (pugi::xml_node a : d.document_element().children()) {
    if (localName(a) != "abstractNum") continue;
    auto id = intAttr(a, "abstractNumId");
    if (!id) continue;
    Abstract& into = abstracts[*id];
    into.element = std::make_shared<const std::string>(withRootDeclarations(rawXml(a), rootTag));
    // Default texts before any w:lvl applies: level i shows "%" then i+1 then ".", e.g. "%3." for
    // the third level.
    for (int i = 0; i < kListLevels; ++i) into.levels[i].text = u"%" + base::cstr(i + 1) + u".";
    into.outline =
        std::string_view(attr(child(a, "multiLevelType"), "val").value()) == "multilevel";
    for (pugi::xml_node lvl : a.children()) {
      if (localName(lvl) != "lvl") continue;
      if (int i = levelIndex(lvl); i >= 0) applyLevel(lvl, into.levels[i]);
    }
  }
  for (pugi::xml_node n : d.document_element().children()) {
    if (localName(n) != "num") continue;
    auto id = intAttr(n, "numId");
    auto abstractId = intAttr(child(n, "abstractNumId"), "val");
    // A numId of zero or below, or a num naming an abstract that was not read, makes no list.
    if (!id || *id <= 0 || !abstractId) continue;
    auto a = abstracts.find(*abstractId);
    if (a == abstracts.end()) continue;
    ListDefinition def;
    def.id = static_cast<std::int32_t>(*id);
    def.abstractId = static_cast<std::int32_t>(*abstractId);
    def.levels = a->second.levels;
    def.outline = a->second.outline;
    def.element = a->second.element;
    // Lists of one abstract numbering count on from one another; one that overrides its starts
    // begins the count afresh, and those after it count on from there.
    def.counter = *abstractId;
    for (pugi::xml_node o : n.children()) {
      if (localName(o) != "lvlOverride") continue;
      int i = levelIndex(o);
      if (i < 0) continue;
      // Any lvlOverride with a valid ilvl marks a restart, even one that changes no start.
      def.restarts = true;
      if (pugi::xml_node lvl = child(o, "lvl")) applyLevel(lvl, def.levels[i]);
      // Read after the override's own w:lvl, so a startOverride wins over that level's start.
      if (auto start = intAttr(child(o, "startOverride"), "val")) {
        def.levels[i].start = static_cast<std::int32_t>(*start);
      }
    }
    doc.lists().put(std::move(def));
  }
  return {};
}

// Ids of made lists in list order, each followed by a comma: lists 3 and 7 give "3,7,".
std::string numberingState(Document& doc) {
  std::string s;
  for (const ListDefinition& d : doc.lists().list()) {
    if (d.made) s += std::to_string(d.id) + ',';
  }
  return s;
}

std::string writeNumbering(Document& doc, std::string_view oldXml) {
  std::string xml(oldXml);
  // With no part read, a bare root in the main namespace is the base, and it is returned as is
  // when no list is to be added.
  if (xml.empty()) {
    xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "</w:numbering>";
  }
  // What the part holds already: its lists, and the abstract ids taken.
  std::set<long long> nums;
  // Starts at -1 so an empty part's first new abstract gets id 0; otherwise new ids go above the
  // highest in the part.
  long long topAbstract = -1;
  pugi::xml_document d;
  if (d.load_buffer(xml.data(), xml.size(), kParseFlags)) {
    for (pugi::xml_node c : d.document_element().children()) {
      if (localName(c) == "num") {
        if (auto id = intAttr(c, "numId")) nums.insert(*id);
      } else if (localName(c) == "abstractNum") {
        topAbstract = std::max(topAbstract, intAttr(c, "abstractNumId").value_or(-1));
      }
    }
  }
  std::string w = prefixOf(xml);
  std::string abstracts, lists;
  // Copies of one file's abstract numbering share one here, as they did there: those that
  // counted on from one another, and the restarts among them.
  std::map<std::pair<const std::string*, std::int64_t>, long long> counted;
  std::map<const std::string*, long long> restarted;
  for (const ListDefinition& def : doc.lists().list()) {
    if (!def.made || nums.count(def.id)) continue;
    // A list based on another shares that list's abstract; only a list with no base may carry a
    // copied element.
    const ListDefinition* base = def.basedOn ? doc.lists().find(def.basedOn) : nullptr;
    long long abstractId = base && base->abstractId >= 0 ? base->abstractId : -1;
    const std::string* element = base ? nullptr : def.element.get();
    // Two non-restarting copies of one element with counter 5: the first gets a fresh id, say 4,
    // in both maps. The second finds (element, 5) in counted and shares 4. A later restarting copy
    // finds 4 in restarted and shares it with start overrides.
    if (element && def.restarts) {
      if (auto r = restarted.find(element); r != restarted.end()) abstractId = r->second;
    } else if (element) {
      if (auto c = counted.find({element, def.counter}); c != counted.end()) abstractId = c->second;
    }
    // A shared list adds only a w:num; a list that is not shared writes a new w:abstractNum.
    const bool shared = abstractId >= 0;
    if (!shared) abstractId = ++topAbstract;
    if (element && !shared) {
      if (!def.restarts) counted.emplace(std::pair{element, def.counter}, abstractId);
      // emplace keeps the first id recorded for the element, so restarting copies join the first
      // copy written.
      restarted.emplace(element, abstractId);
    }
    // A list copied from a file's keeps that file's levels whole.
    std::string copied =
        def.element && !shared ? renumbered(*def.element, abstractId) : std::string();
    if (!copied.empty()) {
      abstracts += copied;
    } else if (!shared) {
      // Generated from the model: each level gets its start, format and text, left-justified,
      // indented 720 twips per level with a 360 hanging, e.g. 1440 for the second level.
      abstracts += "<" + w + ":abstractNum";
      appendAttr(abstracts, w + ":abstractNumId", abstractId);
      abstracts += "><" + w + ":multiLevelType";
      appendAttr(abstracts, w + ":val", def.outline ? "multilevel" : "hybridMultilevel");
      abstracts += "/>";
      for (int i = 0; i < kListLevels; ++i) {
        const ListLevel& lv = def.levels[i];
        abstracts += "<" + w + ":lvl";
        appendAttr(abstracts, w + ":ilvl", i);
        abstracts += "><" + w + ":start";
        appendAttr(abstracts, w + ":val", lv.start);
        abstracts += "/><" + w + ":numFmt";
        appendAttr(abstracts, w + ":val", formatName(lv.style));
        abstracts += "/><" + w + ":lvlText " + w + ":val=\"";
        appendAttr(abstracts, std::u16string_view(lv.text));
        abstracts += "\"/><" + w + ":lvlJc";
        appendAttr(abstracts, w + ":val", "left");
        abstracts += "/><" + w + ":pPr><" + w + ":ind";
        appendAttr(abstracts, w + ":left", 720LL * (i + 1));
        appendAttr(abstracts, w + ":hanging", 360LL);
        abstracts += "/></" + w + ":pPr></" + w + ":lvl>";
      }
      abstracts += "</" + w + ":abstractNum>";
    }
    lists += "<" + w + ":num";
    appendAttr(lists, w + ":numId", def.id);
    lists += "><" + w + ":abstractNumId";
    appendAttr(lists, w + ":val", abstractId);
    lists += "/>";
    if ((base && base->abstractId >= 0) || def.restarts) {
      // A restart: every level starts where the model says, afresh.
      for (int i = 0; i < kListLevels; ++i) {
        lists += "<" + w + ":lvlOverride";
        appendAttr(lists, w + ":ilvl", i);
        lists += "><" + w + ":startOverride";
        appendAttr(lists, w + ":val", def.levels[i].start);
        lists += "/></" + w + ":lvlOverride>";
      }
    }
    lists += "</" + w + ":num>";
  }
  // No new lists: the part is returned unchanged.
  if (abstracts.empty() && lists.empty()) return xml;
  // Abstract numberings go before the first list, lists after the last one, as the schema
  // orders them; the rest of the part stays as it was.
  std::string close = "</" + w + ":numbering>";
  auto end = xml.rfind(close);
  // A self-closed root is opened by turning its last "/>" into ">" plus the close tag; with
  // neither, the part is returned unchanged.
  if (end == std::string::npos) {
    auto selfClose = xml.rfind("/>");
    if (selfClose == std::string::npos) return xml;
    xml.replace(selfClose, 2, ">" + close);
    end = xml.rfind(close);
  }
  // numIdMacAtCleanup follows the lists in the schema, so new lists go before it when it is there.
  auto listsAt = xml.rfind("<" + w + ":numIdMacAtCleanup");
  if (listsAt == std::string::npos) listsAt = end;
  xml.insert(listsAt, lists);
  std::size_t firstNum = std::string::npos;
  // The space or '>' after "num" keeps numbering, numIdMacAtCleanup and numPicBullet from
  // matching. Lists are inserted first, so in a part with no w:num the new ones are found, and
  // abstracts land before them.
  for (std::string tag : {"<" + w + ":num ", "<" + w + ":num>"}) {
    firstNum = std::min(firstNum, xml.find(tag));
  }
  xml.insert(firstNum == std::string::npos ? listsAt : firstNum, abstracts);
  return xml;
}

}  // namespace word::docx
