/*
 * Writes the model's stories back out as WordprocessingML. A StoryWriter copies one story's text
 * and indexes its character and paragraph runs, along with the tables, fields, notes, comments,
 * pictures, sections and kept elements at their positions. It maps the story's tables deepest
 * first and turns bookmarks, comment ranges and kept containers into events sorted by position,
 * all in the constructor, before any writing. blocks() then walks the text, writing tables and
 * paragraphs and flushing each event as it passes its position. A long main story is cut after
 * paragraph marks outside tables and written on several cores, each thread with its own copy of
 * the writer started from the cursors saved at its cut. Alongside, assignIds gives notes, comments
 * and bookmarks their file ids, itemsState digests what a story's part depends on, sectPr rebuilds
 * section properties, and the note and comment writers frame each item's blocks.
 */
#include "platform/word/docx/story_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_set>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/word/document/document.h"
#include "platform/word/docx/on_cores.h"
#include "platform/word/docx/picture_parts.h"
#include "platform/word/docx/story_reader.h"
#include "platform/word/docx/xml_in.h"
#include "platform/word/docx/xml_out.h"

namespace word::docx {

// Literals appended with their length known.
using namespace std::string_view_literals;

namespace {

// A cell's default left and right margins, in twips.
constexpr long long kCellSideMargin = 108;

// Any nesting level below 1 counts as 1, so the story's own tables and tables whose level was left
// unset are sorted, looked up and mapped as one level.
int nestingLevelOf(const TableData& t) { return std::max<int>(1, t.nestingLevel); }

// Reads an id as a decimal number; std::stoll takes a leading number and ignores what follows, so
// "12x" gives 12, while an empty, non-numeric or out-of-range id throws and gives -1, which adds
// nothing where callers take a maximum with it.
long long number(const std::string& id) {
  try {
    return std::stoll(id);
  } catch (...) {
    return -1;
  }
}

// Ids the file gave, kept; new ones after the largest.
template <typename Data, typename Kept, typename GetId>
void assign(const std::vector<std::shared_ptr<Data>>& list, const std::vector<Kept>& kept,
            GetId keptOf, std::unordered_map<const Data*, std::string>& out, long long floor) {
  // A read document has thousands of notes: the ids are looked at where they are kept.
  std::unordered_map<const Data*, const std::string*> known;
  known.reserve(kept.size());
  // New ids start at floor and are pushed past every kept id that reads as a number: with floor 3
  // and kept ids "5" and "x", next becomes max(3, 6, 0) = 6, so the first items without a usable
  // id get "6" and then "7".
  long long next = floor;
  for (const Kept& k : kept) {
    auto [data, id] = keptOf(k);
    known[data] = id;
    next = std::max(next, number(*id) + 1);
  }
  std::unordered_set<std::string_view> used;
  used.reserve(list.size());
  out.reserve(out.size() + list.size());
  for (const auto& d : list) {
    auto it = known.find(d.get());
    // An item keeps the id it was read with only when it has one, the id is not empty, and no
    // earlier item in the list took the same string; a second item known by one id gets a fresh
    // number instead. The set holds views into kept's strings, not copies.
    if (it != known.end() && !it->second->empty() && used.insert(*it->second).second) {
      out[d.get()] = *it->second;
    } else {
      // Fresh ids count up from next, so they lie above floor and above every numeric kept id, and
      // out ends with one id for each listed item.
      out[d.get()] = std::to_string(next++);
    }
  }
}

// Tab is the only unit below U+0020 written as text; every unit from U+0020 up, surrogates
// included, counts as plain.
bool plainChar(char16_t c) {
  return c >= 0x20 || c == ch::tab;  // the rest are structure or cannot be written
}

// Whether the character is written as text or an element of its own in a run.
bool writesSomething(char16_t c) {
  // Breaks and the two hyphens are below U+0020 but still produce an element in a run; paragraph()
  // uses this to leave out runs that would hold only structure characters.
  return plainChar(c) || c == ch::lineBreak || c == ch::pageBreak || c == ch::columnBreak ||
         c == ch::nonBreakingHyphen || c == ch::optionalHyphen;
}

// A character format id standing for no mark: a paragraph that runs past the story's end has no
// mark character to take a format from, and this value takes the mark's place in the paragraph
// property cache key.
constexpr std::uint32_t kNoMark = 0xFFFFFFFFu;

// The first character below U+0020 (structure, tabs and breaks) in from..to, or to.
std::int64_t firstControl(std::u16string_view text, std::int64_t from, std::int64_t to) {
  const char16_t* chars = text.data();
  std::int64_t i = from;
#if defined(__SSE2__)
  // Eight at a time: 0x20 minus the unit, unsigned and saturating, is 0 from U+0020 on.
  const __m128i space = _mm_set1_epi16(0x20);
  while (i + 8 <= to) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
    __m128i plain = _mm_cmpeq_epi16(_mm_subs_epu16(space, v), _mm_setzero_si128());
    // The vector loop stops at the first block of eight holding any unit below U+0020, without
    // moving past it, so the scalar loop below finds the exact index; a tab at the fourth place
    // gives 0x20 - 0x09 = 0x17, not zero, and that block breaks out.
    if (_mm_movemask_epi8(plain) != 0xFFFF) break;
    i += 8;
  }
#endif
  while (i < to && chars[i] >= 0x20) ++i;
  // Returns `to` when the range holds no such unit, and also for an empty range where from equals
  // to.
  return i;
}

// Pieces of about this many characters; a story under two of them is written in one.
constexpr std::int64_t kPieceChars = 64 * 1024;

// Adds where the field characters of text (which starts at `at` in its story) are.
void noteFields(std::u16string_view text, std::int64_t at, std::vector<std::int64_t>& out) {
  const char16_t* chars = text.data();
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
#if defined(__SSE2__)
    // Eight at a time past text without field characters, most of it.
    while (i + 8 <= n) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
      __m128i low = _mm_cmplt_epi16(v, _mm_set1_epi16(ch::fieldEnd + 1));  // or past 0x7FFF
      // The compare is signed, so units above 0x7FFF also stop the block loop; the scalar test
      // below rejects them, and after ++i the block loop resumes at the next unit.
      if (_mm_movemask_epi8(low)) break;
      i += 8;
    }
    if (i >= n) break;
#endif
    char16_t x = chars[i];
    // Positions are pushed in rising order with the block's story offset added, so the lists of
    // separate blocks, joined in block order, stay sorted.
    if (x >= ch::fieldBegin && x <= ch::fieldEnd) out.push_back(at + static_cast<std::int64_t>(i));
  }
}

// Whether a reader would lose spaces of the text unless told to keep them: spaces at either
// end or two together (each text element holds text up to a tab or break).
bool spacesMatter(std::u16string_view text) {
  // Spaces at either end or any double space need xml:space="preserve": " a" and "a  b" need it,
  // "a b" does not, and an empty text never does.
  return !text.empty() &&
         (text.front() == u' ' || text.back() == u' ' || text.find(u"  ") != text.npos);
}

// Each of these characters is written as a single run of its own by special(); a text run in
// paragraph() stops before any of them.
bool singleSpecial(char16_t c) {
  return c == ch::fieldBegin || c == ch::fieldSeparator || c == ch::fieldEnd ||
         c == ch::noteReference || c == ch::commentMark || c == ch::pictureAnchor;
}

// The schema's order of a cell's properties; a name's index here is the sort key for the tcPr
// children, and the order constants below, with the literals 2 (gridSpan) and 4 (vMerge) in
// table(), must match it.
constexpr std::string_view kCellOrder[] = {
    "cnfStyle", "tcW",   "gridSpan",      "hMerge",    "vMerge", "tcBorders", "shd",
    "noWrap",   "tcMar", "textDirection", "tcFitText", "vAlign", "hideMark"};

// tcW's place in kCellOrder; the three below it are the places of tcBorders, shd and vAlign, and
// all four change with the list.
constexpr int kCellWidthOrder = 1;
constexpr int kCellBordersOrder = 5;
constexpr int kCellFillOrder = 6;
constexpr int kCellVAlignOrder = 11;

// Takes the element name of a fragment starting with '<', up to a space, '/' or '>', and drops any
// prefix: "<w:tcW w:w=\"500\"/>" gives "tcW" and order 1. A name not listed gets the list's size,
// 13, so unknown properties sort after all known ones.
int cellOrder(std::string_view xml) {
  std::size_t end = 1;
  while (end < xml.size() && xml[end] != ' ' && xml[end] != '/' && xml[end] != '>') ++end;
  std::string_view name = xml.substr(1, end - 1);
  if (auto colon = name.find(':'); colon != std::string_view::npos) name = name.substr(colon + 1);
  for (std::size_t i = 0; i < std::size(kCellOrder); ++i) {
    if (kCellOrder[i] == name) return static_cast<int>(i);
  }
  return static_cast<int>(std::size(kCellOrder));
}

// The schema's order of a section's properties, used by ensureChild to put a new child in its
// place.
constexpr std::string_view kSectOrder[] = {
    "headerReference", "footerReference", "footnotePr",      "endnotePr",   "type",          "pgSz",
    "pgMar",           "paperSrc",        "pgBorders",       "lnNumType",   "pgNumType",     "cols",
    "formProt",        "vAlign",          "noEndnote",       "titlePg",     "textDirection", "bidi",
    "rtlGutter",       "docGrid",         "printerSettings", "sectPrChange"};

// An unknown name gives 22, the count of the list, and so ranks after every named child.
int sectOrder(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kSectOrder); ++i) {
    if (kSectOrder[i] == name) return static_cast<int>(i);
  }
  return static_cast<int>(std::size(kSectOrder));
}

// The child of that name, made in the schema's place when missing.
pugi::xml_node ensureChild(pugi::xml_node parent, std::string_view name) {
  // A child already there is returned as it is; a new one goes before the first element child
  // whose order is later, so adding pgMar to a sectPr holding type, pgSz and cols puts it between
  // pgSz and cols. An unrecognised child ranks 22, so new named children go before it.
  if (pugi::xml_node c = child(parent, name)) return c;
  int order = sectOrder(name);
  std::string full = "w:" + std::string(name);
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && sectOrder(localName(c)) > order) {
      return parent.insert_child_before(full.c_str(), c);
    }
  }
  // With no later-ordered child the new one goes last.
  return parent.append_child(full.c_str());
}

void setAttr(pugi::xml_node node, std::string_view name, long long value) {
  // An attribute that attr() finds is set where it stands; only a missing one is appended, with
  // the w: prefix added to the bare name.
  pugi::xml_attribute a = attr(node, name);
  if (!a) a = node.append_attribute(("w:" + std::string(name)).c_str());
  a.set_value(value);
}

void setAttr(pugi::xml_node node, std::string_view name, const char* value) {
  pugi::xml_attribute a = attr(node, name);
  if (!a) a = node.append_attribute(("w:" + std::string(name)).c_str());
  a.set_value(value);
}

// Twenty twips to a point, rounded to the nearest: 12.5 pt gives 250, and 0.03 pt gives 0.6 and so
// 1.
long long twips(float points) { return std::llround(static_cast<double>(points) * 20.0); }

