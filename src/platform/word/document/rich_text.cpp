#include "platform/word/document/rich_text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/word/document/document.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/text/items.h"
#include "platform/word/text/story.h"
#include "platform/word/text/text_units.h"

namespace word {

namespace {

template <typename Run>
void appendRun(std::vector<Run>& runs, std::int64_t length, std::uint32_t format) {
  if (length <= 0) return;
  if (!runs.empty() && runs.back().format == format) {
    runs.back().length += length;
  } else {
    runs.push_back({length, format});
  }
}

// The piece's index of a document's format, each format taken over once.
template <typename Format>
std::uint32_t indexOf(std::unordered_map<std::uint32_t, std::uint32_t>& seen,
                      std::vector<Format>& formats, std::uint32_t id, const Format& format) {
  auto [it, added] = seen.try_emplace(id, static_cast<std::uint32_t>(formats.size()));
  if (added) formats.push_back(format);
  return it->second;
}

const InlineShapeData* pictureAt(Document& doc, const Story& s, std::int64_t pos) {
  for (const auto& sh : doc.inlineShapeList()) {
    if (sh->story == &s && sh->at && sh->at->position() == pos) return sh.get();
  }
  return nullptr;
}

// What of a table the piece takes.
struct TableCut : Document::TableBlock {
  const TableData* table = nullptr;
};

// The table pass of a copy: what the tables over the range bring, worked out before its
// characters are read.
struct CopyTables {
  // The range, widened to the whole rows of the tables cut.
  std::int64_t from = 0, to = 0;
  // The cut tables by where they start, with where they end.
  std::unordered_map<std::int64_t, std::pair<TableCut, std::int64_t>> cuts;
  std::vector<std::pair<std::int64_t, std::int64_t>> skipped;  // cells outside the columns
  std::unordered_map<std::int64_t, int> emptyCells;  // cells merged from above a cut's first row
  // The tables nested in the cut ones, by where they start, outer ones first, with their level
  // in the piece: those in the cells taken come whole with them.
  std::unordered_map<std::int64_t, std::vector<std::pair<const TableData*, std::int32_t>>> nested;
};

// A range over more than one cell of a table takes whole cells: the rows between its ends,
// and where both ends are in the table, the columns between them.
CopyTables copyTables(Document& doc, const Story& s, std::int64_t start, std::int64_t end) {
  CopyTables out;
  out.from = start;
  out.to = end;
  const auto tables =
      start < end ? doc.tablesOver(s, start, end) : std::vector<std::shared_ptr<TableData>>{};
  for (const auto& t : tables) {
    auto block = doc.tableBlock(*t, start, end);
    if (!block) continue;  // within one cell: its text
    const TableMap& m = doc.mapTable(*t);
    TableCut cut{*block, t.get()};
    const std::int64_t first = cut.first == 0 ? m.start : m.rowEnds[cut.first - 1] + 1;
    const std::int64_t last = m.rowEnds[cut.last] + 1;
    out.from = std::min(out.from, first);
    out.to = std::max(out.to, last);
    for (std::size_t row = cut.first; row <= cut.last; ++row) {
      const auto& slots = t->rows[row];
      const auto& cells = m.rows[row];
      std::size_t next = 0;  // the real cell after the slot
      for (std::size_t j = 0; j < slots.size(); ++j) {
        while (next < cells.size() && static_cast<std::size_t>(cells[next].column - 1) < j) ++next;
        const bool real =
            next < cells.size() && static_cast<std::size_t>(cells[next].column - 1) == j;
        if (!cut.takes(slots, j)) {
          if (real) out.skipped.emplace_back(cells[next].start, cells[next].end);
        } else if (!real && row == cut.first) {
          ++out.emptyCells[next < cells.size() ? cells[next].start : m.rowEnds[row]];
        }
      }
    }
    out.cuts.emplace(first, std::make_pair(cut, last));
    std::vector<std::shared_ptr<TableData>> inside = doc.tablesInside(*t);
    for (std::size_t i = 0; i < inside.size(); ++i) {
      const TableData& x = *inside[i];
      out.nested[x.start->position()].emplace_back(&x, x.nestingLevel - t->nestingLevel + 1);
      for (auto& deeper : doc.tablesInside(x)) inside.push_back(deeper);
    }
  }
  for (auto& [at, here] : out.nested) {
    std::sort(here.begin(), here.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
  }
  std::sort(out.skipped.begin(), out.skipped.end());
  return out;
}

// The piece's copy of a cut table: the cells it takes, those of its first row no longer
// merged from above.
TableSpan copyCutSpan(Document& doc, const TableCut& cut, std::int64_t at) {
  const TableData& table = *cut.table;
  TableSpan span{at, {}, table.allowAutoFit, table.width, 1, doc.tableLook(table)};
  if (cut.toColumn != 0) span.width = PreferredWidth{};  // the columns it keeps set it
  for (std::size_t row = cut.first; row <= cut.last; ++row) {
    auto& slots = span.rows.emplace_back();
    for (std::size_t j = 0; j < table.rows[row].size(); ++j) {
      if (!cut.takes(table.rows[row], j)) continue;
      slots.push_back(table.rows[row][j]);
      if (row == cut.first) slots.back().covered = false;
    }
  }
  return span;
}

// The fields, notes and comments a copy brings whole, by where their marks are.
struct CopyMarks {
  std::unordered_map<std::int64_t, const FieldData*> fields;  // by their begin marks
  std::unordered_map<std::int64_t, std::pair<const NoteData*, StoryType>> notes;
  std::unordered_map<std::int64_t, const CommentData*> comments;
  std::unordered_map<std::int64_t, std::int64_t> scopes;          // the scope's start: its offset
  std::unordered_map<std::int64_t, const SectionData*> sections;  // by their breaks
  const SectionData* last = nullptr;  // the last section, when its end is in the range
  // The bookmarks held whole, their offsets set as the text pass meets their ends (by where
  // they are: the bookmark and whether it is its end).
  std::vector<RichBookmark> bookmarks;
  std::unordered_map<std::int64_t, std::vector<std::pair<std::size_t, bool>>> bookmarkEnds;
};

CopyMarks copyMarks(Document& doc, const Story& s, std::int64_t from, std::int64_t to) {
  CopyMarks out;
  // The fields the range holds whole come with their marks and codes.
  for (const auto& f : doc.fieldsOver(s, from, to)) {
    if (f->begin->position() >= from && f->end->position() < to) {
      out.fields.emplace(f->begin->position(), f.get());
    }
  }
  for (const auto& b : doc.bookmarkList()) {
    if (b->story != &s) continue;
    const std::int64_t start = b->start->position(), end = b->end->position();
    if (start < from || end > to || (start == end && (start == from || end == to))) continue;
    out.bookmarkEnds[start].emplace_back(out.bookmarks.size(), false);
    out.bookmarkEnds[end].emplace_back(out.bookmarks.size(), true);
    out.bookmarks.push_back({b->name, -1, -1});
  }
  if (s.type() != StoryType::mainText) return out;
  for (const auto& sec : doc.sectionList()) {
    if (sec->breakChar && sec->breakChar->position() >= from && sec->breakChar->position() < to)
      out.sections.emplace(sec->breakChar->position(), sec.get());
  }
  if (to >= s.length() && !doc.sectionList().empty()) out.last = doc.sectionList().back().get();
  // Note references of the main text come with their notes.
  for (StoryType kind : {StoryType::footnotes, StoryType::endnotes}) {
    for (const auto& n : doc.noteList(kind)) {
      const std::int64_t at = n->reference->position();
      if (!n->deleted && at >= from && at < to)
        out.notes.emplace(at, std::make_pair(n.get(), kind));
    }
  }
  // Comment marks of the main text come with their comments, their scopes cut to the range.
  for (const auto& c : doc.commentList()) {
    const std::int64_t at = c->mark->position();
    if (!c->deleted && at >= from && at < to) {
      out.comments.emplace(at, c.get());
      out.scopes.emplace(std::max(from, c->scopeStart->position()), 0);
    }
  }
  return out;
}

// A note's copy: its body, with its own mark's format and its last paragraph's.
RichNote copyNote(Document& doc, const NoteData& note, StoryType kind, std::int64_t at) {
  const std::int64_t markAt = note.regionStart->position();
  const std::int64_t lastMark = note.regionEnd->position();
  Range body(doc.shared_from_this(), kind, markAt + 1, lastMark);
  const Story& notes = *note.noteStory;
  RichNote copy{at, kind, copyRich(body), doc.charFormats().get(notes.charFormatAt(markAt)),
                doc.paraFormats().get(notes.paraFormatAt(lastMark))};
  // Their styles come along with the body's.
  for (const StyleData& style :
       doc.styleSheet().withBases({copy.mark->style, copy.lastParagraph->style})) {
    if (std::find(copy.body.styles.begin(), copy.body.styles.end(), style) ==
        copy.body.styles.end()) {
      copy.body.styles.push_back(style);
    }
  }
  return copy;
}

// The text pass of a copy: walks the characters of the widened range, taking the tables the
// table pass found where they start.
class CopyText {
 public:
  CopyText(const Range& range, const CopyTables& tables)
      : doc_(range.document()),
        s_(range.storyRef()),
        tables_(tables),
        marks_(copyMarks(doc_, s_, tables.from, tables.to)) {}

  RichText read() {
    for (std::int64_t pos = tables_.from; pos < tables_.to; ++pos) {
      bookmarkEnds(pos);
      if (hiding_ == 0) startCut(pos);
      keepEmptyCells(pos);
      if (const std::int64_t after = skippedUntil(pos); after > pos) {
        pos = after - 1;
        continue;
      }
      // After the cells left out (whose nested tables stay out) and the empty cells put before
      // the cell it starts.
      if (hiding_ == 0) startNested(pos);
      char16_t c = s_.at(pos);
      if (!marks_.scopes.empty()) {
        if (auto sc = marks_.scopes.find(pos); sc != marks_.scopes.end()) sc->second = here();
      }
      if (c == ch::fieldBegin || c == ch::fieldSeparator || c == ch::fieldEnd) {
        fieldMark(pos, c);
        continue;
      }
      if (c == ch::noteReference) {
        noteReference(pos);
        continue;
      }
      if (c == ch::commentMark) {
        commentMark(pos);
        continue;
      }
      if (hiding_ > 0) continue;
      if (c == ch::cellEnd && pos >= cellsUntil_) c = ch::paragraph;
      if (c == ch::pictureAnchor) {
        const InlineShapeData* pic = pictureAt(doc_, s_, pos);
        if (!pic) continue;
        r_.pictures.push_back(doc_.pictureValues(*pic));
      }
      if (c == ch::pageBreak || (c == ch::paragraph && marks_.last && pos == s_.length() - 1))
        section(pos);
      keep(pos, c);
    }
    bookmarkEnds(tables_.to);
    // Those whose ends were in cells left out stay out.
    for (RichBookmark& b : marks_.bookmarks) {
      if (b.start >= 0 && b.end >= b.start) r_.bookmarks.push_back(std::move(b));
    }
    return std::move(r_);
  }

 private:
  std::int64_t here() const { return static_cast<std::int64_t>(r_.text.size()); }

  void keep(std::int64_t pos, char16_t c) {
    r_.text.push_back(c);
    // A copy takes the text without its tracked change, as plain text.
    const std::uint32_t charId = s_.charFormatAt(pos);
    const CharacterFormat& f = doc_.charFormats().get(charId);
    std::uint32_t local = 0;
    if (f.revision.type == 0) {
      local = indexOf(charsSeen_, r_.charFormats, charId, f);
    } else {
      CharacterFormat plain = f;
      plain.revision = RevisionMark{};
      local = indexOf(charsSeen_, r_.charFormats, charId, plain);
    }
    appendRun(r_.charRuns, 1, local);
    const std::uint32_t paraId = s_.paraFormatAt(pos);
    appendRun(r_.paraRuns, 1,
              indexOf(parasSeen_, r_.paraFormats, paraId, doc_.paraFormats().get(paraId)));
  }

  void bookmarkEnds(std::int64_t pos) {
    if (marks_.bookmarkEnds.empty()) return;
    if (auto at = marks_.bookmarkEnds.find(pos); at != marks_.bookmarkEnds.end()) {
      for (auto [index, end] : at->second) {
        RichBookmark& b = marks_.bookmarks[index];
        (end ? b.end : b.start) = here();
      }
    }
  }

  void section(std::int64_t pos) {
    const SectionData* sec = nullptr;
    if (s_.at(pos) == ch::paragraph) {
      sec = marks_.last;
    } else if (auto it = marks_.sections.find(pos); it != marks_.sections.end()) {
      sec = it->second;
    }
    if (sec) r_.sections.push_back({here(), sec->setup, doc_.sectionLook(*sec)});
  }

  void startCut(std::int64_t pos) {
    if (tables_.cuts.empty()) return;
    if (auto t = tables_.cuts.find(pos); t != tables_.cuts.end()) {
      r_.tables.push_back(copyCutSpan(doc_, t->second.first, here()));
      cellsUntil_ = t->second.second;
    }
  }

  void keepEmptyCells(std::int64_t pos) {
    if (tables_.emptyCells.empty()) return;
    if (auto e = tables_.emptyCells.find(pos); e != tables_.emptyCells.end()) {
      for (int k = 0; k < e->second; ++k) keep(pos, ch::cellEnd);
    }
  }

  // The end of the cell left out that starts at pos, else pos.
  std::int64_t skippedUntil(std::int64_t pos) {
    const auto& skipped = tables_.skipped;
    while (skip_ < skipped.size() && skipped[skip_].second <= pos) ++skip_;
    if (skip_ < skipped.size() && skipped[skip_].first == pos) return skipped[skip_].second;
    return pos;
  }

  void startNested(std::int64_t pos) {
    if (tables_.nested.empty()) return;
    if (auto n = tables_.nested.find(pos); n != tables_.nested.end()) {
      for (const auto& [table, level] : n->second) {
        r_.tables.push_back(TableSpan{here(), table->rows, table->allowAutoFit, table->width, level,
                                      doc_.tableLook(*table)});
      }
    }
  }

  void fieldMark(std::int64_t pos, char16_t c) {
    if (c == ch::fieldBegin) {
      Open o;
      auto w = hiding_ == 0 ? marks_.fields.find(pos) : marks_.fields.end();
      if (w != marks_.fields.end()) {
        o.kept = true;
        o.field = r_.fields.size();
        r_.fields.push_back({here(), -1, 0, w->second->type, w->second->locked});
        keep(pos, c);
      } else {
        ++hiding_;
      }
      open_.push_back(o);
      return;
    }
    if (open_.empty()) return;
    Open& o = open_.back();
    if (o.kept) {
      auto& f = r_.fields[o.field];
      (c == ch::fieldSeparator ? f.separator : f.end) = here();
      keep(pos, c);
    } else if (o.inCode) {
      --hiding_;
    }
    if (c == ch::fieldSeparator) {
      o.inCode = false;
    } else {
      open_.pop_back();
    }
  }

  void noteReference(std::int64_t pos) {
    if (auto n = marks_.notes.find(pos); n != marks_.notes.end() && hiding_ == 0) {
      r_.notes.push_back(copyNote(doc_, *n->second.first, n->second.second, here()));
      keep(pos, ch::noteReference);
    }
  }

  void commentMark(std::int64_t pos) {
    if (auto m = marks_.comments.find(pos); m != marks_.comments.end() && hiding_ == 0) {
      const CommentData& comment = *m->second;
      Range body(doc_.shared_from_this(), StoryType::comments, comment.regionStart->position() + 1,
                 comment.regionEnd->position());
      const std::int64_t scope =
          marks_.scopes.at(std::max(tables_.from, comment.scopeStart->position()));
      r_.comments.push_back({here(), scope, comment.author, comment.initial, copyRich(body)});
      keep(pos, ch::commentMark);
    }
  }

  Document& doc_;
  const Story& s_;
  const CopyTables& tables_;
  CopyMarks marks_;
  RichText r_;
  std::unordered_map<std::uint32_t, std::uint32_t> charsSeen_, parasSeen_;
  // The fields open at each point; those not whole hide their codes.
  struct Open {
    bool inCode = true;
    std::size_t field = 0;  // into r_.fields, for a whole one
    bool kept = false;
  };
  std::vector<Open> open_;
  int hiding_ = 0;                // open fields not whole whose code is being read
  std::int64_t cellsUntil_ = -1;  // the end of the whole table being read
  std::size_t skip_ = 0;          // the first of the cells left out not yet passed
};

// The style a table's own properties name, by its id; "" for none.
std::string_view tableStyleId(std::string_view properties) {
  const std::size_t at = properties.find("tblStyle ");
  if (at == std::string_view::npos) return {};
  const std::size_t end = properties.find('>', at);
  const std::size_t val = properties.find("val=\"", at);
  if (val == std::string_view::npos || val > end) return {};
  const std::size_t close = properties.find('"', val + 5);
  return close == std::string_view::npos ? std::string_view()
                                         : properties.substr(val + 5, close - val - 5);
}

// The styles and lists the piece's formats and tables name come with it.
void copyStylesAndLists(Document& doc, RichText& r) {
  std::vector<std::u16string> styles;
  for (const TableSpan& t : r.tables) {
    if (!t.fileLook) continue;
    const std::string_view id = tableStyleId(t.fileLook->properties);
    if (const StyleData* s = id.empty() ? nullptr : doc.styleSheet().findId(id)) {
      styles.push_back(s->name);
    }
  }
  for (const auto& format : r.paraFormats) {
    if (!format.style.empty()) styles.push_back(format.style);
  }
  for (const auto& format : r.charFormats) {
    if (!format.style.empty()) styles.push_back(format.style);
  }
  r.styles = doc.styleSheet().withBases(styles);
  auto list = [&](double id) {
    const ListDefinition* def = doc.lists().find(static_cast<std::int32_t>(id));
    if (def && std::find(r.lists.begin(), r.lists.end(), *def) == r.lists.end()) {
      r.lists.push_back(*def);
    }
  };
  for (const auto& format : r.paraFormats) list(format.get(ParaProp::listId));
  // A style's own list too: its paragraphs show it wherever the style goes.
  for (const StyleData& s : r.styles) {
    if (s.look().paraSet[static_cast<std::size_t>(ParaProp::listId)]) {
      list(s.look().paras.get(ParaProp::listId));
    }
  }
}

// The text step of an insertion: the piece's text as it goes in at once, with its character
// formats, and the pictures, notes and comments held back to go in after it.
struct PieceBody {
  std::u16string text;
  // Pictures, notes and comments go in after the text, at these offsets in the piece as inserted.
  struct Held {
    std::int64_t at = 0;
    enum Kind { picture, note, comment } kind = picture;
    std::size_t index = 0;
  };
  std::vector<Held> held;
  std::vector<std::int64_t> dropped;  // offsets in the piece of what does not go in
  std::vector<RunList::Run> chars;
};

PieceBody pieceBody(Document& doc, const RichText& rich, bool notesGo) {
  PieceBody out;
  std::u16string& body = out.text;
  std::vector<PieceBody::Held>& held = out.held;
  body.reserve(rich.text.size());
  std::size_t pictures = 0, notes = 0, comments = 0;
  out.chars.reserve(rich.charRuns.size());
  std::vector<std::uint32_t> charIds;
  for (const CharacterFormat& f : rich.charFormats) charIds.push_back(doc.charFormats().intern(f));
  // Takes the text up to `end` into the body; returns how many characters go in (a picture
  // without its picture, or a note where notes cannot go, does not).
  std::size_t at = 0;
  auto take = [&](std::size_t end) {
    std::int64_t taken = 0;
    while (at < end) {
      const auto from = rich.text.begin() + static_cast<std::ptrdiff_t>(at);
      const std::size_t next = static_cast<std::size_t>(
          std::find_if(from, rich.text.begin() + static_cast<std::ptrdiff_t>(end),
                       [](char16_t c) {
                         return c == ch::pictureAnchor || c == ch::noteReference ||
                                c == ch::commentMark;
                       }) -
          rich.text.begin());
      body.append(rich.text, at, next - at);
      taken += static_cast<std::int64_t>(next - at);
      at = next;
      if (at == end) break;
      const auto here = static_cast<std::int64_t>(body.size() + held.size());
      const std::size_t before = held.size();
      if (rich.text[at] == ch::pictureAnchor) {
        if (pictures < rich.pictures.size()) {
          held.push_back({here, PieceBody::Held::picture, pictures++});
        }
      } else if (rich.text[at] == ch::noteReference) {
        if (notes < rich.notes.size() && notesGo) {
          held.push_back({here, PieceBody::Held::note, notes});
        }
        ++notes;
      } else {
        if (comments < rich.comments.size() && notesGo) {
          held.push_back({here, PieceBody::Held::comment, comments});
        }
        ++comments;
      }
      if (held.size() > before) {
        ++taken;
      } else {
        out.dropped.push_back(static_cast<std::int64_t>(at));
      }
      ++at;
    }
    return taken;
  };
  for (const auto& run : rich.charRuns) {
    const std::uint32_t id = charIds.at(run.format);
    const std::int64_t n =
        take(std::min(rich.text.size(), at + static_cast<std::size_t>(run.length)));
    if (n == 0) continue;
    if (!out.chars.empty() && out.chars.back().id == id) {
      out.chars.back().length += n;
    } else {
      out.chars.push_back({n, id});
    }
  }
  // Text beyond the runs has no formatting of its own: it takes what it finds there.
  take(rich.text.size());
  return out;
}

// The table step of an insertion: the fields and tables come with the text, their offsets
// leaving out the pictures and notes and comments, which go in after.
void pieceSpansInBody(const RichText& rich, std::vector<FieldSpan>& fields,
                      std::vector<TableSpan>& tables) {
  if (fields.empty() && tables.empty()) return;
  std::vector<std::int64_t> anchors;
  for (std::size_t k = 0; k < rich.text.size(); ++k) {
    const char16_t c = rich.text[k];
    if (c == ch::pictureAnchor || c == ch::noteReference || c == ch::commentMark) {
      anchors.push_back(static_cast<std::int64_t>(k));
    }
  }
  auto inBody = [&anchors](std::int64_t& offset) {
    if (offset < 0) return;
    offset -= std::lower_bound(anchors.begin(), anchors.end(), offset) - anchors.begin();
  };
  for (FieldSpan& f : fields) {
    inBody(f.begin);
    inBody(f.separator);
    inBody(f.end);
  }
  for (TableSpan& t : tables) inBody(t.start);
}

// Puts the pictures, notes and comments held back into the text inserted at `start`.
void insertHeld(Document& doc, Story& s, std::int64_t start, const RichText& rich,
                const PieceBody& piece, const std::u16string& actionName) {
  for (const PieceBody::Held& h : piece.held) {
    if (h.kind == PieceBody::Held::note) {
      const RichNote& n = rich.notes[h.index];
      auto made = doc.insertNote(n.kind, start + h.at, u"");
      Range body = Note(doc.shared_from_this(), n.kind, made).range();
      insertRich(body, n.body, true, actionName);
      // The note's own mark and last paragraph as they were.
      Story& notes = *made->noteStory;
      const std::int64_t markAt = made->regionStart->position();
      const std::int64_t lastMark = made->regionEnd->position();
      if (n.lastParagraph) {
        std::int64_t from = lastMark;
        while (from > markAt && !units::endsParagraph(notes.at(from - 1))) --from;
        doc.setRuns(notes, from, {},
                    {{lastMark + 1 - from, doc.paraFormats().intern(*n.lastParagraph)}},
                    actionName);
      }
      if (n.mark)
        doc.setRuns(notes, markAt, {{1, doc.charFormats().intern(*n.mark)}}, {}, actionName);
    } else if (h.kind == PieceBody::Held::comment) {
      const RichComment& c = rich.comments[h.index];
      const auto& dropped = piece.dropped;
      const std::int64_t scope =
          c.scope - (std::lower_bound(dropped.begin(), dropped.end(), c.scope) - dropped.begin());
      auto made = doc.insertComment(start + scope, start + h.at, u"");
      made->author = c.author;
      made->initial = c.initial;
      Range body = Comment(doc.shared_from_this(), made).range();
      insertRich(body, c.body, true, actionName);
    } else {
      doc.insertInlineShape(s, start + h.at, rich.pictures[h.index]);
    }
  }
}

using ListIds = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The piece's lists as this document has them: the same list where it has it, else a new one.
ListIds pieceLists(Document& doc, const RichText& rich) {
  ListIds listIds;
  // The lists that counted on from one another in the piece do so here.
  std::map<std::int64_t, std::int64_t> counters;
  for (const ListDefinition& def : rich.lists) {
    const ListDefinition* here = doc.lists().find(def.id);
    if (here && here->levels == def.levels) {
      listIds.emplace_back(def.id, def.id);
      continue;
    }
    ListDefinition copy = def;
    copy.basedOn = 0;
    const std::int32_t id = doc.lists().add(std::move(copy));
    listIds.emplace_back(def.id, id);
    ListDefinition made = *doc.lists().find(id);
    auto [counter, first] = counters.emplace(def.counter, made.counter);
    if (!first) {
      made.counter = counter->second;
      doc.lists().put(std::move(made));
    }
  }
  return listIds;
}

void renameList(ParagraphFormatValues& format, const ListIds& listIds) {
  for (auto [from, to] : listIds) {
    if (format.get(ParaProp::listId) == from) {
      format.set(ParaProp::listId, to);
      return;
    }
  }
}

// The piece's styles naming their lists as this document has them.
std::vector<StyleData> pieceStyles(const RichText& rich, const ListIds& listIds) {
  std::vector<StyleData> styles = rich.styles;
  for (StyleData& style : styles) {
    if (style.look().paraSet[static_cast<std::size_t>(ParaProp::listId)]) {
      renameList(style.lookToChange().paras, listIds);
    }
  }
  return styles;
}

// A piece's table names its style by the id this document gives the style's name: a file may
// hold "Table Grid" under an id of its own, or another style under the piece's id.
void renameTableStyles(Document& doc, const RichText& rich, std::vector<TableSpan>& tables) {
  for (TableSpan& t : tables) {
    if (!t.fileLook) continue;
    const std::string_view id = tableStyleId(t.fileLook->properties);
    auto style = std::find_if(rich.styles.begin(), rich.styles.end(),
                              [&](const StyleData& x) { return !id.empty() && x.id == id; });
    if (style == rich.styles.end()) continue;
    const StyleData* here = doc.styleSheet().find(style->name);
    if (!here || here->id == id) continue;
    auto look = std::make_shared<TableFileLook>(*t.fileLook);
    look->properties.replace(static_cast<std::size_t>(id.data() - t.fileLook->properties.data()),
                             id.size(), here->id);
    t.fileLook = std::move(look);
  }
}

// The paragraph runs of the piece inserted over [start, end), in the lists they take.
std::vector<RunList::Run> pieceParaRuns(Document& doc, const Story& s, const RichText& rich,
                                        const ListIds& listIds, std::int64_t start,
                                        std::int64_t end) {
  // Paragraph formats come only with whole paragraphs: a text without a paragraph mark takes
  // the paragraph it goes into as it is.
  std::int64_t limit = start;
  for (std::int64_t p = end; p > start; --p) {
    if (units::endsParagraph(s.at(p - 1))) {
      limit = p;
      break;
    }
  }
  // A paragraph of no formatting of its own keeps the one it lands in.
  std::vector<std::optional<std::uint32_t>> paraIds;
  for (ParagraphFormatValues format : rich.paraFormats) {
    if (format == ParagraphFormatValues{}) {
      paraIds.emplace_back();
      continue;
    }
    renameList(format, listIds);
    paraIds.emplace_back(doc.paraFormats().intern(format));
  }
  std::vector<RunList::Run> paras;
  std::int64_t paraPos = start;
  for (const auto& run : rich.paraRuns) {
    const std::int64_t runEnd = std::min(limit, paraPos + run.length);
    if (runEnd <= paraPos) break;
    if (const auto& id = paraIds.at(run.format)) {
      paras.push_back({runEnd - paraPos, *id});
    } else {
      for (const RunList::Run& r : s.paraRuns().slice(paraPos, runEnd - paraPos))
        paras.push_back(r);
    }
    paraPos = runEnd;
  }
  return paras;
}

bool hasHeadersOrFooters(Document& doc) {
  for (StoryType t :
       {StoryType::evenPagesHeader, StoryType::primaryHeader, StoryType::evenPagesFooter,
        StoryType::primaryFooter, StoryType::firstPageHeader, StoryType::firstPageFooter}) {
    if (!doc.hasStory(t)) continue;
    const Story& story = doc.story(t);
    if (story.length() > 1 || (story.length() == 1 && story.at(0) != ch::paragraph)) return true;
  }
  return false;
}

// The piece's sections and bookmarks, into its text inserted over [start, end).
void insertSectionsAndBookmarks(Document& doc, Story& s, std::int64_t start, std::int64_t end,
                                const RichText& rich, const std::vector<std::int64_t>& dropped) {
  auto target = [&](std::int64_t offset) {
    return start + offset -
           (std::lower_bound(dropped.begin(), dropped.end(), offset) - dropped.begin());
  };
  if (s.type() == StoryType::mainText) {
    for (const RichSection& section : rich.sections) {
      const std::int64_t at = target(section.at);
      if (rich.text[static_cast<std::size_t>(section.at)] == ch::pageBreak) {
        // A table holds no section break: in a cell it stays a page break.
        if (!doc.tableAt(s, at)) doc.markSectionBreak(at, section.setup, section.look);
      } else if (end > start && end + 1 == s.length() &&
                 (doc.sectionList().size() > 1 || !hasHeadersOrFooters(doc))) {
        // The end of a document's text pasted at the end carries its last section's setup to
        // the last section. Where that is the first, its headers and footers are the model's own
        // stories: with some, the section keeps its setup whole rather than take half of the
        // other's.
        doc.takeSectionSetup(doc.sectionList().back(), section.setup, section.look);
      }
    }
  }
  // A name the document has keeps its own bookmark.
  for (const RichBookmark& b : rich.bookmarks) {
    if (!doc.findBookmark(b.name)) doc.addBookmark(b.name, s, target(b.start), target(b.end), true);
  }
  for (const RichWrapper& x : rich.wrappers) {
    const std::int64_t ws = target(x.start), we = target(x.end);
    if (!x.look || ws < start || we > end || ws >= we) continue;
    auto w = std::make_shared<WrapperData>();
    w->story = &s;
    // Text typed at a block's start is in its first paragraph; at an inline one's, outside.
    w->start = s.anchors().add(ws, !x.block);
    w->end = s.anchors().add(we, false);
    w->block = x.block;
    w->fileLook = x.look;
    doc.pastedWrappers().push_back(std::move(w));
  }
  // Shapes come with what their file gave them; one whose file gave nothing would be written
  // as nothing, so none such is made.
  for (const RichShape& x : rich.shapes) {
    if (!x.look) continue;
    const std::int64_t at = target(x.at);
    // At the end: the shape of a last paragraph whose mark the piece left out.
    if (at < start || at > end) continue;
    auto sh = std::make_shared<ShapeData>();
    sh->name = x.name;
    sh->type = x.type;
    sh->visible = x.visible;
    sh->left = x.left;
    sh->top = x.top;
    sh->width = x.width;
    sh->height = x.height;
    sh->story = &s;
    // At the pasted paragraph's own start, not the start of what it joins: the shape goes
    // with its text (an undo of the paste takes it), and one after a section break stays in
    // that section.
    sh->anchor = s.anchors().add(at, true);
    sh->anchor->setTag(static_cast<const ItemData*>(sh.get()));
    sh->fileLook = x.look;
    doc.shapeList().push_back(sh);
    doc.shapesChanged();
  }
}

}  // namespace

RichText RichText::plain(std::u16string_view text) {
  RichText r;
  r.text = text;
  return r;
}

void RichText::append(std::u16string_view more, const CharacterFormat& format) {
  auto it = std::find(charFormats.begin(), charFormats.end(), format);
  if (it == charFormats.end()) it = charFormats.insert(charFormats.end(), format);
  text += more;
  appendRun(charRuns, static_cast<std::int64_t>(more.size()),
            static_cast<std::uint32_t>(it - charFormats.begin()));
}

std::u16string RichText::shownText() const {
  if (fields.empty() && notes.empty() && comments.empty()) return text;
  // The spans of code (begin mark to separator or end) and the result's end marks go.
  std::vector<std::pair<std::int64_t, std::int64_t>> cut;
  for (const RichField& f : fields) {
    cut.emplace_back(f.begin, (f.separator >= 0 ? f.separator : f.end) + 1);
    cut.emplace_back(f.end, f.end + 1);
  }
  for (const RichNote& n : notes) cut.emplace_back(n.at, n.at + 1);
  for (const RichComment& c : comments) cut.emplace_back(c.at, c.at + 1);
  std::sort(cut.begin(), cut.end());
  std::u16string shown;
  std::int64_t at = 0;
  for (auto [from, to] : cut) {
    if (from > at)
      shown.append(text, static_cast<std::size_t>(at), static_cast<std::size_t>(from - at));
    at = std::max(at, to);
  }
  if (at < static_cast<std::int64_t>(text.size())) shown.append(text, static_cast<std::size_t>(at));
  return shown;
}

RichText copyRich(const Range& range) {
  // The table pass widens the range to whole rows, so the text pass reads the rows it takes.
  const CopyTables tables =
      copyTables(range.document(), range.storyRef(), range.start(), range.end());
  RichText r = CopyText(range, tables).read();
  copyStylesAndLists(range.document(), r);
  // Floating shapes of the paragraphs held whole: their offsets are the story's less the
  // start's, as the text pass keeps them where no cells are left out.
  Document& doc = range.document();
  Story& s = range.storyRef();
  const auto size = static_cast<std::int64_t>(r.text.size());
  for (const auto& sh : doc.shapesAnchoredIn(s, tables.from, tables.to)) {
    const std::int64_t at = sh->anchor->position() - tables.from;
    if (units::paragraphSpan(s, sh->anchor->position()).second > tables.to || at >= size) continue;
    r.shapes.push_back({at, sh->name, sh->type, sh->visible, sh->left, sh->top, sh->width,
                        sh->height, doc.shapeLook(*sh)});
  }
  // Content controls around text held whole: the file's, and those pasted since.
  if (doc.fileOrigin()) r.wrappers = doc.fileOrigin()->wrappersIn(s, tables.from, tables.to);
  for (const auto& w : doc.pastedWrappers()) {
    const std::int64_t ws = w->start->position(), we = w->end->position();
    if (w->deleted || w->story != &s || ws < tables.from || we > tables.to || ws >= we) continue;
    r.wrappers.push_back({ws - tables.from, we - tables.from, w->block, w->fileLook});
  }
  std::erase_if(r.wrappers, [&](const RichWrapper& w) { return w.end > size; });
  return r;
}

void dropFinalMark(RichText& r) {
  if (r.text.empty() || r.text.back() != ch::paragraph) return;
  r.text.pop_back();
  const auto size = static_cast<std::int64_t>(r.text.size());
  auto cut = [size](auto& runs) {
    std::int64_t at = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (at + runs[i].length >= size) {
        runs[i].length = size - at;
        runs.resize(runs[i].length > 0 ? i + 1 : i);
        return;
      }
      at += runs[i].length;
    }
  };
  cut(r.charRuns);
  cut(r.paraRuns);
  std::erase_if(r.sections, [&](const RichSection& x) { return x.at >= size; });
  std::erase_if(r.wrappers, [&](const RichWrapper& w) { return w.end > size; });
  for (RichBookmark& b : r.bookmarks) {
    b.start = std::min(b.start, size);
    b.end = std::min(b.end, size);
  }
}

void insertRich(Range& range, const RichText& given, bool formatted,
                const std::u16string& actionName) {
  Document& doc = range.document();
  Story& s = range.storyRef();
  Document::Action act(doc, actionName);
  std::int64_t start = range.start();
  // Asked before the deletion: the piece is refused at an end-of-row mark.
  if (!given.text.empty()) doc.checkNotRowEnd(s, start);
  std::int64_t pos = doc.replaceText(s, start, range.end(), u"");
  start = pos;  // a deletion that met a field took all of it
  // Sections a piece brings keep their setups, and the text around them keeps its own: a
  // piece ending with a document's end pasted before text of this document (not at its end,
  // where the last section takes that end's setup) has its last paragraph mark made a break
  // holding that setup, and the text before the piece keeps its section by a break of its own
  // (a break holds the setup of the text before it). In a cell breaks stay page breaks.
  const bool breaks = std::any_of(given.sections.begin(), given.sections.end(), [&](const auto& x) {
    return given.text[static_cast<std::size_t>(x.at)] == ch::pageBreak;
  });
  const bool sectionsGo =
      formatted && breaks && s.type() == StoryType::mainText && !doc.tableAt(s, pos);
  const RichText* source = &given;
  std::optional<RichText> ended;
  if (sectionsGo && pos + 1 < s.length()) {
    const auto last = static_cast<std::size_t>(given.sections.back().at);
    if (given.text[last] != ch::pageBreak) {
      ended = given;
      ended->text[last] = ch::pageBreak;
      source = &*ended;
    }
  }
  const RichText& rich = *source;
  std::optional<std::int64_t> parted;  // the break that parts the section, when one does
  if (sectionsGo) {
    const int k = doc.sectionAt(pos);
    const std::shared_ptr<SectionData> own = doc.sectionList()[static_cast<std::size_t>(k - 1)];
    // The headers and footers it shows now, those it inherits from the sections before
    // included: after the pasted sections it would inherit theirs.
    doc.takeSectionSetup(own, own->setup, doc.sectionLook(*own));
    if (pos > doc.sectionRange(k).first) {
      doc.replaceText(s, pos, pos, std::u16string(1, ch::pageBreak));
      doc.markSectionBreak(pos, own->setup, doc.sectionLook(*own));
      parted = pos;
      start = ++pos;
    }
  }
  if (!formatted) {
    std::u16string text = rich.shownText();
    std::erase(text, ch::pictureAnchor);
    pos = doc.replaceText(s, pos, pos, text);
    range.setRange(start, pos);
    return;
  }
  // The text goes in at once, then the pictures, then the formats in one step each: the
  // cost follows the piece's size, not its runs times the story's.
  PieceBody piece = pieceBody(doc, rich, s.type() == StoryType::mainText);
  // Styles this document lacks come along; those it has keep their own definitions.
  const ListIds listIds = pieceLists(doc, rich);
  doc.styleSheet().addMissing(pieceStyles(rich, listIds));
  std::vector<FieldSpan> fields = rich.fields;
  std::vector<TableSpan> tables = rich.tables;
  renameTableStyles(doc, rich, tables);
  pieceSpansInBody(rich, fields, tables);
  // Tables pasted into a cell nest there.
  if (!tables.empty() && tables.front().start == 0 && start > 0 &&
      !units::endsParagraph(s.at(start - 1))) {
    // A table starts a paragraph: the one it lands in is parted.
    pos = doc.replaceText(s, pos, pos, u"\r");
    start = pos;
  }
  pos = doc.insertPiece(s, pos, piece.text, fields, tables);
  insertHeld(doc, s, start, rich, piece, actionName);
  pos += static_cast<std::int64_t>(piece.held.size());
  std::vector<RunList::Run> paras = pieceParaRuns(doc, s, rich, listIds, start, pos);
  doc.setRuns(s, start, std::move(piece.chars), std::move(paras), actionName);
  insertSectionsAndBookmarks(doc, s, start, pos, rich, piece.dropped);
  range.setRange(parted.value_or(start), pos);
}

void takeStylesAndLists(Document& doc, RichText& piece) {
  const ListIds listIds = pieceLists(doc, piece);
  piece.styles = pieceStyles(piece, listIds);
  doc.styleSheet().addMissing(piece.styles);
  renameTableStyles(doc, piece, piece.tables);
  for (ParagraphFormatValues& f : piece.paraFormats) renameList(f, listIds);
  for (ListDefinition& def : piece.lists) {
    auto named = std::find_if(listIds.begin(), listIds.end(),
                              [&](const auto& x) { return x.first == def.id; });
    if (named != listIds.end()) def = *doc.lists().find(named->second);
  }
}

}  // namespace word
