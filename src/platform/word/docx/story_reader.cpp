/*
 * Reads one story of a WordprocessingML part into flat UTF-16 text plus runs of character and
 * paragraph format ids, recording fields, tables, bookmarks, pictures, kept elements, wrappers and
 * section breaks at text positions as it goes. blocks walks block content and hands each paragraph
 * to paragraph, whose children pass through inlineItem and run; table calls blocks again for each
 * cell it reads. A large body can be read in pieces on several cores by readers with their own
 * format tables, and join merges them into this reader, remapping ids and shifting positions, or
 * the body is read again serially when loose field characters do not balance. commit comes last:
 * it fills the story's text and runs, turns every record into document objects anchored in the
 * story, and releases the buffers.
 */
#include "platform/word/docx/story_reader.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/docx/on_cores.h"
#include "platform/word/docx/picture_parts.h"
#include "platform/word/docx/xml_in.h"
#include "platform/word/docx/xml_out.h"

namespace word::docx {

namespace {

// A drawing's extent is in EMUs, 914400 per inch, and 914400 / 72 gives 12700 per point, so
// cx="1270000" is read as 100 points.
constexpr float kPictureEmuPerPoint = 12700.0f;
// The limit on a cell's span when its table has no grid columns to measure it against.
constexpr long long kMaxColumns = 63;
// The largest page there is, in points (22 inches).
constexpr float kMaxPagePoints = 1584.0f;

// Inline elements that only enclose other inline content; inlineItem keeps their start and end
// tags as a wrapper around the text read from their children.
bool isWrapper(std::string_view n) {
  return n == "hyperlink" || n == "smartTag" || n == "customXml" || n == "dir" || n == "bdo" ||
         n == "moveTo";
}

}  // namespace

// Reads a w:w and w:type pair: dxa, or no type, is twentieths of a point and pct is fiftieths of a
// percent unless the value ends in '%'. For example, 2880 dxa gives 144 points, 2500 pct gives 50
// percent and "50%" gives 50 percent. Auto, other types, and unparsable, negative or non-finite
// values keep the default.
PreferredWidth preferredWidthOf(const pugi::xml_node& w) {
  PreferredWidth out;
  std::string_view type = attr(w, "type").value();
  std::string_view value = attr(w, "w").value();
  double n = 0;
  try {
    // stod throws when the text has no leading number; the catch turns that into the default
    // width.
    n = value.empty() ? 0 : std::stod(std::string(value));
  } catch (...) {
    return out;
  }
  if (!std::isfinite(n) || n < 0) return out;
  if (type == "pct") {
    // Fiftieths of a percent, or a percentage written out.
    out = {PreferredWidthType::percent, static_cast<float>(value.back() == '%' ? n : n / 50.0)};
  } else if (type.empty() || type == "dxa") {
    out = {PreferredWidthType::points, static_cast<float>(n / 20.0)};
  }
  return out;
}

// The inverse of preferredWidthOf: 144 points is written as w:w="2880" w:type="dxa", and 50
// percent as w:w="2500" w:type="pct"; any other type is written as a zero auto width.
std::string widthElement(std::string_view name, const PreferredWidth& w) {
  std::string out = "<w:";
  out += name;
  switch (w.type) {
    case PreferredWidthType::points:
      appendAttr(out, "w:w", std::llround(w.value * 20.0));
      out += " w:type=\"dxa\"/>";
      break;
    case PreferredWidthType::percent:
      appendAttr(out, "w:w", std::llround(w.value * 50.0));
      out += " w:type=\"pct\"/>";
      break;
    default:
      out += " w:w=\"0\" w:type=\"auto\"/>";
  }
  return out;
}

// Sizes and margins in the file are twips, divided by 20 into points; an element or attribute that
// is absent leaves the matching PageSetupValues default.
PageSetupValues pageSetupOf(const pugi::xml_node& sectPr) {
  PageSetupValues p;
  auto pts = [](long long twips) { return static_cast<float>(twips) / 20.0f; };
  if (pugi::xml_node sz = child(sectPr, "pgSz")) {
    // A page of no size or past the largest keeps the default.
    auto fits = [](long long twips) { return twips > 0 && twips / 20.0f <= kMaxPagePoints; };
    // For example, w="12240" gives 612 points; the limit of 1584 points is 31680 twips.
    if (auto w = intAttr(sz, "w"); w && fits(*w)) p.pageWidth = pts(*w);
    if (auto h = intAttr(sz, "h"); h && fits(*h)) p.pageHeight = pts(*h);
    p.orientation = std::string_view(attr(sz, "orient").value()) == "landscape"
                        ? Orientation::landscape
                        : Orientation::portrait;
  }
  if (pugi::xml_node m = child(sectPr, "pgMar")) {
    // A negative top or bottom margin is read by its size; left, right, header and footer are
    // taken with their sign.
    if (auto v = intAttr(m, "top")) p.topMargin = pts(std::llabs(*v));
    if (auto v = intAttr(m, "bottom")) p.bottomMargin = pts(std::llabs(*v));
    if (auto v = intAttr(m, "left")) p.leftMargin = pts(*v);
    if (auto v = intAttr(m, "right")) p.rightMargin = pts(*v);
    if (auto v = intAttr(m, "header")) p.headerDistance = pts(*v);
    if (auto v = intAttr(m, "footer")) p.footerDistance = pts(*v);
  }
  // A starting number is what restarts the numbering at the section.
  if (auto start = intAttr(child(sectPr, "pgNumType"), "start")) {
    p.restartNumbering = true;
    // A start of 40000 is clamped to 32767, and a negative one to 0.
    p.startingNumber = static_cast<std::int32_t>(std::clamp<long long>(*start, 0, 32767));
  }
  if (pugi::xml_node cols = child(sectPr, "cols")) {
    // A column count outside 1 to 45 leaves the default.
    if (auto n = intAttr(cols, "num"); n && *n >= 1 && *n <= 45) {
      p.textColumns = static_cast<std::int32_t>(*n);
    }
    if (auto v = intAttr(cols, "space")) p.columnSpacing = pts(*v);
  }
  std::string_view type = attr(child(sectPr, "type"), "val").value();
  // Any other value, or no type element at all, starts the section on a new page.
  p.sectionStart = type == "continuous"   ? SectionStart::continuous
                   : type == "nextColumn" ? SectionStart::newColumn
                   : type == "evenPage"   ? SectionStart::evenPage
                   : type == "oddPage"    ? SectionStart::oddPage
                                          : SectionStart::newPage;
  return p;
}

namespace {

// Appends the element's names, attributes and text to key; false for a name outside the main
// namespace's usual prefix, whose kept XML may depend on declarations around it.
bool keyOf(const pugi::xml_node& node, std::string& key, int depth = 0) {
  // Past the depth limit the key is given up, so the format is built and not cached.
  if (depth > kMaxXmlDepth) return false;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element) {
      const char* name = c.name();
      // The prefix is compared as written, so an element under any other prefix makes the whole
      // key unusable even when the format could be read.
      if (name[0] != 'w' || name[1] != ':') return false;
      key += '<';
      key += name;
      for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
        const char* an = a.name();
        if (an[0] != 'w' || an[1] != ':') return false;
        key += ' ';
        key += an;
        key += '=';
        key += a.value();
        // The \x01 after each value keeps neighbouring values from running together into the same
        // key, e.g. a="bc" then d, as against a="b" then cd.
        key += '\x01';
      }
      key += '>';
      if (!keyOf(c, key, depth + 1)) return false;
      // The / closes each element, so the same children nested differently give different keys.
      key += '/';
    } else {
      key += '"';
      key += c.value();
      key += '\x01';
    }
  }
  return true;
}

}  // namespace

