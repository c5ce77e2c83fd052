// Reading a package into a document.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "base/text.h"
#include "platform/system/atomic_file.h"
#include "platform/system/control_groups.h"
#include "platform/system/keeps.h"
#include "platform/system/unreadable.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/document.h"
#include "platform/word/docx/document_parts.h"
#include "platform/word/docx/docx_file.h"
#include "platform/word/docx/glossary_part.h"
#include "platform/word/docx/items_part.h"
#include "platform/word/docx/numbering_part.h"
#include "platform/word/docx/package_parts.h"
#include "platform/word/docx/package_stories.h"
#include "platform/word/docx/picture_parts.h"
#include "platform/word/docx/story_reader.h"
#include "platform/word/docx/unread_parts.h"
#include "platform/word/docx/xml_in.h"
#include "platform/word/text/text_units.h"

namespace word::docx {

namespace {

bool hasDescendant(const pugi::xml_node& node, std::string_view name) {
  return node.find_node([&](const pugi::xml_node& n) {
    return n.type() == pugi::node_element && localName(n) == name;
  });
}

// The notes or comments no text refers to, kept as they were in the order of their ids.
template <typename Item>
void keepUnused(const std::unordered_map<std::string_view, Item>& byId,
                const std::unordered_set<std::string_view>& used, std::vector<std::string>& kept) {
  std::vector<std::pair<std::string_view, pugi::xml_node>> unused;
  for (const auto& [id, item] : byId) {
    if (!used.count(id)) unused.emplace_back(id, item.node);
  }
  std::sort(unused.begin(), unused.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [id, node] : unused) kept.push_back(rawXml(node));
}

// A compound file: the old binary format, or an encrypted package inside one.
std::optional<Status> compoundFile(std::string_view bytes) {
  static constexpr unsigned char kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (bytes.size() < 8 ||
      !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin(),
                  [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); })) {
    return std::nullopt;
  }
  std::string name;
  for (char c : std::string_view("EncryptedPackage")) {
    name += c;
    name += '\0';
  }
  if (bytes.find(name) != std::string_view::npos) {
    return Status::failure(Problem::encrypted, "the document is encrypted");
  }
  return Status::failure(Problem::oldFormat, "the file is not an Open XML package");
}

class PackageReader {
 public:
  PackageReader(std::shared_ptr<Document> doc, std::shared_ptr<Origin> origin)
      : doc_(std::move(doc)), origin_(std::move(origin)) {}
  Status read();

 private:
  Result<pugi::xml_node> load(const std::string& part, std::string_view root,
                              pugi::xml_document& into, std::string& buffer);
  const Relationship* rel(std::string_view type) const { return origin_->mainRels.byType(type); }
  std::string target(const Relationship& r) const {
    return resolveTarget(origin_->mainPart, r.target);
  }
  // Parses the parts of notes and comments on a thread of their own while the body is read.
  void loadAhead();
  // The part parsed ahead, or parsed now.
  std::unique_ptr<ItemsPart> loaded(const std::string& part, std::string_view root);
  Status readNotes(StoryType kind, const std::vector<StoryReader::NoteReference>& refs);
  Status readComments(const std::vector<StoryReader::CommentReference>& refs);
  Status readHeaders(const std::vector<pugi::xml_node>& sectPrs);

  std::shared_ptr<Document> doc_;
  std::shared_ptr<Origin> origin_;
  std::map<std::string, std::unique_ptr<ItemsPart>> ahead_;
  std::future<void> loading_;  // after ahead_: it is waited for before ahead_ goes
};

Result<pugi::xml_node> PackageReader::load(const std::string& part, std::string_view root,
                                           pugi::xml_document& into, std::string& buffer) {
  if (!origin_->package.has(part)) {
    return Status::failure(Problem::missingPart, part + ": the part is missing");
  }
  // Parsed in place: a story's part is read once, and a save gives it back from the archive's
  // data or writes it anew, so its bytes are not held twice.
  buffer = origin_->package.takeBytes(part);
  if (Status s = parseXmlInPlace(into, buffer, part, root); !s.ok()) {
    // The message from the bytes as they were.
    pugi::xml_document again;
    Status fresh = parseXml(again, origin_->package.bytesAsRead(part), part, root);
    return fresh.ok() ? s : fresh;
  }
  return into.document_element();
}

void PackageReader::loadAhead() {
  Origin& o = *origin_;
  const ZipPackage::Part* body = o.package.find(o.mainPart);
  for (auto [type, root] : {std::pair{kRelFootnotes, "footnotes"},
                            {kRelEndnotes, "endnotes"},
                            {kRelComments, "comments"}}) {
    const Relationship* r = rel(type);
    if (!r) continue;
    std::string name = target(*r);
    // The body's part is the body reader's alone; a part named twice is parsed later, in turn.
    const ZipPackage::Part* p = o.package.find(name);
    if (!p || p == body || ahead_.count(name)) continue;
    auto loaded = std::make_unique<ItemsPart>();
    loaded->root = root;
    ahead_.emplace(name, std::move(loaded));
  }
  if (ahead_.empty()) return;
  loading_ = std::async(std::launch::async, [this] {
    for (auto& [name, part] : ahead_) {
      part->node = load(name, part->root, part->doc, part->bytes);
      part->index();
    }
  });
}

