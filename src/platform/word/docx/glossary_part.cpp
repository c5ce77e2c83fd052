#include "platform/word/docx/glossary_part.h"

#include "platform/word/document/autotext.h"
#include "platform/word/document/document.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/rich_text.h"
#include "platform/word/docx/story_reader.h"
#include "platform/word/docx/story_writer.h"
#include "platform/word/docx/xml_in.h"
#include "platform/word/docx/xml_out.h"

namespace word::docx {

namespace {

constexpr std::string_view kGallery = "autoTxt";

// The entry's text as paragraphs: through a document of its own, written like any story.
std::string entryBody(const RichText& content, Document& doc, const Origin& origin) {
  auto scratch = Document::create();
  scratch->styleSheet() = doc.styleSheet();
  Origin plain;
  plain.styles = origin.styles;
  Range start = scratch->range(0, 0);
  insertRich(start, content, true, u"");
  // The glossary has no notes or comments of its own: an entry is written without their
  // marks.
  for (StoryType kind : {StoryType::footnotes, StoryType::endnotes}) {
    const auto notes = scratch->noteList(kind);
    for (auto it = notes.rbegin(); it != notes.rend(); ++it) Note(scratch, kind, *it).delete_();
  }
  const auto comments = scratch->commentList();
  for (auto it = comments.rbegin(); it != comments.rend(); ++it) Comment(scratch, *it).delete_();
  FileIds ids = assignIds(*scratch, plain);
  StoryWriter writer(*scratch, plain, ids, StoryType::mainText, nullptr);
  std::string out;
  writer.blocks(out, 0, scratch->mainStory().length());
  return out;
}

// Where the element starts in the part's bytes (the parser gives its name's place).
std::size_t startOf(std::string_view part, const pugi::xml_node& node) {
  const std::ptrdiff_t name = node.offset_debug();
  if (name < 1 || static_cast<std::size_t>(name) > part.size() || part[name - 1] != '<') {
    return std::string_view::npos;
  }
  return static_cast<std::size_t>(name - 1);
}

// The element's bytes as the part holds them: from its start to its end tag (a part never
// nests an element in one of its own name).
std::string_view bytesOf(std::string_view part, const pugi::xml_node& node) {
  const std::size_t at = startOf(part, node);
  if (at == std::string_view::npos) return {};
  std::size_t end = part.find(">", at);
  if (end == std::string_view::npos) return {};
  if (part[end - 1] != '/') {
    const std::string close = "</" + std::string(node.name()) + ">";
    end = part.find(close, at);
    if (end == std::string_view::npos) return {};
    end += close.size() - 1;
  }
  return part.substr(at, end + 1 - at);
}

// The entry as read, with where its name stands; none when the bytes cannot be told apart.
std::shared_ptr<const AutoTextData::Kept> keptEntry(std::string_view part, const pugi::xml_node& p,
                                                    const pugi::xml_node& nameNode,
                                                    std::u16string name) {
  std::string_view bytes = bytesOf(part, p);
  std::string_view nameBytes = bytesOf(part, nameNode);
  if (bytes.empty() || nameBytes.empty()) return nullptr;
  const std::size_t nameStart = startOf(part, nameNode) - startOf(part, p);
  // The value of the name's val attribute, quoted either way.
  std::size_t at = std::string_view::npos;
  for (std::size_t i = nameBytes.find("val="); i != std::string_view::npos;
       i = nameBytes.find("val=", i + 1)) {
    if (i > 0 && (nameBytes[i - 1] == ':' || nameBytes[i - 1] == ' ')) {
      at = i + 4;
      break;
    }
  }
  if (at == std::string_view::npos || at >= nameBytes.size()) return nullptr;
  const char quote = nameBytes[at];
  const std::size_t close = nameBytes.find(quote, at + 1);
  if ((quote != '"' && quote != '\'') || close == std::string_view::npos) return nullptr;
  auto kept = std::make_shared<AutoTextData::Kept>();
  kept->bytes = std::string(bytes);
  kept->name = std::move(name);
  kept->nameAt = nameStart + at + 1;
  kept->nameLength = close - at - 1;
  return kept;
}

// The entry's element: as read while only its name may have changed.
void writeKept(std::string& out, const AutoTextData& entry) {
  const AutoTextData::Kept& k = *entry.kept;
  if (entry.name == k.name) {
    out += k.bytes;
    return;
  }
  out.append(k.bytes, 0, k.nameAt);
  appendAttr(out, std::u16string_view(entry.name));
  out.append(k.bytes, k.nameAt + k.nameLength);
}

}  // namespace

Status readGlossary(Document& doc, Origin& origin, const std::string& partName) {
  const ZipPackage::Part* part = origin.package.find(partName);
  if (!part) return {};  // a relationship to nothing, as other readers take it
  pugi::xml_document d;
  if (Status s = parseXml(d, part->bytes, partName, "glossaryDocument"); !s.ok()) return s;
  pugi::xml_node root = d.document_element();
  origin.glossary = storyPart(partName, startTag(root));
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && localName(c) != "docParts") {
      origin.glossary.beforeBody += rawXml(c);
    }
  }
  // The entries' links name their addresses by the part's relationships.
  Relationships rels = relationshipsOf(origin.package, partName);
  for (pugi::xml_node p : child(root, "docParts").children()) {
    if (localName(p) != "docPart") continue;
    pugi::xml_node pr = child(p, "docPartPr");
    std::string_view gallery = attr(child(child(pr, "category"), "gallery"), "val").value();
    pugi::xml_node nameNode = child(pr, "name");
    std::u16string name = utf16(attr(nameNode, "val").value());
    if (gallery != kGallery || name.empty()) {
      std::string_view bytes = bytesOf(part->bytes, p);
      origin.glossary.keptItems.push_back(bytes.empty() ? rawXml(p) : std::string(bytes));
      continue;
    }
    auto scratch = Document::create();
    scratch->styleSheet() = doc.styleSheet();
    Origin plain;
    plain.styles = origin.styles;
    StoryReader reader(*scratch, plain, StoryType::mainText);
    reader.setRelationships(&rels);
    reader.blocks(child(p, "docPartBody"));
    reader.finishStory();
    if (Status s = reader.commit(); !s.ok()) return Status::failure(s.problem, partName);
    // The last paragraph mark closes the part's body; the entry ends before it.
    auto kept = keptEntry(part->bytes, p, nameNode, name);
    auto entry = doc.autoText().put(
        std::move(name), copyRich(scratch->range(0, scratch->mainStory().length() - 1)));
    entry->kept = std::move(kept);
  }
  return {};
}