// A piece reader interns into these tables and not the document's, so threads never share a format
// table; join maps their ids back into the whole reader's.
struct StoryReader::OwnFormats {
  FormatTable<CharacterFormat> chars;
  FormatTable<ParagraphFormatValues> paras;
  long long topChangeId = 0;
};

// The reader starts in the format of the base with no paragraph or run style, interned into the
// document's own tables.
StoryReader::StoryReader(Document& doc, Origin& origin, StoryType type)
    : doc_(doc),
      origin_(origin),
      type_(type),
      story_(doc.story(type)),
      chars_(&doc.charFormats()),
      paras_(&doc.paraFormats()),
      topChangeId_(&origin.topChangeId) {
  const auto& b = base("", "");
  para_ = paras_->intern(b.paras);
  markChar_ = chars_->intern(b.chars);
}

// A piece reader shares the document, origin, relationships and story with the whole reader, but
// owns its format tables and change id; the styles mutex serialises calls to base across the
// threads.
StoryReader::StoryReader(const StoryReader& whole, std::mutex& styles)
    : doc_(whole.doc_),
      origin_(whole.origin_),
      rels_(whole.rels_),
      type_(whole.type_),
      story_(whole.story_),
      own_(std::make_unique<OwnFormats>()),
      chars_(&own_->chars),
      paras_(&own_->paras),
      topChangeId_(&own_->topChangeId),
      stylesLock_(&styles) {
  // The state a piece starts in matters only before its first paragraph, that is in the first
  // piece, where it is the whole reader's.
  para_ = paras_->intern(whole.paras_->get(whole.para_));
  // The piece's tables start empty, so the whole reader's ids are looked up and interned again
  // here.
  markChar_ = chars_->intern(whole.chars_->get(whole.markChar_));
  paraStyle_ = whole.paraStyle_;
}

StoryReader::~StoryReader() = default;

// Only piece readers have a lock; the whole reader reads the sheet directly.
const StyleSheet::Base& StoryReader::base(const std::string& paraStyle,
                                          const std::string& runStyle) {
  // The sheet makes each base once and keeps it (at an address that stays).
  if (!stylesLock_) return origin_.styles.base(paraStyle, runStyle);
  std::lock_guard<std::mutex> hold(*stylesLock_);
  return origin_.styles.base(paraStyle, runStyle);
}

// Text of the same character and paragraph format as the last piece lengthens that piece:
// appending "ab" then "cd" in one format gives one piece of length 4. Empty text adds no piece.
void StoryReader::append(std::u16string_view text, std::uint32_t charId) {
  if (text.empty()) return;
  text_.append(text);
  if (!pieces_.empty() && pieces_.back().charId == charId && pieces_.back().paraId == para_) {
    pieces_.back().length += text.size();
  } else {
    pieces_.push_back(Piece{text.size(), charId, para_});
  }
}

// added counts the UTF-16 units written, so a string that converts to nothing leaves no empty
// piece.
void StoryReader::appendPlain(std::string_view utf8, std::uint32_t charId) {
  // Characters the model reads as structure become plain ones.
  std::size_t added = appendUtf16(text_, utf8, true);
  if (added == 0) return;
  if (!pieces_.empty() && pieces_.back().charId == charId && pieces_.back().paraId == para_) {
    pieces_.back().length += added;
  } else {
    pieces_.push_back(Piece{added, charId, para_});
  }
}

// Structural characters take the current paragraph mark's format.
void StoryReader::mark(char16_t c) { append(std::u16string_view(&c, 1), markChar_); }

// The element's XML is kept at the current position; only a block-level element remembers the cell
// depth it was met at.
void StoryReader::keepElement(const pugi::xml_node& node, Level level, std::uint32_t charId) {
  elements_.push_back(
      ElementRecord{length(), level, rawXml(node), charId, level == Level::block ? cellDepth_ : 0});
}

// For a cell, the first loop finds the paragraph that takes the cell mark: the last p, unless a
// table, sdt or customXml follows it. For <p/><tbl/> none does, so the paragraph ends normally and
// a lone cell mark is added after the table.
void StoryReader::blocks(const pugi::xml_node& container) {
  // In a cell the last paragraph ends with the cell mark.
  const bool inCell = cellDepth_ > 0;
  pugi::xml_node lastPara;
  if (inCell) {
    for (pugi::xml_node c = container.first_child(); c; c = c.next_sibling()) {
      std::string_view n = localName(c);
      if (n == "p") lastPara = c;
      if (n == "tbl" || n == "sdt" || n == "customXml") lastPara = pugi::xml_node();
    }
  }
  bool ended = false;
  for (pugi::xml_node c = container.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    std::string_view n = localName(c);
    if (n == "p") {
      bool last = inCell && c == lastPara;
      paragraph(c, last ? ch::cellEnd : ch::paragraph);
      ended = last;
    } else if (n == "tbl") {
      table(c);
    } else if ((n == "sdt" || n == "customXml") && !inCell) {
      pugi::xml_node content = n == "sdt" ? child(c, "sdtContent") : c;
      std::string open = startTag(c);
      if (n == "sdt") {
        if (pugi::xml_node pr = child(c, "sdtPr")) open += rawXml(pr);
        if (pugi::xml_node pr = child(c, "sdtEndPr")) open += rawXml(pr);
        open += startTag(content);
      } else if (pugi::xml_node pr = child(c, "customXmlPr")) {
        open += rawXml(pr);
      }
      // An sdt closes its content element first and then itself.
      std::string close = n == "sdt" ? "</" + std::string(content.name()) + "></" + c.name() + ">"
                                     : "</" + std::string(c.name()) + ">";
      std::int64_t start = length();
      std::size_t index = wrappers_.size();
      // The record is pushed before its content is read, so an outer wrapper comes before the ones
      // nested in it; its end is set once the content is read.
      wrappers_.push_back(
          WrapperRecord{start, start, Level::block, std::move(open), std::move(close)});
      blocks(content);
      wrappers_[index].end = length();
    } else if (n == "bookmarkStart" || n == "bookmarkEnd" || n == "commentRangeStart" ||
               n == "commentRangeEnd") {
      // Bookmark and comment range markers between paragraphs are read as inline items at the
      // current position.
      inlineItem(c);
    } else if (n == "sectPr" || n == "tcPr" || n == "customXmlPr" || n == "sdtPr") {
      // read by their owners; the body's own is found here for a body read in pieces
      if (n == "sectPr" && !bodySectPr_ && container == top_) bodySectPr_ = c;
    } else {
      keepElement(c, Level::block, markChar_);
    }
  }
  if (inCell && !ended) {
    mark(ch::cellEnd);
  }
}