std::unique_ptr<ItemsPart> PackageReader::loaded(const std::string& part, std::string_view root) {
  if (loading_.valid()) loading_.get();
  auto it = ahead_.find(part);
  if (it != ahead_.end() && it->second->root == root) {
    std::unique_ptr<ItemsPart> out = std::move(it->second);
    ahead_.erase(it);
    return out;
  }
  auto out = std::make_unique<ItemsPart>();
  out->root = root;
  out->node = load(part, root, out->doc, out->bytes);
  out->index();
  return out;
}

Status PackageReader::read() {
  Origin& o = *origin_;
  const ZipPackage::Part* types = o.package.find("[Content_Types].xml");
  if (!types) {
    return Status::failure(Problem::missingPart, "[Content_Types].xml: the part is missing");
  }
  auto parsedTypes = ContentTypes::parse(types->bytes);
  if (!parsedTypes.ok()) return parsedTypes.status();
  o.types = std::move(parsedTypes).value();

  o.mainPart.clear();
  if (const ZipPackage::Part* root = o.package.find("_rels/.rels")) {
    auto rels = Relationships::parse(root->bytes, "_rels/.rels");
    if (!rels.ok()) return rels.status();
    if (const Relationship* r = rels.value().byType(kRelOfficeDocument)) {
      o.mainPart = resolveTarget("", r->target);
    }
  }
  if (o.mainPart.empty()) o.mainPart = "word/document.xml";
  if (!o.package.has(o.mainPart)) {
    return Status::failure(Problem::missingPart, o.mainPart + ": the part is missing");
  }
  // Only the main part is read while it is inflated: another left deflated is checked now.
  if (Status s = o.package.settle(o.mainPart); !s.ok()) return s;
  o.isTemplate = o.types.of(o.mainPart).find("template") != std::string::npos;
  if (const ZipPackage::Part* r = o.package.find(relsPartOf(o.mainPart))) {
    auto rels = Relationships::parse(r->bytes, relsPartOf(o.mainPart));
    if (!rels.ok()) return rels.status();
    o.mainRels = std::move(rels).value();
  }
  if (const Relationship* r = rel(kRelStyles)) {
    const ZipPackage::Part* p = o.package.find(target(*r));
    if (p) {
      if (Status s = o.styles.load(p->bytes, target(*r)); !s.ok()) return s;
    }
  }
  doc_->styleSheet() = o.styles.toModel();
  loadAhead();

  // The body first: notes, comments and headers follow its references. A long one is parsed
  // in pieces on several threads, and one left deflated is parsed and read as it is inflated.
  std::string mainBytes;
  pugi::xml_document main;
  XmlInPieces pieces;
  std::size_t mainSize = 0;
  StoryReader reader(*doc_, o, StoryType::mainText);
  reader.setRelationships(&o.mainRels);
  std::unique_ptr<StoryReader::PieceReaders> readAlready;
  bool joined = false;
  auto again = [&] { return o.package.bytesAsRead(o.mainPart); };
  if (const ZipPackage::Part* p = o.package.find(o.mainPart); p && p->pending) {
    mainSize = o.package.pendingRoom(o.mainPart);
    pieces.arrived.reset(new char[mainSize]);
    Status inflated;
    auto fill = [&](const std::function<void(std::size_t)>& ready) {
      inflated = o.package.inflatePending(o.mainPart, pieces.arrived.get(), ready);
      return inflated.ok();
    };
    readAlready = reader.pieceReaders(mostBodyPieces(mainSize));
    bool inPieces =
        parseArrivingBody(pieces, pieces.arrived.get(), mainSize, fill, "document", again,
                          [&](std::size_t i, pugi::xml_document& piece, std::size_t bytes) {
                            return reader.readPiece(*readAlready, i, piece, bytes);
                          });
    if (!inflated.ok()) return inflated;
    if (inPieces) joined = reader.joinPieces(*readAlready, pieces.pieces, pieces.handedOn);
    readAlready.reset();
    // Pieces let go once read are good only joined: else the body is parsed and read whole.
    if (!joined && pieces.letGo) inPieces = false;
    if (!inPieces) {
      pieces.pieces.clear();
      pieces.arrived.reset();
    }
  } else if (p && !p->taken && p->bytes.size() > (1u << 20)) {
    mainSize = p->bytes.size();
    if (!parseBodyInPieces(pieces, o.package.takeBytes(o.mainPart), "document", again)) {
      pieces.pieces.clear();
      pieces.bytes = std::string();
    }
  }
  auto root = pieces.pieces.empty() ? load(o.mainPart, "document", main, mainBytes)
                                    : Result<pugi::xml_node>(pieces.head.document_element());
  if (!root.ok()) return root.status();
  pugi::xml_node body = child(root.value(), "body");
  if (!body) return Status::failure(Problem::malformedPart, o.mainPart + ": there is no body");
  StoryPart mainPart = storyPart(o.mainPart, startTag(root.value()));
  for (pugi::xml_node c = root.value().first_child(); c && c != body; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    mainPart.beforeBody += rawXml(c);
    if (localName(c) == "background") {
      o.background = backgroundColor(c);
      doc_->setBackgroundColor(o.background);
    }
  }
  o.stories[StoryType::mainText] = mainPart;

  // Room for half the bytes as text: most bodies are more markup than text.
  if (!joined) reader.reserve(std::max(mainSize, mainBytes.size()) / 2);
  pugi::xml_node lastSectPr = child(body, "sectPr");
  if (pieces.pieces.empty()) {
    reader.blocks(body);
  } else {
    if (!joined) reader.blocks(pieces.pieces);
    if (!lastSectPr) lastSectPr = reader.bodySectPr();
  }
  reader.finishStory();
  if (Status s = reader.commit(); !s.ok())
    return Status::failure(s.problem, o.mainPart + ": " + s.detail);

  Story& story = doc_->mainStory();
  auto& sections = doc_->sectionList();
  sections.clear();
  std::vector<pugi::xml_node> sectPrs;
  for (const auto& b : reader.sectionBreaks()) {
    auto sec = std::make_shared<SectionData>();
    sec->breakChar = story.anchors().add(b.pos, true);
    sec->setup = pageSetupOf(b.sectPr);
    sections.push_back(sec);
    o.sections.push_back(KeptSection{sec, rawXml(b.sectPr)});
    sectPrs.push_back(b.sectPr);
  }
  auto last = std::make_shared<SectionData>();
  if (lastSectPr) {
    last->setup = pageSetupOf(lastSectPr);
    o.sections.push_back(KeptSection{last, rawXml(lastSectPr)});
    sectPrs.push_back(lastSectPr);
  }
  sections.push_back(last);

  if (Status s = readNotes(StoryType::footnotes, reader.noteReferences()); !s.ok()) return s;
  if (Status s = readNotes(StoryType::endnotes, reader.noteReferences()); !s.ok()) return s;
  if (Status s = readComments(reader.commentReferences()); !s.ok()) return s;
  if (Status s = readHeaders(sectPrs); !s.ok()) return s;

  // The lists before the glossary: its entries name the template's.
  if (const Relationship* r = rel(kRelNumbering)) {
    o.numberingPart = target(*r);
    if (const ZipPackage::Part* p = o.package.find(o.numberingPart)) {
      if (Status s = readNumbering(*doc_, p->bytes, o.numberingPart); !s.ok()) return s;
    }
  }
  if (const Relationship* r = rel(kRelGlossary)) {
    if (Status s = readGlossary(*doc_, o, target(*r)); !s.ok()) return s;
  }
  if (const Relationship* r = rel(kRelSettings)) {
    o.settingsPart = target(*r);
    if (const ZipPackage::Part* p = o.package.find(o.settingsPart)) {
      Relationships rels;
      if (const ZipPackage::Part* r = o.package.find(relsPartOf(o.settingsPart))) {
        auto parsed = Relationships::parse(r->bytes, relsPartOf(o.settingsPart));
        if (!parsed.ok()) return parsed.status();
        rels = std::move(parsed).value();
      }
      if (Status s = readSettings(*doc_, p->bytes, o.settingsPart, rels); !s.ok()) return s;
    }
  }
  for (const Relationship& r : o.mainRels.list()) {
    const ZipPackage::Part* p = o.package.find(target(r));
    if (!p) continue;
    if (r.type == kMacroRelType) {
      if (Status s = readMacros(*doc_, p->bytes, target(r)); !s.ok()) return s;
    } else if (r.type == kBarsRelType) {
      if (Status s = readSavedBars(*doc_, p->bytes, target(r)); !s.ok()) return s;
    }
  }

  // Items of several stories share a list: by story, then by position.
  auto byStory = [](auto key) {
    return [key](const auto& a, const auto& b) { return key(a) < key(b); };
  };
  std::stable_sort(doc_->fieldList().begin(), doc_->fieldList().end(), byStory([](const auto& f) {
                     return std::make_pair(f->story->type(), f->begin->position());
                   }));
  doc_->fieldListReordered();
  // At one start the outer table comes first.
  std::stable_sort(doc_->tableList().begin(), doc_->tableList().end(), byStory([](const auto& t) {
                     return std::make_tuple(t->story->type(), t->start->position(),
                                            t->nestingLevel);
                   }));
  std::stable_sort(
      doc_->inlineShapeList().begin(), doc_->inlineShapeList().end(),
      byStory([](const auto& x) { return std::make_pair(x->story->type(), x->at->position()); }));

  // The parts no reader parsed, and the relationships, fit for a save that other readers open.
  if (Status s = fitUnreadParts(o); !s.ok()) return s;
  // A part a relationship named that is not there is made anew, with a relationship, when
  // a save needs it.
  if (!o.package.has(o.settingsPart)) o.settingsPart.clear();
  if (!o.package.has(o.numberingPart)) o.numberingPart.clear();

  // What each story's part was read as, without writing it: a save writes only what changed.
  FileIds ids = assignIds(*doc_, o);
  o.fromFile = true;
  for (auto& [type, part] : o.stories) markSynced(*doc_, o, ids, type);
  o.glossary.fingerprint = glossaryFingerprint(*doc_, o);
  o.settingsFingerprint = fingerprint(settingsState(*doc_));
  o.numberingState = numberingState(*doc_);
  o.macrosFingerprint = fingerprint(macrosState(*doc_));
  o.barsFingerprint = fingerprint(writeSavedBars(*doc_));
  return {};
}

