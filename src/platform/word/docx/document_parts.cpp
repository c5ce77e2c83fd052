/*
 * Moves a Word document's settings, macro modules and saved command bars between XML parts and the
 * Document model, with one read function and one write function for each part. Settings are
 * written by editing the previous settings XML rather than rebuilding it, so elements this code
 * does not model survive, and replaceChild puts each managed element in its schema position using
 * kSettingsOrder. Protection hashes and salts travel as base64, and an attached template travels
 * as a file URL reached through a relationship id that the caller resolves or supplies. The macro
 * and command-bar writers return an empty string when the model has nothing to store.
 */
#include "platform/word/docx/document_parts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <pugixml.hpp>

#include "base/text.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/document.h"
#include "platform/word/docx/xml_in.h"
#include "platform/word/docx/xml_out.h"

namespace word::docx {

namespace {

constexpr std::string_view kSettingsOrder[] = {"writeProtection",
                                               "view",
                                               "zoom",
                                               "removePersonalInformation",
                                               "removeDateAndTime",
                                               "doNotDisplayPageBoundaries",
                                               "displayBackgroundShape",
                                               "printPostScriptOverText",
                                               "printFractionalCharacterWidth",
                                               "printFormsData",
                                               "embedTrueTypeFonts",
                                               "embedSystemFonts",
                                               "saveSubsetFonts",
                                               "saveFormsData",
                                               "mirrorMargins",
                                               "alignBordersAndEdges",
                                               "bordersDoNotSurroundHeader",
                                               "bordersDoNotSurroundFooter",
                                               "gutterAtTop",
                                               "hideSpellingErrors",
                                               "hideGrammaticalErrors",
                                               "activeWritingStyle",
                                               "proofState",
                                               "formsDesign",
                                               "attachedTemplate",
                                               "linkStyles",
                                               "stylePaneFormatFilter",
                                               "stylePaneSortMethod",
                                               "documentType",
                                               "mailMerge",
                                               "revisionView",
                                               "trackRevisions",
                                               "doNotTrackMoves",
                                               "doNotTrackFormatting",
                                               "documentProtection",
                                               "autoFormatOverride",
                                               "styleLockTheme",
                                               "styleLockQFSet",
                                               "defaultTabStop",
                                               "autoHyphenation",
                                               "consecutiveHyphenLimit",
                                               "hyphenationZone",
                                               "doNotHyphenateCaps",
                                               "showEnvelope",
                                               "summaryLength",
                                               "clickAndTypeStyle",
                                               "defaultTableStyle",
                                               "evenAndOddHeaders",
                                               "bookFoldRevPrinting",
                                               "bookFoldPrinting",
                                               "bookFoldPrintingSheets",
                                               "drawingGridHorizontalSpacing",
                                               "drawingGridVerticalSpacing",
                                               "displayHorizontalDrawingGridEvery",
                                               "displayVerticalDrawingGridEvery",
                                               "doNotUseMarginsForDrawingGridOrigin",
                                               "drawingGridHorizontalOrigin",
                                               "drawingGridVerticalOrigin",
                                               "doNotShadeFormData",
                                               "noPunctuationKerning",
                                               "characterSpacingControl",
                                               "printTwoOnOne",
                                               "strictFirstAndLastChars",
                                               "noLineBreaksAfter",
                                               "noLineBreaksBefore",
                                               "savePreviewPicture",
                                               "doNotValidateAgainstSchema",
                                               "saveInvalidXml",
                                               "ignoreMixedContent",
                                               "alwaysShowPlaceholderText",
                                               "doNotDemarcateInvalidXml",
                                               "saveXmlDataOnly",
                                               "useXSLTWhenSaving",
                                               "saveThroughXslt",
                                               "showXMLTags",
                                               "alwaysMergeEmptyNamespace",
                                               "updateFields",
                                               "hdrShapeDefaults",
                                               "footnotePr",
                                               "endnotePr",
                                               "compat",
                                               "docVars",
                                               "rsids",
                                               "mathPr",
                                               "attachedSchema",
                                               "themeFontLang",
                                               "clrSchemeMapping",
                                               "doNotIncludeSubdocsInStats",
                                               "doNotAutoCompressPictures",
                                               "forceUpgrade",
                                               "captions",
                                               "readModeInkLockDown",
                                               "smartTagType",
                                               "schemaLibrary",
                                               "shapeDefaults",
                                               "doNotEmbedSmartTags",
                                               "decimalSymbol",
                                               "listSeparator"};

// Gives a settings element's rank by a linear search of kSettingsOrder; any name not in the table
// ranks one past the last entry, so it sorts after every known element.
int settingsOrder(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kSettingsOrder); ++i) {
    if (kSettingsOrder[i] == name) return static_cast<int>(i);
  }
  return static_cast<int>(std::size(kSettingsOrder));
}