// The row's kept tblPrEx and trPr with the model's heading flag and height in the trPr.
std::string rowPropertiesXml(const std::string& kept, const TableSlot& row) {
  // The model's heading flag and row height become tblHeader and trHeight: a heading row 14.4 pt
  // high gives "<w:tblHeader/><w:trHeight w:val=\"288\"/>", and with neither the kept XML is
  // returned untouched.
  std::string own;
  if (row.headingRow) own += "<w:tblHeader/>";
  if (row.rowHeight > 0) {
    own += "<w:trHeight";
    appendAttr(own, "w:val", twips(row.rowHeight));
    own += "/>";
  }
  if (own.empty()) return kept;
  std::string out = kept;
  // They go last inside a kept trPr, before its closing tag; an empty "<w:trPr/>", nine
  // characters, is replaced by an open and close pair around them; with no trPr at all a new one
  // follows whatever was kept, such as a tblPrEx.
  if (auto at = out.find("</w:trPr>"); at != std::string::npos) return out.insert(at, own);
  if (auto at = out.find("<w:trPr/>"); at != std::string::npos) {
    return out.replace(at, 9, "<w:trPr>" + own + "</w:trPr>");
  }
  return out + "<w:trPr>" + own + "</w:trPr>";
}

// Widths as the file can hold them: twips, or fiftieths of a percent.
bool sameWidth(const PreferredWidth& a, const PreferredWidth& b) {
  // Widths match at the precision the file keeps: points through twips, so 10.01 and 10.02 pt both
  // give 200; percentages through fiftieths, so 33.33 and 33.34 both give 1667; any other type
  // matches on its type alone.
  if (a.type != b.type) return false;
  if (a.type == PreferredWidthType::points) return twips(a.value) == twips(b.value);
  if (a.type == PreferredWidthType::percent)
    return std::llround(a.value * 50.0) == std::llround(b.value * 50.0);
  return true;
}

constexpr std::string_view kTablePropOrder[] = {"tblStyle",
                                                "tblpPr",
                                                "tblOverlap",
                                                "bidiVisual",
                                                "tblStyleRowBandSize",
                                                "tblStyleColBandSize",
                                                "tblW",
                                                "jc",
                                                "tblCellSpacing",
                                                "tblInd",
                                                "tblBorders",
                                                "shd",
                                                "tblLayout",
                                                "tblCellMar",
                                                "tblLook"};

int tablePropOrder(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kTablePropOrder); ++i) {
    if (kTablePropOrder[i] == name) return static_cast<int>(i);
  }
  return static_cast<int>(std::size(kTablePropOrder));
}

// The element placed where the schema puts it among the table's properties.
void putTableProp(pugi::xml_node pr, std::string_view name, const std::string& xml) {
  // The old element goes first; an empty xml only removes it, which is how a fixed layout is
  // dropped when auto-fit returns, and XML that fails to parse also leaves the element removed
  // with nothing added.
  if (pugi::xml_node old = child(pr, name)) pr.remove_child(old);
  if (xml.empty()) return;
  pugi::xml_document d;
  if (!d.load_buffer(xml.data(), xml.size(), kParseFlags)) return;
  // The copy goes before the first child whose schema place is later, or last; an unknown child
  // ranks after all named ones.
  int order = tablePropOrder(name);
  for (pugi::xml_node c = pr.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && tablePropOrder(localName(c)) > order) {
      pr.insert_copy_before(d.document_element(), c);
      return;
    }
  }
  pr.append_copy(d.document_element());
}

// The element written for a table that may not fit itself to its content.
const char* const kFixedLayout = "<w:tblLayout w:type=\"fixed\"/>";

// The table's properties: as read while its width and fit are what the file said.
std::string tableProperties(const KeptTable* kept, const TableData& t) {
  // Kept properties are returned byte for byte while the width and fit read from them still match
  // the model; otherwise only tblW and tblLayout are replaced and the parsed tree is written
  // again. A table with no kept properties, or ones that fail to parse, gets a default set.
  if (kept && !kept->properties.empty()) {
    pugi::xml_document d;
    if (d.load_buffer(kept->properties.data(), kept->properties.size(), kParseFlags)) {
      pugi::xml_node pr = d.document_element();
      pugi::xml_node w = child(pr, "tblW");
      // A missing tblW reads as a default-constructed width and is compared with the model's like
      // any other.
      PreferredWidth read = w ? preferredWidthOf(w) : PreferredWidth{};
      // Only a tblLayout of type "fixed" turns auto-fit off; a missing element or attribute reads
      // as auto-fit.
      bool fit = std::string_view(attr(child(pr, "tblLayout"), "type").value()) != "fixed";
      if (sameWidth(read, t.width) && fit == t.allowAutoFit) return kept->properties;
      if (!sameWidth(read, t.width)) putTableProp(pr, "tblW", widthElement("tblW", t.width));
      if (fit != t.allowAutoFit) putTableProp(pr, "tblLayout", t.allowAutoFit ? "" : kFixedLayout);
      return rawXml(pr);
    }
  }
  // The default set: the model's width, a single line of size 4 on all six border sides, a fixed
  // layout when auto-fit is off, and a fixed tblLook.
  std::string out = "<w:tblPr>" + widthElement("tblW", t.width) + "<w:tblBorders>";
  for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
    out += "<w:"sv;
    out += side;
    out += " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"sv;
  }
  out += "</w:tblBorders>"sv;
  if (!t.allowAutoFit) out += kFixedLayout;
  out += "<w:tblLook w:val=\"04A0\"/></w:tblPr>"sv;
  return out;
}

// The grid's column widths in twips as the cells of one column in points give them (-1
// where none does).
std::vector<long long> cellGridWidths(const TableData& t, int columns) {
  // Only cells spanning one column with a width in points size a column, and the first row to do
  // so wins: rows [72 pt, span 2] and [auto, 36 pt, 50 pt] over three columns give 1440, 720 and
  // 1000. A column no such cell covers stays -1.
  std::vector<long long> out(static_cast<std::size_t>(columns), -1);
  for (const auto& row : t.rows) {
    int g = 0;
    for (const TableSlot& slot : row) {
      if (slot.span == 1 && g < columns && slot.width.type == PreferredWidthType::points &&
          out[static_cast<std::size_t>(g)] < 0)
        out[static_cast<std::size_t>(g)] = twips(slot.width.value);
      g += slot.span;
    }
  }
  return out;
}

// The widths of the file's grid (-1 where it gives none); empty when it has another count.
std::vector<long long> keptGridWidths(const KeptTable* kept, int columns) {
  std::vector<long long> out;
  // Empty when there is no kept table, no kept grid, or the column count it was read with differs
  // from the cells' count now.
  if (!kept || kept->gridColumns != columns || kept->grid.empty()) return out;
  pugi::xml_document d;
  if (!d.load_buffer(kept->grid.data(), kept->grid.size(), kParseFlags)) return out;
  for (pugi::xml_node g = d.document_element().first_child(); g; g = g.next_sibling()) {
    // A gridCol without a w attribute gives -1, like a column no cell sizes.
    if (localName(g) == "gridCol") out.push_back(intAttr(g, "w").value_or(-1));
  }
  // Unless there are exactly `columns` gridCol elements, the kept grid is not used.
  if (out.size() != static_cast<std::size_t>(columns)) out.clear();
  return out;
}

bool sameSetup(const PageSetupValues& a, const PageSetupValues& b) {
  // Lengths are compared in twips, the file's precision, so values that round alike count as the
  // same setup; the starting page number matters only while numbering restarts.
  return twips(a.pageWidth) == twips(b.pageWidth) && twips(a.pageHeight) == twips(b.pageHeight) &&
         twips(a.topMargin) == twips(b.topMargin) &&
         twips(a.bottomMargin) == twips(b.bottomMargin) &&
         twips(a.leftMargin) == twips(b.leftMargin) &&
         twips(a.rightMargin) == twips(b.rightMargin) &&
         twips(a.headerDistance) == twips(b.headerDistance) &&
         twips(a.footerDistance) == twips(b.footerDistance) && a.orientation == b.orientation &&
         a.sectionStart == b.sectionStart && a.restartNumbering == b.restartNumbering &&
         (!a.restartNumbering || a.startingNumber == b.startingNumber) &&
         a.textColumns == b.textColumns && twips(a.columnSpacing) == twips(b.columnSpacing);
}

const char* startName(SectionStart s) {
  // Any value not named here, nextPage included, writes "nextPage".
  switch (s) {
    case SectionStart::continuous:
      return "continuous";
    case SectionStart::newColumn:
      return "nextColumn";
    case SectionStart::evenPage:
      return "evenPage";
    case SectionStart::oddPage:
      return "oddPage";
    default:
      return "nextPage";
  }
}

FloatingShape shapeNow(const ShapeData& s) {
  // The shape's current values in the form recorded when its element was read, so comparing with
  // asRead tells whether the kept XML can be written unchanged.
  return FloatingShape{s.name, s.type, s.visible, s.left, s.top, s.width, s.height};
}

}  // namespace

void StoryWriter::RunIndex::build(const RunList& list, std::int64_t n) {
  // Neighbouring runs with one format id fold into one entry: runs [0,5) id 3, [5,9) id 3, [9,12)
  // id 4 give starts {0, 9} and ids {3, 4}. The index is held by a shared pointer, so copies of a
  // writer share it, and the cursor restarts at the first run.
  auto made = std::make_shared<Runs>();
  made->length = n;
  list.forEach(0, n, [&](std::int64_t s, std::int64_t, std::uint32_t id) {
    if (!made->ids.empty() && made->ids.back() == id) return;
    made->starts.push_back(s);
    made->ids.push_back(id);
  });
  runs = std::move(made);
  at = 0;
}

std::size_t StoryWriter::RunIndex::find(std::int64_t pos) {
  const std::vector<std::int64_t>& starts = runs->starts;
  auto holds = [&](std::size_t k) {
    return k < starts.size() && starts[k] <= pos && (k + 1 == starts.size() || pos < starts[k + 1]);
  };
  // The cursor keeps the last run found; writing moves forward, so the run asked for is mostly the
  // same or the next, and only other positions pay for a binary search.
  if (holds(at)) return at;
  if (holds(at + 1)) return ++at;
  auto it = std::upper_bound(starts.begin(), starts.end(), pos);
  // upper_bound gives the first run starting after pos and the one before it holds pos; a position
  // before the first start, or an empty index, gives 0.
  at = it == starts.begin() ? 0 : static_cast<std::size_t>(it - starts.begin()) - 1;
  return at;
}

std::int64_t StoryWriter::RunIndex::end(std::int64_t pos) {
  // With no runs the story counts as one run ending at its length; otherwise a run ends where the
  // next begins or at the length, so with the index above end(6) gives 9.
  if (runs->ids.empty()) return runs->length;
  std::size_t k = find(pos);
  return k + 1 < runs->starts.size() ? runs->starts[k + 1] : runs->length;
}

