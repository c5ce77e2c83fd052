// Reads the text of one story (the document's body, a note, a comment, a header) from its
// XML into the model: characters, formats and the records kept over them, with the elements
// the model has no place for kept at their positions.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/word/docx/docx_status.h"
#include "platform/word/docx/floating_shapes.h"
#include "platform/word/docx/format_xml.h"
#include "platform/word/docx/origin.h"
#include "platform/word/text/formats.h"

namespace word {
class Document;
}

namespace word::docx {

class StoryReader {
 public:
  StoryReader(Document& doc, Origin& origin, StoryType type);
  ~StoryReader();

  // Room for about that many characters.
  void reserve(std::size_t characters) { text_.reserve(characters); }
  // Reads block content (paragraphs, tables) of a body, a note, a comment or a header.
  void blocks(const pugi::xml_node& container);
  // blocks() of each piece of a body parsed in pieces, in turn; the pieces are read on several
  // threads and joined.
  void blocks(const std::vector<std::unique_ptr<pugi::xml_document>>& pieces);
  // The same with the pieces read as they are parsed: readPiece for each of at most `most`
  // pieces, each once, on any thread, then joinPieces for the first count of them; false when
  // they cannot be joined (blocks() of the pieces reads them then).
  struct PieceReaders;
  std::unique_ptr<PieceReaders> pieceReaders(std::size_t most);
  // `bytes`, the piece's size where known, sizes its text at the start, as reserve() does.
  // True when what was read keeps no node of the piece.
  bool readPiece(PieceReaders& readers, std::size_t i, const pugi::xml_node& piece,
                 std::size_t bytes = 0);
  bool joinPieces(PieceReaders& readers, std::size_t count);
  // joinPieces of pieces some of which were parsed again joined: readBy[k] is the i pieces[k]
  // was read as, or kParsedAgain where it was not read (it is read here).
  bool joinPieces(PieceReaders& readers,
                  const std::vector<std::unique_ptr<pugi::xml_document>>& pieces,
                  const std::vector<std::size_t>& readBy);
  // One note or comment of a story of them: a mark first when given (its own reference mark
  // when its XML has none), the blocks of its node when there is one, and a paragraph mark to
  // end it.
  struct Item {
    pugi::xml_node node;
    char16_t mark = 0;
  };
  // Reads the items in turn, a long list on several threads; where each starts, and its last
  // character.
  std::vector<std::pair<std::int64_t, std::int64_t>> items(const std::vector<Item>& list);
  // Appends one character (a note's own reference mark when its XML has none).
  void mark(char16_t c);
  std::int64_t length() const { return static_cast<std::int64_t>(joinedLength_ + text_.size()); }
  // Ends the story with a paragraph when it does not end with one.
  void finishStory();
  // Moves the text into the story and makes the records; returns a failure for a field
  // that never ends. The reader is done with after it.
  Status commit();

  // What the main text refers to, for the reader of notes and comments.
  struct NoteReference {
    std::int64_t pos;
    StoryType kind;
    std::string id;
  };
  struct CommentReference {
    std::int64_t start;
    std::int64_t mark;
    std::string id;
  };
  struct SectionBreak {
    std::int64_t pos;  // -1 for the last section
    pugi::xml_node sectPr;
  };
  const std::vector<NoteReference>& noteReferences() const { return noteRefs_; }
  std::vector<CommentReference> commentReferences() const;
  const std::vector<SectionBreak>& sectionBreaks() const { return sections_; }
  void lastSection(const pugi::xml_node& sectPr) { sections_.push_back({-1, sectPr}); }
  // The relationships of the story's part, which links name their addresses by.
  void setRelationships(const Relationships* rels) { rels_ = rels; }
  // The body's own section properties, when it was read in pieces.
  pugi::xml_node bodySectPr() const { return bodySectPr_; }

 private:
  struct Piece {
    std::size_t length;
    std::uint32_t charId;
    std::uint32_t paraId;
  };
  struct OpenField {
    std::int64_t begin;
    std::int64_t separator = -1;
    bool locked = false;
  };
  struct FieldRecord {
    std::int64_t begin, separator, end;
    bool locked;
    // A link read as a field: its element's start and end tags and the code made for it.
    std::string linkOpen = {}, linkClose = {};
    std::u16string linkCode = {};
  };
  struct TableRecord {
    std::int64_t start = 0;
    std::int32_t level = 1;  // 1 in the story's own text, one more for each cell around it
    std::vector<std::vector<TableSlot>> rows;
    bool allowAutoFit = true;
    PreferredWidth width;
    KeptTable kept;
  };
  struct BookmarkRecord {
    std::string id;
    std::u16string name;
    std::int64_t start;
    std::int64_t end = -1;
  };
  struct PictureRecord {
    std::int64_t pos;
    std::string xml;
    float width, height;
    bool lockAspectRatio;
    float brightness, contrast;
  };
  struct ElementRecord {
    std::int64_t pos;
    Level level;
    std::string xml;
    std::uint32_t charId;
    int cellDepth = 0;
    // A floating shape the element holds, anchored to the paragraph starting at paraStart.
    std::optional<FloatingShape> shape = {};
    std::int64_t paraStart = 0;
  };
  struct WrapperRecord {
    std::int64_t start, end;
    Level level;
    std::string open, close;
  };