// One empty slot per piece, filled by index from the threads.
std::unique_ptr<StoryReader::PieceReaders> StoryReader::pieceReaders(std::size_t most) {
  auto out = std::make_unique<PieceReaders>();
  out->readers.resize(most);
  return out;
}

// Returns true when the reader holds no node of the piece's XML, that is no section properties.
bool StoryReader::readPiece(PieceReaders& readers, std::size_t i, const pugi::xml_node& piece,
                            std::size_t bytes) {
  auto reader = pieceReader(readers, piece, bytes);
  // Only a section's properties are kept as nodes; all else read is copied out.
  bool done = reader->sections_.empty() && !reader->bodySectPr_;
  readers.readers[i] = std::move(reader);
  return done;
}

std::unique_ptr<StoryReader> StoryReader::pieceReader(PieceReaders& readers,
                                                      const pugi::xml_node& piece,
                                                      std::size_t bytes) {
  // The reader starts from this reader's current formats and paragraph style.
  auto reader = std::unique_ptr<StoryReader>(new StoryReader(*this, readers.styles));
  // Room as a whole body gets, enough for most: grown, the text would be copied and its memory
  // touched again; room beyond the text is memory cleared for nothing on huge pages.
  reader->reserve(bytes / 2);
  // top_ lets blocks take a sectPr directly under the piece's root as the body's own.
  reader->top_ = piece;
  reader->blocks(piece);
  return reader;
}

// readBy[k] names the slot whose reader read piece k, or kParsedAgain for a piece to be read now
// from pieces[k]; a size mismatch, a missing document or an empty slot fails before anything is
// joined. The readers are then reordered to follow pieces.
bool StoryReader::joinPieces(PieceReaders& readers,
                             const std::vector<std::unique_ptr<pugi::xml_document>>& pieces,
                             const std::vector<std::size_t>& readBy) {
  if (readBy.size() != pieces.size()) return false;
  std::vector<std::unique_ptr<StoryReader>> list;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    std::size_t i = readBy[k];
    if (i == kParsedAgain) {
      if (!pieces[k]) return false;
      list.push_back(pieceReader(readers, *pieces[k], 0));
    } else if (i < readers.readers.size() && readers.readers[i]) {
      list.push_back(std::move(readers.readers[i]));
    } else {
      return false;
    }
  }
  readers.readers = std::move(list);
  return joinPieces(readers, readers.readers.size());
}

// Readers past count are dropped; any empty slot among the rest fails the join.
bool StoryReader::joinPieces(PieceReaders& readers, std::size_t count) {
  if (count > readers.readers.size()) return false;
  readers.readers.resize(count);
  for (const auto& r : readers.readers) {
    if (!r) return false;
  }
  return join(readers.readers);
}

// Reads each item, an optional mark and then a node's blocks, as a span ending in its own
// paragraph mark, and returns the positions of its first character and of that mark.
std::vector<std::pair<std::int64_t, std::int64_t>> StoryReader::items(
    const std::vector<Item>& list) {
  std::vector<std::pair<std::int64_t, std::int64_t>> out(list.size());
  auto read = [&](StoryReader& reader, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      std::int64_t start = reader.length();
      if (list[i].mark) reader.mark(list[i].mark);
      if (list[i].node) reader.blocks(list[i].node);
      reader.finishStory();
      out[i] = {start, reader.length() - 1};
    }
  };
  // Pieces begin with an item that begins with a paragraph: what a reader carries from one item
  // to the next matters only before an item's first paragraph, so the pieces read as one
  // reader would.
  constexpr std::size_t kPerPiece = 512;
  // A cut needs at least 512 items since the last cut, no mark on the item, and a p as its node's
  // first element; with 1200 such items the cuts fall at 0, 512 and 1024.
  std::vector<std::size_t> cuts{0};
  for (std::size_t i = kPerPiece; i < list.size(); ++i) {
    if (i - cuts.back() < kPerPiece || list[i].mark) continue;
    pugi::xml_node first = list[i].node.first_child();
    while (first && first.type() != pugi::node_element) first = first.next_sibling();
    if (first && localName(first) == "p") cuts.push_back(i);
  }
  // With only the first cut there is one piece, and the list is read on this reader below.
  if (cuts.size() > 1) {
    cuts.push_back(list.size());
    std::size_t count = cuts.size() - 1;
    auto readers = pieceReaders(count);
    onCores(count, [&] {
      return [&](std::size_t k) {
        auto reader = std::unique_ptr<StoryReader>(new StoryReader(*this, readers->styles));
        read(*reader, cuts[k], cuts[k + 1]);
        readers->readers[k] = std::move(reader);
      };
    });
    // The offsets are taken before the join moves each piece's text out: bases[k] is this reader's
    // length plus the lengths of pieces before k, where join puts piece k.
    std::vector<std::int64_t> bases{length()};
    for (const auto& r : readers->readers) bases.push_back(bases.back() + r->length());
    if (joinPieces(*readers, count)) {
      for (std::size_t k = 0; k < count; ++k) {
        for (std::size_t i = cuts[k]; i < cuts[k + 1]; ++i) {
          out[i].first += bases[k];
          out[i].second += bases[k];
        }
      }
      return out;
    }
  }
  // Also reached when the join fails; join changes nothing before it fails, and every entry of out
  // is written again here.
  read(*this, 0, list.size());
  return out;
}

void StoryReader::blocks(const std::vector<std::unique_ptr<pugi::xml_document>>& pieces) {
  auto readers = pieceReaders(pieces.size());
  onCores(pieces.size(),
          [&] { return [&](std::size_t i) { readPiece(*readers, i, *pieces[i]); }; });
  // join fails only before it changes this reader, so the serial read below starts from the same
  // state.
  if (joinPieces(*readers, pieces.size())) return;
  // A field character out of place, say: read as one reader would, for the same result.
  for (const auto& piece : pieces) {
    top_ = *piece;
    blocks(*piece);
  }
}

