// Writing a document as a package.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "base/text.h"
#include "platform/system/atomic_file.h"
#include "platform/system/edit_marks.h"
#include "platform/system/file_locks.h"
#include "platform/system/platform_info.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/document.h"
#include "platform/word/docx/document_parts.h"
#include "platform/word/docx/docx_file.h"
#include "platform/word/docx/floating_shapes.h"
#include "platform/word/docx/glossary_part.h"
#include "platform/word/docx/numbering_part.h"
#include "platform/word/docx/package_parts.h"
#include "platform/word/docx/package_stories.h"
#include "platform/word/docx/picture_parts.h"
#include "platform/word/docx/story_writer.h"
#include "platform/word/docx/styles_part.h"
#include "platform/word/docx/xml_in.h"
#include "platform/word/docx/xml_out.h"
#include "platform/word/text/error.h"

namespace word::docx {

std::size_t fingerprint(const std::string& bytes) { return std::hash<std::string>{}(bytes); }

void markSynced(Document& doc, Origin& origin, const FileIds& ids, StoryType type) {
  StoryPart& part = origin.stories[type];
  const Story& s = doc.story(type);
  part.synced = true;
  part.story = &s;
  part.version = s.version();
  part.items = itemsState(doc, origin, ids, type);
}

bool isSynced(Document& doc, const Origin& origin, const FileIds& ids, StoryType type) {
  auto it = origin.stories.find(type);
  if (it == origin.stories.end() || !origin.fromFile) return false;
  const StoryPart& part = it->second;
  const Story& s = doc.story(type);
  return part.synced && part.story == &s && part.version == s.version() &&
         origin.package.has(part.name) && part.items == itemsState(doc, origin, ids, type);
}

namespace {
constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kDrawingNs =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
}  // namespace

std::string freshRoot(std::string_view name) {
  std::string root = "<w:" + std::string(name);
  appendAttr(root, "xmlns:w", kMainNs);
  appendAttr(root, "xmlns:r", kRelNs);
  appendAttr(root, "xmlns:wp", kDrawingNs);
  return root + ">";
}

std::string withNamespaces(std::string root) {
  for (auto [prefix, ns] : {std::pair{"xmlns:w", kMainNs}, std::pair{"xmlns:r", kRelNs},
                            std::pair{"xmlns:wp", kDrawingNs}}) {
    if (root.find(std::string(prefix) + "=") != std::string::npos) continue;
    std::string decl;
    appendAttr(decl, prefix, ns);
    root.insert(root.size() - 1, decl);
  }
  return root;
}

std::string closeTag(const std::string& root) {
  std::size_t end = 1;
  while (end < root.size() && root[end] != ' ' && root[end] != '>' && root[end] != '/') ++end;
  return "</" + root.substr(1, end - 1) + ">";
}

namespace {

bool hasText(Document& doc, StoryType type) {
  if (!doc.hasStory(type)) return false;
  Story& s = doc.story(type);
  return s.length() > 1 || (s.length() == 1 && s.at(0) != ch::paragraph);
}

constexpr StoryType kHeaderTypes[] = {StoryType::evenPagesHeader, StoryType::primaryHeader,
                                      StoryType::evenPagesFooter, StoryType::primaryFooter,
                                      StoryType::firstPageHeader, StoryType::firstPageFooter};

bool isHeader(StoryType t) {
  return t == StoryType::evenPagesHeader || t == StoryType::primaryHeader ||
         t == StoryType::firstPageHeader;
}

std::string_view refType(StoryType t) {
  switch (t) {
    case StoryType::evenPagesHeader:
    case StoryType::evenPagesFooter:
      return "even";
    case StoryType::firstPageHeader:
    case StoryType::firstPageFooter:
      return "first";
    default:
      return "default";
  }
}

// Whether a section's header or footer reference is one of the story's kind.
bool refersToKind(const pugi::xml_node& ref, StoryType t) {
  return localName(ref) == (isHeader(t) ? "headerReference" : "footerReference") &&
         attr(ref, "type").value() == refType(t);
}

std::string freePart(const ZipPackage& package, std::string_view stem) {
  for (int n = 1;; ++n) {
    std::string name = "word/" + std::string(stem) + (n == 1 ? "" : std::to_string(n)) + ".xml";
    if (!package.has(name)) return name;
  }
}

std::string imageType(std::string_view ext) {
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "gif") return "image/gif";
  if (ext == "bmp") return "image/bmp";
  return "";
}

class PackageWriter {
 public:
  PackageWriter(Document& doc, Origin& origin, bool asTemplate)
      : doc_(doc), o_(origin), asTemplate_(asTemplate) {}
  Result<std::string> write();