std::string writeGlossary(Document& doc, Origin& origin) {
  const AutoTextList& entries = doc.autoText();
  if (entries.count() == 0 && origin.glossary.name.empty()) return "";
  std::string root = origin.glossary.root.empty()
                         ? std::string(
                               "<w:glossaryDocument xmlns:w=\"http://schemas.openxmlformats.org/"
                               "wordprocessingml/2006/main\">")
                         : origin.glossary.root;
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + root;
  out += origin.glossary.beforeBody;
  out += "<w:docParts>";
  for (const std::string& kept : origin.glossary.keptItems) out += kept;
  for (const auto& entry : entries.entries()) {
    if (entry->deleted) continue;
    if (entry->kept) {
      writeKept(out, *entry);
      continue;
    }
    out += "<w:docPart><w:docPartPr><w:name w:val=\"";
    appendAttr(out, std::u16string_view(entry->name));
    out +=
        "\"/><w:category><w:name w:val=\"General\"/><w:gallery w:val=\"autoTxt\"/></w:category>"
        "<w:behaviors><w:behavior w:val=\"content\"/></w:behaviors></w:docPartPr><w:docPartBody>";
    out += entryBody(entry->content, doc, origin);
    out += "</w:docPartBody></w:docPart>";
  }
  out += "</w:docParts>";
  std::size_t end = 1;
  while (end < root.size() && root[end] != ' ' && root[end] != '>') ++end;
  out += "</" + root.substr(1, end - 1) + ">";
  return out;
}

}  // namespace word::docx