// The check runs before any state changes: a loose end closes the innermost open field and a loose
// separator marks it separated; a character with no open field, or a separator for a field already
// separated, fails the join.
bool StoryReader::join(std::vector<std::unique_ptr<StoryReader>>& pieces) {
  // The fields left open before each piece, as the loose field characters find them.
  std::vector<bool> separated;
  for (const OpenField& f : openFields_) separated.push_back(f.separator >= 0);
  for (const auto& r : pieces) {
    for (const LooseFieldChar& c : r->looseFieldChars_) {
      if (separated.empty() || (!c.end && separated.back())) return false;
      if (c.end) {
        separated.pop_back();
      } else {
        separated.back() = true;
      }
    }
    for (const OpenField& f : r->openFields_) separated.push_back(f.separator >= 0);
  }

  // This reader's text becomes the first joined chunk and each piece's text a further one, so no
  // text is copied into a single buffer.
  keepJoined(std::move(text_));
  // Each piece's formats in the order it met them, as one reader would have met them.
  std::vector<std::vector<std::uint32_t>> charMaps(pieces.size()), paraMaps(pieces.size());
  std::vector<std::size_t> runsAt(pieces.size());
  std::size_t runs = pieces_.size();
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const StoryReader& piece = *pieces[k];
    for (std::uint32_t i = 0; i < piece.chars_->size(); ++i) {
      charMaps[k].push_back(chars_->intern(piece.chars_->get(i)));
    }
    for (std::uint32_t i = 0; i < piece.paras_->size(); ++i) {
      paraMaps[k].push_back(paras_->intern(piece.paras_->get(i)));
    }
    runsAt[k] = runs;
    runs += piece.pieces_.size();
  }
  // The runs in their new ids, side by side (commit joins neighbours of one format).
  pieces_.resize(runs);
  // Each piece writes only its own range, starting at runsAt[k], so the pieces are remapped in
  // parallel.
  onCores(pieces.size(), [&] {
    return [&](std::size_t k) {
      Piece* out = pieces_.data() + runsAt[k];
      for (const Piece& p : pieces[k]->pieces_) {
        *out++ = Piece{p.length, charMaps[k][p.charId], paraMaps[k][p.paraId]};
      }
      std::vector<Piece>().swap(pieces[k]->pieces_);
    };
  });
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    StoryReader& piece = *pieces[k];
    const std::vector<std::uint32_t>& charIds = charMaps[k];
    const std::vector<std::uint32_t>& paraIds = paraMaps[k];
    // at is this reader's length before the piece's text is added, the offset for all the piece's
    // positions.
    const std::int64_t at = length();
    noteChangeId(*piece.topChangeId_);
    keepJoined(std::move(piece.text_));
    for (const LooseFieldChar& c : piece.looseFieldChars_) {
      if (!c.end) {
        // The balance check above makes sure a field is open and not yet separated here.
        openFields_.back().separator = at + c.pos;
        continue;
      }
      OpenField f = openFields_.back();
      openFields_.pop_back();
      fields_.push_back(FieldRecord{f.begin, f.separator, at + c.pos, f.locked});
    }
    for (OpenField f : piece.openFields_) {
      f.begin += at;
      if (f.separator >= 0) f.separator += at;
      openFields_.push_back(f);
    }
    for (FieldRecord& f : piece.fields_) {
      f.begin += at;
      if (f.separator >= 0) f.separator += at;
      f.end += at;
      fields_.push_back(std::move(f));  // a link's tags and code are not copied
    }
    for (TableRecord& t : piece.tables_) {
      t.start += at;
      tables_.push_back(std::move(t));
    }
    // Loose ends close bookmarks begun before this piece, before the piece's own bookmarks are
    // added.
    for (const auto& [id, pos] : piece.looseBookmarkEnds_) (void)endBookmark(id, at + pos);
    for (BookmarkRecord& b : piece.bookmarks_) {
      b.start += at;
      if (b.end >= 0) {
        b.end += at;
        bookmarks_.push_back(std::move(b));
      } else {
        // A bookmark still open goes back on the open stacks, so an end in a later piece can close
        // it.
        beginBookmark(std::move(b));
      }
    }
    for (PictureRecord& x : piece.pictures_) {
      x.pos += at;
      pictures_.push_back(std::move(x));
    }
    for (ElementRecord& e : piece.elements_) {
      e.pos += at;
      e.paraStart += at;
      e.charId = charIds[e.charId];
      elements_.push_back(std::move(e));
    }
    for (WrapperRecord& w : piece.wrappers_) {
      w.start += at;
      w.end += at;
      wrappers_.push_back(std::move(w));
    }
    for (NoteReference n : piece.noteRefs_) {
      n.pos += at;
      noteRefs_.push_back(std::move(n));
    }
    for (const auto& [id, pos] : piece.commentStarts_) commentStarts_[id] = at + pos;
    for (const auto& [id, pos] : piece.commentMarks_) commentMarks_.emplace_back(id, at + pos);
    for (const SectionBreak& b : piece.sections_) sections_.push_back({at + b.pos, b.sectPr});
    if (!bodySectPr_) bodySectPr_ = piece.bodySectPr_;
    // The reader carries on in the state the last piece ended in.
    para_ = paraIds[piece.para_];
    markChar_ = charIds[piece.markChar_];
    paraStyle_ = piece.paraStyle_;
  }
  return true;
}

// Builds the paragraph's format, reads its content and ends it with terminator, or with a page
// break when it carries a main text section's properties.
void StoryReader::paragraph(const pugi::xml_node& p, char16_t terminator) {
  paraStart_ = length();
  pugi::xml_node pPr = child(p, "pPr");
  paraStyle_ = attr(child(pPr, "pStyle"), "val").value();
  // Paragraphs repeat a few formats too (see runFormat).
  key_.assign(paraStyle_);
  key_ += '\x03';
  // The key is the style, \x03 and the pPr's contents; a pPr with attributes of its own, or one
  // keyOf gives up on, is built each time and not cached.
  bool cacheable = !pPr || (!pPr.first_attribute() && keyOf(pPr, key_));
  auto known = cacheable ? paraFormats_.find(key_) : paraFormats_.end();
  if (known != paraFormats_.end()) {
    // A cached key gives both the paragraph format and the mark's format.
    std::tie(para_, markChar_) = known->second;
  } else {
    const auto& b = base(paraStyle_, "");
    ParagraphFormatValues pf = b.paras;
    CharacterFormat markFormat = b.chars;
    if (pPr) {
      applyParaProps(pPr, pf, true);
      // The pPr's rPr formats only the paragraph mark, not the runs.
      if (pugi::xml_node rPr = child(pPr, "rPr")) applyRunProps(rPr, markFormat, true);
    }
    pf.style = styleKey(paraStyle_, true);
    para_ = paras_->intern(pf);
    markChar_ = chars_->intern(markFormat);
    // The mark can carry a tracked change whose id the origin must know.
    noteChangeId(markFormat.revision.fileId);
    if (cacheable) paraFormats_.emplace(key_, std::make_pair(para_, markChar_));
  }
  if (p.first_attribute()) {
    // The p element's own attributes are kept at the paragraph's start, to be written again.
    elements_.push_back(ElementRecord{length(), Level::paragraphAttributes, attributes(p), 0});
  }
  inlines(p);
  if (pugi::xml_node sectPr = child(pPr, "sectPr");
      sectPr && type_ == StoryType::mainText && terminator == ch::paragraph) {
    sections_.push_back({length(), sectPr});
    terminator = ch::pageBreak;
  }
  mark(terminator);
}