Status PackageReader::readNotes(StoryType kind,
                                const std::vector<StoryReader::NoteReference>& refs) {
  Origin& o = *origin_;
  bool foot = kind == StoryType::footnotes;
  const Relationship* r = rel(foot ? kRelFootnotes : kRelEndnotes);
  bool any = std::any_of(refs.begin(), refs.end(), [&](const auto& x) { return x.kind == kind; });
  std::string partName = r ? target(*r) : std::string();
  // A relationship to a part that is not there matters only when the text refers to it.
  if (!r || !o.package.has(partName)) {
    if (any) {
      return Status::failure(Problem::missingPart,
                             (r ? partName : std::string(foot ? "footnotes" : "endnotes")) +
                                 ": the part the text's notes refer to is missing");
    }
    return {};
  }
  std::unique_ptr<ItemsPart> parsed = loaded(partName, foot ? "footnotes" : "endnotes");
  return readNoteItems(*doc_, o, kind, partName, *parsed, relationshipsOf(o.package, partName),
                       refs, true);
}

Status PackageReader::readComments(const std::vector<StoryReader::CommentReference>& refs) {
  Origin& o = *origin_;
  const Relationship* r = rel(kRelComments);
  std::string partName = r ? target(*r) : std::string();
  if (!r || !o.package.has(partName)) {
    if (!refs.empty()) {
      return Status::failure(Problem::missingPart,
                             (r ? partName : std::string("comments")) +
                                 ": the part the text's comments refer to is missing");
    }
    return {};
  }
  std::unique_ptr<ItemsPart> parsed = loaded(partName, "comments");
  return readCommentItems(*doc_, o, partName, *parsed, relationshipsOf(o.package, partName), refs,
                          true);
}