 private:
  void prepareFresh();
  void addPart(StoryType type, std::string_view stem, std::string_view relType,
               std::string_view contentType, std::string_view root);
  // Names the header or footer part of that relationship in the first section's properties.
  void referFromFirstSection(StoryType type, const std::string& id);
  // A header or footer no section names any longer (its section break was deleted) is named
  // by the first section again: the model shows it in every section.
  void referToUnnamedHeaders();
  // The drawing of a picture the package does not hold, with its image part related from the
  // part of the picture's story; "" when it has no image to write.
  std::string newPicture(const InlineShapeData& shape);
  // The part's relationship to the image, added (with the image part, unless this save wrote
  // one of the image already) when it has none.
  std::string imagePart(const std::string& part, const std::shared_ptr<const PictureImage>& image);
  // The part's own relationships, read once; the main part's are o_.mainRels.
  Relationships& relsOf(const std::string& part);
  // Those relationships are put into the package at the end of the save.
  void relsChangedOf(const std::string& part);
  std::string plainDrawing(const InlineShapeData& shape, const std::string& id,
                           const std::string& number);
  // Pasted floating shapes this package does not hold yet become elements of their story's
  // part, kept as a file's are, their images and addresses related from that part.
  void adoptShapes();
  // What relates a shape's images and addresses from the part.
  RelateShapePart relateFrom(const std::string& part);
  // The story part a drawing of the story goes into; nullptr for a story the package lacks.
  const std::string* partOf(const Story* story) const;
  // Image parts saves added that no drawing of the document names any longer are left out
  // with their relationships; the drawings that named them relate theirs again if they return.
  void dropUnnamedImages();
  // Pasted content controls this package does not hold yet are kept as a file's are.
  void adoptWrappers();
  // A drawing id no drawing of the document has: a pasted drawing keeps its source's, which
  // the file may hold already, and the file's own ids need not be 1..n.
  std::string freshDrawingId();
  // A drawing of a part this save writes whose id another drawing has (a file may repeat
  // them; each part kept as it is keeps its own) gets a fresh one.
  void renumberDrawings(const std::set<StoryType>& written);
  // Puts the relationship and content type lists this save changed into the package.
  void putRelsAndTypes();
  // A part of our own, written when its content changed; none while the content is "".
  void writeOwnPart(std::string_view part, std::string_view relType, std::string_view contentType,
                    std::string content, std::size_t& print);