void StoryReader::table(const pugi::xml_node& tbl) {
  TableRecord t;
  t.start = length();
  // A top-level table has level 1 and a table in one of its cells level 2.
  t.level = cellDepth_ + 1;
  // Its place comes before the tables nested in it, which start no earlier.
  const std::size_t index = tables_.size();
  tables_.emplace_back();
  if (pugi::xml_node pr = child(tbl, "tblPr")) {
    t.kept.properties = rawXml(pr);
    if (pugi::xml_node w = child(pr, "tblW")) t.width = preferredWidthOf(w);
    // Without tblPr or tblLayout, autofit stays at the record's default; any layout other than
    // fixed allows it.
    t.allowAutoFit = std::string_view(attr(child(pr, "tblLayout"), "type").value()) != "fixed";
  }
  if (pugi::xml_node grid = child(tbl, "tblGrid")) {
    t.kept.grid = rawXml(grid);
    for (pugi::xml_node g = grid.first_child(); g; g = g.next_sibling()) {
      // The grid column count bounds each cell's span below.
      if (localName(g) == "gridCol") ++t.kept.gridColumns;
    }
  }
  ++cellDepth_;
  for (pugi::xml_node tr = tbl.first_child(); tr; tr = tr.next_sibling()) {
    if (localName(tr) != "tr") continue;
    std::string rowProps;
    t.kept.rowAttributes.push_back(attributes(tr));
    std::vector<TableSlot> slots;
    std::vector<std::string> cellProps;
    long long used = 0;  // grid columns the row's cells take so far
    bool heading = false;
    float height = 0;
    for (pugi::xml_node c = tr.first_child(); c; c = c.next_sibling()) {
      std::string_view n = localName(c);
      if (n == "trPr") {
        // The heading flag and the height are the model's; the rest is kept as read.
        for (pugi::xml_node x = c.first_child(); x;) {
          pugi::xml_node next = x.next_sibling();
          std::string_view xn = localName(x);
          if (xn == "tblHeader") heading = onOff(x);
          if (xn == "trHeight") {
            height =
                static_cast<float>(std::clamp(intAttr(x, "val").value_or(0), 0LL, 31680LL)) / 20.0f;
          }
          if (xn == "tblHeader" || xn == "trHeight") c.remove_child(x);
          x = next;
        }
      }
      if (n == "trPr" || n == "tblPrEx") {
        rowProps += rawXml(c);
        continue;
      }
      if (n != "tc") continue;
      TableSlot slot;
      std::string kept;
      if (pugi::xml_node tcPr = child(c, "tcPr")) {
        for (pugi::xml_node x = tcPr.first_child(); x; x = x.next_sibling()) {
          if (x.type() != pugi::node_element) continue;
          std::string_view xn = localName(x);
          if (xn == "gridSpan") {
            // A span reaches no further than the grid (or the widest table there can be).
            long long room = t.kept.gridColumns > used ? t.kept.gridColumns - used : 1;
            if (t.kept.gridColumns == 0) room = kMaxColumns;
            slot.span = static_cast<int>(std::clamp(intAttr(x, "val").value_or(1), 1LL, room));
          } else if (xn == "vMerge") {
            // A vMerge without val="restart" continues the cell above.
            slot.covered = std::string_view(attr(x, "val").value()) != "restart";
          } else if (xn == "vAlign") {
            // Written again from the cell, so that a change of it is not doubled.
            const std::string_view v = attr(x, "val").value();
            slot.verticalAlignment = v == "center"   ? CellVerticalAlignment::center
                                     : v == "bottom" ? CellVerticalAlignment::bottom
                                                     : CellVerticalAlignment::top;
          } else if (xn != "hMerge") {
            // The width stays with the rest, so that a width left alone is written as read.
            if (xn == "tcW") slot.width = preferredWidthOf(x);
            if (xn == "tcBorders") slot.borders = cellBorders(x);
            if (xn == "shd") slot.shading = cellFill(x);
            // \0 separates the kept tcPr children.
            if (!kept.empty()) kept += '\0';
            kept += rawXml(x);
          }
        }
      }
      // The first row has no cell above to merge into.
      if (t.rows.empty()) slot.covered = false;
      used += slot.span;
      slots.push_back(slot);
      cellProps.push_back(std::move(kept));
      // A covered cell's content is not read; its text belongs to the cell it merges into.
      if (!slot.covered) blocks(c);
    }
    for (TableSlot& slot : slots) {
      slot.headingRow = heading;
      slot.rowHeight = height;
    }
    // A row of only merged-away cells still has its end mark.
    mark(ch::cellEnd);
    t.rows.push_back(std::move(slots));
    t.kept.rows.push_back(std::move(rowProps));
    t.kept.cells.push_back(std::move(cellProps));
  }
  --cellDepth_;
  if (t.rows.empty()) {
    // A table with no rows leaves no record; its placeholder slot is erased.
    tables_.erase(tables_.begin() + static_cast<std::ptrdiff_t>(index));
    return;
  }
  tables_[index] = std::move(t);
}

// Two runs with <w:b/> under the same paragraph style share a key and so get the same id.
std::uint32_t StoryReader::runFormat(const pugi::xml_node& rPr) {
  // Runs repeat a few formats: the same properties under the same paragraph style give the
  // same id without building the format again.
  key_.assign(paraStyle_);
  key_ += '\x02';
  // The \x02 keeps run keys apart from paragraph keys, which share the key_ buffer.
  bool cacheable = !rPr || (!rPr.first_attribute() && keyOf(rPr, key_));
  if (cacheable) {
    auto it = runFormats_.find(key_);
    if (it != runFormats_.end()) return it->second;
  }
  std::uint32_t id = buildRunFormat(rPr);
  if (cacheable) runFormats_.emplace(key_, id);
  return id;
}

std::uint32_t StoryReader::buildRunFormat(const pugi::xml_node& rPr) {
  std::string runStyle = attr(child(rPr, "rStyle"), "val").value();
  // The base combines the current paragraph style with the run style before the run's own
  // properties are applied.
  CharacterFormat f = base(paraStyle_, runStyle).chars;
  if (rPr) applyRunProps(rPr, f, true);
  if (!runStyle.empty()) f.style = styleKey(runStyle, false);
  return chars_->intern(f);
}

