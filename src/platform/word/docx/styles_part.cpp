/*
 * Turns a styles part into the model's style sheet, and adds to the part the styles the text uses
 * that it lacks. toModel gathers the root's w:style children and indexes their shown names by
 * styleId, so basedOn and next can name styles further on. Each style keeps only the properties
 * its own element sets, found by probing with sentinel values. Table and list styles keep their
 * whole element. addStylesInUse writes an element for each missing style, inserts them before the
 * part's closing tag, reloads the part and marks those styles as in the file.
 */
#include "platform/word/docx/styles_part.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/docx/package_parts.h"
#include "platform/word/docx/xml_in.h"
#include "platform/word/docx/xml_out.h"

namespace word::docx {

namespace {

// A value no property takes: whatever an element leaves different from it, the style sets.
constexpr double kUnset = -98765.4321;
// A font name no real font has, so a probe still holding it shows that rPr named no font.
constexpr char16_t kUnsetName[] = u"\x01";

// Any other value, an empty or missing type included, makes a paragraph style.
StyleType typeOf(std::string_view type) {
  if (type == "character") return StyleType::character;
  if (type == "table") return StyleType::table;
  if (type == "numbering") return StyleType::list;
  return StyleType::paragraph;
}

std::string_view typeName(StyleType type) {
  switch (type) {
    case StyleType::character:
      return "character";
    case StyleType::table:
      return "table";
    case StyleType::list:
      return "numbering";
    default:
      return "paragraph";
  }
}

// The probe starts at kUnset everywhere, and applyRunProps overwrites only what rPr sets. Each
// slot that differs is copied into the style's own look and flagged. The font name uses the two
// flag bits past kCharPropCount, one per name field. lookToChange is only called once something is
// found set.
void readOwnChars(const pugi::xml_node& rPr, StyleData& s) {
  if (!rPr) return;
  CharacterFormat probe;
  probe.name = probe.nameOther = kUnsetName;
  probe.values.fill(kUnset);
  applyRunProps(rPr, probe, false);
  if (probe.name != kUnsetName) {
    StyleLook& own = s.lookToChange();
    own.chars.name = probe.name;
    own.chars.nameOther = probe.nameOther;
    own.charSet.set(kCharPropCount);
    own.charSet.set(kCharPropCount + 1);
  }
  for (int i = 0; i < kCharPropCount; ++i) {
    if (probe.values[i] == kUnset) continue;
    StyleLook& own = s.lookToChange();
    own.chars.values[i] = probe.values[i];
    own.charSet.set(i);
  }
}

// The same probe for paragraph properties; tab stops are handled by the caller.
void readOwnParas(const pugi::xml_node& pPr, StyleData& s) {
  if (!pPr) return;
  ParagraphFormatValues probe;
  probe.values.fill(kUnset);
  applyParaProps(pPr, probe, false);
  for (int i = 0; i < kParaPropCount; ++i) {
    if (probe.values[i] == kUnset) continue;
    StyleLook& own = s.lookToChange();
    own.paras.values[i] = probe.values[i];
    own.paraSet.set(i);
  }
}

// A style's element copied from another file, under the ids this sheet gives it and the styles
// it names: the other file's may stand for other styles here.
std::string elementHere(const std::string& element, const StyleData& s,
                        const word::StyleSheet& sheet) {
  pugi::xml_document d;
  // An element that does not parse is returned as it came, ids unchanged.
  if (!d.load_buffer(element.data(), element.size(), kParseFlags)) return element;
  pugi::xml_node root = d.document_element();
  if (pugi::xml_attribute id = attr(root, "styleId")) id.set_value(s.id.c_str());
  // basedOn and next are pointed at this sheet's id for the style the model names. The element is
  // removed when the model names none or the sheet lacks it.
  for (auto [tag, name] : {std::pair{"basedOn", &s.baseStyle}, std::pair{"next", &s.nextStyle}}) {
    pugi::xml_node n = child(root, tag);
    const StyleData* named = name->empty() ? nullptr : sheet.find(*name);
    if (n && named) {
      attr(n, "val").set_value(named->id.c_str());
    } else if (n) {
      root.remove_child(n);
    }
  }
  return rawXml(root);
}

}  // namespace

word::StyleSheet StyleSheet::toModel() {
  word::StyleSheet sheet(defaults_.chars, defaults_.paras);
  std::u16string defaultName;
  if (xml_) {
    pugi::xml_node root = xml_->document_element();
    // Each style element's shown name, and the first element of each id: a style names its
    // base and next styles by id, also of styles further on.
    std::vector<pugi::xml_node> nodes;
    // Only direct children named style count; docDefaults and latentStyles are skipped here.
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
      if (localName(n) == "style") nodes.push_back(n);
    }
    std::vector<std::u16string> names(nodes.size());
    StyleIndex byId;
    byId.reserve(nodes.size());
    auto named = [&](std::string_view id) -> const std::u16string* {
      const std::uint32_t i = byId.find(StyleIndex::hashOf(id), [&](std::uint32_t k) {
        return id == attr(nodes[k], "styleId").value();
      });
      return i == StyleIndex::kNone ? nullptr : &names[i];
    };
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      std::string_view id = attr(nodes[i], "styleId").value();
      // For a repeated id the first element wins: later ones keep an empty name and are skipped
      // below.
      if (named(id)) continue;
      std::string_view name = attr(child(nodes[i], "name"), "val").value();
      // With no w:name the id becomes the name; for example id "Heading1" with no name element
      // gives "Heading1".
      names[i] = name.empty() ? utf16(id) : word::StyleSheet::shownName(utf16(name));
      byId.add(StyleIndex::hashOf(id), static_cast<std::uint32_t>(i));
    }
    sheet.reserve(nodes.size() + 16);
    const std::string rootTag = startTag(root);
    for (pugi::xml_node n : nodes) {
      StyleData s;
      s.id = attr(n, "styleId").value();
      s.name = *named(s.id);
      // Skips a style with no name at all, and a second style of the same name, such as a repeated
      // id or two ids sharing one name.
      if (s.name.empty() || sheet.find(s.name)) continue;
      s.type = typeOf(attr(n, "type").value());
      const std::u16string* basedOn = named(attr(child(n, "basedOn"), "val").value());
      // A style naming itself as base or next gets neither, which keeps a chain from looping on
      // itself.
      if (basedOn && *basedOn != s.name) s.baseStyle = *basedOn;
      const std::u16string* next = named(attr(child(n, "next"), "val").value());
      if (next && *next != s.name) s.nextStyle = *next;
      std::string_view custom = attr(n, "customStyle").value();
      // Built-in only when the file does not flag the style custom and the name is one the sheet
      // knows as built-in.
      s.builtIn = !(custom == "1" || custom == "true" || custom == "on") &&
                  word::StyleSheet::isBuiltInName(s.name);
      s.inFile = true;
      if (s.type == StyleType::paragraph || s.type == StyleType::character) {
        readOwnChars(child(n, "rPr"), s);
        if (s.type == StyleType::paragraph) {
          pugi::xml_node pPr = child(n, "pPr");
          readOwnParas(pPr, s);
          // A tabs element changes the stops the base style gave: the result is the style's.
          if (child(pPr, "tabs")) {
            StyleLook& own = s.lookToChange();
            // The stops the file's sheet works out for this id are stored whole as the style's
            // own, flagged by the bit past kParaPropCount.
            own.paras.tabs = base(s.id, "").paras.tabs;
            own.paraSet.set(kParaPropCount);
          }
        }
      }
      if (s.type == StyleType::table || s.type == StyleType::list) {
        // The element gets the root's namespace declarations, so it can be written back on its
        // own.
        s.element = std::make_shared<const std::string>(withRootDeclarations(rawXml(n), rootTag));
      }
      if (s.type == StyleType::paragraph && s.id == defaultParaStyle_) defaultName = s.name;
      sheet.add(std::move(s));
    }
  }
  if (!defaultName.empty()) sheet.setDefaultParagraphStyle(defaultName);
  // Run after the default is set, so that built-ins are only added where the file has no style of
  // that name.
  sheet.addMissingBuiltIns();
  return sheet;
}