Status PackageReader::readHeaders(const std::vector<pugi::xml_node>& sectPrs) {
  Origin& o = *origin_;
  for (const pugi::xml_node& sectPr : sectPrs) {
    for (pugi::xml_node ref = sectPr.first_child(); ref; ref = ref.next_sibling()) {
      std::string_view n = localName(ref);
      bool header = n == "headerReference";
      if (!header && n != "footerReference") continue;
      std::string_view kind = attr(ref, "type").value();
      StoryType type =
          kind == "even"    ? (header ? StoryType::evenPagesHeader : StoryType::evenPagesFooter)
          : kind == "first" ? (header ? StoryType::firstPageHeader : StoryType::firstPageFooter)
                            : (header ? StoryType::primaryHeader : StoryType::primaryFooter);
      if (o.stories.count(type)) continue;  // the first section's story stands for all
      const Relationship* r = o.mainRels.byId(attr(ref, "id").value());
      if (!r) {
        return Status::failure(Problem::missingPart, o.mainPart + ": the " + std::string(n) + " " +
                                                         attr(ref, "id").value() +
                                                         " has no relationship");
      }
      std::string partName = target(*r);
      std::string bytes;
      pugi::xml_document d;
      auto root = load(partName, header ? "hdr" : "ftr", d, bytes);
      if (!root.ok()) return root.status();
      StoryReader reader(*doc_, o, type);
      Relationships rels = relationshipsOf(o.package, partName);
      reader.setRelationships(&rels);
      reader.blocks(root.value());
      reader.finishStory();
      if (Status s = reader.commit(); !s.ok())
        return Status::failure(s.problem, partName + ": " + s.detail);
      o.stories[type] = storyPart(partName, startTag(root.value()));
    }
  }
  return {};
}

// At worst the model costs about 13 bytes of memory for each byte of XML (a part of nothing
// but empty paragraphs), and a byte for each byte of anything else (pictures).
constexpr std::uint64_t kModelBytesPerXmlByte = 13;

std::uint64_t worstModelBytes(const ZipPackage& package) {
  std::uint64_t total = 0;
  for (const ZipPackage::Part& part : package.parts()) {
    const std::uint64_t size = part.taken ? part.size : part.bytes.size();
    const bool xml = part.name.ends_with(".xml") || part.name.ends_with(".rels");
    total += xml ? size * kModelBytesPerXmlByte : size;
  }
  return total;
}

// What one document may take: half of the memory this process may have (the machine's, or
// less where a limit of the process or its control group says so).
std::uint64_t memoryForADocument() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  std::uint64_t most = pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) *
                                                       static_cast<std::uint64_t>(pageSize)
                                                 : std::uint64_t{1} << 32;
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
      most = std::min<std::uint64_t>(most, limit.rlim_cur);
  }
  if (auto group = sys::groupMemoryLimit()) most = std::min(most, *group);
  return most / 2;
}

std::string megabytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