// Maps a style id to the name the model records, cached under "p" or "c" plus the id; an empty id,
// an unknown id or a style of the other type gives an empty name.
const std::u16string& StoryReader::styleKey(const std::string& id, bool paragraph) {
  std::string key = (paragraph ? "p" : "c") + id;
  auto it = styleKeys_.find(key);
  if (it != styleKeys_.end()) return it->second;
  const word::StyleSheet& sheet = doc_.styleSheet();
  const StyleData* s = id.empty() ? nullptr : sheet.findId(id);
  std::u16string name;
  // A paragraph that names the default style keeps its name, so that it is written again.
  if (s && paragraph && s->type == StyleType::paragraph) name = s->name;
  // Default Paragraph Font named on a run is no character style.
  if (s && !paragraph && s->type == StyleType::character && s->name != u"Default Paragraph Font")
    name = s->name;
  return styleKeys_.emplace(std::move(key), std::move(name)).first->second;
}

void StoryReader::inlines(const pugi::xml_node& parent) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element) inlineItem(c);
  }
}

void StoryReader::inlineItem(const pugi::xml_node& c) {
  {
    std::string_view n = localName(c);
    if (n == "pPr" || n == "proofErr") return;
    if (n == "r") {
      run(c);
    } else if (n == "ins" || n == "del") {
      // A tracked change is kept with the properties of the characters it holds.
      RevisionMark outer = revision_;
      revision_ = revisionOf(c, n == "ins" ? 1 : 2);
      noteChangeId(revision_.fileId);
      inlines(c);
      revision_ = outer;
    } else if (n == "hyperlink") {
      hyperlink(c);
    } else if (isWrapper(n) || n == "sdt") {
      pugi::xml_node content = n == "sdt" ? child(c, "sdtContent") : c;
      std::string open = startTag(c);
      std::string close = "</" + std::string(c.name()) + ">";
      if (n == "sdt") {
        if (pugi::xml_node pr = child(c, "sdtPr")) open += rawXml(pr);
        if (pugi::xml_node pr = child(c, "sdtEndPr")) open += rawXml(pr);
        open += startTag(content);
        close = "</" + std::string(content.name()) + ">" + close;
      }
      std::int64_t start = length();
      std::size_t index = wrappers_.size();
      wrappers_.push_back(
          WrapperRecord{start, start, Level::inline_, std::move(open), std::move(close)});
      inlines(content);
      wrappers_[index].end = length();
    } else if (n == "fldSimple") {
      // The whole simple field takes its first run's format: begin, the instruction, separator,
      // the result read from its children, and end.
      pugi::xml_node firstRun = child(c, "r");
      std::uint32_t id = runFormat(child(firstRun, "rPr"));
      std::int64_t begin = length();
      append(std::u16string(1, ch::fieldBegin), id);
      append(utf16(attr(c, "instr").value()), id);
      std::int64_t sep = length();
      append(std::u16string(1, ch::fieldSeparator), id);
      inlines(c);
      std::int64_t end = length();
      append(std::u16string(1, ch::fieldEnd), id);
      // The lock is on for "1", "true" or "on" and off for anything else.
      std::string_view lock = attr(c, "fldLock").value();
      fields_.push_back(
          FieldRecord{begin, sep, end, lock == "1" || lock == "true" || lock == "on"});
    } else if (n == "bookmarkStart") {
      beginBookmark(
          BookmarkRecord{attr(c, "id").value(), utf16(attr(c, "name").value()), length()});
    } else if (n == "bookmarkEnd") {
      std::string id = attr(c, "id").value();
      // An end with no open bookmark of its id is kept for the join only in a piece reader; the
      // whole reader drops it.
      if (!endBookmark(id, length()) && own_) {
        looseBookmarkEnds_.emplace_back(id, length());  // one begun in a piece before
      }
    } else if (n == "commentRangeStart") {
      // A second start with the same id replaces the first.
      commentStarts_[attr(c, "id").value()] = length();
    } else if (n == "commentRangeEnd") {
      // the comment's mark follows its scope
    } else {
      keepElement(c, Level::inline_, markChar_);
    }
  }
}

void StoryReader::beginBookmark(BookmarkRecord b) {
  // Each id keeps a stack of open bookmarks, so with the same id begun twice the later one is
  // closed first.
  openBookmarks_[b.id].push_back(bookmarks_.size());
  bookmarks_.push_back(std::move(b));
}

// Returns false when no bookmark of the id is open; the end is then left to the caller.
bool StoryReader::endBookmark(const std::string& id, std::int64_t at) {
  auto open = openBookmarks_.find(id);
  if (open == openBookmarks_.end() || open->second.empty()) return false;
  bookmarks_[open->second.back()].end = at;
  open->second.pop_back();
  return true;
}

// Builds the code from the attributes: a target "x" with anchor "a" gives HYPERLINK "x" \l "a".
void StoryReader::hyperlink(const pugi::xml_node& link) {
  // A link is a HYPERLINK field, as one made here would be; its element is written again
  // while its code stays as read.
  std::u16string code = u"HYPERLINK";
  auto quoted = [&](std::u16string_view prefix, std::string_view value) {
    code += prefix;
    code += u'"';
    code += utf16(value);
    code += u'"';
  };
  std::string_view rid = attr(link, "id").value();
  // Without relationships, or with an unknown id, the code has no target.
  const Relationship* r = rid.empty() || !rels_ ? nullptr : rels_->byId(rid);
  if (r) quoted(u" ", r->target);
  if (pugi::xml_attribute a = attr(link, "anchor")) quoted(u" \\l ", a.value());
  if (pugi::xml_attribute a = attr(link, "tooltip")) quoted(u" \\o ", a.value());
  if (pugi::xml_attribute a = attr(link, "tgtFrame")) quoted(u" \\t ", a.value());
  std::uint32_t id = runFormat(child(child(link, "r"), "rPr"));
  std::int64_t begin = length();
  append(std::u16string(1, ch::fieldBegin), id);
  append(code, id);
  std::int64_t sep = length();
  append(std::u16string(1, ch::fieldSeparator), id);
  inlines(link);
  std::int64_t end = length();
  append(std::u16string(1, ch::fieldEnd), id);
  // The record carries the link's tags and code, so commit can hand them to the origin for writing
  // the element again.
  fields_.push_back(FieldRecord{begin, sep, end, false, startTag(link),
                                "</" + std::string(link.name()) + ">", std::move(code)});
}