// Replaces the child of that name (removing it when xml is empty) in the schema's place.
void replaceChild(pugi::xml_node root, std::string_view name, const std::string& xml) {
  while (pugi::xml_node old = child(root, name)) root.remove_child(old);
  // Every old copy was removed above, even duplicates, so an empty xml leaves the name absent from
  // the part.
  if (xml.empty()) return;
  pugi::xml_document fragment;
  fragment.load_buffer(xml.data(), xml.size(), kParseFlags);
  // The new element goes before the first element that ranks later. Example: inserting
  // trackRevisions into zoom, proofState, defaultTabStop puts it between proofState and
  // defaultTabStop. An element with an unknown name also ranks later, so the new one lands ahead
  // of it.
  int order = settingsOrder(name);
  pugi::xml_node before;
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && settingsOrder(localName(c)) > order) {
      before = c;
      break;
    }
  }
  if (before) {
    root.insert_copy_before(fragment.document_element(), before);
  } else {
    root.append_copy(fragment.document_element());
  }
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Standard base64 with '=' padding, taking three input bytes per four output characters. Example:
// the two bytes 0x4D 0x61 pack into v = 0x4D6100, whose 6-bit groups 19, 22, 4 give "TWE", and the
// missing third byte gives a final '='.
std::string toBase64(const unsigned char* data, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; i += 3) {
    unsigned v = static_cast<unsigned>(data[i]) << 16;
    if (i + 1 < n) v |= static_cast<unsigned>(data[i + 1]) << 8;
    if (i + 2 < n) v |= data[i + 2];
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += i + 1 < n ? kBase64[(v >> 6) & 63] : '=';
    out += i + 2 < n ? kBase64[v & 63] : '=';
  }
  return out;
}