FileIds assignIds(Document& doc, const Origin& origin) {
  FileIds ids;
  // Separators hold the low ids of each notes part.
  long long floor = 1;
  for (const auto& [type, part] : origin.stories) {
    if (type == StoryType::footnotes || type == StoryType::endnotes) {
      // floor rises to the largest count of items a kept notes part holds: a footnotes part with
      // two kept items gives floor 2, and new notes then start at 3 unless a kept id is higher.
      floor = std::max<long long>(floor, static_cast<long long>(part.keptItems.size()));
    }
  }
  // Footnotes and endnotes are numbered in separate calls, so repeats are checked only within one
  // kind, and both land in ids.notes keyed by the note; comments and bookmarks start from 0.
  for (StoryType kind : {StoryType::footnotes, StoryType::endnotes}) {
    assign(
        doc.noteList(kind), origin.notes,
        [](const KeptNote& k) {
          return std::make_pair(static_cast<const NoteData*>(k.note.get()), &k.id);
        },
        ids.notes, floor + 1);
  }
  assign(
      doc.commentList(), origin.comments,
      [](const KeptComment& k) {
        return std::make_pair(static_cast<const CommentData*>(k.comment.get()), &k.id);
      },
      ids.comments, 0);
  assign(
      doc.bookmarkList(), origin.bookmarks,
      [](const KeptBookmark& k) {
        return std::make_pair(static_cast<const BookmarkData*>(k.bookmark.get()), &k.id);
      },
      ids.bookmarks, 0);
  return ids;
}

namespace {

// Folds each value into h by xor then multiplication, so the order of adds matters. Floats are
// rounded to thousandths (12.3456 adds 12346); anchors add their position plus one and 0 for none,
// so a missing anchor differs from one at 0; strings add their std::hash.
struct Digest {
  std::size_t h = 0xcbf29ce484222325ull;
  void add(std::size_t v) { h = (h ^ v) * 0x100000001b3ull; }
  void add(bool b) { add(static_cast<std::size_t>(b)); }
  void add(const Anchor* a) { add(a ? static_cast<std::size_t>(a->position()) + 1 : 0); }
  void add(float f) { add(static_cast<std::size_t>(std::llround(static_cast<double>(f) * 1000))); }
  void add(std::u16string_view s) { add(std::hash<std::u16string_view>{}(s)); }
  void add(std::string_view s) { add(std::hash<std::string_view>{}(s)); }
  void add(const PreferredWidth& w) {
    add(static_cast<std::size_t>(w.type));
    add(w.value);
  }
  template <typename Data>
  void id(const std::unordered_map<const Data*, std::string>& ids, const Data* d) {
    // An item with no assigned id adds the hash of an empty string.
    auto it = ids.find(d);
    add(it == ids.end() ? std::string_view() : std::string_view(it->second));
  }
};

}  // namespace

std::size_t itemsState(Document& doc, const Origin& origin, const FileIds& ids, StoryType type) {
  // Hashes what a story's part depends on besides its text: the style sheet version, the story's
  // tables cell by cell, and for the main text the background, sections, kept sectPrs and shapes;
  // then notes, comments, fields, pictures, bookmarks, kept elements and wrappers. Deleted items
  // add their flag, so deleting one changes the digest.
  Digest d;
  const Story* s = &doc.story(type);
  bool main = type == StoryType::mainText;
  d.add(static_cast<std::size_t>(doc.styleSheet().version()));
  for (const auto& t : doc.tableList()) {
    if (t->story != s) continue;
    d.add(t->deleted);
    d.add(t->start);
    d.add(static_cast<std::size_t>(t->nestingLevel));
    d.add(t->allowAutoFit);
    d.add(t->width);
    for (const auto& row : t->rows) {
      d.add(row.size());
      for (const TableSlot& slot : row) {
        // span * 2 + covered packs both into one value: span 2 uncovered adds 4, covered adds 5.
        d.add(static_cast<std::size_t>(slot.span * 2 + slot.covered));
        d.add(slot.width);
        // Each border value is shifted by one so that -1 adds 0.
        for (std::int8_t b : slot.borders) d.add(static_cast<std::size_t>(b + 1));
        d.add(static_cast<std::size_t>(static_cast<std::uint32_t>(slot.shading)));
        d.add(slot.headingRow);
        d.add(slot.rowHeight);
      }
    }
  }
  if (main) {
    d.add(static_cast<std::size_t>(static_cast<std::uint32_t>(doc.backgroundColor())));
    for (const auto& sec : doc.sectionList()) {
      const PageSetupValues& p = sec->setup;
      d.add(sec->deleted);
      d.add(sec->breakChar);
      for (float f : {p.pageWidth, p.pageHeight, p.topMargin, p.bottomMargin, p.leftMargin,
                      p.rightMargin, p.headerDistance, p.footerDistance}) {
        d.add(f);
      }
      d.add(static_cast<std::size_t>(p.orientation));
      d.add(static_cast<std::size_t>(p.sectionStart));
      d.add(p.restartNumbering);
      d.add(static_cast<std::size_t>(p.startingNumber));
      // The file look is added by its address: pointing a section at another look changes the
      // digest even when both looks hold the same XML.
      d.add(reinterpret_cast<std::size_t>(sec->fileLook.get()));
    }
    for (const KeptSection& k : origin.sections) d.add(std::string_view(k.sectPr));
    for (const auto& sh : doc.shapeList()) {
      d.add(sh->deleted);
      d.add(std::u16string_view(sh->name));
      d.add(static_cast<std::size_t>(sh->type));
      d.add(sh->visible);
      for (float f : {sh->left, sh->top, sh->width, sh->height, sh->brightness, sh->contrast}) {
        d.add(f);
      }
      d.add(sh->anchor);
      d.add(sh->textStart);
      d.add(sh->textEnd);
    }
  }
  for (StoryType kind : {StoryType::footnotes, StoryType::endnotes}) {
    // A notes story hashes only notes of its own kind; the main text hashes both kinds, by where
    // each is referenced rather than by its region.
    if (!main && type != kind) continue;
    for (const auto& n : doc.noteList(kind)) {
      d.add(n->deleted);
      d.add(main ? n->reference : n->regionStart);
      if (!main) d.add(n->regionEnd);
      d.id(ids.notes, n.get());
    }
  }
  if (main || type == StoryType::comments) {
    for (const auto& c : doc.commentList()) {
      d.add(c->deleted);
      d.id(ids.comments, c.get());
      // The main text depends on a comment's scope and mark; the comments story on its region,
      // author and initials.
      if (main) {
        d.add(c->scopeStart);
        d.add(c->mark);
      } else {
        d.add(c->regionStart);
        d.add(c->regionEnd);
        d.add(std::u16string_view(c->author));
        d.add(std::u16string_view(c->initial));
      }
    }
  }
  for (const auto& f : doc.fieldList()) {
    if (f->story != s) continue;
    d.add(f->deleted);
    d.add(f->begin);
    d.add(f->locked);
  }
  for (const auto& p : doc.inlineShapeList()) {
    if (p->story != s) continue;
    d.add(p->deleted);
    d.add(p->at);
    d.add(p->width);
    d.add(p->height);
    d.add(p->lockAspectRatio);
    d.add(p->brightness);
    d.add(p->contrast);
    d.add(std::u16string_view(p->source));
  }
  for (const auto& b : doc.bookmarkList()) {
    if (b->story != s) continue;
    d.add(b->deleted);
    d.add(std::u16string_view(b->name));
    d.add(b->start);
    d.add(b->end);
    d.id(ids.bookmarks, b.get());
  }
  for (const KeptElement& e : origin.elements) {
    if (e.story != s) continue;
    d.add(e.taken);
    d.add(e.at);
    // Only a kept element holding a floating shape adds the shape's current values.
    if (!e.shape) continue;
    FloatingShape now = shapeNow(*e.shape);
    d.add(e.shape->deleted);
    d.add(std::u16string_view(now.name));
    d.add(now.visible);
    for (float v : {now.left, now.top, now.width, now.height}) d.add(v);
  }
  for (const KeptWrapper& w : origin.wrappers) {
    if (w.story != s) continue;
    d.add(w.start);
    d.add(w.end);
  }
  return d.h;
}

void StoryWriter::findItems() {
  // Fills the position lookups writing reads, from items not deleted and in this story: tables by
  // start, fields by begin, pictures by anchor, and in the main text section breaks, notes and
  // comments by their break, reference and mark. A later item at the same position replaces an
  // earlier one in these single-valued maps.
  for (const auto& t : doc_.tableList()) {
    if (!t->deleted && t->story == &story_) index_->tablesAt[t->start->position()].push_back(t);
  }
  for (auto& [pos, list] : index_->tablesAt) {
    // Tables starting at one position are ordered by nesting level; the sort is stable, so tables
    // of one level keep the table list's order.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
      return nestingLevelOf(*a) < nestingLevelOf(*b);
    });
  }
  if (type_ == StoryType::mainText) {
    for (const auto& s : doc_.sectionList()) {
      if (!s->deleted && s->breakChar) index_->sectionBreaks[s->breakChar->position()] = s.get();
    }
    index_->notesAt.reserve(doc_.noteList(StoryType::footnotes).size() +
                            doc_.noteList(StoryType::endnotes).size());
    index_->commentsAt.reserve(doc_.commentList().size());
    for (StoryType kind : {StoryType::footnotes, StoryType::endnotes}) {
      for (const auto& note : doc_.noteList(kind)) {
        if (!note->deleted) index_->notesAt[note->reference->position()] = {note.get(), kind};
      }
    }
    for (const auto& c : doc_.commentList()) {
      if (!c->deleted) index_->commentsAt[c->mark->position()] = c.get();
    }
  }
  for (const auto& f : doc_.fieldList()) {
    if (!f->deleted && f->story == &story_) index_->fieldsAt[f->begin->position()] = f.get();
  }
  for (const auto& p : doc_.inlineShapeList()) {
    if (!p->deleted && p->story == &story_) index_->picturesAt[p->at->position()] = p.get();
  }
  // Kept pictures and tables are found by the model object they were read as.
  for (const KeptPicture& k : origin_.pictures) index_->keptPictures[k.shape.get()] = &k;
  for (const KeptTable& k : origin_.tables) index_->keptTables[k.table.get()] = &k;
  // A copy is written with the properties and grid of the table it was copied from.
  for (const auto& t : doc_.tableList()) {
    // Only a table with a file look and no kept record of its own gets one here; its rows and
    // cells are left empty, so only the properties and grid carry over and every cell is written
    // from the model.
    if (t->deleted || t->story != &story_ || !t->fileLook || index_->keptTables.count(t.get())) {
      continue;
    }
    const TableFileLook& look = *t->fileLook;
    KeptTable& k = index_->copiedTables.emplace_back();
    k.table = t;
    k.properties = look.properties;
    k.grid = look.grid;
    k.gridColumns = look.gridColumns;
    index_->keptTables[t.get()] = &k;
  }
  for (const KeptLink& k : origin_.links) {
    // A kept link is used only while its field is in this story and not deleted.
    if (!k.field->deleted && k.field->story == &story_) index_->keptLinks[k.field.get()] = &k;
  }
}