// Complex fields: begin pushes an open field with no separator (-1), separate sets it, end pops it
// into a finished record.
void StoryReader::fieldChar(const pugi::xml_node& fc, std::uint32_t charId) {
  std::string_view kind = attr(fc, "fldCharType").value();
  if (kind == "begin") {
    std::string_view lock = attr(fc, "fldLock").value();
    openFields_.push_back(OpenField{length(), -1, lock == "1" || lock == "true" || lock == "on"});
    append(std::u16string(1, ch::fieldBegin), charId);
  } else if (kind == "separate") {
    if (openFields_.empty() && own_) {
      // Taken as separating a field begun in a piece before; the join checks that it does.
      looseFieldChars_.push_back({length(), false});
      append(std::u16string(1, ch::fieldSeparator), charId);
      return;
    }
    // A separator with no open field, or a second one, is dropped and adds no character to the
    // text.
    if (openFields_.empty() || openFields_.back().separator >= 0) return;
    openFields_.back().separator = length();
    append(std::u16string(1, ch::fieldSeparator), charId);
  } else if (kind == "end") {
    if (openFields_.empty() && own_) {
      looseFieldChars_.push_back({length(), true});
      append(std::u16string(1, ch::fieldEnd), charId);
      return;
    }
    if (openFields_.empty()) return;  // an end without a begin says nothing
    OpenField f = openFields_.back();
    openFields_.pop_back();
    fields_.push_back(FieldRecord{f.begin, f.separator, length(), f.locked});
    append(std::u16string(1, ch::fieldEnd), charId);
  }
}

namespace {

// The drawing in the text's line a run child stands for: the child itself, or in alternate
// content the drawing of its first choice (the fallback is for readers without drawings).
pugi::xml_node inlineDrawing(const pugi::xml_node& c) {
  // An alternate content element stands for its first choice's drawing; only a drawing holding an
  // inline is returned.
  pugi::xml_node drawing = c;
  if (localName(c) == "AlternateContent") drawing = child(child(c, "Choice"), "drawing");
  return localName(drawing) == "drawing" && child(drawing, "inline") ? drawing : pugi::xml_node();
}

}  // namespace

void StoryReader::run(const pugi::xml_node& r) {
  std::uint32_t id = runFormat(child(r, "rPr"));
  // A run inside ins or del gets a copy of its format with the revision set, interned as a format
  // of its own.
  if (revision_.type != 0) {
    CharacterFormat f = chars_->get(id);
    f.revision = revision_;
    id = chars_->intern(f);
  }
  for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    std::string_view n = localName(c);
    if (n == "t" || n == "instrText" || n == "delText" || n == "delInstrText") {
      std::string joined;
      // joined is the scratch buffer textOf can build the text in.
      appendPlain(textOf(c, joined), id);
    } else if (n == "tab") {
      append(u"\t", id);
    } else if (n == "br" || n == "cr") {
      std::string_view type = attr(c, "type").value();
      // A br or cr of any other type, or with no type, is a line break.
      char16_t b = type == "page"     ? ch::pageBreak
                   : type == "column" ? ch::columnBreak
                                      : ch::lineBreak;
      append(std::u16string(1, b), id);
    } else if (n == "noBreakHyphen") {
      append(std::u16string(1, ch::nonBreakingHyphen), id);
    } else if (n == "softHyphen") {
      append(std::u16string(1, ch::optionalHyphen), id);
    } else if (n == "fldChar") {
      fieldChar(c, id);
    } else if ((n == "footnoteReference" || n == "endnoteReference") &&
               type_ == StoryType::mainText) {
      noteRefs_.push_back(NoteReference{
          length(), n == "footnoteReference" ? StoryType::footnotes : StoryType::endnotes,
          attr(c, "id").value()});
      append(std::u16string(1, ch::noteReference), id);
    } else if ((n == "footnoteRef" && type_ == StoryType::footnotes) ||
               (n == "endnoteRef" && type_ == StoryType::endnotes)) {
      append(std::u16string(1, ch::noteReference), id);
    } else if (n == "commentReference" && type_ == StoryType::mainText) {
      commentMarks_.emplace_back(attr(c, "id").value(), length());
      append(std::u16string(1, ch::commentMark), id);
    } else if (n == "annotationRef" && type_ == StoryType::comments) {
      append(std::u16string(1, ch::commentMark), id);
    } else if (pugi::xml_node drawing = inlineDrawing(c)) {
      pugi::xml_node inl = child(drawing, "inline");
      pugi::xml_node extent = child(inl, "extent");
      // A missing extent gives a picture of zero size.
      float w = static_cast<float>(intAttr(extent, "cx").value_or(0)) / kPictureEmuPerPoint;
      float h = static_cast<float>(intAttr(extent, "cy").value_or(0)) / kPictureEmuPerPoint;
      pugi::xml_node locks = child(child(inl, "cNvGraphicFramePr"), "graphicFrameLocks");
      std::string_view lock = attr(locks, "noChangeAspect").value();
      const auto [brightness, contrast] = pictureLuminance(drawing);
      pictures_.push_back(PictureRecord{length(), rawXml(drawing), w, h,
                                        lock == "1" || lock == "true" || lock == "on", brightness,
                                        contrast});
      append(std::u16string(1, ch::pictureAnchor), id);
    } else if (auto shape = floatingShape(c)) {
      keepElement(c, Level::run, id);
      elements_.back().shape = std::move(shape);
      elements_.back().paraStart = paraStart_;
    } else if (n == "rPr" || n == "lastRenderedPageBreak") {
      // the format is read above; the page break is only a cache of the last layout
    } else {
      keepElement(c, Level::run, id);
    }
  }
}

// Adds a paragraph mark to an empty story, or to one ending in anything else.
void StoryReader::finishStory() {
  // A story ends with a paragraph mark, never with a table or a section break.
  if (length() == 0 || charAt(static_cast<std::size_t>(length()) - 1) != ch::paragraph) {
    mark(ch::paragraph);
  }
}

// The chunk's start is recorded for charAt; the moved-from string is emptied explicitly, as a move
// leaves it in an unspecified state.
void StoryReader::keepJoined(std::u16string&& text) {
  if (!text.empty()) {
    joinedStarts_.push_back(joinedLength_);
    joinedLength_ += text.size();
    joined_.push_back(std::move(text));
  }
  text = std::u16string();
}

// Positions past the joined chunks are in text_; otherwise the chunk is found by binary search.
// With starts {0, 100}, position 150 gives upper_bound index 2, so chunk 1 at offset 50.
char16_t StoryReader::charAt(std::size_t pos) const {
  if (pos >= joinedLength_) return text_[pos - joinedLength_];
  auto k =
      static_cast<std::size_t>(std::upper_bound(joinedStarts_.begin(), joinedStarts_.end(), pos) -
                               joinedStarts_.begin() - 1);
  return joined_[k][pos - joinedStarts_[k]];
}

// A comment's range starts at its range start or its mark, whichever is earlier; without a start
// it is only the mark.
std::vector<StoryReader::CommentReference> StoryReader::commentReferences() const {
  std::vector<CommentReference> out;
  for (const auto& [id, mark] : commentMarks_) {
    auto it = commentStarts_.find(id);
    std::int64_t start = it == commentStarts_.end() ? mark : std::min(it->second, mark);
    out.push_back(CommentReference{start, mark, id});
  }
  return out;
}

