// What a document keeps of the package it was read from, so that saving writes back what the
// model does not hold: every part as it was, the XML of elements the model has no place for
// (kept at anchors that follow the text), and the details of tables, pictures, sections,
// notes and comments beside the model's records.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/system/unique_fd.h"
#include "platform/word/document/document_files.h"
#include "platform/word/docx/floating_shapes.h"
#include "platform/word/docx/format_xml.h"
#include "platform/word/docx/package_index.h"
#include "platform/word/docx/zip_package.h"
#include "platform/word/text/anchor_set.h"
#include "platform/word/text/items.h"
#include "platform/word/text/story.h"

namespace word::docx {

// Where a kept element stands: between blocks, between runs, or inside a run; or the
// attributes of the paragraph that starts at the anchor.
enum class Level { block, inline_, run, paragraphAttributes };

struct KeptElement {
  Story* story = nullptr;
  Anchor* at = nullptr;
  Level level = Level::inline_;
  std::string xml;
  std::uint32_t charId = 0;  // the run's format, for elements kept from inside a run
  bool taken = false;        // deleted with the text around it (until an undo)
  // How many cells a block is in: one at a cell's start shares the table's start with the
  // blocks before the table.
  int cellDepth = 0;
  // The floating shape the element holds, and what it was as read: the element is written
  // again as it came until the model changes the shape, and not at all once it is deleted.
  std::shared_ptr<ShapeData> shape = nullptr;
  FloatingShape asRead = {};
  // A save left out the image parts it named while its shape was deleted: related again once
  // the shape comes back.
  bool unrelated = false;
};

// A container around text the model reads (a hyperlink, a content control): written around
// the same text again while it stays within one paragraph (or, for blocks, whole paragraphs).
struct KeptWrapper {
  Story* story = nullptr;
  Anchor* start = nullptr;
  Anchor* end = nullptr;
  Level level = Level::inline_;
  std::string open;
  std::string close;
};

// A link read as a HYPERLINK field: written as the element it came as while the field keeps
// the code made for it and stays within one paragraph.
struct KeptLink {
  std::shared_ptr<FieldData> field;
  std::string open;
  std::string close;
  std::u16string code;
};

struct KeptTable {
  std::shared_ptr<TableData> table;
  std::string properties;  // tblPr
  std::string grid;        // tblGrid
  int gridColumns = 0;
  std::vector<std::string> rows;                // trPr and tblPrEx of each row
  std::vector<std::string> rowAttributes;       // of each w:tr
  std::vector<std::vector<std::string>> cells;  // tcPr children but the merge marks
};

struct KeptPicture {
  std::shared_ptr<InlineShapeData> shape;
  std::string xml;  // the whole w:drawing
  float width = 0, height = 0;
  bool lockAspectRatio = false;
  std::shared_ptr<const PictureImage> image;  // read once a copy asks for it
  float brightness = 0.5f, contrast = 0.5f;
};

struct KeptSection {
  std::shared_ptr<SectionData> section;
  std::string sectPr;
};

// A header or footer part a section's properties name, taken along by a copy of the section
// for a package that lacks it: its bytes, and its own relationships with the parts they name.
struct SectionLookPart {
  std::string id;  // the relationship's in the main part's
  std::string relType;
  std::string contentType;
  std::string bytes;
  std::string rels;  // its relationships part, "" for none
  struct Related {
    std::string name;  // the part, as the package named it
    std::string contentType;
    std::string bytes;
  };
  std::vector<Related> related;
};

// Each origin of the process is told apart by its number.
std::uint64_t nextOriginSerial();

struct KeptNote {
  std::shared_ptr<NoteData> note;
  std::string id;
};

struct KeptComment {
  std::shared_ptr<CommentData> comment;
  std::string id;
  std::string date;
};

struct KeptBookmark {
  std::shared_ptr<BookmarkData> bookmark;
  std::string id;
};

// A part written from the model: how its root starts and what it holds besides the model's text.
struct StoryPart {
  std::string name;
  std::string root;                    // the root element's start tag
  std::string beforeBody;              // the document's elements before its body
  std::vector<std::string> keptItems;  // notes (separators, unreferenced) or comments kept whole
  std::size_t fingerprint = 0;         // of the part as written from the model when it was read
  // The story's state (storyState) when the part was read or last written: while it stays, the
  // part in the package is what the model would write.
  bool synced = false;
  const Story* story = nullptr;
  std::uint64_t version = 0;
  std::size_t items = 0;
};

// A notes or comments part of a template's glossary: what of it no AutoText entry holds
// (separators, the items of other galleries' parts), kept as read, and the highest id read,
// above which new items take theirs.
struct GlossaryItems {
  std::string name;  // "" until the package has the part
  std::string root;  // the root element's start tag
  std::vector<std::string> kept;
  long long topId = 0;
};

inline StoryPart storyPart(std::string name, std::string root) {
  StoryPart p;
  p.name = std::move(name);
  p.root = std::move(root);
  return p;
}

class Origin : public FileOrigin {
 public:
  ZipPackage package;
  ContentTypes types;
  std::string mainPart = "word/document.xml";
  Relationships mainRels;
  StyleSheet styles;
  bool fromFile = false;
  bool isTemplate = false;
  // The file the document was read from or last saved to, held open (DocxFiles): what its save
  // compares with, and, where the name no longer leads to it, what a file made anew is like.
  std::shared_ptr<const sys::Fd> file;