bool StoryWriter::openLink(std::string& out, std::int64_t pos, std::int64_t end) {
  // A field starting at pos is written as the link it was read from only when it has a separator,
  // came from a link, ends before `end` in this paragraph, and its code still equals the code made
  // for it; a begin at 10 and separator at 25 give a code of the 14 characters from 11 to 24.
  // Otherwise false, and field characters are written.
  if (index_->keptLinks.empty()) return false;
  auto f = index_->fieldsAt.find(pos);
  if (f == index_->fieldsAt.end() || !f->second->separator) return false;
  auto k = index_->keptLinks.find(f->second);
  if (k == index_->keptLinks.end()) return false;
  std::int64_t sep = f->second->separator->position(), fe = f->second->end->position();
  if (fe >= end) return false;
  std::u16string_view code = std::u16string_view(text_).substr(
      static_cast<std::size_t>(pos + 1), static_cast<std::size_t>(sep - pos - 1));
  if (code != k->second->code) return false;
  // A link cannot sit inside an open ins or del, so an open tracked change closes first.
  closeRevision(out);
  out += k->second->open;
  // The close tag waits on a stack under the field end's position; paragraph() writes it on
  // reaching that character.
  linkEnds_.emplace_back(fe, &k->second->close);
  return true;
}

void StoryWriter::copyText(std::int64_t n) {
  // A story other than the main text, or one under 2 * 64K = 131072 characters, is copied and
  // indexed on this thread in one go.
  if (type_ != StoryType::mainText || n < 2 * kPieceChars) {
    auto text = std::make_shared<const std::u16string>(story_.substr(0, n));
    // text_ is a view over a buffer that textOwner_ keeps alive; copies of the writer share both.
    text_ = *text;
    textOwner_ = std::move(text);
    noteFields(text_, 0, fieldChars_);
    chars_.build(story_.charRuns(), n);
    paras_.build(story_.paraRuns(), n);
    findItems();
    return;
  }
  // A long main story is copied in blocks on all cores, into memory not cleared first, while
  // its runs are indexed (each run list keeps an index of its own as it is read) and the
  // items in it found.
  std::shared_ptr<char16_t[]> text(new char16_t[static_cast<std::size_t>(n)]);
  // One block per 64K characters, the last shorter: 200000 characters give 4 blocks, the last of
  // 3392, and 7 jobs in all.
  const auto count = static_cast<std::size_t>((n + kPieceChars - 1) / kPieceChars);
  std::vector<std::vector<std::int64_t>> fields(count);
  (void)story_.marksBefore(n);  // its index is built here, before the threads read it
  onCores(3 + count, [&] {
    return [&](std::size_t job) {
      // Jobs 0 and 1 build the character and paragraph run indexes, job 2 fills the lookups, and
      // each later job copies one block into its own place in the buffer and notes its field
      // characters.
      if (job < 2) {
        (job == 0 ? chars_ : paras_).build(job == 0 ? story_.charRuns() : story_.paraRuns(), n);
        return;
      }
      if (job == 2) {
        findItems();
        return;
      }
      std::size_t b = job - 3;
      std::int64_t from = static_cast<std::int64_t>(b) * kPieceChars;
      std::u16string part = story_.substr(from, std::min(kPieceChars, n - from));
      std::memcpy(text.get() + from, part.data(), part.size() * sizeof(char16_t));
      noteFields(part, from, fields[b]);
    };
  });
  // Each block's list is sorted and blocks follow in order, so appending them in turn keeps
  // fieldChars_ sorted.
  for (const auto& f : fields) fieldChars_.insert(fieldChars_.end(), f.begin(), f.end());
  text_ = std::u16string_view(text.get(), static_cast<std::size_t>(n));
  textOwner_ = std::move(text);
}

Document::TableMap StoryWriter::mapTable(
    const TableData& t, const std::vector<std::pair<std::int64_t, std::int64_t>>& inner) const {
  // As the document maps it, but over the copy of the text rather than through its chunks.
  const auto n = static_cast<std::int64_t>(text_.size());
  return Document::mapTable(
      t, n,
      [&](std::int64_t from) {
        // A cell's end is the next cell end mark in the copy from `from`; none left gives the
        // story's length.
        std::size_t mark = text_.find(ch::cellEnd, static_cast<std::size_t>(from));
        return mark == std::u16string_view::npos ? n : static_cast<std::int64_t>(mark);
      },
      inner);
}

const std::shared_ptr<TableData>* StoryWriter::tableStarting(std::int64_t pos, int level) const {
  // Null when no table starts at pos or none there has the level asked for; blocks() asks for one
  // level deeper than the table being written, so outside cells only the story's own tables are
  // found.
  auto at = index_->tablesAt.find(pos);
  if (at == index_->tablesAt.end()) return nullptr;
  for (const auto& t : at->second) {
    if (nestingLevelOf(*t) == level) return &t;
  }
  return nullptr;
}

StoryWriter::StoryWriter(Document& doc, Origin& origin, const FileIds& ids, StoryType type,
                         PictureMaker newPicture)
    : doc_(doc),
      origin_(origin),
      ids_(ids),
      type_(type),
      story_(doc.story(type)),
      newPicture_(std::move(newPicture)) {
  std::int64_t n = story_.length();
  copyText(n);
  // Mapped here once, over the copy of the text, many at a time on all cores: the innermost
  // first, whose extents the tables around them skip.
  std::map<int, std::vector<const TableData*>, std::greater<>> byLevel;
  std::size_t count = 0;
  for (const auto& [pos, list] : index_->tablesAt) {
    for (const auto& t : list) byLevel[nestingLevelOf(*t)].push_back(t.get());
    count += list.size();
  }
  index_->tableMaps.reserve(count);
  std::vector<std::pair<std::int64_t, std::int64_t>> inner;
  // byLevel runs from the deepest level out; each level's tables are mapped against `inner`, the
  // extents of the level just inside it, which their cells skip over.
  for (auto it = byLevel.begin(); it != byLevel.end(); ++it) {
    const std::vector<const TableData*>& tables = it->second;
    // When a level is skipped, as with levels 3 and 1 and no 2, the extents held are not of tables
    // directly inside this level, so they are dropped.
    if (it != byLevel.begin() && std::prev(it)->first != it->first + 1) inner.clear();
    std::vector<Document::TableMap> maps(tables.size());
    constexpr std::size_t kTablesAtOnce = 64;
    // Batches of 64 tables per job; a job writes only its own entries of maps and only reads inner
    // and the text.
    onCores((tables.size() + kTablesAtOnce - 1) / kTablesAtOnce, [&] {
      return [&](std::size_t b) {
        for (std::size_t i = b * kTablesAtOnce;
             i < std::min(tables.size(), (b + 1) * kTablesAtOnce); ++i) {
          maps[i] = mapTable(*tables[i], inner);
        }
      };
    });
    // After mapping, inner holds just this level's extents, for the level outside it.
    inner.clear();
    for (std::size_t i = 0; i < tables.size(); ++i) {
      inner.emplace_back(maps[i].start, maps[i].end);
      index_->tableMaps.emplace(tables[i], std::move(maps[i]));
    }
  }
  collectEvents();
}

void StoryWriter::collectEvents() {
  // Events sort by position, then rank, then sequence. Ranks at one position: 0 container close, 1
  // bookmark end, 2 comment range end, 3 kept element outside cells, 4 bookmark start, 5 range
  // start, 6 empty bookmark or range, 7 container open, 8 element in a cell; so a bookmark ending
  // at 40 is written before one starting at 40.
  int seq = 0;
  auto add = [&](std::vector<Event>& to, std::int64_t pos, int rank, std::string xml,
                 const KeptElement* e = nullptr) {
    to.push_back(Event{pos, rank, seq++, std::move(xml), e});
  };
  for (const auto& b : doc_.bookmarkList()) {
    if (b->deleted || b->story != &story_) continue;
    auto it = ids_.bookmarks.find(b.get());
    // A bookmark with no assigned id is written with id "0".
    std::string id = it == ids_.bookmarks.end() ? "0" : it->second;
    std::string start = "<w:bookmarkStart";
    appendAttr(start, "w:id", id);
    start += " w:name=\""sv;
    appendAttr(start, std::u16string_view(b->name));
    start += "\"/>"sv;
    std::string end = "<w:bookmarkEnd";
    appendAttr(end, "w:id", id);
    end += "/>"sv;
    std::int64_t s = b->start->position(), e = b->end->position();
    // An empty or reversed range is written as start and end together at its start.
    if (e <= s) {
      add(index_->inlines, s, 6, start + end);
    } else {
      add(index_->inlines, s, 4, start);
      add(index_->inlines, e, 1, end);
    }
  }
  if (type_ == StoryType::mainText) {
    for (const auto& c : doc_.commentList()) {
      if (c->deleted) continue;
      auto it = ids_.comments.find(c.get());
      std::string id = it == ids_.comments.end() ? "0" : it->second;
      std::string start = "<w:commentRangeStart", end = "<w:commentRangeEnd";
      appendAttr(start, "w:id", id);
      appendAttr(end, "w:id", id);
      start += "/>"sv;
      end += "/>"sv;
      std::int64_t s = c->scopeStart->position(), m = c->mark->position();
      // Likewise a comment whose mark is not after its scope start has both range tags at the
      // mark.
      if (m <= s) {
        add(index_->inlines, m, 6, start + end);
      } else {
        add(index_->inlines, s, 5, start);
        add(index_->inlines, m, 2, end);
      }
    }
  }
  for (const KeptElement& e : origin_.elements) {
    if (e.story != &story_ || e.taken) continue;
    // Kept paragraph attributes become no event; paragraph() looks them up by the paragraph's
    // start.
    if (e.level == Level::paragraphAttributes) {
      index_->paragraphAttributes.emplace(e.at->position(),
                                          &e.xml);  // merged paragraphs keep the first
      continue;
    }
    // One kept in a cell comes after the containers that open where its table starts.
    add(e.level == Level::block ? index_->blocks : index_->inlines, e.at->position(),
        e.cellDepth > 0 ? 8 : 3, "", &e);
  }
  // Containers are written only where they still nest. An inline one (a link, a tracked
  // insertion) that an edit made span paragraphs is written once in each paragraph it covers.
  struct Span {
    std::int64_t start, end;
    const KeptWrapper* wrapper;
    bool piece;  // a piece after the first
  };
  std::vector<Span> spans;
  for (const KeptWrapper& w : origin_.wrappers) {
    std::int64_t s = w.start->position(), e = w.end->position();
    // Wrappers of other stories, or ones that edits have emptied or reversed, are not written.
    if (w.story != &story_ || s >= e) continue;
    if (w.level != Level::inline_) {
      spans.push_back({s, e, &w, false});
      continue;
    }
    bool piece = false;
    // An inline wrapper is cut at each paragraph end inside it: a link over 10 to 30 with a
    // paragraph mark at 18 gives [10, 18) and [19, 30), the second marked as a later piece; pieces
    // that would be empty are skipped.
    for (std::int64_t p = s; p < e; ++p) {
      if (!terminatorAt(p, true)) continue;
      if (s < p) {
        spans.push_back({s, p, &w, piece});
        piece = true;
      }
      s = p + 1;
    }
    if (s < e) spans.push_back({s, e, &w, piece});
  }
  // By start, and at one start the longer first, so an outer wrapper comes before those inside it.
  std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
    if (a.start != b.start) return a.start < b.start;
    return a.end > b.end;
  });
  for (Level level : {Level::block, Level::inline_}) {
    std::vector<std::int64_t> open;  // ends of the open ones
    for (const Span& x : spans) {
      if (x.wrapper->level != level) continue;
      while (!open.empty() && open.back() <= x.start) open.pop_back();
      // A wrapper starting inside an open one and ending after it cannot nest: with one open until
      // 30, [20, 40) is skipped while [20, 30) nests and is kept.
      if (!open.empty() && open.back() < x.end) continue;  // would cross another
      open.push_back(x.end);
      auto& list = level == Level::block ? index_->blocks : index_->inlines;
      // Each piece of a tracked change is a change of its own, with an id of its own.
      list.push_back(
          Event{x.start, 7, seq, x.piece ? withNewId(x.wrapper->open) : x.wrapper->open, nullptr});
      // Closes take the negated sequence: of two wrappers ending at one position the later-opened
      // has the larger sequence and closes first, so for A opened at 5 and B inside it at 6, B's
      // close at -6 sorts before A's at -5.
      list.push_back(Event{x.end, 0, -seq, x.wrapper->close, nullptr});
      ++seq;
    }
  }
  auto order = [](const Event& a, const Event& b) {
    if (a.pos != b.pos) return a.pos < b.pos;
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.seq < b.seq;
  };
  std::sort(index_->inlines.begin(), index_->inlines.end(), order);
  std::sort(index_->blocks.begin(), index_->blocks.end(), order);
}

