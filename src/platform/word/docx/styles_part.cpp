#include "platform/word/docx/styles_part.h"

#include <unordered_map>

#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/docx/package_parts.h"
#include "platform/word/docx/xml_in.h"
#include "platform/word/docx/xml_out.h"

namespace word::docx {

namespace {

// A value no property takes: whatever an element leaves different from it, the style sets.
constexpr double kUnset = -98765.4321;
constexpr char16_t kUnsetName[] = u"\x01";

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

void readOwnChars(const pugi::xml_node& rPr, StyleData& s) {
  if (!rPr) return;
  CharacterFormat probe;
  probe.name = probe.nameOther = kUnsetName;
  probe.values.fill(kUnset);
  applyRunProps(rPr, probe, false);
  if (probe.name != kUnsetName) {
    s.chars.name = probe.name;
    s.chars.nameOther = probe.nameOther;
    s.charSet.set(kCharPropCount);
    s.charSet.set(kCharPropCount + 1);
  }
  for (int i = 0; i < kCharPropCount; ++i) {
    if (probe.values[i] == kUnset) continue;
    s.chars.values[i] = probe.values[i];
    s.charSet.set(i);
  }
}

void readOwnParas(const pugi::xml_node& pPr, StyleData& s) {
  if (!pPr) return;
  ParagraphFormatValues probe;
  probe.values.fill(kUnset);
  applyParaProps(pPr, probe, false);
  for (int i = 0; i < kParaPropCount; ++i) {
    if (probe.values[i] == kUnset) continue;
    s.paras.values[i] = probe.values[i];
    s.paraSet.set(i);
  }
}

}  // namespace

word::StyleSheet StyleSheet::toModel() {
  word::StyleSheet sheet(defaults_.chars, defaults_.paras);
  std::u16string defaultName;
  if (xml_) {
    pugi::xml_node root = xml_->document_element();
    std::unordered_map<std::string, std::u16string> names;
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
      if (localName(n) != "style") continue;
      std::string id = attr(n, "styleId").value();
      std::string_view name = attr(child(n, "name"), "val").value();
      names.emplace(id, name.empty() ? utf16(id) : word::StyleSheet::shownName(utf16(name)));
    }
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
      if (localName(n) != "style") continue;
      StyleData s;
      s.id = attr(n, "styleId").value();
      s.name = names[s.id];
      if (s.name.empty() || sheet.find(s.name)) continue;
      s.type = typeOf(attr(n, "type").value());
      auto basedOn = names.find(attr(child(n, "basedOn"), "val").value());
      if (basedOn != names.end() && basedOn->second != s.name) s.baseStyle = basedOn->second;
      auto next = names.find(attr(child(n, "next"), "val").value());
      if (next != names.end() && next->second != s.name) s.nextStyle = next->second;
      std::string_view custom = attr(n, "customStyle").value();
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
            s.paras.tabs = base(s.id, "").paras.tabs;
            s.paraSet.set(kParaPropCount);
          }
        }
      }
      if (s.type == StyleType::paragraph && s.id == defaultParaStyle_) defaultName = s.name;
      sheet.add(std::move(s));
    }
  }
  if (!defaultName.empty()) sheet.setDefaultParagraphStyle(defaultName);
  sheet.addMissingBuiltIns();
  return sheet;
}

bool addStylesInUse(Document& doc, Origin& o) {
  word::StyleSheet& sheet = doc.styleSheet();
  std::string added;
  std::vector<std::u16string> names;
  for (const std::u16string& name : sheet.inUse()) {
    const StyleData* s = sheet.find(name);
    if (!s || s->inFile) continue;
    names.push_back(s->name);
    if (o.styles.has(s->id)) continue;  // a part written fresh holds Normal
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
  if (o.styles.load(bytes, part).ok()) {
    for (const std::u16string& name : names) sheet.markInFile(name);
  }
  o.package.put(part, std::move(bytes));
  return indexChanged;
}

}  // namespace word::docx