  // A reader of one piece of a body: formats of its own, the style sheet under lock, and field
  // characters and bookmark ends it cannot match kept for the join.
  struct OwnFormats;
  struct LooseFieldChar {
    std::int64_t pos;
    bool end;  // else a separator
  };
  StoryReader(const StoryReader& whole, std::mutex& styles);
  // Takes the pieces' readings in order; false, changing nothing, when a field character a
  // piece took as ending or separating a field from a piece before has none to go with.
  bool join(std::vector<std::unique_ptr<StoryReader>>& pieces);
  const StyleSheet::Base& base(const std::string& paraStyle, const std::string& runStyle);
  void noteChangeId(long long id) { *topChangeId_ = std::max(*topChangeId_, id); }

  void append(std::u16string_view text, std::uint32_t charId);
  // Text of a w:t as UTF-8.
  void appendPlain(std::string_view utf8, std::uint32_t charId);
  void paragraph(const pugi::xml_node& p, char16_t terminator);
  void table(const pugi::xml_node& tbl);
  void inlines(const pugi::xml_node& parent);
  void inlineItem(const pugi::xml_node& node);
  void run(const pugi::xml_node& r);
  void fieldChar(const pugi::xml_node& fc, std::uint32_t charId);
  void hyperlink(const pugi::xml_node& link);
  void keepElement(const pugi::xml_node& node, Level level, std::uint32_t charId);
  std::uint32_t runFormat(const pugi::xml_node& rPr);
  std::uint32_t buildRunFormat(const pugi::xml_node& rPr);
  std::u16string codeStart(const FieldRecord& f) const;

  Document& doc_;
  Origin& origin_;
  const Relationships* rels_ = nullptr;
  StoryType type_;
  Story& story_;
  std::unique_ptr<OwnFormats> own_;  // a piece's reader only
  FormatTable<CharacterFormat>* chars_;
  FormatTable<ParagraphFormatValues>* paras_;
  long long* topChangeId_;
  std::mutex* stylesLock_ = nullptr;
  pugi::xml_node top_;  // the piece a piece's reader reads
  pugi::xml_node bodySectPr_;
  std::vector<LooseFieldChar> looseFieldChars_;
  std::vector<std::pair<std::string, std::int64_t>> looseBookmarkEnds_;
  // The text read: the texts of the pieces joined, kept as they were, then text_. A body read
  // in pieces is copied once, into the story.
  std::vector<std::u16string> joined_;
  std::vector<std::size_t> joinedStarts_;
  std::size_t joinedLength_ = 0;
  std::u16string text_;
  void keepJoined(std::u16string&& text);
  // A reader of its own for one piece, having read it.
  std::unique_ptr<StoryReader> pieceReader(PieceReaders& readers, const pugi::xml_node& piece,
                                           std::size_t bytes);
  char16_t charAt(std::size_t pos) const;
  std::vector<Piece> pieces_;
  std::uint32_t para_ = 0;      // the paragraph being read
  std::int64_t paraStart_ = 0;  // where it starts
  std::uint32_t markChar_ = 0;  // its mark's character format
  RevisionMark revision_;       // the tracked change the runs being read are in
  std::string paraStyle_;
  // The model's names of the file's style ids, as formats hold them.
  const std::u16string& styleKey(const std::string& id, bool paragraph);
  std::unordered_map<std::string, std::u16string> styleKeys_;
  std::vector<OpenField> openFields_;
  std::vector<FieldRecord> fields_;
  std::vector<TableRecord> tables_;
  std::vector<BookmarkRecord> bookmarks_;
  // The bookmarks begun and not yet ended, by id, the latest last: an end finds its start
  // without a search through all of them.
  std::unordered_map<std::string, std::vector<std::size_t>> openBookmarks_;
  void beginBookmark(BookmarkRecord b);
  bool endBookmark(const std::string& id, std::int64_t at);
  std::vector<PictureRecord> pictures_;
  std::vector<ElementRecord> elements_;
  std::vector<WrapperRecord> wrappers_;
  std::vector<NoteReference> noteRefs_;
  std::map<std::string, std::int64_t> commentStarts_;
  std::vector<std::pair<std::string, std::int64_t>> commentMarks_;
  std::vector<SectionBreak> sections_;
  int cellDepth_ = 0;  // how many cells the blocks being read are in
  std::string key_;
  std::unordered_map<std::string, std::uint32_t> runFormats_;
  std::unordered_map<std::string, std::pair<std::uint32_t, std::uint32_t>> paraFormats_;
};

struct StoryReader::PieceReaders {
  std::mutex styles;
  std::vector<std::unique_ptr<StoryReader>> readers;
};

// Page setup from a sectPr element.
PageSetupValues pageSetupOf(const pugi::xml_node& sectPr);
// A width element (tblW, tcW) as a preferred width, and the element for one.
PreferredWidth preferredWidthOf(const pugi::xml_node& w);
std::string widthElement(std::string_view name, const PreferredWidth& w);

}  // namespace word::docx