Status withinMemory(const ZipPackage& package) {
  const std::uint64_t needed = worstModelBytes(package);
  if (const std::uint64_t bound = memoryForADocument(); needed > bound) {
    return Status::failure(Problem::malformedPart,
                           "the document could need up to " + megabytes(needed) +
                               " of memory to open, more than the " + megabytes(bound) +
                               " one document may take here");
  }
  return {};
}

Result<std::shared_ptr<Document>> readWithin(std::string_view bytes,
                                             const std::u16string& fullName) {
  // The usual main part is left deflated: it is read as it is inflated.
  auto package = ZipPackage::read(bytes, "word/document.xml");
  if (!package.ok()) return package.status();
  // A package within the size caps can still need more memory than the machine has: it is
  // refused before its model is built rather than when memory runs out.
  if (Status s = withinMemory(package.value()); !s.ok()) return s;
  auto doc = Document::create();
  auto origin = std::make_shared<Origin>();
  origin->package = std::move(package).value();
  PackageReader reader(doc, origin);
  if (Status s = reader.read(); !s.ok()) return s;
  doc->saveAs(fullName);
  if (origin->isTemplate) doc->setType(DocumentType::template_);
  doc->undoHistory().clear();
  doc->setSaved(true);
  doc->setFileOrigin(origin);
  return doc;
}

}  // namespace

std::vector<std::function<void(std::int64_t)>> Origin::takeKept(Story& s, std::int64_t pos,
                                                                std::int64_t length) {
  std::vector<std::function<void(std::int64_t)>> out;
  std::int64_t end = pos + length;
  // An element at the deletion's start goes only when a paragraph starts there: otherwise it
  // stands between text that stays and text that goes.
  bool paragraphStart = pos == 0 || units::endsParagraph(s.at(pos - 1));
  std::optional<bool> wholeParagraph;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    KeptElement& e = elements[i];
    if (e.story != &s || e.taken || e.level == Level::paragraphAttributes) continue;
    std::int64_t at = e.at->position();
    bool inside = at > pos && at < end;
    // A pasted shape's element starts its own text, wherever it lies in the paragraph.
    const bool startsShape = e.shape && e.shape->anchor && e.shape->anchor->position() == at;
    if (at == pos && (paragraphStart || startsShape) && e.level != Level::block) {
      if (!wholeParagraph) {
        std::u16string text = s.substr(pos, length);
        wholeParagraph = std::any_of(text.begin(), text.end(), units::endsParagraph);
      }
      inside = *wholeParagraph;
    }
    if (!inside) {
      // One just after the deletion collapses onto its start: the undo puts it back after the
      // text it brings back, not before (a shape would pass to the paragraph brought back).
      if (at == end && length > 0 && !e.at->rightGravity()) {
        out.push_back([this, i, length](std::int64_t base) {
          KeptElement& back = elements[i];
          if (!back.taken) back.story->anchors().set(back.at, base + length);
        });
      }
      continue;
    }
    e.taken = true;
    // A floating shape goes with the text that holds it, and comes back anchored where it was
    // (its anchor, collapsed at pos, would otherwise follow the text put back before it).
    std::int64_t shapeRel = -1;
    if (e.shape) {
      e.shape->deleted = true;
      if (e.shape->anchor) shapeRel = e.shape->anchor->position() - pos;
    }
    out.push_back([this, i, rel = at - pos, shapeRel](std::int64_t base) {
      KeptElement& back = elements[i];
      back.taken = false;
      if (back.shape) {
        back.shape->deleted = false;
        if (back.shape->anchor && shapeRel >= 0)
          back.shape->story->anchors().set(back.shape->anchor, base + shapeRel);
      }
      back.story->anchors().set(back.at, base + rel);
    });
  }
  return out;
}

Status readableSize(const ZipPackage& package) {
  std::uint64_t total = 0;
  for (const ZipPackage::Part& part : package.parts()) {
    const std::uint64_t size = part.taken ? part.size : part.bytes.size();
    if (size > ZipPackage::kMaxPartBytes) {
      return Status::failure(Problem::malformedPart,
                             part.name + ": the part would hold " + std::to_string(size) +
                                 " bytes, more than the " +
                                 std::to_string(ZipPackage::kMaxPartBytes) + " a part may hold");
    }
    total += size;
  }
  if (total > ZipPackage::kMaxPackageBytes) {
    return Status::failure(
        Problem::malformedPart,
        "the parts would hold " + std::to_string(total) + " bytes, more than the " +
            std::to_string(ZipPackage::kMaxPackageBytes) + " a package may hold");
  }
  return withinMemory(package);
}

std::shared_ptr<const TableFileLook> Origin::tableLook(const TableData& table) {
  auto kept = std::find_if(tables.begin(), tables.end(),
                           [&](const KeptTable& k) { return k.table.get() == &table; });
  if (kept == tables.end()) return nullptr;
  return std::make_shared<TableFileLook>(
      TableFileLook{kept->properties, kept->grid, kept->gridColumns});
}

namespace {

// Whether a kept start tag opens a content control.
bool isContentControl(std::string_view open) {
  if (!open.starts_with('<')) return false;
  const std::size_t end = open.find_first_of(" \t\r\n>");
  if (end == std::string_view::npos || open[end] == '/') return false;
  std::string_view name = open.substr(1, end - 1);
  if (const std::size_t colon = name.find(':'); colon != std::string_view::npos)
    name.remove_prefix(colon + 1);
  return name == "sdt";
}

}  // namespace