  std::vector<KeptElement> elements;
  std::vector<KeptWrapper> wrappers;
  std::vector<KeptLink> links;
  std::vector<KeptTable> tables;
  std::vector<KeptPicture> pictures;
  // The images each story part's relationships name, by the part and the image their copies
  // share, so that a copy pasted there again shows the same image part.
  std::map<std::pair<std::string, std::shared_ptr<const PictureImage>>, std::string> imageIds;
  // The image parts saves put in the package for pictures and shapes: left out again once no
  // drawing names them (the file's own stay as read).
  std::set<std::string> addedImages;
  std::vector<KeptSection> sections;
  // What a pasted section's look gives here, by look: its properties naming this package's
  // parts (those its headers and footers were copied to).
  std::map<std::shared_ptr<const SectionFileLook>, std::string> adoptedSections;
  // The header and footer parts saves copied in for pasted sections, with the parts each brought
  // along: left out again once no section names them.
  std::map<std::string, std::vector<std::string>> adoptedParts;
  std::uint64_t serial = nextOriginSerial();
  std::vector<KeptNote> notes;
  std::vector<KeptComment> comments;
  std::vector<KeptBookmark> bookmarks;

  // The parts written from the model, by story: main text, notes, comments, headers, footers.
  std::map<StoryType, StoryPart> stories;
  StoryPart glossary;  // a template's AutoText entries, with the parts of other galleries
  std::map<StoryType, GlossaryItems> glossaryItems;  // its notes and comments
  // AutoText entries of a name an entry before them has (the model holds one of a name), as
  // read: written after the model's, so that the same entry is the model's when read again.
  std::vector<std::string> glossarySameNames;
  // The images of entries' pictures that the glossary's relationships name, by image.
  std::map<std::shared_ptr<const PictureImage>, std::string> glossaryImageIds;
  std::size_t settingsFingerprint = 0;
  std::size_t macrosFingerprint = 0;
  std::size_t barsFingerprint = 0;
  std::string settingsPart;    // "" when the package has none
  std::string numberingPart;   // likewise
  std::string numberingState;  // the lists made here when the part was read or last written
  // The pages' colour the main part's w:background gives (a WdColor, automatic without one).
  std::int32_t background = -16777216;
  // The next id for a piece of a tracked change that an edit split (0 until one is needed):
  // above every id kept from the file, and never given twice.
  long long nextChangeId = 0;
  long long topChangeId = 0;  // the highest id of a tracked change read
  // What reading or writing left out of the file (parts other readers refuse, relationships
  // to parts not there, pictures that are none), to be told once the next save has written it.
  std::vector<std::string> leftOut;