// The result starts just after the begin character, leading spaces included, and runs to at most
// 17 characters past the spaces, or to the separator or end.
std::u16string StoryReader::codeStart(const FieldRecord& f) const {
  // The type is the code's first word: only its start is looked at, so that fields nested in
  // codes cost no more than flat ones.
  constexpr std::size_t kLongestWord = 16;
  auto from = static_cast<std::size_t>(f.begin + 1);
  auto end = static_cast<std::size_t>(f.separator >= 0 ? f.separator : f.end);
  std::size_t i = from;
  while (i < end && charAt(i) == u' ') ++i;
  std::u16string out;
  for (std::size_t k = from; k < std::min(end, i + kLongestWord + 1); ++k) out += charAt(k);
  return out;
}

Status StoryReader::commit() {
  // A field begun and never ended fails the commit before the story is touched.
  if (!openFields_.empty()) {
    return Status::failure(Problem::malformedPart, "a field has no end");
  }
  Story& s = story_;
  // The story's earlier text is cleared before it is filled again.
  s.erase(0, s.length());
  if (!pieces_.empty()) {
    // The runs of each list with neighbours of one format joined.
    auto runs = [&](std::uint32_t Piece::*id) {
      std::vector<RunList::Run> out;
      for (const Piece& p : pieces_) {
        auto len = static_cast<std::int64_t>(p.length);
        // Neighbouring pieces with the same id in the chosen list join into one run.
        if (!out.empty() && out.back().id == p.*id) {
          out.back().length += len;
        } else {
          out.push_back({len, p.*id});
        }
      }
      return out;
    };
    std::vector<std::u16string_view> text(joined_.begin(), joined_.end());
    text.push_back(text_);
    // A long text is copied on several threads.
    s.fill(
        text, [&] { return runs(&Piece::charId); }, [&] { return runs(&Piece::paraId); },
        [&](std::size_t count, const std::function<void(std::size_t)>& job) {
          // Under 65536 characters the copy stays on this thread.
          if (length() < (1 << 16)) {
            for (std::size_t i = 0; i < count; ++i) job(i);
          } else {
            onCores(count, [&] { return job; });
          }
        });
  }
  AnchorSet& anchors = s.anchors();
  // Taken once: each call of fieldList() settles the fields added since, and fields met here
  // in the order they close would each move to the front, which grows with the square.
  auto& fieldList = doc_.fieldList();
  // Fields are added in fields_ order, each with anchors at its begin, separator (if any) and end,
  // and its type read from the start of its code.
  for (const FieldRecord& f : fields_) {
    auto d = std::make_shared<FieldData>();
    d->story = &s;
    d->begin = anchors.add(f.begin, true);
    d->separator = f.separator >= 0 ? anchors.add(f.separator, true) : nullptr;
    d->end = anchors.add(f.end, true);
    d->type = fieldTypeOfCode(codeStart(f));
    d->locked = f.locked;
    fieldList.push_back(d);
    // Only a field read from a hyperlink element carries a kept link.
    if (!f.linkOpen.empty())
      origin_.links.push_back(KeptLink{d, f.linkOpen, f.linkClose, f.linkCode});
  }
  for (TableRecord& t : tables_) {
    auto d = std::make_shared<TableData>();
    d->story = &s;
    d->start = anchors.add(t.start, false);
    d->rows = std::move(t.rows);
    d->allowAutoFit = t.allowAutoFit;
    d->width = t.width;
    d->nestingLevel = t.level;
    doc_.tableList().push_back(d);
    // The kept XML points to the new table, so the origin can write it again.
    t.kept.table = d;
    origin_.tables.push_back(std::move(t.kept));
  }
  for (const BookmarkRecord& b : bookmarks_) {
    auto d = std::make_shared<BookmarkData>();
    d->name = b.name;
    d->story = &s;
    // As Document::addBookmarkRaw: text typed at the start goes into the bookmark.
    d->start = anchors.add(b.start, false);
    // A bookmark never ended is empty at its start.
    d->end = anchors.add(b.end < 0 ? b.start : b.end, false);
    doc_.bookmarkList().push_back(d);
    origin_.bookmarks.push_back(KeptBookmark{d, b.id});
  }
  for (const PictureRecord& p : pictures_) {
    auto d = std::make_shared<InlineShapeData>();
    d->story = &s;
    d->at = anchors.add(p.pos, true);
    d->type = InlineShapeType::picture;
    // The size read is both the natural size and the current one.
    d->width = d->naturalWidth = p.width;
    d->height = d->naturalHeight = p.height;
    d->lockAspectRatio = p.lockAspectRatio;
    d->brightness = p.brightness;
    d->contrast = p.contrast;
    doc_.inlineShapeList().push_back(d);
    origin_.pictures.push_back(KeptPicture{d, p.xml, p.width, p.height, p.lockAspectRatio, nullptr,
                                           p.brightness, p.contrast});
  }
  for (ElementRecord& e : elements_) {
    // Every kept element is anchored at its position; only a floating shape also becomes a shape
    // in the document.
    origin_.elements.push_back(KeptElement{&s, anchors.add(e.pos, false), e.level, std::move(e.xml),
                                           e.charId, false, e.cellDepth});
    if (!e.shape) continue;
    // In the order the file gives them, which is the order of their anchors.
    auto d = std::make_shared<ShapeData>();
    d->name = e.shape->name;
    d->type = e.shape->type;
    d->visible = e.shape->visible;
    d->left = e.shape->left;
    d->top = e.shape->top;
    d->width = e.shape->width;
    d->height = e.shape->height;
    d->story = &s;
    // The shape's anchor is at the start of its paragraph, tagged with the shape.
    d->anchor = anchors.add(e.paraStart, true);
    d->anchor->setTag(static_cast<const ItemData*>(d.get()));
    doc_.shapeList().push_back(d);
    origin_.elements.back().shape = d;
    origin_.elements.back().asRead = *e.shape;
  }
  // Text typed at a block container's start is in its first paragraph, so in it; text typed
  // before a link's start is not in the link.
  for (WrapperRecord& w : wrappers_) {
    // A block wrapper's start anchor is added with false and an inline one's with true; the end
    // anchor is added with false in both.
    origin_.wrappers.push_back(KeptWrapper{&s, anchors.add(w.start, w.level != Level::block),
                                           anchors.add(w.end, false), w.level, std::move(w.open),
                                           std::move(w.close)});
  }
  // The story holds the text now: a long one is not kept twice while the rest is read.
  std::u16string().swap(text_);
  std::vector<std::u16string>().swap(joined_);
  joinedStarts_.clear();
  joinedLength_ = 0;
  std::vector<Piece>().swap(pieces_);
  return {};
}

}  // namespace word::docx