namespace {

// Where the value of the start tag's numeric id attribute (w:id="12") is, or npos: a link's
// r:id names a relationship and stays.
std::pair<std::size_t, std::size_t> numericId(std::string_view xml, std::size_t from = 0) {
  // Looks only in the tag at `from`, up to its first '>', for an attribute name ending in id="
  // after ':' or a space, with one to eleven digits closed by a quote; for <w:ins w:id="12"
  // w:author="A"> it gives the place of "12" and length 2. An id=" after any other character is
  // passed over.
  std::size_t end = xml.find('>', from);
  for (std::size_t at = xml.find("id=\"", from); at != std::string_view::npos && at < end;
       at = xml.find("id=\"", at + 1)) {
    if (at == 0 || (xml[at - 1] != ':' && xml[at - 1] != ' ')) continue;
    std::size_t v = at + 4, e = v;
    while (e < xml.size() && xml[e] >= '0' && xml[e] <= '9') ++e;
    // At most eleven digits keeps the value within long long for the callers' std::stoll.
    if (e > v && e < xml.size() && xml[e] == '"' && e - v < 12) return {v, e - v};
  }
  return {std::string_view::npos, 0};
}

}  // namespace

std::string StoryWriter::withNewId(const std::string& open) {
  // A tag with no numeric id is returned as it is.
  auto [at, length] = numericId(open);
  if (at == std::string::npos) return open;
  std::string out = open;
  out.replace(at, length, std::to_string(freshChangeId()));
  return out;
}

long long StoryWriter::freshChangeId() {
  // The first call for an Origin sets the start one above every numeric id in the kept wrapper
  // starts and kept element XML of any story, the assigned bookmark and comment ids, and the top
  // change id read; the counter lives in origin_, so writers of all stories draw from one
  // sequence.
  if (origin_.nextChangeId == 0) {
    // Above every numeric id of the XML kept from the file, in any story.
    long long top = 0;
    auto scan = [&](std::string_view xml) {
      for (std::size_t tag = xml.find('<'); tag != std::string_view::npos;
           tag = xml.find('<', tag + 1)) {
        auto [v, n] = numericId(xml, tag);
        if (v != std::string_view::npos)
          top = std::max(top, std::stoll(std::string(xml.substr(v, n))));
      }
    };
    for (const KeptWrapper& w : origin_.wrappers) scan(w.open);
    for (const KeptElement& e : origin_.elements) scan(e.xml);
    for (const auto& [item, id] : ids_.bookmarks) top = std::max(top, number(id));
    for (const auto& [item, id] : ids_.comments) top = std::max(top, number(id));
    origin_.nextChangeId = std::max(top, origin_.topChangeId) + 1;
  }
  return origin_.nextChangeId++;
}

long long StoryWriter::changeId(const RevisionMark& mark) {
  // A change read from the file keeps its id in its first piece; the others get new ones.
  if (mark.fileId >= 0 && writtenChangeIds_.insert(mark.fileId).second) return mark.fileId;
  // A change with file id 7 that a paragraph end split in two writes 7 on the first piece and a
  // fresh id on the second; a change without a file id, below 0, always takes a fresh one, and the
  // set of ids written belongs to this writer.
  return freshChangeId();
}

void StoryWriter::openRevision(std::string& out, std::uint32_t charId) {
  const RevisionMark& mark = doc_.charFormats().get(charId).revision;
  // Runs whose marks compare equal continue the open ins or del; a different mark closes it first,
  // and a mark of type 0 leaves none open.
  if (openRevision_ && *openRevision_ == mark) return;
  closeRevision(out);
  if (mark.type == 0) return;
  out += revisionTag(mark, changeId(mark), false);
  openRevision_ = &mark;
}

void StoryWriter::closeRevision(std::string& out) {
  if (!openRevision_) return;
  // Type 2 is a deletion; any other open mark is closed as an insertion.
  out += openRevision_->type == 2 ? "</w:del>" : "</w:ins>";
  openRevision_ = nullptr;
}

const std::string& StoryWriter::styleId(const std::u16string& name) {
  // Maps a model style name to the id written in the file, cached per name: an empty name, a name
  // the sheet lacks, a style not from the file, or one missing from the origin's styles all map to
  // an empty id, which is cached too.
  auto it = styleIds_.find(name);
  if (it != styleIds_.end()) return it->second;
  const StyleData* s = name.empty() ? nullptr : doc_.styleSheet().find(name);
  std::string id = s && s->inFile && origin_.styles.has(s->id) ? s->id : "";
  return styleIds_.emplace(name, std::move(id)).first->second;
}

bool StoryWriter::terminatorAt(std::int64_t pos, bool inCell) const {
  // A paragraph ends at a paragraph mark, a cell end, or a page break standing at a section break;
  // any other page break stays part of the paragraph's text.
  char16_t c = text_[static_cast<std::size_t>(pos)];
  if (c == ch::paragraph) return true;
  if (c == ch::cellEnd) return true;
  (void)inCell;
  return c == ch::pageBreak && index_->sectionBreaks.count(pos) > 0;
}

const std::string& StoryWriter::textRunStart(std::uint32_t charId, const std::string& rPr) {
  // Per paragraph style group and character format, a run's start up to the text element's name,
  // left open so the caller adds xml:space or just '>'; style_ must already be set, as runProps
  // does.
  auto [it, added] = style_->textRuns.try_emplace(charId);
  if (added) {
    it->second += "<w:r>"sv;
    it->second += rPr;
    it->second += "<w:t"sv;  // its end depends on the text
  }
  return it->second;
}

const std::string& StoryWriter::runProps(std::uint32_t charId) {
  // Run properties are written against the current paragraph style's base, so the cache is kept
  // per paragraph style and chosen here when none is yet.
  if (!style_) style_ = &byStyle_[paraStyle_];
  auto [it, added] = style_->runs.try_emplace(charId);
  if (added) {
    const CharacterFormat& f = doc_.charFormats().get(charId);
    const std::string& runStyle = styleId(f.style);
    // Working out the base goes through the style sheet under its lock.
    writeRunProps(it->second, f, styleBase(paraStyle_, runStyle).chars, runStyle);
  }
  return it->second;
}

void StoryWriter::flushInline(std::string& out, std::int64_t upTo) {
  while (nextInline_ < index_->inlines.size() && index_->inlines[nextInline_].pos <= upTo) {
    // Events go outside any tracked change, so an open ins or del closes before each.
    closeRevision(out);
    const Event& e = index_->inlines[nextInline_++];
    // A deleted floating shape writes nothing; one whose values are still those read writes its
    // kept XML unchanged, any other reshaped XML, in a run of its own character format.
    if (e.element && e.element->shape) {
      const KeptElement& k = *e.element;
      if (k.shape->deleted) continue;
      FloatingShape now = shapeNow(*k.shape);
      out += "<w:r>"sv;
      out += runProps(k.charId);
      out += now == k.asRead ? k.xml : reshaped(k.xml, now);
      out += "</w:r>"sv;
    } else if (e.element && e.element->level == Level::run) {
      out += "<w:r>"sv;
      out += runProps(e.element->charId);
      out += e.element->xml;
      out += "</w:r>"sv;
    } else if (e.element) {
      out += e.element->xml;
    } else {
      out += e.xml;
    }
  }
}

void StoryWriter::flushBlock(std::string& out, std::int64_t upTo, bool tableNext) {
  // Writes block events at or before upTo in order; a container event inside a table, or a cell's
  // element at the start of a table about to be written, stops the flush without being taken, and
  // every event after it waits too.
  while (nextBlock_ < index_->blocks.size() && index_->blocks[nextBlock_].pos <= upTo) {
    const Event& e = index_->blocks[nextBlock_];
    // Containers open and close only between blocks of the story itself, not in cells.
    if (tableLevel_ > 0 && !e.element) return;
    // What stood at the start of the table's first cell is written there.
    if (tableNext && e.element && e.element->cellDepth > tableLevel_ && e.pos == upTo) return;
    ++nextBlock_;
    out += e.element ? e.element->xml : e.xml;
  }
}

void StoryWriter::blocks(std::string& out, std::int64_t start, std::int64_t end) {
  // A table of the next level starting at p is written whole and p jumps to its end, at least one
  // character on so the loop always moves; otherwise a paragraph runs to its terminator, which p
  // then steps over.
  std::int64_t p = start;
  while (p < end) {
    // A table in the story's own text, or nested in the cell being written.
    const std::shared_ptr<TableData>* t = tableStarting(p, tableLevel_ + 1);
    flushBlock(out, p, t != nullptr);
    if (t) {
      const Document::TableMap& m = index_->tableMaps.at(t->get());
      table(out, *t);
      p = std::max(m.end, p + 1);
      continue;
    }
    std::int64_t e = p;
    const char16_t* chars = text_.data();
    for (;;) {
      // The marks are below U+0020, as are the few other characters stopped at on the way.
      e = firstControl(text_, e, end);
      if (e >= end) break;
      char16_t c = chars[e];
      if ((c == ch::paragraph || c == ch::cellEnd || c == ch::pageBreak) &&
          terminatorAt(e, tableLevel_ > 0))
        break;
      ++e;  // another character, or a page break that ends no section
    }
    // The story's last paragraph at story level also takes the inline events after it: in a story
    // of 100 characters, a paragraph ending at 99 or running off the end is last.
    bool last = e >= static_cast<std::int64_t>(text_.size()) - 1 && tableLevel_ == 0;
    paragraph(out, p, std::min(e, end), last);
    p = e + 1;
  }
  // Once the story's end is reached, the block events left, such as containers closing at the end,
  // follow the last block.
  if (tableLevel_ == 0 && end >= static_cast<std::int64_t>(text_.size())) flushBlock(out, end + 1);
}

