#include "platform/word/docx/glossary_part.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_set>

#include "platform/word/document/autotext.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/rich_text.h"
#include "platform/word/docx/floating_shapes.h"
#include "platform/word/docx/items_part.h"
#include "platform/word/docx/package_parts.h"
#include "platform/word/docx/package_stories.h"
#include "platform/word/docx/picture_parts.h"
#include "platform/word/docx/story_reader.h"
#include "platform/word/docx/story_writer.h"
#include "platform/word/docx/xml_in.h"
#include "platform/word/docx/xml_out.h"

namespace word::docx {

namespace {

constexpr std::string_view kGallery = "autoTxt";
constexpr std::string_view kGlossaryPart = "word/glossary/document.xml";

// The glossary part's name: the one read, or the one it gets when written first.
std::string glossaryName(const Origin& origin) {
  return origin.glossary.name.empty() ? std::string(kGlossaryPart) : origin.glossary.name;
}

// The glossary's notes and comments parts as they are being written: the items of the entries
// kept as read, then those of the entries written from the model under new ids.
struct ItemsOut {
  std::string items;
  std::unordered_set<std::string_view> seen;  // kept items written already
  long long next = 0;                         // the next new id
  bool made = false;                          // it holds an item written from the model
};
using ItemsOuts = std::map<StoryType, ItemsOut>;

// The images of the entries' pictures as the glossary is being written: the glossary part's
// relationships with those of the images it did not name yet, and the parts to add for them.
struct ImagesOut {
  Relationships rels;
  std::vector<std::tuple<std::string, std::string, std::shared_ptr<const PictureImage>>> added;
  std::map<std::shared_ptr<const PictureImage>, std::string> ids;  // of the added ones
  long long drawings = 0;

  ImagesOut(const Origin& origin, const std::string& part)
      : rels(relationshipsOf(origin.package, part)) {}

  // The glossary's relationship to the image, added with its part when it has none.
  std::string imageId(const std::shared_ptr<const PictureImage>& image, const Origin& origin,
                      const std::string& part) {
    if (auto k = origin.glossaryImageIds.find(image);
        k != origin.glossaryImageIds.end() && rels.byId(k->second)) {
      return k->second;
    }
    if (auto a = ids.find(image); a != ids.end()) return a->second;
    const std::string folder = part.substr(0, part.rfind('/') + 1);
    const std::string& ext = image->extension;
    std::string name;
    for (int n = 1; name.empty() || origin.package.has(name) ||
                    std::any_of(added.begin(), added.end(),
                                [&](const auto& x) { return std::get<0>(x) == name; });
         ++n) {
      name = folder + "media/image" + std::to_string(n) + (ext.empty() ? "" : "." + ext);
    }
    std::string id = rels.add(kRelImage, name.substr(folder.size()));
    added.emplace_back(name, id, image);
    ids.emplace(image, id);
    return id;
  }

