// Writes a story of the model as WordprocessingML blocks: paragraphs with their runs and
// properties, tables, and the elements kept from the file at their anchors.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/word/document/document.h"
#include "platform/word/docx/origin.h"

namespace word {
class Document;
}

namespace word::docx {

// Ids given to notes, comments and bookmarks in the file: the ones read where known, new ones
// above them.
struct FileIds {
  std::unordered_map<const NoteData*, std::string> notes;
  std::unordered_map<const CommentData*, std::string> comments;
  std::unordered_map<const BookmarkData*, std::string> bookmarks;
};
FileIds assignIds(Document& doc, const Origin& origin);

// A digest of what a story's part is written from besides the story's text and formats (whose
// changes its version counts): the records over it and the elements kept from the file, with
// their ids. What StoryWriter reads of the model must be in it, or a change only there is not
// saved.
std::size_t itemsState(Document& doc, const Origin& origin, const FileIds& ids, StoryType type);

class StoryWriter {
 public:
  // newPicture gives the w:drawing for a picture the model made (or "" to leave it out).
  using PictureMaker = std::function<std::string(const InlineShapeData&)>;
  StoryWriter(Document& doc, Origin& origin, const FileIds& ids, StoryType type,
              PictureMaker newPicture);

  // Blocks of start..end (a whole story, a note's or a comment's region).
  void blocks(std::string& out, std::int64_t start, std::int64_t end);
  // Blocks of the whole story; a long one is written in pieces on several threads, with the
  // same result.
  void wholeStory(std::string& out);
  // What is done with each piece of the story as its writer finishes it, on that writer's
  // thread: expect is told how many strings out will hold before any piece is done, then take
  // is given each piece with its index in out.
  struct PieceSink {
    std::function<void(std::size_t count)> expect;
    std::function<void(std::size_t index, std::string_view xml)> take;
    // Other work run on one of the threads while the pieces are written; not run here when the
    // story is written in one piece, which consumes the ids of tracked changes in order.
    std::function<void()> meanwhile;
  };
  // The same, in those pieces: the first goes on from what out's last string holds (one is
  // added when out is empty), the others follow it. With a sink, the pieces go to it and out's
  // strings are left empty.
  void wholeStory(std::vector<std::string>& out, const PieceSink* sink = nullptr);
  // The section's sectPr: the one read, with the model's page setup; extra goes first inside.
  std::string sectPr(const SectionData& section, const std::string& extra);

 private:
  struct Event {
    std::int64_t pos;
    int rank;
    int seq;
    std::string xml;
    const KeptElement* element = nullptr;
  };
  void collectEvents();
  void flushInline(std::string& out, std::int64_t upTo);
  void flushBlock(std::string& out, std::int64_t upTo, bool tableNext = false);
  void paragraph(std::string& out, std::int64_t start, std::int64_t end, bool last);
  void table(std::string& out, const std::shared_ptr<TableData>& t);
  void special(std::string& out, std::int64_t pos, const std::string& rPr);
  const std::string& runProps(std::uint32_t charId);
  // A text run's start up to its text, with these properties.
  const std::string& textRunStart(std::uint32_t charId, const std::string& rPr);
  bool terminatorAt(std::int64_t pos, bool inCell) const;
  std::string withNewId(const std::string& open);
  const StyleSheet::Base& styleBase(const std::string& paraStyle, const std::string& runStyle);
  // Where wholeStory may cut the story: after paragraphs of the story itself, with the state
  // a writer has there. None when it must be written in one piece.
  struct Cut {
    std::int64_t pos;
    std::size_t nextInline, nextBlock;
    std::vector<bool> fieldInCode;
  };
  std::vector<Cut> cuts() const;
  long long freshChangeId();
  // Tracked changes are written around the runs whose characters carry them: a w:ins or
  // w:del opens where the change starts and closes where it ends or something else comes.
  void openRevision(std::string& out, std::uint32_t charId);
  void closeRevision(std::string& out);
  long long changeId(const RevisionMark& mark);