std::vector<FileWrapper> Origin::wrappersIn(const Story& s, std::int64_t start, std::int64_t end) {
  std::vector<FileWrapper> out;
  for (const KeptWrapper& w : wrappers) {
    if (w.story != &s) continue;
    const std::int64_t ws = w.start->position(), we = w.end->position();
    if (ws < start || we > end || ws >= we || !isContentControl(w.open)) continue;
    auto look = std::make_shared<WrapperFileLook>(WrapperFileLook{w.level, w.open, w.close});
    out.push_back({ws - start, we - start, w.level == Level::block, std::move(look)});
  }
  std::sort(out.begin(), out.end(), [](const FileWrapper& a, const FileWrapper& b) {
    return a.start != b.start ? a.start < b.start : a.end > b.end;
  });
  return out;
}

std::shared_ptr<ShapeFileLook> shapeLookOf(std::string xml, const std::string& part,
                                           const Relationships& rels, const ZipPackage& package,
                                           const ContentTypes& types) {
  auto look = std::make_shared<ShapeFileLook>();
  look->xml = std::move(xml);
  std::set<std::string> seen;
  for (std::string& id : relationshipIds(look->xml)) {
    const Relationship* r = rels.byId(id);
    if (!r) continue;  // an id of another kind (a bookmark's, a text box's own)
    if (!seen.insert(id).second) continue;
    ShapeFileLook::Related x{id, r->type, nullptr, r->target};
    if (!r->external) {
      const std::string target = resolveTarget(part, r->target);
      const std::size_t dot = target.rfind('.');
      // Only images go along: a shape naming another part of its package is not taken.
      if (typeName(r->type) != "image" || !package.has(target)) return nullptr;
      auto image = std::make_shared<PictureImage>();
      image->bytes = package.bytesAsRead(target);
      image->contentType = types.of(target);
      image->extension = dot == std::string::npos ? "" : target.substr(dot + 1);
      x.image = std::move(image);
    }
    look->related.push_back(std::move(x));
  }
  return look;
}

std::shared_ptr<const ShapeFileLook> Origin::shapeLook(const ShapeData& shape) {
  auto kept = std::find_if(elements.begin(), elements.end(), [&](const KeptElement& k) {
    return k.shape.get() == &shape && !k.taken;
  });
  if (kept == elements.end() || !shape.story) return nullptr;
  auto part = stories.find(shape.story->type());
  if (part == stories.end()) return nullptr;
  const FloatingShape now{shape.name, shape.type,  shape.visible, shape.left,
                          shape.top,  shape.width, shape.height};
  // It goes to other parts: the prefixes its part's root declares go with it.
  std::string xml = withRootDeclarations(now == kept->asRead ? kept->xml : reshaped(kept->xml, now),
                                         part->second.root);
  auto& given = shapeLooks[&shape];
  if (given && given->xml == xml) return given;
  const std::string& name = part->second.name;
  const Relationships rels = name == mainPart ? mainRels : relationshipsOf(package, name);
  auto look = shapeLookOf(std::move(xml), name, rels, package, types);
  if (!look) return nullptr;
  // The part's relationship names the image already.
  for (const ShapeFileLook::Related& x : look->related) {
    if (x.image) imageIds.emplace(std::pair{name, x.image}, x.id);
  }
  given = look;
  return look;
}

std::shared_ptr<const PictureImage> Origin::pictureImage(const InlineShapeData& shape) {
  auto kept = std::find_if(pictures.begin(), pictures.end(),
                           [&](const KeptPicture& k) { return k.shape.get() == &shape; });
  if (kept == pictures.end() || !shape.story) return nullptr;
  if (kept->image) return kept->image;
  auto part = stories.find(shape.story->type());
  if (part == stories.end()) return nullptr;
  std::string id;
  kept->image =
      readPictureImage(package, types, part->second.name, part->second.root, kept->xml, &id);
  // The part's relationship names the image already.
  if (kept->image) imageIds.emplace(std::pair{part->second.name, kept->image}, id);
  return kept->image;
}