  // The drawing of the picture, its image named by the glossary's relationship.
  std::string drawing(const InlineShapeData& shape, const Origin& origin, const std::string& part) {
    if (!shape.image || shape.image->drawing.empty()) return "";
    std::string x =
        drawingFor(*shape.image, imageId(shape.image, origin, part), std::to_string(++drawings));
    return x.empty() ? x : fittedDrawing(x, shape);
  }
};

// The entry's text as paragraphs, through a document of its own written like any story; its
// notes and comments go to the glossary's parts.
std::string entryBody(const RichText& content, Document& doc, const Origin& origin, ItemsOuts& out,
                      ImagesOut& images) {
  auto scratch = Document::create();
  scratch->styleSheet() = doc.styleSheet();
  // The entry's lists are the template's (takeStylesAndLists): written under their ids.
  scratch->lists() = doc.lists();
  Origin plain;
  plain.styles = origin.styles;
  Range start = scratch->range(0, 0);
  insertRich(start, content, true, u"");
  if (content.charRuns.empty() && content.paraRuns.empty()) {
    // Plain text has no formatting of its own: it is written in the template's look for such
    // text, not in a new document's, which would read back as the entry's own.
    const CharacterFormat chars = scratch->styleSheet().characterLook(u"", u"");
    const ParagraphFormatValues paras = scratch->styleSheet().paragraphLook(u"");
    Story& s = scratch->mainStory();
    scratch->changeCharFormat(s, 0, s.length(), [&](CharacterFormat& f) { f = chars; });
    scratch->changeParaFormat(s, 0, s.length(), [&](ParagraphFormatValues& f) { f = paras; });
  }
  const std::string part = glossaryName(origin);
  // Floating shapes are written as a document's pasted ones are, related from the glossary.
  for (const auto& sh : scratch->shapeList()) {
    if (!sh->fileLook || sh->deleted) continue;
    auto kept = keptShape(
        sh,
        [&](const std::string& type, const std::shared_ptr<const PictureImage>& image,
            const std::string& target) {
          return image ? images.imageId(image, origin, part) : images.rels.add(type, target, true);
        },
        [&] { return std::to_string(++images.drawings); });
    if (kept) plain.elements.push_back(std::move(*kept));
  }
  FileIds ids = assignIds(*scratch, plain);
  for (StoryType kind : {StoryType::footnotes, StoryType::endnotes}) {
    for (const auto& n : scratch->noteList(kind))
      ids.notes[n.get()] = std::to_string(out[kind].next++);
  }
  for (const auto& c : scratch->commentList()) {
    ids.comments[c.get()] = std::to_string(out[StoryType::comments].next++);
  }
  StoryWriter writer(*scratch, plain, ids, StoryType::mainText,
                     [&](const InlineShapeData& s) { return images.drawing(s, origin, part); });
  std::string body;
  writer.blocks(body, 0, scratch->mainStory().length());
  for (StoryType kind : {StoryType::footnotes, StoryType::endnotes}) {
    if (scratch->noteList(kind).empty()) continue;
    StoryWriter notes(*scratch, plain, ids, kind, nullptr);
    writeNoteItems(out[kind].items, *scratch, ids, kind, notes);
    out[kind].made = true;
  }
  if (!scratch->commentList().empty()) {
    StoryWriter comments(*scratch, plain, ids, StoryType::comments, nullptr);
    writeCommentItems(out[StoryType::comments].items, *scratch, plain, ids, comments);
    out[StoryType::comments].made = true;
  }
  return body;
}

// Whether the entry's body is text alone, formatted by nothing of its own: such an entry takes
// the formatting of where it goes, as text typed there does, not the template's defaults.
bool plainBody(const pugi::xml_node& body) {
  static constexpr std::string_view kText[] = {"p",
                                               "r",
                                               "t",
                                               "tab",
                                               "br",
                                               "cr",
                                               "proofErr",
                                               "lastRenderedPageBreak",
                                               "bookmarkStart",
                                               "bookmarkEnd",
                                               "softHyphen",
                                               "noBreakHyphen"};
  return !body.find_node([](const pugi::xml_node& n) {
    return n.type() == pugi::node_element &&
           std::find(std::begin(kText), std::end(kText), localName(n)) == std::end(kText);
  });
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
std::shared_ptr<AutoTextData::Kept> keptEntry(std::string_view part, const pugi::xml_node& p,
                                              const pugi::xml_node& nameNode, std::u16string name) {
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

// The glossary's parts of notes and comments, each with the relationship that names it and
// the element that refers to one of its items.
struct ItemsKind {
  StoryType kind;
  std::string_view rel;
  std::string_view root;
  std::string_view reference;
  std::string_view contentType;
};
constexpr ItemsKind kItemsKinds[] = {
    {StoryType::footnotes, kRelFootnotes, "footnotes", "footnoteReference", "footnotes+xml"},
    {StoryType::endnotes, kRelEndnotes, "endnotes", "endnoteReference", "endnotes+xml"},
    {StoryType::comments, kRelComments, "comments", "commentReference", "comments+xml"},
};

const ItemsKind& itemsKind(StoryType kind) {
  return *std::find_if(std::begin(kItemsKinds), std::end(kItemsKinds),
                       [kind](const ItemsKind& i) { return i.kind == kind; });
}

// The glossary part's folder, where the parts it adds go.
std::string glossaryFolder(const Origin& origin) {
  const std::string part = glossaryName(origin);
  return part.substr(0, part.rfind('/') + 1);
}

// A glossary part of notes or comments as read.
struct ItemsIn {
  const ItemsKind* kind = nullptr;
  std::string name;
  const std::string* bytes = nullptr;
  ItemsPart parsed;
  Relationships rels;
  // The item's element as the part holds it.
  std::string itemBytes(std::string_view id) const {
    auto it = parsed.byId.find(id);
    if (it == parsed.byId.end()) return {};
    std::string_view b = bytesOf(*bytes, it->second.node);
    return b.empty() ? rawXml(it->second.node) : std::string(b);
  }
};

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
  // Its own notes and comments, which its entries refer to by id.
  std::vector<std::unique_ptr<ItemsIn>> items;
  origin.glossaryItems.clear();
  for (const ItemsKind& k : kItemsKinds) {
    const Relationship* r = rels.byType(k.rel);
    if (!r) continue;
    auto in = std::make_unique<ItemsIn>();
    in->kind = &k;
    in->name = resolveTarget(partName, r->target);
    const ZipPackage::Part* p = origin.package.find(in->name);
    if (!p) continue;
    in->bytes = &p->bytes;
    in->parsed.root = k.root;
    if (Status s = parseXml(in->parsed.doc, p->bytes, in->name, k.root); !s.ok()) return s;
    in->parsed.node = in->parsed.doc.document_element();
    in->parsed.index();
    in->rels = relationshipsOf(origin.package, in->name);
    GlossaryItems& g = origin.glossaryItems[k.kind];
    g.name = in->name;
    g.root = startTag(in->parsed.doc.document_element());
    g.kept = in->parsed.special;
    for (pugi::xml_node n : in->parsed.doc.document_element().children()) {
      long long id = 0;
      std::string_view text = attr(n, "id").value();
      if (std::from_chars(text.data(), text.data() + text.size(), id).ec == std::errc()) {
        g.topId = std::max(g.topId, id);
      }
    }
    items.push_back(std::move(in));
  }
  // The ids of items other galleries' parts refer to, whose items are kept as they are.
  std::map<StoryType, std::set<std::string>> othersRefer;
  for (pugi::xml_node p : child(root, "docParts").children()) {
    if (localName(p) != "docPart") continue;
    pugi::xml_node pr = child(p, "docPartPr");
    std::string_view gallery = attr(child(child(pr, "category"), "gallery"), "val").value();
    pugi::xml_node nameNode = child(pr, "name");
    std::u16string name = utf16(attr(nameNode, "val").value());
    // The model holds one entry of a name: another of that name (in another category) is
    // kept as it stands, as other galleries' parts are.
    const bool sameName = gallery == kGallery && !name.empty() && doc.autoText().find(name);
    if (gallery != kGallery || name.empty() || sameName) {
      std::string_view bytes = bytesOf(part->bytes, p);
      (sameName ? origin.glossarySameNames : origin.glossary.keptItems)
          .push_back(bytes.empty() ? rawXml(p) : std::string(bytes));
      for (const auto& in : items) {
        p.find_node([&](const pugi::xml_node& n) {
          if (n.type() == pugi::node_element && localName(n) == in->kind->reference) {
            othersRefer[in->kind->kind].insert(attr(n, "id").value());
          }
          return false;
        });
      }
      continue;
    }
    auto scratch = Document::create();
    scratch->styleSheet() = doc.styleSheet();
    scratch->lists() = doc.lists();  // the template's, which its entries name
    Origin plain;
    plain.styles = origin.styles;
    StoryReader reader(*scratch, plain, StoryType::mainText);
    reader.setRelationships(&rels);
    reader.blocks(child(p, "docPartBody"));
    reader.finishStory();
    const std::vector<StoryReader::NoteReference> noteRefs = reader.noteReferences();
    const std::vector<StoryReader::CommentReference> commentRefs = reader.commentReferences();
    if (Status s = reader.commit(); !s.ok()) return Status::failure(s.problem, partName);
    // The entry's pictures and tables take along what the file gave them: the entry outlives
    // the package.
    for (const KeptPicture& k : plain.pictures) {
      k.shape->image =
          readPictureImage(origin.package, origin.types, partName, origin.glossary.root, k.xml);
    }
    for (const KeptTable& k : plain.tables) k.table->fileLook = plain.tableLook(*k.table);
    for (const KeptElement& k : plain.elements) {
      if (k.shape)
        k.shape->fileLook = shapeLookOf(withRootDeclarations(k.xml, origin.glossary.root), partName,
                                        rels, origin.package, origin.types);
    }
    auto kept = keptEntry(part->bytes, p, nameNode, name);
    // Notes and comments the glossary lacks are left out, as before it had parts of them.
    for (const auto& in : items) {
      const StoryType kind = in->kind->kind;
      std::vector<std::string_view> ids;
      if (kind == StoryType::comments) {
        for (const auto& ref : commentRefs) ids.push_back(ref.id);
        if (ids.empty()) continue;
        if (Status s = readCommentItems(*scratch, plain, in->name, in->parsed, in->rels,
                                        commentRefs, false);
            !s.ok()) {
          return s;
        }
      } else {
        for (const auto& ref : noteRefs) {
          if (ref.kind == kind) ids.push_back(ref.id);
        }
        if (ids.empty()) continue;
        if (Status s = readNoteItems(*scratch, plain, kind, in->name, in->parsed, in->rels,
                                     noteRefs, false);
            !s.ok()) {
          return s;
        }
      }
      if (!kept) continue;
      auto& keptItems = kept->items;
      for (std::string_view id : ids) {
        std::string bytes = in->itemBytes(id);
        if (bytes.empty()) continue;
        std::pair<StoryType, std::string> item{kind, std::move(bytes)};
        if (std::find(keptItems.begin(), keptItems.end(), item) == keptItems.end()) {
          keptItems.push_back(std::move(item));
        }
      }
    }
    // The last paragraph mark closes the part's body; the entry ends before it.
    RichText content = copyRich(scratch->range(0, scratch->mainStory().length() - 1));
    if (plainBody(child(p, "docPartBody"))) content = RichText::plain(content.text);
    auto entry = doc.autoText().put(std::move(name), std::move(content));
    entry->kept = std::move(kept);
  }
  for (const auto& in : items) {
    GlossaryItems& g = origin.glossaryItems[in->kind->kind];
    for (const std::string& id : othersRefer[in->kind->kind]) {
      std::string bytes = in->itemBytes(id);
      if (!bytes.empty()) g.kept.push_back(std::move(bytes));
    }
  }
  doc.autoText().forgetChanges();  // as the file holds them
  return {};
}

namespace {

// The glossary's parts as written from the model: the document, then its notes and comments
// parts by kind ("" for a part it neither had nor needs).
struct GlossaryParts {
  std::string document;
  std::map<StoryType, std::string> items;
  std::optional<ImagesOut> images;
};

GlossaryParts writeGlossary(Document& doc, Origin& origin) {
  GlossaryParts parts;
  const AutoTextList& entries = doc.autoText();
  if (entries.count() == 0 && origin.glossary.name.empty()) return parts;
  std::string root = origin.glossary.root.empty()
                         ? std::string(
                               "<w:glossaryDocument xmlns:w=\"http://schemas.openxmlformats.org/"
                               "wordprocessingml/2006/main\">")
                         : origin.glossary.root;
  ItemsOuts items;
  ImagesOut& images = parts.images.emplace(origin, glossaryName(origin));
  // Drawings written from the model are numbered above those of the entries kept as read.
  for (const std::string& kept : origin.glossary.keptItems)
    images.drawings = std::max<long long>(images.drawings, topDrawingId(kept));
  for (const std::string& kept : origin.glossarySameNames)
    images.drawings = std::max<long long>(images.drawings, topDrawingId(kept));
  for (const auto& entry : entries.entries()) {
    if (entry->kept) images.drawings = std::max(images.drawings, topDrawingId(entry->kept->bytes));
  }
  for (const ItemsKind& k : kItemsKinds) {
    ItemsOut& o = items[k.kind];
    auto g = origin.glossaryItems.find(k.kind);
    // Notes number from 1: the separators hold the low ids.
    o.next = k.kind == StoryType::comments ? 0 : 1;
    if (g != origin.glossaryItems.end()) {
      o.next = std::max(o.next, g->second.topId + 1);
      for (const std::string& kept : g->second.kept) o.seen.insert(kept);
    }
  }
  std::string& out = parts.document;
  out = std::string(kProlog) + root;
  out += origin.glossary.beforeBody;
  out += "<w:docParts>";
  for (const std::string& kept : origin.glossary.keptItems) out += kept;
  for (const auto& entry : entries.entries()) {
    if (entry->deleted) continue;
    if (entry->kept) {
      writeKept(out, *entry);
      for (const auto& [kind, bytes] : entry->kept->items) {
        ItemsOut& o = items[kind];
        if (o.seen.insert(bytes).second) o.items += bytes;
      }
      continue;
    }
    out += "<w:docPart><w:docPartPr><w:name w:val=\"";
    appendAttr(out, std::u16string_view(entry->name));
    out +=
        "\"/><w:category><w:name w:val=\"General\"/><w:gallery w:val=\"autoTxt\"/></w:category>"
        "<w:behaviors><w:behavior w:val=\"content\"/></w:behaviors></w:docPartPr><w:docPartBody>";
    out += entryBody(entry->content, doc, origin, items, images);
    out += "</w:docPartBody></w:docPart>";
  }
  for (const std::string& kept : origin.glossarySameNames) out += kept;
  out += "</w:docParts>";
  out += closeTag(root);
  for (const ItemsKind& k : kItemsKinds) {
    auto g = origin.glossaryItems.find(k.kind);
    const ItemsOut& o = items[k.kind];
    if (g == origin.glossaryItems.end() && !o.made) continue;
    const std::string itemsRoot =
        g != origin.glossaryItems.end() ? withNamespaces(g->second.root) : freshRoot(k.root);
    std::string& x = parts.items[k.kind];
    x = std::string(kProlog) + itemsRoot;
    if (g != origin.glossaryItems.end()) {
      for (const std::string& kept : g->second.kept) x += kept;
    }
    x += o.items;
    x += closeTag(itemsRoot);
  }
  return parts;
}

std::size_t fingerprintOf(const GlossaryParts& parts) {
  std::string all = parts.document;
  for (const auto& [kind, x] : parts.items) all += x;
  return fingerprint(all);
}

}  // namespace

std::size_t glossaryFingerprint(Document& doc, Origin& origin) {
  return fingerprintOf(writeGlossary(doc, origin));
}

Status putGlossary(Document& doc, Origin& origin, bool& relsChanged, bool& typesChanged) {
  GlossaryParts parts = writeGlossary(doc, origin);
  if (parts.document.empty()) return {};
  const std::size_t print = fingerprintOf(parts);
  bool missing = !origin.package.has(origin.glossary.name);
  for (const auto& [kind, x] : parts.items) {
    auto g = origin.glossaryItems.find(kind);
    missing = missing || g == origin.glossaryItems.end() || !origin.package.has(g->second.name);
  }
  if (origin.fromFile && print == origin.glossary.fingerprint && !missing) return {};
  // An entry's blocks sit two levels deeper than a story's: what a story can hold may be too
  // deep here.
  auto tooDeep = [](const std::string& xml) {
    XmlDepth depth;
    depth.feed(xml);
    return depth.most() > kMaxXmlDepth;
  };
  if (tooDeep(parts.document)) {
    return Status::failure(Problem::malformedPart, glossaryName(origin) + ": " + tooDeepReason());
  }
  for (const auto& [kind, x] : parts.items) {
    if (!tooDeep(x)) continue;
    auto g = origin.glossaryItems.find(kind);
    const std::string name =
        g != origin.glossaryItems.end() && !g->second.name.empty()
            ? g->second.name
            : glossaryFolder(origin) + std::string(itemsKind(kind).root) + ".xml";
    return Status::failure(Problem::malformedPart, name + ": " + tooDeepReason());
  }
  origin.glossary.fingerprint = print;
  if (origin.glossary.name.empty()) {
    origin.glossary.name = std::string(kGlossaryPart);
    origin.mainRels.add(kRelGlossary, "glossary/document.xml");
    origin.types.setOverride(origin.glossary.name,
                             std::string(kTypePrefix) + "document.glossary+xml");
    relsChanged = typesChanged = true;
  }
  origin.package.put(origin.glossary.name, std::move(parts.document));
  // A part of notes or comments the glossary did not have is named from its own part.
  const std::string relsName = relsPartOf(origin.glossary.name);
  // The entries' images it did not name yet.
  Relationships rels = std::move(parts.images->rels);
  bool glossaryRelsChanged = !parts.images->added.empty();
  for (auto& [name, id, image] : parts.images->added) {
    origin.package.put(name, image->bytes);
    const std::string& ext = image->extension;
    if (!ext.empty() && !image->contentType.empty())
      origin.types.ensureDefault(ext, image->contentType);
    if (!image->contentType.empty() && origin.types.of(name) != image->contentType) {
      origin.types.setOverride(name, image->contentType);
    }
    origin.glossaryImageIds.emplace(image, id);
    typesChanged = true;
  }
  for (auto& [kind, x] : parts.items) {
    GlossaryItems& g = origin.glossaryItems[kind];
    if (g.name.empty()) {
      const ItemsKind& k = itemsKind(kind);
      const std::string folder = glossaryFolder(origin);
      for (int n = 1; g.name.empty() || origin.package.has(g.name); ++n) {
        g.name = folder + std::string(k.root) + (n == 1 ? "" : std::to_string(n)) + ".xml";
      }
      g.root = freshRoot(k.root);
      rels.add(k.rel, g.name.substr(folder.size()));
      origin.types.setOverride(g.name, std::string(kTypePrefix) + std::string(k.contentType));
      glossaryRelsChanged = typesChanged = true;
    }
    origin.package.put(g.name, std::move(x));
  }
  if (glossaryRelsChanged) origin.package.put(relsName, rels.serialize());
  return {};
}

}  // namespace word::docx