  Document& doc_;
  Origin& origin_;
  const FileIds& ids_;
  StoryType type_;
  Story& story_;
  PictureMaker newPicture_;
  // The story's text, shared with the copies that write pieces of it, and where its field
  // characters are.
  std::shared_ptr<const void> textOwner_;
  std::u16string_view text_;
  std::vector<std::int64_t> fieldChars_;
  // Copies the text, indexes the format runs and finds the items (findItems).
  void copyText(std::int64_t n);
  // The tables, section breaks, notes, comments, fields and pictures by where they are.
  void findItems();
  // t's map, where inner holds the extents of the story's tables one level in, by start:
  // their marks are not t's.
  Document::TableMap mapTable(
      const TableData& t, const std::vector<std::pair<std::int64_t, std::int64_t>>& inner) const;
  // The table of that nesting level starting at pos, or null.
  const std::shared_ptr<TableData>* tableStarting(std::int64_t pos, int level) const;
  // Format runs as starts and ids, looked up with a cursor that mostly moves forward. The runs
  // are shared with the copies; the cursor is each writer's own.
  struct RunIndex {
    struct Runs {
      std::vector<std::int64_t> starts;
      std::vector<std::uint32_t> ids;
      std::int64_t length = 0;
    };
    std::shared_ptr<const Runs> runs = std::make_shared<const Runs>();
    std::size_t at = 0;
    void build(const RunList& list, std::int64_t n);
    std::size_t find(std::int64_t pos);
    std::uint32_t id(std::int64_t pos) { return runs->ids.empty() ? 0 : runs->ids[find(pos)]; }
    // Where the run holding pos ends.
    std::int64_t end(std::int64_t pos);
  };
  RunIndex chars_;
  RunIndex paras_;
  // What the constructor finds out about the story, shared with the copies that write pieces
  // of it rather than copied for each.
  struct Index {
    std::vector<Event> inlines, blocks;
    // By where they start, the outer first where several start at one place.
    std::map<std::int64_t, std::vector<std::shared_ptr<TableData>>> tablesAt;
    std::unordered_map<const TableData*, Document::TableMap> tableMaps;
    std::map<std::int64_t, const SectionData*> sectionBreaks;
    std::unordered_map<std::int64_t, const FieldData*> fieldsAt;
    std::unordered_map<std::int64_t, std::pair<const NoteData*, StoryType>> notesAt;
    std::unordered_map<std::int64_t, const CommentData*> commentsAt;
    std::unordered_map<std::int64_t, const InlineShapeData*> picturesAt;
    std::unordered_map<const InlineShapeData*, const KeptPicture*> keptPictures;
    std::unordered_map<const TableData*, const KeptTable*> keptTables;
    std::deque<KeptTable> copiedTables;  // what copies of tables took from theirs
    std::unordered_map<const FieldData*, const KeptLink*> keptLinks;
    std::unordered_map<std::int64_t, const std::string*> paragraphAttributes;
  };
  std::shared_ptr<Index> index_ = std::make_shared<Index>();
  std::size_t nextInline_ = 0;
  std::size_t nextBlock_ = 0;
  // Properties written so far, by the paragraph style they were written under: a run's by its
  // format, a paragraph's by its format and its mark's. A writer's own (a copy starts empty).
  struct Written {
    std::unordered_map<std::uint32_t, std::string> runs;
    std::unordered_map<std::uint32_t, std::string> textRuns;  // up to the text: <w:r>, <w:t>
    std::unordered_map<std::uint64_t, std::string> paras;
  };
  std::unordered_map<std::string, Written> byStyle_;
  Written* style_ = nullptr;  // paraStyle_'s; unordered_map values stay where they are
  std::string paraStyle_;
  // A width, borders or fill kept from a cell's properties in the file, as read.
  struct KeptCellProperty {
    bool parsed = false;
    PreferredWidth width;
    std::array<std::int8_t, 4> borders{};
    std::int32_t fill = 0;
  };
  const KeptCellProperty& keptCellProperty(const std::string& xml, int order);
  std::unordered_map<std::string, KeptCellProperty> keptCellProperties_;
  // The file's id of a style a format names ("" for none or one the file lacks).
  const std::string& styleId(const std::u16string& name);
  std::unordered_map<std::u16string, std::string> styleIds_;
  int fieldDepthCode_ = 0;
  std::vector<bool> fieldInCode_;
  // The ends of the links being written as their elements, innermost last.
  std::vector<std::pair<std::int64_t, const std::string*>> linkEnds_;
  // Writes a link field that came as an element as that element again, while its code is the
  // one made for it and it stays within the paragraph ending at end; false otherwise.
  bool openLink(std::string& out, std::int64_t pos, std::int64_t end);
  int tableLevel_ = 0;       // the nesting level of the table whose cell is being written, or 0
  long long cellWidth_ = 0;  // that cell's width in its table's grid, in twips
  const RevisionMark* openRevision_ = nullptr;  // the format table keeps it in place
  std::unordered_set<long long> writtenChangeIds_;
};

// The document's notes of that kind as the items of their part, each with its id.
void writeNoteItems(std::string& out, Document& doc, const FileIds& ids, StoryType kind,
                    StoryWriter& writer);
// Its comments likewise, each with its author, initials and the date read.
void writeCommentItems(std::string& out, Document& doc, const Origin& origin, const FileIds& ids,
                       StoryWriter& writer);

}  // namespace word::docx
