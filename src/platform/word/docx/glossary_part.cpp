#include "platform/word/docx/glossary_part.h"

#include "platform/word/document/autotext.h"
#include "platform/word/document/document.h"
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
  FileIds ids = assignIds(*scratch, plain);
  StoryWriter writer(*scratch, plain, ids, StoryType::mainText, nullptr);
  std::string out;
  writer.blocks(out, 0, scratch->mainStory().length());
  return out;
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
    std::u16string name = utf16(attr(child(pr, "name"), "val").value());
    if (gallery != kGallery || name.empty()) {
      origin.glossary.keptItems.push_back(rawXml(p));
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
    doc.autoText().put(std::move(name),
                       copyRich(scratch->range(0, scratch->mainStory().length() - 1)));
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