const StyleSheet::Base& StoryWriter::styleBase(const std::string& paraStyle,
                                               const std::string& runStyle) {
  // The style sheet caches what it works out: writers on several threads take turns.
  static std::mutex styles;
  // The mutex is a function-local static, so one lock serves every writer of every story; the
  // reference returned is used after the lock is released.
  std::lock_guard<std::mutex> lock(styles);
  return origin_.styles.base(paraStyle, runStyle);  // entries stay where they are
}

std::vector<StoryWriter::Cut> StoryWriter::cuts() const {
  const auto n = static_cast<std::int64_t>(text_.size());
  // A story under 131072 characters, or one asked for inside a table, is not cut and is written on
  // one thread.
  if (n < 2 * kPieceChars || tableLevel_ > 0) return {};
  // Tracked changes take their ids in the order one writer meets them.
  for (std::uint32_t id : chars_.runs->ids) {
    if (doc_.charFormats().get(id).revision.type != 0) return {};
  }
  // A new picture gets its part and number from the package writer, in the story's order.
  for (const auto& [pos, shape] : index_->picturesAt) {
    if (!index_->keptPictures.count(shape)) return {};
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> tables;  // by start
  for (const auto& [pos, list] : index_->tablesAt) {
    // Nested tables lie within the outer ones.
    if (const auto* t = tableStarting(pos, 1)) {
      const Document::TableMap& m = index_->tableMaps.at(t->get());
      tables.emplace_back(m.start, m.end);
    }
  }
  std::vector<Cut> out;
  std::size_t table = 0;
  // Smaller pieces for a shorter story, so that the threads share it evenly; never fewer
  // characters than a quarter of the usual (the pieces depend on the length alone).
  const std::int64_t piece = std::clamp(n / 32, kPieceChars / 4, kPieceChars);
  // Cuts are sought until half a piece from the end, so the last piece is not tiny; each falls
  // just after the first paragraph mark at or after `from`.
  for (std::int64_t from = piece; from < n - piece / 2;) {
    std::size_t mark = text_.find(ch::paragraph, static_cast<std::size_t>(from));
    if (mark == std::u16string_view::npos) break;
    auto p = static_cast<std::int64_t>(mark);
    while (table < tables.size() && tables[table].second <= p) ++table;
    std::int64_t after = -1;  // the end of the tables around p
    for (std::size_t k = table; k < tables.size() && tables[k].first <= p; ++k) {
      if (p < tables[k].second) after = std::max(after, tables[k].second);
    }
    // A mark inside a table cannot be cut at; the search starts again at the furthest end of the
    // tables around it.
    if (after >= 0) {
      from = after;
      continue;
    }
    // A mark that is the story's last character leaves nothing after it to cut off.
    if (p + 1 >= n) break;
    // The paragraph that ends there started after the block before it: block events up to
    // its start were written before it, inline ones up to its mark inside it.
    std::int64_t start = p;
    while (start > 0 && !terminatorAt(start - 1, false)) --start;
    Cut c;
    c.pos = p + 1;
    // Inline events at or before the mark belong to this paragraph and block events at or before
    // its start came before it; the next piece's writer starts after both.
    c.nextInline = static_cast<std::size_t>(
        std::partition_point(index_->inlines.begin(), index_->inlines.end(),
                             [&](const Event& e) { return e.pos <= p; }) -
        index_->inlines.begin());
    c.nextBlock = static_cast<std::size_t>(
        std::partition_point(index_->blocks.begin(), index_->blocks.end(),
                             [&](const Event& e) { return e.pos <= start; }) -
        index_->blocks.begin());
    out.push_back(std::move(c));
    // The next search starts a piece past this cut.
    from = p + 1 + piece;
  }
  // Fields open across a cut: their code or result goes on in the next piece.
  std::vector<bool> fields;
  std::size_t f = 0;
  for (Cut& c : out) {
    for (; f < fieldChars_.size() && fieldChars_[f] < c.pos; ++f) {
      char16_t x = text_[static_cast<std::size_t>(fieldChars_[f])];
      if (x == ch::fieldBegin) {
        fields.push_back(true);
      } else if (x == ch::fieldSeparator && !fields.empty()) {
        fields.back() = false;
      } else if (x == ch::fieldEnd && !fields.empty()) {
        fields.pop_back();
      }
    }
    c.fieldInCode = fields;
  }
  return out;
}

void StoryWriter::wholeStory(std::string& out) {
  // Writes into a list whose first string holds what out held, then joins the pieces back into out
  // in order.
  std::vector<std::string> pieces(1);
  pieces[0].swap(out);
  wholeStory(pieces);
  out.swap(pieces[0]);
  std::size_t total = out.size();
  for (const std::string& p : pieces) total += p.size();
  out.reserve(total);
  for (std::size_t k = 1; k < pieces.size(); ++k) {
    out += pieces[k];
    std::string().swap(pieces[k]);  // so that the part is not held twice
  }
}

void StoryWriter::wholeStory(std::vector<std::string>& out, const PieceSink* sink) {
  // The writing goes on from out's last string.
  if (out.empty()) out.emplace_back();
  const auto n = static_cast<std::int64_t>(text_.size());
  std::vector<Cut> at = cuts();
  // Without cuts the story is written on this thread onto out's last string; a sink is told the
  // count, given that string, and the string is freed.
  if (at.empty()) {
    blocks(out.back(), 0, n);
    if (sink) {
      sink->expect(out.size());
      sink->take(out.size() - 1, out.back());
      std::string().swap(out.back());
    }
    return;
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
  // The ranges cover 0 to n without gaps: 0 to the first cut, each cut to the next, the last to n.
  ranges.emplace_back(0, at.front().pos);
  for (std::size_t k = 0; k < at.size(); ++k) {
    ranges.emplace_back(at[k].pos, k + 1 < at.size() ? at[k + 1].pos : n);
  }
  // The first piece goes on from what out's last string holds.
  std::size_t first = out.size() - 1;
  // One string per range from the last existing one on; only the first of them starts with
  // content.
  out.resize(first + ranges.size());
  if (sink) sink->expect(out.size());
  // The other work first, so that it is not what the pieces wait for at the end.
  const std::size_t other = sink && sink->meanwhile ? 1 : 0;
  onCores(other + ranges.size(), [&] {
    // A writer of its own per thread: cursors, caches and open fields are per writer.
    auto w = std::make_shared<StoryWriter>(*this);
    // The copy's per-style caches are cleared and style_ reset so that it points into the copy's
    // own map rather than the original's.
    w->byStyle_.clear();
    w->style_ = nullptr;
    // A piece given to the sink is written in the thread's own buffer, used again for the next
    // piece while it is still in the cache.
    return
        [w, &at, &ranges, &out, first, sink, other, xml = std::string()](std::size_t job) mutable {
          if (job < other) {
            sink->meanwhile();
            return;
          }
          std::size_t k = job - other;
          // Piece 0 starts from the cursors the writer already holds; each later piece from those
          // saved at the cut before it.
          if (k > 0) {
            const Cut& c = at[k - 1];
            w->nextInline_ = c.nextInline;
            w->nextBlock_ = c.nextBlock;
            w->fieldInCode_ = c.fieldInCode;
          }
          auto [start, end] = ranges[k];
          // Written apart from the others, so that no two threads write one cache line.
          if (!sink) xml = std::string();
          xml.clear();
          // The piece is written after what its string held, which only the first piece's string
          // has.
          xml += out[first + k];
          // About four bytes of XML per character is reserved up front.
          xml.reserve(xml.size() + static_cast<std::size_t>(end - start) * 4);
          w->blocks(xml, start, end);
          if (sink) {
            // With a sink each piece is handed over by its index and its slot freed; without one
            // it moves into its slot.
            sink->take(first + k, xml);
            std::string().swap(out[first + k]);
          } else {
            out[first + k] = std::move(xml);
          }
        };
  });
}

void StoryWriter::paragraph(std::string& out, std::int64_t start, std::int64_t end, bool last) {
  // Writes one paragraph from start to its terminator at end: the properties of the paragraph run
  // at its mark, then text runs, specials and events in order; past the story's end the mark is
  // taken as the last character.
  auto n = static_cast<std::int64_t>(text_.size());
  std::int64_t markPos = std::min(end, n - 1);
  const std::uint32_t paraId = paras_.id(markPos);
  const ParagraphFormatValues& pf = doc_.paraFormats().get(paraId);
  // A new paragraph style switches the run and paragraph property caches to that style's group.
  if (const std::string& style = styleId(pf.style); !style_ || paraStyle_ != style) {
    paraStyle_ = style;
    style_ = &byStyle_[paraStyle_];
  }
  std::string sect;
  // A paragraph ending at a section break carries that section's sectPr in its properties.
  if (end < n && text_[static_cast<std::size_t>(end)] == ch::pageBreak) {
    auto s = index_->sectionBreaks.find(end);
    if (s != index_->sectionBreaks.end()) sect = sectPr(*s->second, "");
  }
  out += "<w:p"sv;
  if (auto a = index_->paragraphAttributes.find(start); a != index_->paragraphAttributes.end())
    out += *a->second;
  out += ">"sv;
  // kNoMark when the paragraph runs off the story's end; such a paragraph has no tracked change on
  // its mark.
  const std::uint32_t markId = end < n ? chars_.id(end) : kNoMark;
  const RevisionMark* change = end < n ? &doc_.charFormats().get(markId).revision : nullptr;
  if (change && change->type == 0) change = nullptr;
  auto properties = [&](std::string& to) {
    // The mark's own format, when it has one of its own.
    std::string mark;
    if (markId != kNoMark) mark = runProps(markId);
    if (change) {
      std::string tag = revisionTag(*change, changeId(*change), true);
      if (mark.empty()) {
        mark = "<w:rPr>" + tag + "</w:rPr>";
      } else {
        // 7 is the length of "<w:rPr>", so the change tag becomes the mark's first property.
        mark.insert(7, tag);  // the first of the mark's properties
      }
    }
    writeParaProps(to, pf, styleBase(paraStyle_, "").paras, sect, mark, paraStyle_);
  };
  // Most paragraphs repeat the properties of one before them.
  if (sect.empty() && !change) {
    // The key packs the paragraph format in the high 32 bits and the mark's format in the low:
    // paraId 5 with markId 9 gives 0x0000000500000009. Paragraphs with a section or a tracked
    // change on the mark are not cached.
    auto [it, added] = style_->paras.try_emplace((std::uint64_t{paraId} << 32) | markId);
    if (added) properties(it->second);
    out += it->second;
  } else {
    properties(out);
  }
  std::int64_t i = start;
  while (i < end) {
    // Events up to the current character go first, so a bookmark starting at i opens before i's
    // text.
    flushInline(out, i);
    std::int64_t nextEvent = nextInline_ < index_->inlines.size()
                                 ? index_->inlines[nextInline_].pos
                                 : std::numeric_limits<std::int64_t>::max();
    std::uint32_t id = chars_.id(i);
    // Each run written is bounded by its format run's end, the next event and the paragraph's end.
    std::int64_t runEnd = chars_.end(i);
    const std::string& rPr = runProps(id);
    char16_t c = text_[static_cast<std::size_t>(i)];
    if (c == ch::fieldBegin && openLink(out, i, end)) {
      // The link's start tag stands for the begin, the code and the separator, so writing resumes
      // after the separator.
      i = index_->fieldsAt.at(i)->separator->position() + 1;
      continue;
    }
    // A field end whose link is the latest opened writes the link's close tag instead of a field
    // end.
    if (c == ch::fieldEnd && !linkEnds_.empty() && linkEnds_.back().first == i) {
      closeRevision(out);
      out += *linkEnds_.back().second;
      linkEnds_.pop_back();
      ++i;
      continue;
    }
    if (singleSpecial(c)) {
      special(out, i, rPr);
      ++i;
      continue;
    }
    auto stops = [&](std::int64_t j) {
      return j >= end || j >= nextEvent || j >= runEnd ||
             singleSpecial(text_[static_cast<std::size_t>(j)]);
    };
    // Stray structure characters write nothing: a run of only them is left out.
    std::int64_t j = i;
    while (!stops(j) && !writesSomething(text_[static_cast<std::size_t>(j)])) ++j;
    // When only structure characters lie before the next stop, nothing is written and i moves on
    // to the stop, at least one character.
    if (stops(j)) {
      i = std::max(j, i + 1);
      continue;
    }
    // The innermost open field decides: text between its begin and separator is field code.
    bool code = !fieldInCode_.empty() && fieldInCode_.back();
    // Deleted text is written in elements of its own.
    bool deleted = doc_.charFormats().get(id).revision.type == 2;
    std::string_view textName =
        deleted ? (code ? "w:delInstrText" : "w:delText") : (code ? "w:instrText" : "w:t");
    openRevision(out, id);
    bool tOpen = false;
    bool tNamed = false;  // the text element's start written up to its attributes
    // Only a plain text run starting with a printable character takes the cached start, which
    // already holds "<w:t".
    if (textName == "w:t"sv && text_[static_cast<std::size_t>(j)] >= 0x20) {
      // Most runs are plain text: their start is written as one.
      out += textRunStart(id, rPr);
      // tNamed tells the loop the element's name is written and only its attributes and '>'
      // remain.
      tNamed = true;
    } else {
      out += "<w:r>"sv;
      out += rPr;
    }
    auto closeT = [&] {
      if (tOpen) {
        out += "</"sv;
        out += textName;
        out += '>';
      }
      tOpen = false;
    };
    while (!stops(j)) {
      char16_t x = text_[static_cast<std::size_t>(j)];
      // A control character closes any open text element and writes an element of its own; a stray
      // structure character writes nothing.
      if (x < 0x20 && x != ch::tab) {
        closeT();
        switch (x) {
          case ch::lineBreak:
            out += "<w:br/>"sv;
            break;
          case ch::pageBreak:
            out += "<w:br w:type=\"page\"/>"sv;
            break;
          case ch::columnBreak:
            out += "<w:br w:type=\"column\"/>"sv;
            break;
          case ch::nonBreakingHyphen:
            out += "<w:noBreakHyphen/>"sv;
            break;
          case ch::optionalHyphen:
            out += "<w:softHyphen/>"sv;
            break;
          default:
            break;  // a stray structure character
        }
        ++j;
        continue;
      }
      if (x == ch::tab) {
        closeT();
        out += "<w:tab/>"sv;
        ++j;
        continue;
      }
      // The text element stops at the first control character, the next event, the run's end or
      // the paragraph's end, whichever comes first.
      std::int64_t k = firstControl(text_, j, std::min({end, nextEvent, runEnd}));
      const std::u16string_view piece = std::u16string_view(text_).substr(
          static_cast<std::size_t>(j), static_cast<std::size_t>(k - j));
      if (!tOpen) {
        if (!tNamed) {
          out += '<';
          out += textName;
        }
        out += spacesMatter(piece) ? " xml:space=\"preserve\">"sv : ">"sv;
      }
      tOpen = true;
      tNamed = false;
      appendText(out, piece);
      j = k;
    }
    // A w:t still open is closed together with its run.
    if (tOpen && textName == "w:t"sv) {
      out += "</w:t></w:r>"sv;
    } else {
      closeT();
      out += "</w:r>"sv;
    }
    i = std::max(j, i + 1);
  }
  closeRevision(out);
  // The last paragraph writes the remaining inline events up to n, so none past the story's end is
  // left out.
  flushInline(out, last ? n : end);
  out += "</w:p>"sv;
}

void StoryWriter::special(std::string& out, std::int64_t pos, const std::string& rPr) {
  // Writes one special character as a run of its own; when nothing is found for it, such as a note
  // reference with no note or a picture with neither kept XML nor a maker, no run is written.
  char16_t c = text_[static_cast<std::size_t>(pos)];
  std::string inner;
  switch (c) {
    case ch::fieldBegin: {
      auto f = index_->fieldsAt.find(pos);
      inner = "<w:fldChar w:fldCharType=\"begin\"";
      if (f != index_->fieldsAt.end() && f->second->locked) inner += " w:fldLock=\"true\""sv;
      inner += "/>"sv;
      // A begin opens a field in code; the separator turns the innermost to result and the end
      // closes it, keeping fieldInCode_ in step for paragraph().
      fieldInCode_.push_back(true);
      break;
    }
    case ch::fieldSeparator:
      inner = "<w:fldChar w:fldCharType=\"separate\"/>";
      if (!fieldInCode_.empty()) fieldInCode_.back() = false;
      break;
    case ch::fieldEnd:
      inner = "<w:fldChar w:fldCharType=\"end\"/>";
      if (!fieldInCode_.empty()) fieldInCode_.pop_back();
      break;
    case ch::noteReference:
      // In a notes story the character is the note's own reference mark; elsewhere it refers to
      // the note found at that position, with its assigned id or "0".
      if (type_ == StoryType::footnotes) {
        inner = "<w:footnoteRef/>";
      } else if (type_ == StoryType::endnotes) {
        inner = "<w:endnoteRef/>";
      } else if (auto it = index_->notesAt.find(pos); it != index_->notesAt.end()) {
        auto id = ids_.notes.find(it->second.first);
        inner = it->second.second == StoryType::footnotes ? "<w:footnoteReference"
                                                          : "<w:endnoteReference";
        appendAttr(inner, "w:id", id == ids_.notes.end() ? std::string("0") : id->second);
        inner += "/>"sv;
      }
      break;
    case ch::commentMark:
      // In the comments story the character is the comment's own mark; elsewhere it refers to the
      // comment at that position, with its id or "0".
      if (type_ == StoryType::comments) {
        inner = "<w:annotationRef/>";
      } else if (auto it = index_->commentsAt.find(pos); it != index_->commentsAt.end()) {
        auto id = ids_.comments.find(it->second);
        inner = "<w:commentReference";
        appendAttr(inner, "w:id", id == ids_.comments.end() ? std::string("0") : id->second);
        inner += "/>"sv;
      }
      break;
    case ch::pictureAnchor:
      if (auto it = index_->picturesAt.find(pos); it != index_->picturesAt.end()) {
        auto kept = index_->keptPictures.find(it->second);
        if (kept != index_->keptPictures.end()) {
          const KeptPicture& k = *kept->second;
          const InlineShapeData& p = *it->second;
          // Kept picture XML is used as it is while size, aspect lock, brightness and contrast
          // equal those read, else refitted; a picture read without kept XML is made by
          // newPicture_.
          inner = (k.width == p.width && k.height == p.height &&
                   k.lockAspectRatio == p.lockAspectRatio && k.brightness == p.brightness &&
                   k.contrast == p.contrast)
                      ? k.xml
                      : fittedDrawing(k.xml, p);
        } else if (newPicture_) {
          inner = newPicture_(*it->second);
        }
      }
      break;
    default:
      break;
  }
  if (inner.empty()) return;
  // The run joins the tracked change of its character, as text runs do.
  openRevision(out, chars_.id(pos));
  out += "<w:r>"sv;
  out += rPr;
  out += inner;
  out += "</w:r>"sv;
}

const StoryWriter::KeptCellProperty& StoryWriter::keptCellProperty(const std::string& xml,
                                                                   int order) {
  // Most cells of a table repeat the same few: each is parsed once.
  auto [it, added] = keptCellProperties_.try_emplace(xml);
  if (!added) return it->second;
  KeptCellProperty& k = it->second;
  pugi::xml_document d;
  k.parsed = d.load_buffer(xml.data(), xml.size(), kParseFlags);
  if (k.parsed && order == kCellWidthOrder) k.width = preferredWidthOf(d.document_element());
  if (k.parsed && order == kCellBordersOrder) k.borders = cellBorders(d.document_element());
  if (k.parsed && order == kCellFillOrder) k.fill = cellFill(d.document_element());
  return k;
}

void StoryWriter::table(std::string& out, const std::shared_ptr<TableData>& t) {
  // Writes one table: properties, grid, then rows of cells whose content blocks() writes from the
  // table's map, with tableLevel_ and cellWidth_ set for nested tables and restored after.
  const Document::TableMap& m = index_->tableMaps.at(t.get());
  auto k = index_->keptTables.find(t.get());
  const KeptTable* kept = k == index_->keptTables.end() ? nullptr : k->second;
  int columns = 0;
  // The grid has as many columns as the widest row's spans add up to.
  for (const auto& row : t->rows) {
    int sum = 0;
    for (const TableSlot& s : row) sum += s.span;
    columns = std::max(columns, sum);
  }
  out += "<w:tbl>"sv;
  // The page of the section holding the table in the main text; other stories take section 1's
  // setup.
  PageSetupValues page = doc_.pageSetup(
      t->story->type() == StoryType::mainText ? doc_.sectionAt(t->start->position()) : 1);
  out += tableProperties(kept, *t);
  // The file's own grid while the cells agree with it, so that an untouched table is
  // written as read; else the cells' widths, the file's, or even shares of what is left.
  std::vector<long long> grid = cellGridWidths(*t, columns);
  std::vector<long long> keptGrid = keptGridWidths(kept, columns);
  // The kept grid is used when it has the same column count and no cell's width disagrees with it;
  // columns no cell sizes do not count against it.
  bool sameGrid = !keptGrid.empty();
  for (std::size_t i = 0; sameGrid && i < grid.size(); ++i) {
    if (grid[i] >= 0 && grid[i] != keptGrid[i]) sameGrid = false;
  }
  if (sameGrid) {
    out += kept->grid;
    grid = keptGrid;
  } else {
    long long known = 0;
    int unknown = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
      // Columns no cell sizes take the kept grid's width when there is one, else share what the
      // known columns leave.
      if (grid[i] < 0 && !keptGrid.empty()) grid[i] = keptGrid[i];
      if (grid[i] < 0) {
        ++unknown;
      } else {
        known += grid[i];
      }
    }
    // A nested table has its cell's width to share, less the cell's side margins.
    long long text = tableLevel_ > 0 ? std::max(cellWidth_ - 2 * kCellSideMargin, cellWidth_ / 2)
                                     : twips(page.pageWidth - page.leftMargin - page.rightMargin);
    // A text width of 9360 with known columns 2000 and 3000 and one unknown gives 4360; known
    // widths of 9400 leave nothing, and a share below 20 twips falls back to an even split, 3120
    // for three columns.
    long long share = unknown > 0 ? std::max(text - known, 0LL) / unknown : 0;
    if (unknown > 0 && share < 20) share = text / std::max(columns, 1);
    out += "<w:tblGrid>"sv;
    for (long long& w : grid) {
      if (w < 0) w = share;
      out += "<w:gridCol"sv;
      appendAttr(out, "w:w", w);
      out += "/>"sv;
    }
    out += "</w:tblGrid>"sv;
  }
  const int outerLevel = tableLevel_;
  const long long outerCellWidth = cellWidth_;
  // Rows are written at the table's level, so blocks() in its cells finds only tables one level
  // deeper.
  tableLevel_ = nestingLevelOf(*t);
  for (std::size_t r = 0; r < t->rows.size(); ++r) {
    const auto& row = t->rows[r];
    out += "<w:tr"sv;
    if (kept && r < kept->rowAttributes.size()) out += kept->rowAttributes[r];
    out += ">"sv;
    // The row's heading flag and height come from its first slot.
    out += rowPropertiesXml(kept && r < kept->rows.size() ? kept->rows[r] : std::string(),
                            row.empty() ? TableSlot{} : row.front());
    // Kept cells are used only when the row has as many cells as were read.
    const std::vector<std::string>* keptCells =
        kept && r < kept->cells.size() && kept->cells[r].size() == row.size() ? &kept->cells[r]
                                                                              : nullptr;
    int gridCol = 0;
    std::size_t real = 0;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const TableSlot& slot = row[c];
      // The cell below merges into this one when it is covered at the same grid column.
      bool restart = false;
      // A cell starts a vertical merge when the cell below at its grid column is covered: with
      // rows [A, B] and [C, covered D], B gets vMerge restart.
      if (!slot.covered && r + 1 < t->rows.size()) {
        int g = 0;
        for (const TableSlot& below : t->rows[r + 1]) {
          if (g == gridCol) {
            restart = below.covered;
            break;
          }
          g += below.span;
        }
      }
      std::vector<std::pair<int, std::string>> props;
      bool widthWritten = false, bordersWritten = false, fillWritten = false;
      if (keptCells) {
        const std::string& kc = (*keptCells)[c];
        std::size_t s = 0;
        // Kept properties are fragments separated by NUL characters; a kept vAlign is dropped
        // because the model writes its own.
        while (s < kc.size()) {
          auto e = kc.find('\0', s);
          if (e == std::string::npos) e = kc.size();
          if (e > s && cellOrder(kc.substr(s, e - s)) != kCellVAlignOrder) {
            std::string x = kc.substr(s, e - s);
            int order = cellOrder(x);
            // Width, borders and fill stay as kept while the slot's values match what the fragment
            // parses to, else come from the model; other fragments pass unchanged.
            if (order == kCellWidthOrder || order == kCellBordersOrder || order == kCellFillOrder) {
              // The file's width, borders and fill while the cell keeps them.
              const KeptCellProperty& k = keptCellProperty(x, order);
              bool same = k.parsed && (order == kCellWidthOrder     ? sameWidth(k.width, slot.width)
                                       : order == kCellBordersOrder ? k.borders == slot.borders
                                                                    : k.fill == slot.shading);
              if (!same) {
                x = order == kCellWidthOrder     ? widthElement("tcW", slot.width)
                    : order == kCellBordersOrder ? cellBordersXml(slot.borders)
                                                 : cellFillXml(slot.shading);
              }
              (order == kCellWidthOrder     ? widthWritten
               : order == kCellBordersOrder ? bordersWritten
                                            : fillWritten) = true;
            }
            props.emplace_back(order, std::move(x));
          }
          s = e + 1;
        }
      }
      // Properties the kept cell lacked come from the model, the width only when not auto.
      if (!widthWritten && slot.width.type != PreferredWidthType::auto_)
        props.emplace_back(kCellWidthOrder, widthElement("tcW", slot.width));
      if (!bordersWritten) props.emplace_back(kCellBordersOrder, cellBordersXml(slot.borders));
      if (!fillWritten) props.emplace_back(kCellFillOrder, cellFillXml(slot.shading));
      if (slot.span > 1) {
        std::string g = "<w:gridSpan";
        appendAttr(g, "w:val", slot.span);
        // 2 and 4 are gridSpan's and vMerge's places in kCellOrder.
        props.emplace_back(2, g + "/>");
      }
      if (slot.verticalAlignment != CellVerticalAlignment::top) {
        props.emplace_back(kCellVAlignOrder, slot.verticalAlignment == CellVerticalAlignment::center
                                                 ? "<w:vAlign w:val=\"center\"/>"
                                                 : "<w:vAlign w:val=\"bottom\"/>");
      }
      if (slot.covered) props.emplace_back(4, "<w:vMerge/>");
      if (restart) props.emplace_back(4, "<w:vMerge w:val=\"restart\"/>");
      // Empty fragments are left out, and the stable sort puts the rest in schema order with kept
      // fragments first among equals.
      std::erase_if(props, [](const auto& p) { return p.second.empty(); });
      std::stable_sort(props.begin(), props.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      out += "<w:tc>"sv;
      if (!props.empty()) {
        out += "<w:tcPr>"sv;
        for (const auto& [o, x] : props) out += x;
        out += "</w:tcPr>"sv;
      }
      // A cell's width is the sum of the grid columns it spans, used by a table nested in it.
      cellWidth_ = 0;
      for (int g = gridCol; g < gridCol + slot.span && g < columns; ++g)
        cellWidth_ += std::max(grid[static_cast<std::size_t>(g)], 0LL);
      // A covered cell, or one beyond the cells the map found in the row, holds an empty
      // paragraph; `real` counts the mapped cells used.
      if (slot.covered || real >= m.rows[r].size()) {
        out += "<w:p/>"sv;
      } else {
        const auto& span = m.rows[r][real++];
        blocks(out, span.start, span.end);
      }
      out += "</w:tc>"sv;
      gridCol += slot.span;
    }
    out += "</w:tr>"sv;
  }
  tableLevel_ = outerLevel;
  cellWidth_ = outerCellWidth;
  out += "</w:tbl>"sv;
}

std::string StoryWriter::sectPr(const SectionData& section, const std::string& extra) {
  // A kept sectPr is returned as it is when nothing is added, it has pgSz and pgMar, and its setup
  // matches; otherwise its tree, or a new empty one, is patched with the section's setup and
  // written again, keeping its other children.
  const std::string* kept = origin_.sectPrOf(section);
  pugi::xml_document d;
  if (kept && d.load_buffer(kept->data(), kept->size(), kParseFlags)) {
    pugi::xml_node kept0 = d.document_element();
    if (extra.empty() && child(kept0, "pgSz") && child(kept0, "pgMar") &&
        sameSetup(pageSetupOf(kept0), section.setup)) {
      return *kept;
    }
  } else {
    d.reset();
    d.append_child("w:sectPr");
  }
  pugi::xml_node root = d.document_element();
  const PageSetupValues& p = section.setup;
  // type is always set, nextPage included.
  setAttr(ensureChild(root, "type"), "val", startName(p.sectionStart));
  pugi::xml_node sz = ensureChild(root, "pgSz");
  setAttr(sz, "w", twips(p.pageWidth));
  setAttr(sz, "h", twips(p.pageHeight));
  if (p.orientation == Orientation::landscape) {
    setAttr(sz, "orient", "landscape");
  } else if (pugi::xml_attribute o = attr(sz, "orient")) {
    sz.remove_attribute(o);
  }
  pugi::xml_node mar = ensureChild(root, "pgMar");
  setAttr(mar, "top", twips(p.topMargin));
  setAttr(mar, "right", twips(p.rightMargin));
  setAttr(mar, "bottom", twips(p.bottomMargin));
  setAttr(mar, "left", twips(p.leftMargin));
  setAttr(mar, "header", twips(p.headerDistance));
  setAttr(mar, "footer", twips(p.footerDistance));
  // A gutter is added as 0 only when missing; a kept one stays.
  if (!attr(mar, "gutter")) setAttr(mar, "gutter", 0LL);
  if (p.restartNumbering) {
    setAttr(ensureChild(root, "pgNumType"), "start", static_cast<long long>(p.startingNumber));
  } else if (pugi::xml_node num = child(root, "pgNumType")) {
    if (pugi::xml_attribute start = attr(num, "start")) num.remove_attribute(start);
  }
  // cols is written for more than one column, or updated when already there.
  if (p.textColumns > 1 || child(root, "cols")) {
    pugi::xml_node cols = ensureChild(root, "cols");
    setAttr(cols, "num", static_cast<long long>(p.textColumns));
    setAttr(cols, "space", twips(p.columnSpacing));
  }
  std::string xml = rawXml(root);
  // extra goes right after the start tag: a bare "<w:sectPr/>" becomes "<w:sectPr>" + extra +
  // "</w:sectPr>".
  if (!extra.empty()) {
    auto close = xml.find('>');
    if (close != std::string::npos && xml[close - 1] == '/') {
      xml = xml.substr(0, close - 1) + ">" + extra + "</" + root.name() + ">";
    } else if (close != std::string::npos) {
      xml.insert(close + 1, extra);
    }
  }
  return xml;
}

void writeNoteItems(std::string& x, Document& doc, const FileIds& ids, StoryType kind,
                    StoryWriter& writer) {
  std::string_view item = kind == StoryType::footnotes ? "w:footnote" : "w:endnote";
  for (const auto& note : doc.noteList(kind)) {
    if (note->deleted) continue;
    x += "<";
    x += item;
    auto id = ids.notes.find(note.get());
    appendAttr(x, "w:id", id == ids.notes.end() ? std::string("0") : id->second);
    x += ">";
    writer.blocks(x, note->regionStart->position(), note->regionEnd->position() + 1);
    x += "</";
    x += item;
    x += ">";
  }
}

void writeCommentItems(std::string& x, Document& doc, const Origin& origin, const FileIds& ids,
                       StoryWriter& writer) {
  for (const auto& c : doc.commentList()) {
    if (c->deleted) continue;
    x += "<w:comment";
    auto id = ids.comments.find(c.get());
    appendAttr(x, "w:id", id == ids.comments.end() ? std::string("0") : id->second);
    x += " w:author=\"";
    appendAttr(x, std::u16string_view(c->author));
    x += "\"";
    // The kept comments are searched for each comment's date, one pass per comment.
    for (const KeptComment& k : origin.comments) {
      if (k.comment == c && !k.date.empty()) appendAttr(x, "w:date", k.date);
    }
    x += " w:initials=\"";
    appendAttr(x, std::u16string_view(c->initial));
    x += "\">";
    writer.blocks(x, c->regionStart->position(), c->regionEnd->position() + 1);
    x += "</w:comment>";
  }
}

}  // namespace word::docx