  // Elements kept inside a deleted range (text boxes, tracked deletions) go with it.
  std::vector<std::function<void(std::int64_t)>> takeKept(Story& s, std::int64_t pos,
                                                          std::int64_t length) override;
  std::shared_ptr<const PictureImage> pictureImage(const InlineShapeData& shape) override;
  std::shared_ptr<const TableFileLook> tableLook(const TableData& table) override;
  std::vector<FileWrapper> wrappersIn(const Story& s, std::int64_t start,
                                      std::int64_t end) override;
  // Pasted containers a save made this package's own.
  std::set<const WrapperData*> adoptedWrappers;
  // A floating shape's element as it would be written now, with the images it names.
  std::shared_ptr<const ShapeFileLook> shapeLook(const ShapeData& shape) override;
  // The looks given, by shape, while the element stays: copies of it share its images.
  std::map<const ShapeData*, std::shared_ptr<const ShapeFileLook>> shapeLooks;
  // Headers and footers the model holds are taken as it holds them now.
  std::shared_ptr<const SectionFileLook> sectionLook(Document& doc,
                                                     const SectionData& section) override;
  bool showsOwnStory(Document& doc, const SectionData& section, StoryType type) override;
  // A package of the template's styles, lists, theme, fonts and settings parts, which the new
  // document's first save keeps.
  std::shared_ptr<FileOrigin> forNewDocument(Document& doc) override;
  // The section's properties as the next save writes them: a pasted section's from its look,
  // else as the file gave them; nullptr for neither.
  std::string* sectPrOf(const SectionData& section);
};

// Makes the looks of pasted sections this package does not have yet its own: the header and
// footer parts of another package they name are copied in. True when parts were added. A
// reference of the first section's for which firstGivesWay is true is dropped, its part not
// copied: the model's own story of that kind stands in its place.
bool adoptSectionLooks(Document& doc, Origin& o,
                       const std::function<bool(const pugi::xml_node&)>& firstGivesWay);
// Leaves out the parts adoptSectionLooks copied in that no section names any longer (the paste
// that brought them was undone), with their relationships; a section coming back copies them in
// anew. True when the relationships changed.
bool dropUnnamedSectionParts(Document& doc, Origin& o);

// A pasted floating shape as an element kept in its story at its anchor: its look's element
// with each relationship named by what relate gives for it, and a drawing id of its own;
// nullopt when relate gives "" for one (a shape is not written half).
// The look of a shape's element as its part (with those relationships) gives it: nullptr when
// it names a part of its package other than an image.
std::shared_ptr<ShapeFileLook> shapeLookOf(std::string xml, const std::string& part,
                                           const Relationships& rels, const ZipPackage& package,
                                           const ContentTypes& types);
using RelateShapePart = std::function<std::string(const std::string& type,
                                                  const std::shared_ptr<const PictureImage>& image,
                                                  const std::string& target)>;
// The look's element with each relationship named by what relate gives for it; nullopt when
// relate gives "" for one.
std::optional<std::string> relatedShapeXml(const ShapeData& shape, const RelateShapePart& relate);
// The shape kept as a file's element, its drawings numbered by what freshDrawingId gives.
std::optional<KeptElement> keptShape(const std::shared_ptr<ShapeData>& shape,
                                     const RelateShapePart& relate,
                                     const std::function<std::string()>& freshDrawingId);

}  // namespace word::docx

namespace word {

// A content control's start and end tags as its file gave them.
struct WrapperFileLook {
  docx::Level level = docx::Level::inline_;
  std::string open;
  std::string close;
};

// A floating shape's element as its file gave it, and what its relationships name: an image
// by its bytes, or an address outside the package.
struct ShapeFileLook {
  std::string xml;
  struct Related {
    std::string id;  // as the element names it
    std::string type;
    std::shared_ptr<const PictureImage> image;  // none for an external target
    std::string target;                         // the external one
  };
  std::vector<Related> related;
};

// A section's properties as its file gave them, with the parts they name.
struct SectionFileLook {
  std::uint64_t origin = 0;  // the serial of the origin whose relationships they name
  std::string sectPr;
  std::vector<docx::SectionLookPart> parts;
};

}  // namespace word