  Document& doc_;
  Origin& o_;
  bool asTemplate_;
  bool relsChanged_ = false;
  bool typesChanged_ = false;
  std::vector<KeptPicture> madePictures_;
  std::optional<long long> topDrawingId_;
  // The relationships of parts other than the main one, as new pictures change them.
  std::map<std::string, Relationships> partRels_;
  std::set<std::string> partRelsChanged_;
  // The image parts this save wrote, by image.
  std::map<std::shared_ptr<const PictureImage>, std::string> imageParts_;
};

void PackageWriter::writeOwnPart(std::string_view part, std::string_view relType,
                                 std::string_view contentType, std::string content,
                                 std::size_t& print) {
  const std::size_t now = fingerprint(content);
  const bool hasPart = o_.package.has(part);
  if (now != print || (!content.empty() && !hasPart) || !o_.fromFile) {
    if (content.empty()) {
      o_.package.remove(part);
    } else {
      if (!hasPart) {
        bool related = false;
        for (const Relationship& r : o_.mainRels.list()) related = related || r.type == relType;
        if (!related) o_.mainRels.add(relType, std::string(part.substr(5)));
        o_.types.setOverride(part, contentType);
        relsChanged_ = typesChanged_ = true;
      }
      o_.package.put(part, std::move(content));
    }
  }
  print = now;
}

void PackageWriter::prepareFresh() {
  // A new document's package may hold its template's parts already (forNewDocument).
  o_.types.ensureDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
  o_.types.ensureDefault("xml", "application/xml");
  Relationships root;
  root.add(kRelOfficeDocument, "word/document.xml");
  o_.package.put("_rels/.rels", root.serialize());
  o_.mainPart = "word/document.xml";
  o_.stories[StoryType::mainText] = storyPart(o_.mainPart, freshRoot("document"));
  relsChanged_ = typesChanged_ = true;
  if (o_.mainRels.byType(kRelStyles)) return;
  o_.styles = StyleSheet::modelDefaults();
  std::string styles = "word/styles.xml";
  o_.package.put(styles, defaultStylesXml());
  // Known to the sheet, so that a style written later is not written twice.
  (void)o_.styles.load(defaultStylesXml(), styles);
  o_.mainRels.add(kRelStyles, "styles.xml");
  o_.types.setOverride(styles, std::string(kTypePrefix) + "styles+xml");
}

void PackageWriter::addPart(StoryType type, std::string_view stem, std::string_view relType,
                            std::string_view contentType, std::string_view root) {
  std::string name = freePart(o_.package, stem);
  // Taken at once, though written later: a part copied in by this save must not take the name.
  o_.package.put(name, "");
  std::string id = o_.mainRels.add(relType, name.substr(5));
  o_.types.setOverride(name, std::string(kTypePrefix) + std::string(contentType));
  o_.stories[type] = storyPart(name, freshRoot(root));
  relsChanged_ = typesChanged_ = true;
  if (!isHeader(type) && root != "ftr") return;
  // The first section names the new header or footer; the later ones inherit it.
  referFromFirstSection(type, id);
}

void PackageWriter::referFromFirstSection(StoryType type, const std::string& id) {
  auto& sections = doc_.sectionList();
  if (sections.empty()) return;
  const auto& first = sections.front();
  std::string* kept = o_.sectPrOf(*first);
  if (!kept) {
    kept = &o_.sections.emplace_back(KeptSection{first, "<w:sectPr></w:sectPr>"}).sectPr;
  } else if (first->fileLook && o_.adoptedSections.count(first->fileLook)) {
    // A pasted look is shared: by other pastes of the same copy, and by the copy itself, which
    // pastes its own headers again. Only this section takes the change, under a look of its own.
    auto own = std::make_shared<SectionFileLook>();
    own->origin = o_.serial;
    own->sectPr = *kept;
    first->fileLook = own;
    kept = &o_.adoptedSections.emplace(own, own->sectPr).first->second;
  }
  std::string ref = isHeader(type) ? "<w:headerReference" : "<w:footerReference";
  appendAttr(ref, "w:type", refType(type));
  appendAttr(ref, "r:id", id);
  ref += "/>";
  std::string& x = *kept;
  // One of the kind there already (a pasted section's) gives way: the model shows its story as
  // the first section's.
  pugi::xml_document d;
  if (d.load_buffer(x.data(), x.size(), kParseFlags)) {
    for (pugi::xml_node r : d.document_element().children()) {
      if (refersToKind(r, type)) {
        attr(r, "id").set_value(id.c_str());
        x = rawXml(d.document_element());
        return;
      }
    }
  }
  auto open = x.find('>');
  if (open != std::string::npos && x[open - 1] == '/') {
    x = x.substr(0, open - 1) + ">" + ref + "</w:sectPr>";
  } else if (open != std::string::npos) {
    x.insert(open + 1, ref);
  }
  if (refType(type) == "first" && x.find("titlePg") == std::string::npos) {
    x.insert(x.rfind("</"), "<w:titlePg/>");
  }
}

void PackageWriter::referToUnnamedHeaders() {
  std::set<std::string> named;
  for (const auto& section : doc_.sectionList()) {
    const std::string* kept = o_.sectPrOf(*section);
    if (!kept) continue;
    pugi::xml_document d;
    if (!d.load_buffer(kept->data(), kept->size())) continue;
    for (pugi::xml_node ref = d.document_element().first_child(); ref; ref = ref.next_sibling()) {
      std::string_view n = localName(ref);
      if (n == "headerReference" || n == "footerReference") {
        named.insert(std::string(attr(ref, "id").value()));
      }
    }
  }
  for (StoryType t : kHeaderTypes) {
    auto part = o_.stories.find(t);
    if (part == o_.stories.end()) continue;
    for (const Relationship& r : o_.mainRels.list()) {
      if (resolveTarget(o_.mainPart, r.target) != part->second.name) continue;
      if (!named.count(r.id)) referFromFirstSection(t, r.id);
      break;
    }
  }
}

void PackageWriter::relsChangedOf(const std::string& part) {
  if (part == o_.mainPart) {
    relsChanged_ = true;
  } else {
    partRelsChanged_.insert(part);
  }
}

Relationships& PackageWriter::relsOf(const std::string& part) {
  if (part == o_.mainPart) return o_.mainRels;
  auto it = partRels_.find(part);
  if (it == partRels_.end()) it = partRels_.emplace(part, relationshipsOf(o_.package, part)).first;
  return it->second;
}

std::string PackageWriter::imagePart(const std::string& part,
                                     const std::shared_ptr<const PictureImage>& image) {
  Relationships& rels = relsOf(part);
  if (auto known = o_.imageIds.find(std::pair{part, image});
      known != o_.imageIds.end() && rels.byId(known->second)) {
    return known->second;
  }
  // The same image the part relates already, however its copy came (another paste of it).
  for (const auto& [where, id] : o_.imageIds) {
    if (where.first == part && where.second->bytes == image->bytes && rels.byId(id)) {
      const std::string same = id;
      o_.imageIds.emplace(std::pair{part, image}, same);
      return same;
    }
  }
  const std::string& ext = image->extension;
  std::string type = image->contentType.empty() ? imageType(ext) : image->contentType;
  if (type.empty()) return "";
  // One image part for the image: the one this save wrote, or one that a part showing the
  // image already names.
  std::string media;
  if (auto written = imageParts_.find(image); written != imageParts_.end()) {
    media = written->second;
  }
  for (auto at = o_.imageIds.begin(); media.empty() && at != o_.imageIds.end(); ++at) {
    const auto& [where, id] = *at;
    if ((where.second != image && where.second->bytes != image->bytes) || where.first == part)
      continue;
    const Relationship* r = relsOf(where.first).byId(id);
    if (!r || r->external) continue;
    if (std::string named = resolveTarget(where.first, r->target); o_.package.has(named)) {
      media = std::move(named);
    }
  }
  if (media.empty()) {
    for (int n = 1;; ++n) {
      media = "word/media/image" + std::to_string(n) + (ext.empty() ? "" : "." + ext);
      if (!o_.package.has(media)) break;
    }
    o_.package.put(media, image->bytes);
    if (!ext.empty()) o_.types.ensureDefault(ext, type);
    if (o_.types.of(media) != type) o_.types.setOverride(media, type);
    typesChanged_ = true;
    imageParts_.emplace(image, media);
    o_.addedImages.insert(media);
  }
  // Relative to the part's folder, where the story parts and media are ("word/").
  const std::string folder = part.substr(0, part.rfind('/') + 1);
  std::string id =
      rels.add(kRelImage, media.starts_with(folder) && !folder.empty() ? media.substr(folder.size())
                                                                       : "/" + media);
  relsChangedOf(part);
  o_.imageIds.emplace(std::pair{part, image}, id);
  return id;
}

std::string PackageWriter::newPicture(const InlineShapeData& shape) {
  if (!shape.story) return "";
  const auto story = o_.stories.find(shape.story->type());
  if (story == o_.stories.end() || !doc_.hasStory(story->first) ||
      &doc_.story(story->first) != shape.story) {
    return "";
  }
  std::shared_ptr<const PictureImage> image = shape.image;
  if (!image && !shape.source.empty()) {
    // A picture inserted from a file, which gives its image; one it cannot give is told.
    auto made = pictureFromFile(base::toUtf8(shape.source));
    if (!made.ok()) {
      o_.leftOut.push_back("A picture was left out of the file: " + made.status().detail);
      return "";
    }
    image = std::move(made).value();
  }
  if (!image) return "";
  std::string id = imagePart(story->second.name, image);
  if (id.empty()) return "";
  std::string number = freshDrawingId();
  std::string x;
  if (!image->drawing.empty()) {
    x = drawingFor(*image, id, number);
    if (x.empty()) return "";
  } else {
    x = plainDrawing(shape, id, number);
  }
  x = fittedDrawing(x, shape);
  for (const auto& s : doc_.inlineShapeList()) {
    if (s.get() == &shape) {
      madePictures_.push_back(KeptPicture{s, x, shape.width, shape.height, shape.lockAspectRatio,
                                          shape.image, shape.brightness, shape.contrast});
    }
  }
  return x;
}

std::string PackageWriter::plainDrawing(const InlineShapeData& shape, const std::string& id,
                                        const std::string& number) {
  long long cx = std::llround(shape.width * 12700.0), cy = std::llround(shape.height * 12700.0);
  std::string x =
      "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent";
  appendAttr(x, "cx", cx);
  appendAttr(x, "cy", cy);
  x += "/><wp:docPr";
  appendAttr(x, "id", number);
  appendAttr(x, "name", "Picture " + number);
  x += "/>";
  if (shape.lockAspectRatio) {
    x += "<wp:cNvGraphicFramePr><a:graphicFrameLocks "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>";
  }
  x += "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
       "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
       "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
       "<pic:nvPicPr><pic:cNvPr id=\"0\"";
  appendAttr(x, "name", "Picture " + number);
  x += "/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip";
  appendAttr(x, "r:embed", id);
  x += "/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
       "<a:off x=\"0\" y=\"0\"/><a:ext";
  appendAttr(x, "cx", cx);
  appendAttr(x, "cy", cy);
  x += "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
       "</a:graphicData></a:graphic></wp:inline></w:drawing>";
  return x;
}

RelateShapePart PackageWriter::relateFrom(const std::string& part) {
  return [this, part](const std::string& type, const std::shared_ptr<const PictureImage>& image,
                      const std::string& target) {
    if (image) return imagePart(part, image);
    relsChangedOf(part);
    return relsOf(part).add(type, target, true);
  };
}

const std::string* PackageWriter::partOf(const Story* story) const {
  if (!story) return nullptr;
  const auto it = o_.stories.find(story->type());
  if (it == o_.stories.end() || !doc_.hasStory(it->first) || &doc_.story(it->first) != story) {
    return nullptr;
  }
  return &it->second.name;
}

void PackageWriter::adoptShapes() {
  for (KeptElement& k : o_.elements) {
    if (!k.unrelated || k.taken || !k.shape || k.shape->deleted || !k.shape->fileLook) continue;
    const std::string* part = partOf(k.story);
    if (!part) continue;
    if (auto xml = relatedShapeXml(*k.shape, relateFrom(*part))) {
      k.xml = withDrawingIds(*xml, [this] { return freshDrawingId(); });
      k.unrelated = false;
    }
  }
  for (const auto& sh : doc_.shapeList()) {
    if (!sh->fileLook || sh->deleted || !sh->story || !sh->anchor) continue;
    if (std::any_of(o_.elements.begin(), o_.elements.end(),
                    [&](const KeptElement& k) { return k.shape == sh; })) {
      continue;
    }
    const std::string* part = partOf(sh->story);
    if (!part) continue;
    auto kept = keptShape(sh, relateFrom(*part), [this] { return freshDrawingId(); });
    if (kept) o_.elements.push_back(std::move(*kept));
  }
}

void PackageWriter::dropUnnamedImages() {
  if (o_.addedImages.empty()) return;
  using PartId = std::pair<std::string, std::string>;
  auto live = [](const KeptElement& k) { return !k.taken && !(k.shape && k.shape->deleted); };
  auto livePicture = [](const KeptPicture& k) { return !k.shape->deleted && k.shape->story; };
  std::set<PartId> named;
  auto name = [&](const Story* story, const std::string& xml) {
    if (const std::string* part = partOf(story)) {
      for (std::string& id : relationshipIds(xml)) named.emplace(*part, std::move(id));
    }
  };
  for (const KeptElement& k : o_.elements) {
    if (live(k)) name(k.story, k.xml);
  }
  for (const KeptPicture& k : o_.pictures) {
    if (livePicture(k)) name(k.shape->story, k.xml);
  }
  std::set<PartId> dropped;
  std::set<std::string> used;
  for (const auto& [type, story] : o_.stories) {
    Relationships& rels = relsOf(story.name);
    std::vector<std::string> unnamed;
    for (const Relationship& r : rels.list()) {
      if (r.external || !r.type.ends_with("/" + std::string(kRelImage))) continue;
      std::string target = resolveTarget(story.name, r.target);
      if (!o_.addedImages.count(target)) continue;
      if (named.count(PartId{story.name, r.id})) {
        used.insert(std::move(target));
      } else {
        unnamed.push_back(r.id);
      }
    }
    for (const std::string& id : unnamed) {
      rels.removeId(id);
      dropped.emplace(story.name, id);
    }
    if (!unnamed.empty()) relsChangedOf(story.name);
  }
  for (auto it = o_.addedImages.begin(); it != o_.addedImages.end();) {
    if (used.count(*it)) {
      ++it;
      continue;
    }
    o_.package.remove(*it);
    o_.types.removeOverride(*it);
    typesChanged_ = true;
    it = o_.addedImages.erase(it);
  }
  if (dropped.empty()) return;
  std::erase_if(o_.imageIds, [&](const auto& known) {
    return dropped.count({known.first.first, known.second});
  });
  auto namesDropped = [&](const Story* story, const std::string& xml) {
    const std::string* part = partOf(story);
    if (!part) return false;
    for (const std::string& id : relationshipIds(xml)) {
      if (dropped.count(PartId{*part, id})) return true;
    }
    return false;
  };
  for (KeptElement& k : o_.elements) {
    if (!live(k) && k.shape && namesDropped(k.story, k.xml)) k.unrelated = true;
  }
  // A picture coming back is written as a new one, with its image part.
  std::erase_if(o_.pictures, [&](const KeptPicture& k) {
    return !livePicture(k) && namesDropped(k.shape->story, k.xml);
  });
}

std::string PackageWriter::freshDrawingId() {
  if (!topDrawingId_) {
    // Every drawing of the document is kept XML, or in a part no reader took.
    long long top = 0;
    for (const KeptElement& k : o_.elements) top = std::max(top, topDrawingId(k.xml));
    for (const KeptPicture& k : o_.pictures) top = std::max(top, topDrawingId(k.xml));
    for (const ZipPackage::Part& part : o_.package.parts()) {
      if (part.name.starts_with("word/") && part.name.ends_with(".xml") && !part.taken)
        top = std::max(top, topDrawingId(part.bytes));
    }
    topDrawingId_ = top;
  }
  return std::to_string(++*topDrawingId_);
}

void PackageWriter::renumberDrawings(const std::set<StoryType>& written) {
  if (written.empty()) return;
  std::set<std::string> writtenParts;
  for (StoryType type : written) writtenParts.insert(o_.stories.at(type).name);
  std::set<long long> held;
  for (const ZipPackage::Part& part : o_.package.parts()) {
    if (part.name.starts_with("word/") && !part.name.starts_with("word/glossary/") &&
        part.name.ends_with(".xml") && !part.taken && !writtenParts.count(part.name)) {
      for (long long id : drawingIds(part.bytes)) held.insert(id);
    }
  }
  // The drawings the model keeps: those of the parts kept first, then those written.
  std::vector<std::pair<Story*, std::string*>> drawings;
  for (KeptElement& k : o_.elements) {
    if (!k.taken && !(k.shape && k.shape->deleted)) drawings.emplace_back(k.story, &k.xml);
  }
  for (KeptPicture& k : o_.pictures) {
    if (!k.shape->deleted && k.shape->story) drawings.emplace_back(k.shape->story, &k.xml);
  }
  std::stable_partition(drawings.begin(), drawings.end(),
                        [&](const auto& d) { return !written.count(d.first->type()); });
  for (auto& [story, xml] : drawings) {
    const std::vector<long long> found = drawingIds(*xml);
    const bool repeated =
        std::any_of(found.begin(), found.end(), [&](long long id) { return held.count(id); });
    if (repeated && written.count(story->type())) {
      *xml = withDrawingIds(*xml, [&] {
        std::string id = freshDrawingId();
        held.insert(std::stoll(id));
        return id;
      });
    } else {
      held.insert(found.begin(), found.end());
    }
  }
}

void PackageWriter::adoptWrappers() {
  for (const auto& w : doc_.pastedWrappers()) {
    if (w->deleted || !w->fileLook || !w->story || o_.adoptedWrappers.count(w.get())) continue;
    Story& s = *w->story;
    const WrapperFileLook& look = *w->fileLook;
    o_.wrappers.push_back(KeptWrapper{&s, s.anchors().add(w->start->position(), !w->block),
                                      s.anchors().add(w->end->position(), false), look.level,
                                      look.open, look.close});
    o_.adoptedWrappers.insert(w.get());
  }
}

void PackageWriter::putRelsAndTypes() {
  if (relsChanged_) o_.package.put(relsPartOf(o_.mainPart), o_.mainRels.serialize());
  for (const std::string& part : partRelsChanged_) {
    o_.package.put(relsPartOf(part), partRels_.at(part).serialize());
  }
  if (typesChanged_) o_.package.put("[Content_Types].xml", o_.types.serialize());
}

Result<std::string> PackageWriter::write() {
  if (!o_.package.has("[Content_Types].xml") ||
      o_.stories.find(StoryType::mainText) == o_.stories.end()) {
    prepareFresh();
  }
  std::string mainType =
      std::string(kTypePrefix) + std::string(asTemplate_ ? kTemplateMain : kDocumentMain);
  if (o_.types.of(o_.mainPart) != mainType) {
    o_.types.setOverride(o_.mainPart, mainType);
    typesChanged_ = true;
  }
  o_.isTemplate = asTemplate_;
  if (!doc_.noteList(StoryType::footnotes).empty() && !o_.stories.count(StoryType::footnotes)) {
    addPart(StoryType::footnotes, "footnotes", kRelFootnotes, "footnotes+xml", "footnotes");
  }
  if (!doc_.noteList(StoryType::endnotes).empty() && !o_.stories.count(StoryType::endnotes)) {
    addPart(StoryType::endnotes, "endnotes", kRelEndnotes, "endnotes+xml", "endnotes");
  }
  if (!doc_.commentList().empty() && !o_.stories.count(StoryType::comments)) {
    addPart(StoryType::comments, "comments", kRelComments, "comments+xml", "comments");
  }
  std::vector<StoryType> added;
  for (StoryType t : kHeaderTypes) {
    if (hasText(doc_, t) && !o_.stories.count(t)) {
      bool header = isHeader(t);
      addPart(t, header ? "header" : "footer", header ? kRelHeader : kRelFooter,
              header ? "header+xml" : "footer+xml", header ? "hdr" : "ftr");
      added.push_back(t);
    }
  }

  // A pasted first section's header of a kind the model holds new is the model's (a new
  // document takes its template's so): its part is not copied in beside the model's.
  auto givesWay = [&](const pugi::xml_node& ref) {
    return std::any_of(added.begin(), added.end(),
                       [&](StoryType t) { return refersToKind(ref, t); });
  };
  if (adoptSectionLooks(doc_, o_, givesWay)) relsChanged_ = typesChanged_ = true;
  if (dropUnnamedSectionParts(doc_, o_)) relsChanged_ = typesChanged_ = true;
  referToUnnamedHeaders();
  adoptShapes();
  adoptWrappers();

  if (addStylesInUse(doc_, o_)) relsChanged_ = typesChanged_ = true;
  FileIds ids = assignIds(doc_, o_);
  // Only the stories that changed since they were read or written: the others' parts stay.
  std::set<StoryType> written;
  for (const auto& [type, part] : o_.stories) {
    if (!isSynced(doc_, o_, ids, type)) written.insert(type);
  }
  renumberDrawings(written);
  std::string tooDeep;
  auto parts = writeStories(
      doc_, o_, ids, [this](const InlineShapeData& s) { return newPicture(s); },
      [&](StoryType type) { return written.count(type) > 0; }, &tooDeep);
  // A save refused from here on has already named new parts in the relationships and content
  // types it keeps for the next save: those lists go into the package at once, lest the next
  // save take them as written and leave them out.
  auto refused = [this](Status s) {
    putRelsAndTypes();
    return s;
  };
  // What the reader would refuse is not written.
  if (!tooDeep.empty()) {
    return refused(Status::failure(Problem::malformedPart, tooDeep + ": " + tooDeepReason()));
  }
  for (auto& [type, packed] : parts) {
    if (Status s = o_.package.putPacked(o_.stories[type].name, std::move(packed)); !s.ok()) {
      return refused(s);
    }
  }
  for (KeptPicture& p : madePictures_) o_.pictures.push_back(std::move(p));
  madePictures_.clear();
  dropUnnamedImages();

  if (Status s = putGlossary(doc_, o_, relsChanged_, typesChanged_); !s.ok()) return refused(s);

  std::size_t settings = fingerprint(settingsState(doc_));
  bool needSettings = doc_.variableTable().count() > 0 || !templateTarget(doc_).empty() ||
                      doc_.updateStylesOnOpen() || doc_.trackRevisions() ||
                      doc_.evenAndOddHeaders();
  // A new document's settings taken from its template are written over with its own.
  if ((o_.fromFile ? settings != o_.settingsFingerprint : !o_.settingsPart.empty()) ||
      (needSettings && (o_.settingsPart.empty() || !o_.package.has(o_.settingsPart)))) {
    if (o_.settingsPart.empty()) {
      o_.settingsPart = freePart(o_.package, "settings");
      o_.mainRels.add(kRelSettings, o_.settingsPart.substr(5));
      o_.types.setOverride(o_.settingsPart, std::string(kTypePrefix) + "settings+xml");
      relsChanged_ = typesChanged_ = true;
    }
    // The attached template is the settings part's one relationship of that type.
    const std::string relsName = relsPartOf(o_.settingsPart);
    Relationships rels;
    if (const ZipPackage::Part* r = o_.package.find(relsName)) {
      if (auto parsed = Relationships::parse(r->bytes, relsName); parsed.ok()) {
        rels = std::move(parsed).value();
      }
    }
    bool hadRels = o_.package.has(relsName);
    rels.removeType(kRelAttachedTemplate);
    std::string templateId;
    if (std::string target = templateTarget(doc_); !target.empty()) {
      templateId = rels.add(kRelAttachedTemplate, std::move(target), true);
    }
    if (!rels.list().empty()) {
      o_.package.put(relsName, rels.serialize());
    } else if (hadRels) {
      o_.package.remove(relsName);
    }
    const ZipPackage::Part* old = o_.package.find(o_.settingsPart);
    o_.package.put(o_.settingsPart,
                   writeSettings(doc_, old ? std::string_view(old->bytes) : "", templateId));
  }
  o_.settingsFingerprint = settings;

  std::string lists = numberingState(doc_);
  if (lists != o_.numberingState ||
      (!lists.empty() && (o_.numberingPart.empty() || !o_.package.has(o_.numberingPart)))) {
    if (o_.numberingPart.empty()) {
      o_.numberingPart = freePart(o_.package, "numbering");
      o_.mainRels.add(kRelNumbering, o_.numberingPart.substr(5));
      o_.types.setOverride(o_.numberingPart, std::string(kTypePrefix) + "numbering+xml");
      relsChanged_ = typesChanged_ = true;
    }
    const ZipPackage::Part* old = o_.package.find(o_.numberingPart);
    o_.package.put(o_.numberingPart, writeNumbering(doc_, old ? std::string_view(old->bytes) : ""));
  }
  o_.numberingState = std::move(lists);

  writeOwnPart(kMacroPart, kMacroRelType, kMacroContentType, writeMacros(doc_),
               o_.macrosFingerprint);
  writeOwnPart(kBarsPart, kBarsRelType, kBarsContentType, writeSavedBars(doc_), o_.barsFingerprint);

  putRelsAndTypes();
  o_.fromFile = true;
  for (auto& [type, part] : o_.stories) markSynced(doc_, o_, ids, type);
  if (Status s = readableSize(o_.package); !s.ok()) return s;
  return o_.package.write();
}

}  // namespace

