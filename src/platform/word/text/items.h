// The structure kept over a document's stories: each item is a record whose positions are
// anchors in a story, so that it moves with the text. Handles (Field, Table, ...) point at
// these records; a removed item is marked deleted and its handles raise.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/word/text/anchor_set.h"
#include "platform/word/text/constants.h"

namespace word {

class Story;

// What an anchor's tag points at, for those found by position through their anchors.
enum class ItemKind : std::uint8_t { other, bookmark, shape };

struct ItemData {
  bool deleted = false;
  ItemKind kind = ItemKind::other;
};

struct FieldData : ItemData, std::enable_shared_from_this<FieldData> {
  Story* story = nullptr;
  Anchor* begin = nullptr;      // at the field begin character (19)
  Anchor* separator = nullptr;  // at the separator (20); none when the field has no result
  Anchor* end = nullptr;        // at the field end character (21)
  FieldType type = FieldType::empty;
  bool locked = false;
  bool showCodes = false;
  // The innermost field this one lies in, kept by the document with its list's nesting (valid
  // while that is).
  FieldData* nestedIn = nullptr;
};

// A field's marks as offsets in a text not yet in a story.
struct FieldSpan {
  std::int64_t begin = 0;
  std::int64_t separator = -1;  // none when the field has no result
  std::int64_t end = 0;
  FieldType type = FieldType::empty;
  bool locked = false;
  bool operator==(const FieldSpan&) const = default;
};

// Word's PreferredWidthType with PreferredWidth: points, percent, or nothing (auto).
struct PreferredWidth {
  PreferredWidthType type = PreferredWidthType::auto_;
  float value = 0;
  bool operator==(const PreferredWidth&) const = default;
};

inline constexpr std::int8_t kTableBorder = -1;

struct TableSlot {
  bool covered = false;  // merged away by the cell above it: no cell in the text
  int span = 1;          // grid columns the cell spans
  PreferredWidth width;
  // Line style (WdLineStyle) of the top, left, bottom and right border; kTableBorder where
  // the cell shows the table's own.
  std::array<std::int8_t, 4> borders{kTableBorder, kTableBorder, kTableBorder, kTableBorder};
  std::int32_t shading = static_cast<std::int32_t>(Color::automatic);  // fill (WdColor)
  CellVerticalAlignment verticalAlignment = CellVerticalAlignment::top;
  // The row's own settings, alike on each of its cells so that they move with the row.
  bool headingRow = false;  // repeated at the top of each page
  float rowHeight = 0;      // at least this many points; 0 for as the text needs
  bool operator==(const TableSlot&) const = default;
};

// The table cells' positions: per row, per cell [start, end) with the end after the cell
// mark, and the row's end mark position.
struct TableCellSpan {
  int row = 0;     // 1-based
  int column = 0;  // 1-based slot in the row
  std::int64_t start = 0;
  std::int64_t end = 0;  // after the cell mark
  bool operator==(const TableCellSpan&) const = default;
};
struct TableMap {
  std::vector<std::vector<TableCellSpan>> rows;  // real cells only
  std::vector<std::int64_t> rowEnds;             // position of each row's end mark
  std::int64_t start = 0;
  std::int64_t end = 0;  // after the last row's end mark
  bool operator==(const TableMap&) const = default;
};

// A table's map as the document last worked it out, with the story version it holds for
// and the first row given new slots since; a copy of the table starts without it.
struct TableMapCache {
  TableMapCache() = default;
  TableMapCache(const TableMapCache&) {}
  TableMapCache& operator=(const TableMapCache&) {
    *this = TableMapCache();
    return *this;
  }
  TableMapCache(TableMapCache&&) = default;
  TableMapCache& operator=(TableMapCache&&) = default;
  TableMap map;
  bool valid = false;
  std::uint64_t version = 0;
  std::size_t reshapedRow = SIZE_MAX;
};

// A table's own properties and grid as its file gave them (style, borders, shading, widths of
// the grid's columns), which a copy of the table takes along to be written with them.
struct TableFileLook {
  std::string properties;  // the w:tblPr element
  std::string grid;        // the w:tblGrid element
  int gridColumns = 0;
  bool operator==(const TableFileLook&) const = default;
};

struct TableData : ItemData {
  Story* story = nullptr;
  Anchor* start = nullptr;  // at the first character of the first cell
  // 1 for a table in the story's own text, 2 for one in a cell of a level-1 table, ...
  std::int32_t nestingLevel = 1;
  std::vector<std::vector<TableSlot>> rows;
  bool allowAutoFit = true;
  PreferredWidth width;                           // of the whole table
  std::shared_ptr<const TableFileLook> fileLook;  // a copy's, of the table it was copied from
  mutable TableMapCache map;
};

// A table's rows and layout with its start as an offset in a text not yet in a story.
struct TableSpan {
  std::int64_t start = 0;
  std::vector<std::vector<TableSlot>> rows;
  bool allowAutoFit = true;
  PreferredWidth width;
  std::int32_t nestingLevel = 1;  // 1 at the piece's own level, 2 in a cell of such a table...
  std::shared_ptr<const TableFileLook> fileLook;
  // What it holds, the file's look aside: the same table read from two files is the same.
  bool operator==(const TableSpan& o) const {
    return start == o.start && rows == o.rows && allowAutoFit == o.allowAutoFit &&
           width == o.width && nestingLevel == o.nestingLevel;
  }
};

struct NoteData : ItemData {
  Anchor* reference = nullptr;  // the reference mark (2) in the main text
  Story* noteStory = nullptr;
  Anchor* regionStart = nullptr;  // the note's own reference mark in its story
  Anchor* regionEnd = nullptr;    // the note's last paragraph mark
};

struct CommentData : ItemData {
  Anchor* scopeStart = nullptr;
  Anchor* mark = nullptr;  // the comment mark (5) just after the scope
  Anchor* regionStart = nullptr;
  Anchor* regionEnd = nullptr;
  std::u16string author;
  std::u16string initial;
};

// Its anchors carry the record as their tag, so that an edit finds the bookmarks it
// reaches by position.
struct BookmarkData : ItemData, std::enable_shared_from_this<BookmarkData> {
  BookmarkData() { kind = ItemKind::bookmark; }
  std::u16string name;
  Story* story = nullptr;
  Anchor* start = nullptr;
  Anchor* end = nullptr;
};

// A picture's image as its file gave it, shared by the picture's copies: the image part's
// bytes and type, and the file's w:drawing element (declaring the namespaces it uses), whose
// blip names the image by a relationship the writer sets anew where the copy goes.
struct PictureImage {
  std::string bytes;
  std::string contentType;  // "image/png"
  std::string extension;    // "png"
  std::string drawing;
  bool operator==(const PictureImage&) const = default;
};

// What a picture is wherever it goes (undo, the clipboard, an AutoText entry, another
// document): its kind, size and format, and its image.
struct PictureValues {
  InlineShapeType type = InlineShapeType::picture;
  float width = 72;
  float height = 72;
  // The size the picture came with, which the scale is taken from.
  float naturalWidth = 72;
  float naturalHeight = 72;
  bool lockAspectRatio = true;
  float brightness = 0.5f;
  float contrast = 0.5f;
  PictureColorType colorType = PictureColorType::automatic;
  std::u16string source;                      // the file it was inserted from
  std::shared_ptr<const PictureImage> image;  // what a file gave it; none for one made here
  bool operator==(const PictureValues& o) const;
};

inline bool PictureValues::operator==(const PictureValues& o) const {
  const bool sameImage = image == o.image || (image && o.image && *image == *o.image);
  return sameImage && type == o.type && width == o.width && height == o.height &&
         naturalWidth == o.naturalWidth && naturalHeight == o.naturalHeight &&
         lockAspectRatio == o.lockAspectRatio && brightness == o.brightness &&
         contrast == o.contrast && colorType == o.colorType && source == o.source;
}

struct InlineShapeData : ItemData, PictureValues {
  Story* story = nullptr;
  Anchor* at = nullptr;  // the picture anchor character (1)
};

// A container a paste put around text (a content control), kept until a save makes it the
// file's.
struct WrapperFileLook;
struct WrapperData {
  Story* story = nullptr;
  Anchor* start = nullptr;
  Anchor* end = nullptr;
  bool block = false;
  bool deleted = false;  // its text went, until an undo
  std::shared_ptr<const WrapperFileLook> fileLook;
};

// What a file gave a floating shape (its element, the images it shows), as a copy takes it
// along; opaque to the model.
struct ShapeFileLook;

// Its anchor carries the record as its tag, so that a range finds the shapes anchored in it.
struct ShapeData : ItemData, std::enable_shared_from_this<ShapeData> {
  ShapeData() { kind = ItemKind::shape; }
  std::u16string name;
  ShapeType type = ShapeType::autoShape;
  bool visible = true;
  float left = 0, top = 0, width = 72, height = 72;
  float brightness = 0.5f;
  float contrast = 0.5f;
  Story* story = nullptr;       // the story of its anchor: main text, a header, ...
  Anchor* anchor = nullptr;     // the paragraph the shape belongs to
  Anchor* textStart = nullptr;  // its text in the text frame story, when it has one
  Anchor* textEnd = nullptr;
  std::shared_ptr<const ShapeFileLook> fileLook;  // a pasted one's, as its copy took it
};

struct PageSetupValues {
  float pageWidth = 612;
  float pageHeight = 792;
  float topMargin = 72;
  float bottomMargin = 72;
  float leftMargin = 90;
  float rightMargin = 90;
  float headerDistance = 36;
  float footerDistance = 36;
  Orientation orientation = Orientation::portrait;
  SectionStart sectionStart = SectionStart::newPage;
  // Page numbering that starts again at this section, from startingNumber.
  bool restartNumbering = false;
  std::int32_t startingNumber = 1;
  std::int32_t textColumns = 1;  // evenly spaced columns
  float columnSpacing = 36;

  bool operator==(const PageSetupValues&) const = default;
};

// What a file gave a section beyond its page setup (its headers and footers), as a copy of
// the section takes it along; opaque to the model.
struct SectionFileLook;

struct SectionData : ItemData {
  Anchor* breakChar = nullptr;  // the section break (12) ending the section; none for the last
  PageSetupValues setup;
  std::shared_ptr<const SectionFileLook> fileLook;  // a pasted section's, from its copy
};

}  // namespace word