// Gathers 6 bits per alphabet character and outputs a byte once 8 or more bits are pending.
// Padding and characters outside the alphabet are skipped, and leftover bits at the end are
// dropped, so "TWE=" yields the two bytes 0x4D 0x61. v may wrap as it shifts, but only its low
// bits are ever read.
std::string fromBase64(std::string_view text) {
  std::string out;
  unsigned v = 0;
  int bits = 0;
  for (char c : text) {
    const char* at = std::strchr(kBase64, c);
    // strchr finds the string's terminator when c is '\0', so that case must be excluded
    // explicitly or it would decode as index 64.
    if (c == '=' || !at || c == '\0') continue;
    v = (v << 6) | static_cast<unsigned>(at - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  return out;
}

// Editing kinds as the file names them, by Word's protection types.
constexpr std::pair<std::string_view, ProtectionType> kEditKinds[] = {
    {"trackedChanges", ProtectionType::allowOnlyRevisions},
    {"comments", ProtectionType::allowOnlyComments},
    {"forms", ProtectionType::allowOnlyFormFields},
    {"readOnly", ProtectionType::allowOnlyReading},
};

// Protection counts only when enforcement is on and edit names a known kind; otherwise the model
// is left untouched.
void readProtection(Document& doc, const pugi::xml_node& p) {
  std::string_view enforced = attr(p, "enforcement").value();
  if (!(enforced == "1" || enforced == "true" || enforced == "on")) return;
  std::string_view edit = attr(p, "edit").value();
  ProtectionType type = ProtectionType::noProtection;
  for (const auto& [name, t] : kEditKinds) {
    if (name == edit) type = t;
  }
  if (type == ProtectionType::noProtection) return;
  std::array<unsigned char, 16> salt{};
  std::array<unsigned char, 64> digest{};
  std::string hash = fromBase64(attr(p, "hashValue").value());
  std::string saltBytes = fromBase64(attr(p, "saltValue").value());
  // The password flag is also set by a bare hash attribute, even when there is no hashValue.
  bool hasPassword = !hash.empty() || attr(p, "hash");
  // Only the stretched SHA-512 form can be checked; another keeps the document locked.
  bool checkable = std::string_view(attr(p, "algorithmName").value()) == "SHA-512" &&
                   intAttr(p, "spinCount").value_or(0) == DocumentProtection::kSpinCount &&
                   hash.size() == digest.size() && saltBytes.size() == salt.size();
  // When the stored form cannot be checked, salt and digest stay as value-initialized arrays, and
  // only the type and password flag carry over.
  if (checkable) {
    std::copy(hash.begin(), hash.end(), digest.begin());
    std::copy(saltBytes.begin(), saltBytes.end(), salt.begin());
  }
  doc.protection().restore(type, salt, digest, hasPassword);
}

// Returns an empty string for an unprotected document, which replaceChild treats as a request to
// remove the element. Without a password, only edit and enforcement are written.
std::string protectionXml(Document& doc) {
  const DocumentProtection& p = doc.protection();
  if (!p.isProtected()) return "";
  std::string out =
      "<w:documentProtection xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
      "main\"";
  for (const auto& [name, t] : kEditKinds) {
    if (t == p.type()) appendAttr(out, "w:edit", name);
  }
  appendAttr(out, "w:enforcement", "1");
  if (p.hasPassword()) {
    appendAttr(out, "w:algorithmName", "SHA-512");
    appendAttr(out, "w:hashValue", toBase64(p.digest().data(), p.digest().size()));
    appendAttr(out, "w:saltValue", toBase64(p.salt().data(), p.salt().size()));
    appendAttr(out, "w:spinCount", static_cast<long long>(DocumentProtection::kSpinCount));
  }
  return out + "/>";
}

constexpr char kFileScheme[] = "file://";

// A file's path as a file URL and back: the characters a URL cannot hold are escaped.
std::string fileUrl(std::u16string_view path) {
  // Bytes up to and including space, plus '%', '#' and '?', are escaped as %XX on the UTF-8 form,
  // and every other byte passes through, non-ASCII included. Example: a space becomes "%20" and
  // '#' becomes "%23".
  std::string out = kFileScheme;
  for (unsigned char c : base::toUtf8(path)) {
    if (c <= 0x20 || c == '%' || c == '#' || c == '?') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Returns 0 to 15 for a hexadecimal digit in either case, and -1 for anything else, which
// pathOfUrl takes as "not an escape".
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Reverses fileUrl: it strips the scheme if present, turns each valid %XX into its byte, copies
// any other '%' literally, then reads the bytes as UTF-8.
std::u16string pathOfUrl(std::string_view url) {
  if (url.starts_with(kFileScheme)) url.remove_prefix(std::strlen(kFileScheme));
  std::string bytes;
  for (std::size_t i = 0; i < url.size(); ++i) {
    if (url[i] == '%' && i + 2 < url.size() && hexDigit(url[i + 1]) >= 0 &&
        hexDigit(url[i + 2]) >= 0) {
      bytes += static_cast<char>(hexDigit(url[i + 1]) * 16 + hexDigit(url[i + 2]));
      i += 2;
    } else {
      bytes += url[i];
    }
  }
  return base::fromUtf8(bytes);
}

// Collects pugixml's printed output into a string so writeSettings can put its own XML declaration
// in front.
struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
};

}  // namespace

// Reads only the modeled settings and leaves everything else in the part alone. A template
// relationship id that the relationships do not contain is ignored.
Status readSettings(Document& doc, std::string_view xml, const std::string& partName,
                    const Relationships& rels) {
  pugi::xml_document d;
  if (Status s = parseXml(d, xml, partName, "settings"); !s.ok()) return s;
  if (pugi::xml_node t = child(d.document_element(), "attachedTemplate")) {
    if (const Relationship* r = rels.byId(attr(t, "id").value())) {
      // The relationship target is a file URL, stored as a path so templateTarget can turn it back
      // into a URL on save.
      doc.setTemplateOnFile(pathOfUrl(r->target));
    }
  }
  if (pugi::xml_node l = child(d.document_element(), "linkStyles")) {
    doc.setUpdateStylesOnOpen(onOff(l));
  }
  if (pugi::xml_node p = child(d.document_element(), "documentProtection")) readProtection(doc, p);
  if (pugi::xml_node p = child(d.document_element(), "proofState")) {
    // Spelling counts as checked only when the attribute is exactly "clean"; "dirty" and a missing
    // attribute both read as unchecked.
    doc.setSpellingChecked(std::string_view(attr(p, "spelling").value()) == "clean");
  }
  if (pugi::xml_node t = child(d.document_element(), "trackRevisions")) {
    std::string_view v = attr(t, "val").value();
    // An element with no val means on. For example, <w:trackRevisions/> turns tracking on, while
    // val="0" turns it off.
    doc.setTrackRevisions(v.empty() || v == "1" || v == "true" || v == "on");
  }
  if (pugi::xml_node e = child(d.document_element(), "evenAndOddHeaders")) {
    doc.setEvenAndOddHeaders(onOff(e));
  }
  // child returns an empty node when docVars is absent, and an empty node has no children, so this
  // loop then simply does nothing.
  for (pugi::xml_node v : child(d.document_element(), "docVars").children()) {
    if (localName(v) != "docVar") continue;
    doc.addVariable(utf16(attr(v, "name").value()), utf16(attr(v, "val").value()));
  }
  return {};
}

// A template other than the normal one wins. Otherwise the path read from the file is kept, and
// when neither is present the result is empty, which means no attachedTemplate element.
std::string templateTarget(Document& doc) {
  std::shared_ptr<Template> t = doc.attachedTemplate();
  if (t && t->type() != TemplateType::normal) return fileUrl(t->fullName());
  // A template the file named but this machine lacks stays named.
  return doc.templateOnFile().empty() ? "" : fileUrl(doc.templateOnFile());
}

// Joins every modeled setting into one string, with '\0' separating the variable-length pieces, so
// a change to protection, the four flags, the template URL or any variable name or value changes
// the result.
std::string settingsState(Document& doc) {
  std::string s = protectionXml(doc) + '\0' + (doc.spellingChecked() ? '1' : '0') +
                  (doc.updateStylesOnOpen() ? '1' : '0') + (doc.trackRevisions() ? '1' : '0') +
                  (doc.evenAndOddHeaders() ? '1' : '0') + templateTarget(doc) + '\0';
  const VariableTable& vars = doc.variableTable();
  for (std::int32_t i = 0; i < vars.count(); ++i) {
    s += base::toUtf8(vars.at(i).first) + '\0' + base::toUtf8(vars.at(i).second) + '\0';
  }
  return s;
}

// Starts from the old part when it parses and its root is settings; otherwise it starts from an
// empty w:settings root.
std::string writeSettings(Document& doc, std::string_view oldXml, std::string_view templateRelId) {
  pugi::xml_document d;
  if (oldXml.empty() || !d.load_buffer(oldXml.data(), oldXml.size(), kParseFlags) ||
      localName(d.document_element()) != "settings") {
    std::string fresh =
        "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>";
    d.load_buffer(fresh.data(), fresh.size(), kParseFlags);
  }
  pugi::xml_node root = d.document_element();
  std::string vars;
  const VariableTable& table = doc.variableTable();
  // Each variable becomes one docVar, with its name and value escaped as attribute text; an empty
  // table gives an empty string, which removes docVars.
  if (table.count() > 0) {
    vars = "<w:docVars xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">";
    for (std::int32_t i = 0; i < table.count(); ++i) {
      vars += "<w:docVar w:name=\"";
      appendAttr(vars, std::u16string_view(table.at(i).first));
      vars += "\" w:val=\"";
      appendAttr(vars, std::u16string_view(table.at(i).second));
      vars += "\"/>";
    }
    vars += "</w:docVars>";
  }
  replaceChild(root, "docVars", vars);
  replaceChild(root, "documentProtection", protectionXml(doc));
  replaceChild(root, "trackRevisions",
               doc.trackRevisions()
                   ? "<w:trackRevisions xmlns:w=\"http://schemas.openxmlformats.org/"
                     "wordprocessingml/2006/main\"/>"
                   : "");
  replaceChild(root, "evenAndOddHeaders",
               doc.evenAndOddHeaders()
                   ? "<w:evenAndOddHeaders xmlns:w=\"http://schemas.openxmlformats.org/"
                     "wordprocessingml/2006/main\"/>"
                   : "");
  std::string attached;
  // The r prefix is declared on the root so the r:id attribute stays bound once the namespace
  // cleanup below removes the element's own declaration.
  if (!templateRelId.empty()) {
    if (!root.attribute("xmlns:r")) {
      root.append_attribute("xmlns:r") =
          "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    }
    attached =
        "<w:attachedTemplate xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
        "main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    appendAttr(attached, "r:id", templateRelId);
    attached += "/>";
  }
  replaceChild(root, "attachedTemplate", attached);
  replaceChild(root, "linkStyles",
               doc.updateStylesOnOpen()
                   ? "<w:linkStyles xmlns:w=\"http://schemas.openxmlformats.org/"
                     "wordprocessingml/2006/main\"/>"
                   : "");
  // The grammar's state is not the model's: it stays as the file had it.
  pugi::xml_node proof = child(root, "proofState");
  // The grammar attribute is read from the old element while it builds state, before replaceChild
  // removes that element, so the order of these two steps matters. An element is added only when
  // one existed or spelling is checked.
  if (proof || doc.spellingChecked()) {
    std::string state =
        "<w:proofState xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    appendAttr(state, "w:spelling", doc.spellingChecked() ? "clean" : "dirty");
    if (pugi::xml_attribute g = attr(proof, "grammar")) appendAttr(state, "w:grammar", g.value());
    replaceChild(root, "proofState", state + "/>");
  }
  // The copied elements carry their own declaration; the root already has it.
  for (std::string_view name : {"docVars", "documentProtection", "proofState", "attachedTemplate",
                                "linkStyles", "trackRevisions", "evenAndOddHeaders"}) {
    // Declarations are kept on a child whenever the root lacks them, so the copy stays well-formed
    // in both cases.
    pugi::xml_node c = child(root, name);
    for (const char* ns : {"xmlns:w", "xmlns:r"}) {
      if (c && root.attribute(ns)) c.remove_attribute(ns);
    }
  }
  StringWriter w;
  w.out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  // format_raw adds no indentation or newlines to the body.
  root.print(w, "", pugi::format_raw, pugi::encoding_utf8);
  return w.out;
}

// Module text is stored with LF line ends and given CRLF here; writeMacros strips CR again.
// Example: the stored text "a\nb" becomes "a\r\nb" in the model.
Status readMacros(Document& doc, std::string_view xml, const std::string& partName) {
  pugi::xml_document d;
  if (Status s = parseXml(d, xml, partName, "macroProject"); !s.ok()) return s;
  MacroProject& project = doc.vbProject();
  for (pugi::xml_node m : d.document_element().children("module")) {
    // A missing type attribute reads as 1, and a value that is not one of the four component kinds
    // falls back to a standard module.
    auto type = static_cast<ComponentType>(m.attribute("type").as_int(1));
    if (type != ComponentType::standardModule && type != ComponentType::classModule &&
        type != ComponentType::form && type != ComponentType::document) {
      type = ComponentType::standardModule;
    }
    std::string joined;
    // joined is scratch space for textOf, which assembles the module's text content.
    std::u16string code = utf16(textOf(m, joined));
    std::u16string crlf;
    for (char16_t c : code) {
      if (c == u'\n') crlf += u'\r';
      crlf += c;
    }
    project.addComponent(type, utf16(m.attribute("name").value()), crlf);
  }
  // A missing or false locked attribute means no project protection.
  project.setProtection(d.document_element().attribute("locked").as_bool()
                            ? ProjectProtection::locked
                            : ProjectProtection::none);
  return {};
}

// The macro state is the serialized part itself, so it changes exactly when writeMacros' output
// would.
std::string macrosState(Document& doc) { return writeMacros(doc); }

// Returns an empty string when there are no stored components. Each module writes its type as the
// integer that readMacros casts back.
std::string writeMacros(Document& doc) {
  const MacroProject& project = doc.vbProject();
  if (project.storedComponents().empty()) return "";
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<macroProject "
      "xmlns=\"urn:x-suite:macro-modules\"";
  if (project.protection() == ProjectProtection::locked) out += " locked=\"true\"";
  out += ">";
  for (const VBComponent& c : project.storedComponents()) {
    out += "<module";
    appendAttr(out, "name", base::toUtf8(c.name()));
    appendAttr(out, "type", static_cast<long long>(c.type()));
    out += ">";
    std::u16string text = c.codeModule().text();
    std::u16string lf;
    for (char16_t ch : text) {
      // Every CR is dropped, lone ones included, so a "\r\n" pair becomes "\n" and a bare "\r"
      // disappears.
      if (ch != u'\r') lf += ch;
    }
    appendText(out, std::u16string_view(lf));
    out += "</module>";
  }
  out += "</macroProject>";
  return out;
}

// Replaces the document's saved bars with the file's. Missing attributes take defaults: position,
// control id and type 1, protection and style 0, and false for the flags.
Status readSavedBars(Document& doc, std::string_view xml, const std::string& partName) {
  pugi::xml_document d;
  if (Status s = parseXml(d, xml, partName, "commandBars"); !s.ok()) return s;
  std::vector<SavedBar>& bars = doc.savedBars();
  bars.clear();
  for (pugi::xml_node b : d.document_element().children("bar")) {
    SavedBar bar;
    bar.name = utf16(b.attribute("name").value());
    bar.builtIn = b.attribute("builtIn").as_bool();
    bar.position = b.attribute("position").as_int(1);
    bar.visible = b.attribute("visible").as_bool();
    bar.protection = b.attribute("protection").as_int(0);
    for (pugi::xml_node c : b.children("control")) {
      SavedBarControl control;
      control.id = c.attribute("id").as_int(1);
      control.type = c.attribute("type").as_int(1);
      control.caption = utf16(c.attribute("caption").value());
      control.tag = utf16(c.attribute("tag").value());
      control.tip = utf16(c.attribute("tip").value());
      control.description = utf16(c.attribute("description").value());
      control.onAction = utf16(c.attribute("onAction").value());
      control.style = c.attribute("style").as_int(0);
      control.face = utf16(c.child_value("face"));
      bar.controls.push_back(std::move(control));
    }
    bars.push_back(std::move(bar));
  }
  return {};
}

// Returns an empty string when there are no bars. builtIn is written only when true, but visible
// is always written, because both read back as false when absent.
std::string writeSavedBars(Document& doc) {
  const std::vector<SavedBar>& bars = doc.savedBars();
  if (bars.empty()) return "";
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<commandBars "
      "xmlns=\"urn:x-suite:command-bars\">";
  for (const SavedBar& bar : bars) {
    out += "<bar";
    appendAttr(out, "name", base::toUtf8(bar.name));
    if (bar.builtIn) appendAttr(out, "builtIn", "true");
    appendAttr(out, "position", static_cast<long long>(bar.position));
    appendAttr(out, "visible", bar.visible ? "true" : "false");
    appendAttr(out, "protection", static_cast<long long>(bar.protection));
    out += ">";
    for (const SavedBarControl& c : bar.controls) {
      out += "<control";
      appendAttr(out, "id", static_cast<long long>(c.id));
      appendAttr(out, "type", static_cast<long long>(c.type));
      appendAttr(out, "style", static_cast<long long>(c.style));
      // Empty text fields are left out, and readSavedBars reads a missing attribute back as an
      // empty string, so the round trip keeps them equal.
      for (auto [name, value] : {std::pair{"caption", &c.caption},
                                 {"tag", &c.tag},
                                 {"tip", &c.tip},
                                 {"description", &c.description},
                                 {"onAction", &c.onAction}}) {
        if (!value->empty()) appendAttr(out, name, base::toUtf8(*value));
      }
      out += ">";
      // The face is stored as element text rather than an attribute, and is written only when it
      // is non-empty.
      if (!c.face.empty()) {
        out += "<face>";
        appendText(out, std::u16string_view(c.face));
        out += "</face>";
      }
      out += "</control>";
    }
    out += "</bar>";
  }
  out += "</commandBars>";
  return out;
}

}  // namespace word::docx