bool addStylesInUse(Document& doc, Origin& o) {
  word::StyleSheet& sheet = doc.styleSheet();
  std::string added;
  std::vector<std::u16string> names;
  for (const std::u16string& name : sheet.inUse()) {
    const StyleData* s = sheet.find(name);
    // Unknown names and styles already in the part are skipped.
    if (!s || s->inFile) continue;
    names.push_back(s->name);
    // Still listed in names, so the style is marked in the file after the reload.
    if (o.styles.has(s->id)) continue;  // a part written fresh holds Normal
    // A style copied from another file reuses its element, re-pointed at this sheet's ids.
    if (s->element) {
      added += elementHere(*s->element, *s, sheet);
      continue;
    }
    added += "<w:style";
    appendAttr(added, "w:type", typeName(s->type));
    if (s->name == sheet.defaultParagraphStyle()) appendAttr(added, "w:default", "1");
    if (!s->builtIn) appendAttr(added, "w:customStyle", "1");
    appendAttr(added, "w:styleId", s->id);
    added += "><w:name";
    appendAttr(added, "w:val", base::toUtf8(word::StyleSheet::fileName(s->name)));
    added += "/>";
    const StyleData* base = s->baseStyle.empty() ? nullptr : sheet.find(s->baseStyle);
    if (base) {
      added += "<w:basedOn";
      appendAttr(added, "w:val", base->id);
      added += "/>";
    }
    if (const StyleData* next = s->nextStyle.empty() ? nullptr : sheet.find(s->nextStyle)) {
      added += "<w:next";
      appendAttr(added, "w:val", next->id);
      added += "/>";
    }
    // Only properties that differ from the base style's look are written. A style with no base is
    // compared with the look of the empty name.
    CharacterFormat chars, baseChars;
    ParagraphFormatValues paras, baseParas;
    sheet.styleLook(s->name, chars, paras);
    sheet.styleLook(base ? base->name : u"", baseChars, baseParas);
    if (s->type == StyleType::paragraph) writeParaProps(added, paras, baseParas);
    writeRunProps(added, chars, baseChars);
    added += "</w:style>";
  }
  if (names.empty()) return false;
  bool indexChanged = false;
  std::string part;
  // When the main part has no styles relationship, word/styles.xml is made with a relationship and
  // an override, and the caller learns the index changed.
  if (const Relationship* r = o.mainRels.byType(kRelStyles)) {
    part = resolveTarget(o.mainPart, r->target);
  } else {
    part = "word/styles.xml";
    o.mainRels.add(kRelStyles, "styles.xml");
    o.types.setOverride(part, std::string(kTypePrefix) + "styles+xml");
    indexChanged = true;
  }
  std::string bytes;
  if (const ZipPackage::Part* p = o.package.find(part)) bytes = p->bytes;
  // Styles go before the last closing tag. In "...<w:style/></w:styles>" the added text lands
  // right before "</w:styles>".
  std::size_t close = bytes.rfind("</");
  if (close == std::string::npos && bytes.rfind("/>") != std::string::npos) {
    bytes.replace(bytes.rfind("/>"), 2, "></w:styles>");  // an empty sheet written short
    close = bytes.rfind("</");
  }
  if (close == std::string::npos) {
    // No styles part yet: the file's implied defaults stay what they were.
    bytes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:styles "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"></w:styles>";
    close = bytes.rfind("</");
  }
  bytes.insert(close, added);
  // Styles are marked in the file only if the grown part reads back; the bytes are stored either
  // way.
  if (o.styles.load(bytes, part).ok()) {
    for (const std::u16string& name : names) sheet.markInFile(name);
  }
  o.package.put(part, std::move(bytes));
  return indexChanged;
}

}  // namespace word::docx
