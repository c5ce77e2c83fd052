// Documents on disk: the file format the application reads and writes documents with. The
// application is given one by its owner; without one, documents live in memory only and
// saving just marks them saved.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/text/constants.h"

namespace word {

// The option user name every user starts with: markInUse names the login name in its place.
inline constexpr std::u16string_view kDefaultUserName = u"User";

class Document;
class Story;
struct InlineShapeData;
struct PictureImage;
struct SectionData;
struct SectionFileLook;
struct ShapeData;
struct ShapeFileLook;
struct TableData;
struct TableFileLook;

// What a file gave a container around text (a content control); opaque to the model.
struct WrapperFileLook;

// A container around a stretch of text a copy holds whole, by its offsets there; block when it
// holds whole paragraphs.
struct FileWrapper {
  std::int64_t start = 0, end = 0;
  bool block = false;
  std::shared_ptr<const WrapperFileLook> look;
  bool operator==(const FileWrapper& o) const {
    return start == o.start && end == o.end && block == o.block;
  }
};

// What a file format keeps of the file a document was read from (the parts and details the
// model does not hold), so that the next save carries them through.
class FileOrigin {
 public:
  virtual ~FileOrigin() = default;
  // Takes out what the file keeps inside a range of the story that is being deleted (before
  // the text goes); each function puts a part of it back at the range's new start, for undo.
  virtual std::vector<std::function<void(std::int64_t)>> takeKept(Story& s, std::int64_t pos,
                                                                  std::int64_t length) {
    (void)s, (void)pos, (void)length;
    return {};
  }
  // The image the file gave a picture read from it, for a copy to take along; none for a
  // picture the file did not give.
  virtual std::shared_ptr<const PictureImage> pictureImage(const InlineShapeData& shape) {
    (void)shape;
    return nullptr;
  }
  // The properties and grid the file gave a table read from it, likewise.
  virtual std::shared_ptr<const TableFileLook> tableLook(const TableData& table) {
    (void)table;
    return nullptr;
  }
  // The element and images the file gave a floating shape, likewise.
  virtual std::shared_ptr<const ShapeFileLook> shapeLook(const ShapeData& shape) {
    (void)shape;
    return nullptr;
  }
  // The content controls the file keeps around text whole in [start, end) of the story.
  virtual std::vector<FileWrapper> wrappersIn(const Story& s, std::int64_t start,
                                              std::int64_t end) {
    (void)s, (void)start, (void)end;
    return {};
  }
  // The headers and footers the file gives a section (a pasted one's, as last saved), likewise.
  virtual std::shared_ptr<const SectionFileLook> sectionLook(Document& doc,
                                                             const SectionData& section) {
    (void)doc, (void)section;
    return nullptr;
  }
  // Whether the section shows the model's header or footer story of that type: the model holds
  // one of each kind, which the file may name from a later section only.
  virtual bool showsOwnStory(Document& doc, const SectionData& section, StoryType type);
  // What a new document made on this file as its template starts from: the file's styles,
  // lists, theme and settings, the lists read into doc; none where the file gives nothing.
  virtual std::shared_ptr<FileOrigin> forNewDocument(Document& doc) {
    (void)doc;
    return nullptr;
  }
};

class DocumentFiles {
 public:
  virtual ~DocumentFiles() = default;
  // Reads the file into a new document named after it. Raises word::Error when the file is
  // missing, damaged, encrypted or of another kind.
  virtual std::shared_ptr<Document> open(const std::u16string& fullName) = 0;
  // Writes the document to the file, replacing it whole or not at all. Raises word::Error
  // when it cannot.
  virtual void save(Document& doc, const std::u16string& fullName) = 0;
  // Save As: as save, but onto a name the user chose (and confirmed where a file stood there),
  // whatever file stands at it now.
  virtual void saveAs(Document& doc, const std::u16string& fullName) { save(doc, fullName); }
  // Save As onto a name where nothing stood when the user chose it: makes a new file of his, or
  // raises word::Error where anything stands there by the time it is written.
  virtual void saveNew(Document& doc, const std::u16string& fullName) { saveAs(doc, fullName); }
  // The full name of a file named as a caller gave it: a name without a folder, or one
  // relative to the current folder, is in the current folder.
  virtual std::u16string fullNameOf(const std::u16string& name) { return name; }
  // The image of a picture file, read once as it is inserted so that what the file holds later
  // does not matter. Raises word::Error with the reason when the file is no picture the format
  // can hold; null where the format reads none.
  virtual std::shared_ptr<const PictureImage> readPicture(const std::u16string& fullName) {
    (void)fullName;
    return nullptr;
  }
  // Marks the file as open for editing here, as Word's owner file beside it does, unless
  // another program or user has it open: then the name of the user who has. "" once marked,
  // and where the file format keeps no marks.
  virtual std::u16string markInUse(const std::u16string& fullName, const std::u16string& user) {
    (void)fullName, (void)user;
    return {};
  }
  // Takes away the mark markInUse made.
  virtual void unmarkInUse(const std::u16string& fullName) { (void)fullName; }
  // What tells this version of the file from the others (the file's identity, size and time
  // of change): another program wrote it when this changed. "" when the file is not there or
  // the format cannot tell.
  virtual std::string version(const std::u16string& fullName) {
    (void)fullName;
    return {};
  }
  // Whether the file markInUse holds under that name (or, where it holds none, the file at the
  // name) is still the version `asRead`: false once another program wrote, moved or deleted it.
  virtual bool stillAsRead(const std::u16string& fullName, const std::string& asRead) {
    (void)fullName, (void)asRead;
    return true;
  }
  // Holds the file against the same hold by any other program, and against every writer in
  // place, until what it returns goes, so that the read, merge and write of a template by two
  // Words come one after the other: the second waits. A save of the file meanwhile writes only
  // the file held. `asRead` is the version this Word read ("" for none): a file at the name that
  // is not it nor a save of it (a link to another file, another user's file) raises word::Error,
  // as one another program has open for editing does. Nothing where the format keeps no such
  // holds or the file cannot be held.
  virtual std::shared_ptr<void> holdForMerge(const std::u16string& fullName,
                                             const std::string& asRead) {
    (void)fullName, (void)asRead;
    return nullptr;
  }
  // What the last save met beside the file and left alone (another user's copy of its old
  // bytes), to be told once; "" when nothing.
  virtual std::u16string takeSaveNote() { return {}; }
  // The user whose write in place of the file was cut off and left its old bytes where only he
  // can put them back; "" when none.
  virtual std::u16string unfinishedWriter(const std::u16string& fullName) {
    (void)fullName;
    return {};
  }
  // Whether two full names reach the same file (another spelling, a link). Without files on
  // disk only the same name does.
  virtual bool sameFile(const std::u16string& a, const std::u16string& b) { return a == b; }
};

}  // namespace word