std::map<StoryType, PackedPart> writeStories(Document& doc, Origin& origin, const FileIds& ids,
                                             const StoryWriter::PictureMaker& maker,
                                             const std::function<bool(StoryType)>& wanted,
                                             std::string* tooDeep) {
  std::map<StoryType, PackedPart> out;
  std::mutex deepLock;
  auto checkDepth = [&](const std::string& part, int depth) {
    std::lock_guard<std::mutex> hold(deepLock);
    if (tooDeep && depth > kMaxXmlDepth && tooDeep->empty()) *tooDeep = part;
  };
  std::vector<StoryType> others;
  for (auto& [type, part] : origin.stories) {
    if (wanted(type) && type != StoryType::mainText) others.push_back(type);
  }
  std::vector<PackedPart> packedOthers(others.size());
  // Everything but the main story runs alongside the main story's pieces, when it has them.
  std::function<void()> writeOthers;
  std::function<void(StoryType, PackedPart&)> write = [&](StoryType type, PackedPart& into) {
    StoryPart& part = origin.stories.at(type);
    StoryWriter writer(doc, origin, ids, type, maker);
    std::string root = withNamespaces(part.root);
    std::vector<std::string> pieces(1);
    std::string& x = pieces[0];
    // Room for the markup around the text, so that the part is not copied as it grows: about
    // what the part held when it was read.
    std::size_t text = static_cast<std::size_t>(doc.hasStory(type) ? doc.story(type).length() : 0);
    const ZipPackage::Part* was = origin.package.find(part.name);
    std::size_t before = was ? (was->taken ? was->size : was->bytes.size()) : 0;
    x.reserve(std::max(before + before / 8, text * 4) + 4096);
    x += kProlog;
    x += root;
    if (type == StoryType::mainText) {
      // A changed page colour replaces the background (and any fill it had).
      if (doc.backgroundColor() != origin.background) {
        origin.background = doc.backgroundColor();
        part.beforeBody = backgroundXml(origin.background);
      }
      x += part.beforeBody;
      x += "<w:body>";
      // The pieces after the first (which holds x) start in the body.
      XmlDepth head;
      head.feed(x);
      std::vector<int> depths;
      // Each piece is deflated on the thread that wrote it, while the others are written.
      StoryWriter::PieceSink sink{[&](std::size_t count) {
                                    into.resize(count + 1);
                                    depths.assign(count + 1, 0);
                                  },
                                  [&](std::size_t i, std::string_view xml) {
                                    XmlDepth d(i == 0 ? 0 : head.open());
                                    d.feed(xml);
                                    depths[i] = d.most();
                                    into.add(i, xml);
                                  },
                                  writeOthers};
      writer.wholeStory(pieces, &sink);
      std::string tail;
      if (!doc.sectionList().empty()) tail += writer.sectPr(*doc.sectionList().back(), "");
      tail += "</w:body>";
      tail += closeTag(root);
      XmlDepth d(head.open());
      d.feed(tail);
      checkDepth(part.name, std::max(d.most(), *std::max_element(depths.begin(), depths.end())));
      into.add(into.count() - 1, tail);
      return;
    } else if (type == StoryType::footnotes || type == StoryType::endnotes) {
      for (const std::string& kept : part.keptItems) x += kept;
      writeNoteItems(x, doc, ids, type, writer);
    } else if (type == StoryType::comments) {
      for (const std::string& kept : part.keptItems) x += kept;
      writeCommentItems(x, doc, origin, ids, writer);
    } else {
      if (doc.hasStory(type)) {
        writer.blocks(x, 0, doc.story(type).length());
      } else {
        x += "<w:p/>";
      }
    }
    x += closeTag(root);
    XmlDepth d;
    d.feed(x);
    checkDepth(part.name, d.most());
    into = PackedPart::of(x);
  };
  bool ranOthers = false;
  writeOthers = [&] {
    ranOthers = true;
    for (std::size_t i = 0; i < others.size(); ++i) write(others[i], packedOthers[i]);
  };
  if (wanted(StoryType::mainText) && origin.stories.count(StoryType::mainText)) {
    write(StoryType::mainText, out[StoryType::mainText]);
  }
  if (!ranOthers) writeOthers();
  for (std::size_t i = 0; i < others.size(); ++i) out[others[i]] = std::move(packedOthers[i]);
  return out;
}