std::shared_ptr<FileOrigin> Origin::forNewDocument(Document& doc) {
  auto o = std::make_shared<Origin>();
  o->types.ensureDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
  o->types.ensureDefault("xml", "application/xml");
  // Each under the name a fresh package gives it; their own relationships (a theme's pictures,
  // a list's picture bullets) are not taken along.
  constexpr std::pair<std::string_view, std::string_view> kTaken[] = {
      {kRelStyles, "styles.xml"},     {kRelNumbering, "numbering.xml"},
      {kRelSettings, "settings.xml"}, {"theme", "theme/theme1.xml"},
      {"fontTable", "fontTable.xml"},
  };
  bool any = false;
  for (auto [type, target] : kTaken) {
    const Relationship* r = mainRels.byType(type);
    const std::string name = r ? resolveTarget(mainPart, r->target) : "";
    if (!r || r->external || !package.has(name)) continue;
    std::string bytes = package.bytesAsRead(name);
    const std::string part = "word/" + std::string(target);
    if (type == kRelStyles) {
      if (!o->styles.load(bytes, part).ok()) continue;
    } else if (type == kRelNumbering) {
      if (!readNumbering(doc, bytes, part).ok()) continue;
      o->numberingPart = part;
    } else if (type == kRelSettings) {
      o->settingsPart = part;
      // Its addresses (a mail merge's data source) stay under their ids; the save names the
      // template anew.
      const std::string rels = package.bytesAsRead(relsPartOf(name));
      pugi::xml_document d;
      if (!rels.empty() && d.load_buffer(rels.data(), rels.size(), kParseFlags)) {
        for (pugi::xml_node r = d.document_element().first_child(); r;) {
          pugi::xml_node next = r.next_sibling();
          if (std::string_view(attr(r, "TargetMode").value()) != "External") {
            d.document_element().remove_child(r);
          }
          r = next;
        }
        if (d.document_element().first_child()) {
          o->package.put(relsPartOf(part), rawXml(d.document_element()));
        }
      }
    }
    o->mainRels.add(r->type, std::string(target));
    o->types.setOverride(part, types.of(name));
    o->package.put(part, std::move(bytes));
    any = true;
  }
  return any ? o : nullptr;
}

Result<std::shared_ptr<Document>> readPackage(std::string_view bytes,
                                              const std::u16string& fullName) {
  if (auto compound = compoundFile(bytes)) return *compound;
  // Running out of memory on a huge or hostile file is the file's problem, not a crash.
  try {
    return readWithin(bytes, fullName);
  } catch (const std::bad_alloc&) {
    return Status::failure(Problem::malformedPart, "the document needs more memory than there is");
  } catch (const std::length_error&) {
    return Status::failure(Problem::malformedPart, "the document needs more memory than there is");
  }
}

Result<sys::Fd> openPackageFile(const std::filesystem::path& path) {
  const sys::ResolvedName resolved = sys::ResolvedName::of(path, sys::NameUse::read);
  if (!resolved.ok() && resolved.outcome() != sys::Followed::failed)
    return Status::failure(Problem::refused, resolved.status().detail);
  sys::Fd fd = resolved.open(O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd.get() < 0) {
    const int error = resolved.ok() ? errno : resolved.error();
    if (error == ENOENT || error == ENOTDIR)
      return Status::failure(Problem::notFound, path.string());
    return Status::failure(
        Problem::ioFailed,
        sys::unreadableFile(path, sys::errnoStatus(error, "open " + path.string())));
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
    return Status::failure(Problem::ioFailed, path.string() + " is not a regular file");
  return fd;
}

Result<std::string> readOpenFile(int fd, const std::filesystem::path& named) {
  // The whole file is held while its model is built: a file larger than the parts may hold
  // (stored, with room for the zip's own records), or than the memory a document may take,
  // is refused before it is read.
  const std::uint64_t cap = ZipPackage::kMaxPackageBytes + ZipPackage::kMaxPackageBytes / 16;
  const std::uint64_t memory = memoryForADocument();
  // Under the content lock, so that another's save in place is never read half done; by the
  // descriptor, so that the bytes are the file opened, whatever stands at its name now.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  auto bytes = sys::readSettled(self, std::min(cap, memory));
  if (!bytes.ok()) {
    sys::Status why = bytes.status();
    if (const auto at = why.detail.find(self); at != std::string::npos)
      why.detail.replace(at, self.size(), named.string());
    if (why.error == sys::Error::notFound)
      return Status::failure(Problem::notFound, named.string());
    // Too large only where it is: a read refused for a save of it cut off says so instead.
    struct stat held {};
    if (why.error == sys::Error::damaged && ::fstat(fd, &held) == 0 &&
        static_cast<std::uint64_t>(held.st_size) > std::min(cap, memory)) {
      return Status::failure(
          Problem::malformedPart,
          memory < cap ? "the document needs more memory than there is"
                       : "the file is larger than a document can be (" + megabytes(cap) + ")");
    }
    return Status::failure(Problem::ioFailed, sys::unreadableFile(named, why));
  }
  return std::move(bytes).value();
}

Result<std::shared_ptr<Document>> readFile(const std::filesystem::path& path) {
  auto fd = openPackageFile(path);
  if (!fd.ok()) return fd.status();
  auto bytes = readOpenFile(fd.value().get(), path);
  if (!bytes.ok()) return bytes.status();
  return readPackage(bytes.value(), base::fromUtf8(path.string()));
}

void ItemsPart::index() {
  if (!node.ok()) return;
  bool notes = root != "comments";
  std::string item = root.substr(0, root.size() - 1);  // one footnote of footnotes
  std::string_view mark = root == "footnotes"  ? "footnoteRef"
                          : root == "endnotes" ? "endnoteRef"
                                               : "annotationRef";
  for (pugi::xml_node n = node.value().first_child(); n; n = n.next_sibling()) {
    if (localName(n) != item) continue;
    std::string_view type = notes ? attr(n, "type").value() : "";
    if (!type.empty() && type != "normal") {
      special.push_back(rawXml(n));
    } else {
      byId.emplace(attr(n, "id").value(), Item{n, hasDescendant(n, mark)});
    }
  }
}

namespace {

// What reading one reference's item gave.
struct ReadItem {
  pugi::xml_node node;  // null where the part lacks the item
  std::int64_t start, end;
  bool repeat;  // a later reference to an item already referred to: it refers without its id
};

// Reads the items the ids name, in turn, into the story of that kind, an item without its own
// reference mark given `mark`; the part is kept as the story's once the story is committed.
Result<std::vector<ReadItem>> readItems(Document& doc, Origin& o, StoryType kind,
                                        const std::string& partName, ItemsPart& parsed,
                                        const Relationships& rels,
                                        const std::vector<std::string_view>& ids, char16_t mark,
                                        bool keepUnusedItems) {
  Result<pugi::xml_node>& root = parsed.node;
  if (!root.ok()) return root.status();
  StoryPart part = storyPart(partName, startTag(root.value()));
  part.keptItems = parsed.special;
  const auto& byId = parsed.byId;
  StoryReader reader(doc, o, kind);
  reader.setRelationships(&rels);
  std::vector<ReadItem> read;
  std::vector<StoryReader::Item> items;
  std::unordered_set<std::string_view> used;
  used.reserve(ids.size());
  for (std::string_view id : ids) {
    auto it = byId.find(id);
    bool found = it != byId.end();
    pugi::xml_node node = found ? it->second.node : pugi::xml_node();
    items.push_back({node, found && it->second.ownMark ? u'\0' : mark});
    read.push_back(ReadItem{node, 0, 0, !used.insert(id).second});
  }
  auto spans = reader.items(items);
  for (std::size_t i = 0; i < read.size(); ++i) {
    std::tie(read[i].start, read[i].end) = spans[i];
  }
  if (keepUnusedItems) keepUnused(byId, used, part.keptItems);
  if (Status s = reader.commit(); !s.ok())
    return Status::failure(s.problem, partName + ": " + s.detail);
  o.stories[kind] = std::move(part);
  return read;
}

}  // namespace

Status readNoteItems(Document& doc, Origin& o, StoryType kind, const std::string& partName,
                     ItemsPart& parsed, const Relationships& rels,
                     const std::vector<StoryReader::NoteReference>& refs, bool keepUnusedItems) {
  std::vector<const StoryReader::NoteReference*> mine;
  std::vector<std::string_view> ids;
  for (const auto& ref : refs) {
    if (ref.kind != kind) continue;
    mine.push_back(&ref);
    ids.push_back(ref.id);
  }
  auto read =
      readItems(doc, o, kind, partName, parsed, rels, ids, ch::noteReference, keepUnusedItems);
  if (!read.ok()) return read.status();
  const std::vector<ReadItem>& regions = read.value();
  Story& notes = doc.story(kind);
  Story& main = doc.mainStory();
  std::vector<std::int64_t> at, bounds;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    at.push_back(mine[i]->pos);
    bounds.push_back(regions[i].start);
    bounds.push_back(regions[i].end);
  }
  std::vector<Anchor*> references = main.anchors().add(at, true);
  std::vector<Anchor*> regionBounds = notes.anchors().add(bounds, true);
  doc.noteList(kind).reserve(doc.noteList(kind).size() + regions.size());
  o.notes.reserve(o.notes.size() + regions.size());
  for (std::size_t i = 0; i < regions.size(); ++i) {
    auto n = std::make_shared<NoteData>();
    n->reference = references[i];
    n->noteStory = &notes;
    n->regionStart = regionBounds[2 * i];
    n->regionEnd = regionBounds[2 * i + 1];
    doc.noteList(kind).push_back(n);
    o.notes.push_back(KeptNote{n, regions[i].repeat ? std::string() : mine[i]->id});
  }
  return {};
}

Status readCommentItems(Document& doc, Origin& o, const std::string& partName, ItemsPart& parsed,
                        const Relationships& rels,
                        const std::vector<StoryReader::CommentReference>& refs,
                        bool keepUnusedItems) {
  std::vector<std::string_view> ids;
  ids.reserve(refs.size());
  for (const auto& ref : refs) ids.push_back(ref.id);
  auto read = readItems(doc, o, StoryType::comments, partName, parsed, rels, ids, ch::commentMark,
                        keepUnusedItems);
  if (!read.ok()) return read.status();
  const std::vector<ReadItem>& regions = read.value();
  Story& comments = doc.story(StoryType::comments);
  Story& main = doc.mainStory();
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const ReadItem& region = regions[i];
    auto c = std::make_shared<CommentData>();
    c->scopeStart = main.anchors().add(refs[i].start, true);
    c->mark = main.anchors().add(refs[i].mark, true);
    c->regionStart = comments.anchors().add(region.start, true);
    c->regionEnd = comments.anchors().add(region.end, true);
    c->author = utf16(attr(region.node, "author").value());
    c->initial = utf16(attr(region.node, "initials").value());
    doc.commentList().push_back(c);
    o.comments.push_back(KeptComment{c, region.repeat ? std::string() : refs[i].id,
                                     attr(region.node, "date").value()});
  }
  return {};
}

}  // namespace word::docx