Result<std::string> writePackage(Document& doc, bool asTemplate) {
  auto origin = std::dynamic_pointer_cast<Origin>(doc.fileOrigin());
  if (!origin) {
    origin = std::make_shared<Origin>();
    doc.setFileOrigin(origin);
  }
  return PackageWriter(doc, *origin, asTemplate).write();
}

Status writeFile(Document& doc, const std::filesystem::path& path, std::string* met,
                 const sys::ReplaceOptions& options) {
  std::string ext = base::toUtf8(base::lcase(base::fromUtf8(path.extension().string())));
  bool asTemplate =
      doc.type() == DocumentType::template_ || ext == ".dotx" || ext == ".dotm" || ext == ".dot";
  auto bytes = writePackage(doc, asTemplate);
  if (!bytes.ok()) return bytes.status();
  sys::Status s = sys::replaceWholeFile(path, bytes.value(), options);
  if (s.error == sys::Error::inUse) return Status::failure(Problem::inUse, path.string());
  if (s.error == sys::Error::replaced) return Status::failure(Problem::replaced, path.string());
  if (!s.ok()) return Status::failure(Problem::ioFailed, path.string() + ": " + s.detail);
  if (met != nullptr) *met = s.detail;
  // What the file no longer holds is told once, by the save that wrote it so.
  if (auto origin = std::dynamic_pointer_cast<Origin>(doc.fileOrigin())) {
    for (const std::string& note : std::exchange(origin->leftOut, {})) {
      if (met == nullptr) continue;
      if (!met->empty()) *met += "\n";
      *met += note;
    }
  }
  return {};
}

}  // namespace word::docx
