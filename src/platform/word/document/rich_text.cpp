#include "platform/word/document/rich_text.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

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
  Document& doc = range.document();
  Story& s = range.storyRef();
  RichText r;
  std::unordered_map<std::uint32_t, std::uint32_t> charsSeen, parasSeen;
  // A range over more than one cell of a table takes whole cells: the rows between its ends,
  // and where both ends are in the table, the columns between them.
  std::int64_t from = range.start(), to = range.end();
  std::unordered_map<std::int64_t, std::pair<TableCut, std::int64_t>> cuts;  // by where they start
  std::vector<std::pair<std::int64_t, std::int64_t>> skipped;  // cells outside the columns
  std::unordered_map<std::int64_t, int> emptyCells;  // cells merged from above a cut's first row
  // The tables nested in the cut ones, by where they start, outer ones first, with their level
  // in the piece: those in the cells taken come whole with them.
  std::unordered_map<std::int64_t, std::vector<std::pair<const TableData*, std::int32_t>>> nested;
  const auto tables = range.start() < range.end() ? doc.tablesOver(s, range.start(), range.end())
                                                  : std::vector<std::shared_ptr<TableData>>{};
  for (const auto& t : tables) {
    auto block = doc.tableBlock(*t, range.start(), range.end());
    if (!block) continue;  // within one cell: its text
    const TableMap& m = doc.mapTable(*t);
    TableCut cut{*block, t.get()};
    const std::int64_t start = cut.first == 0 ? m.start : m.rowEnds[cut.first - 1] + 1;
    const std::int64_t end = m.rowEnds[cut.last] + 1;
    from = std::min(from, start);
    to = std::max(to, end);
    for (std::size_t row = cut.first; row <= cut.last; ++row) {
      const auto& slots = t->rows[row];
      const auto& cells = m.rows[row];
      std::size_t next = 0;  // the real cell after the slot
      for (std::size_t j = 0; j < slots.size(); ++j) {
        while (next < cells.size() && static_cast<std::size_t>(cells[next].column - 1) < j) ++next;
        const bool real =
            next < cells.size() && static_cast<std::size_t>(cells[next].column - 1) == j;
        if (!cut.takes(slots, j)) {
          if (real) skipped.emplace_back(cells[next].start, cells[next].end);
        } else if (!real && row == cut.first) {
          ++emptyCells[next < cells.size() ? cells[next].start : m.rowEnds[row]];
        }
      }
    }
    cuts.emplace(start, std::make_pair(cut, end));
    std::vector<std::shared_ptr<TableData>> inside = doc.tablesInside(*t);
    for (std::size_t i = 0; i < inside.size(); ++i) {
      const TableData& x = *inside[i];
      nested[x.start->position()].emplace_back(&x, x.nestingLevel - t->nestingLevel + 1);
      for (auto& deeper : doc.tablesInside(x)) inside.push_back(deeper);
    }
  }
  for (auto& [at, here] : nested) {
    std::sort(here.begin(), here.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
  }
  std::sort(skipped.begin(), skipped.end());
  // The fields the range holds whole come with their marks and codes.
  std::unordered_map<std::int64_t, const FieldData*> whole;
  for (const auto& f : doc.fieldsOver(s, from, to)) {
    if (f->begin->position() >= from && f->end->position() < to) {
      whole.emplace(f->begin->position(), f.get());
    }
  }
  std::int64_t cellsUntil = -1;  // the end of the whole table being read
  // Note references of the main text come with their notes.
  std::unordered_map<std::int64_t, std::pair<const NoteData*, StoryType>> notes;
  if (s.type() == StoryType::mainText) {
    for (StoryType kind : {StoryType::footnotes, StoryType::endnotes}) {
      for (const auto& n : doc.noteList(kind)) {
        const std::int64_t at = n->reference->position();
        if (!n->deleted && at >= from && at < to) {
          notes.emplace(at, std::make_pair(n.get(), kind));
        }
      }
    }
  }
  // Comment marks of the main text come with their comments, their scopes cut to the range.
  std::unordered_map<std::int64_t, const CommentData*> comments;
  std::unordered_map<std::int64_t, std::int64_t> scopes;  // the scope's start: its offset
  if (s.type() == StoryType::mainText) {
    for (const auto& c : doc.commentList()) {
      const std::int64_t at = c->mark->position();
      if (!c->deleted && at >= from && at < to) {
        comments.emplace(at, c.get());
        scopes.emplace(std::max(from, c->scopeStart->position()), 0);
      }
    }
  }
  // The fields open at each point; those not whole hide their codes.
  struct Open {
    bool inCode = true;
    std::size_t field = 0;  // into r.fields, for a whole one
    bool kept = false;
  };
  std::vector<Open> open;
  int hiding = 0;  // open fields not whole whose code is being read
  auto keep = [&](std::int64_t pos, char16_t c) {
    r.text.push_back(c);
    // A copy takes the text without its tracked change, as plain text.
    const std::uint32_t charId = s.charFormatAt(pos);
    const CharacterFormat& f = doc.charFormats().get(charId);
    std::uint32_t local = 0;
    if (f.revision.type == 0) {
      local = indexOf(charsSeen, r.charFormats, charId, f);
    } else {
      CharacterFormat plain = f;
      plain.revision = RevisionMark{};
      local = indexOf(charsSeen, r.charFormats, charId, plain);
    }
    appendRun(r.charRuns, 1, local);
    const std::uint32_t paraId = s.paraFormatAt(pos);
    appendRun(r.paraRuns, 1,
              indexOf(parasSeen, r.paraFormats, paraId, doc.paraFormats().get(paraId)));
  };
  auto here = [&r] { return static_cast<std::int64_t>(r.text.size()); };
  auto skip = skipped.begin();
  for (std::int64_t pos = from; pos < to; ++pos) {
    if (!cuts.empty() && hiding == 0) {
      if (auto t = cuts.find(pos); t != cuts.end()) {
        const TableCut& cut = t->second.first;
        const TableData& table = *cut.table;
        TableSpan span{here(), {}, table.allowAutoFit, table.width, 1, doc.tableLook(table)};
        if (cut.toColumn != 0) span.width = PreferredWidth{};  // the columns it keeps set it
        for (std::size_t row = cut.first; row <= cut.last; ++row) {
          auto& slots = span.rows.emplace_back();
          for (std::size_t j = 0; j < table.rows[row].size(); ++j) {
            if (!cut.takes(table.rows[row], j)) continue;
            slots.push_back(table.rows[row][j]);
            if (row == cut.first) slots.back().covered = false;
          }
        }
        r.tables.push_back(std::move(span));
        cellsUntil = t->second.second;
      }
    }
    if (!emptyCells.empty()) {
      if (auto e = emptyCells.find(pos); e != emptyCells.end()) {
        for (int k = 0; k < e->second; ++k) keep(pos, ch::cellEnd);
      }
    }
    while (skip != skipped.end() && skip->second <= pos) ++skip;
    if (skip != skipped.end() && skip->first == pos) {
      pos = skip->second - 1;
      continue;
    }
    // After the cells left out (whose nested tables stay out) and the empty cells put before
    // the cell it starts.
    if (!nested.empty() && hiding == 0) {
      if (auto n = nested.find(pos); n != nested.end()) {
        for (const auto& [table, level] : n->second) {
          r.tables.push_back(TableSpan{here(), table->rows, table->allowAutoFit, table->width,
                                       level, doc.tableLook(*table)});
        }
      }
    }
    char16_t c = s.at(pos);
    if (!scopes.empty()) {
      if (auto sc = scopes.find(pos); sc != scopes.end()) sc->second = here();
    }
    switch (c) {
      case ch::fieldBegin: {
        Open o;
        auto w = hiding == 0 ? whole.find(pos) : whole.end();
        if (w != whole.end()) {
          o.kept = true;
          o.field = r.fields.size();
          r.fields.push_back({here(), -1, 0, w->second->type, w->second->locked});
          keep(pos, c);
        } else {
          ++hiding;
        }
        open.push_back(o);
        continue;
      }
      case ch::fieldSeparator:
        if (open.empty()) continue;
        if (open.back().kept) {
          r.fields[open.back().field].separator = here();
          keep(pos, c);
        } else if (open.back().inCode) {
          --hiding;
        }
        open.back().inCode = false;
        continue;
      case ch::fieldEnd:
        if (open.empty()) continue;
        if (open.back().kept) {
          r.fields[open.back().field].end = here();
          keep(pos, c);
        } else if (open.back().inCode) {
          --hiding;
        }
        open.pop_back();
        continue;
      case ch::noteReference:
        if (auto n = notes.find(pos); n != notes.end() && hiding == 0) {
          const NoteData& note = *n->second.first;
          const std::int64_t markAt = note.regionStart->position();
          const std::int64_t lastMark = note.regionEnd->position();
          Range body(doc.shared_from_this(), n->second.second, markAt + 1, lastMark);
          const Story& notes = *note.noteStory;
          RichNote copy{here(), n->second.second, copyRich(body),
                        doc.charFormats().get(notes.charFormatAt(markAt)),
                        doc.paraFormats().get(notes.paraFormatAt(lastMark))};
          // Their styles come along with the body's.
          for (const StyleData& style :
               doc.styleSheet().withBases({copy.mark->style, copy.lastParagraph->style})) {
            if (std::find(copy.body.styles.begin(), copy.body.styles.end(), style) ==
                copy.body.styles.end()) {
              copy.body.styles.push_back(style);
            }
          }
          r.notes.push_back(std::move(copy));
          keep(pos, c);
        }
        continue;
      case ch::commentMark:
        if (auto m = comments.find(pos); m != comments.end() && hiding == 0) {
          const CommentData& comment = *m->second;
          Range body(doc.shared_from_this(), StoryType::comments,
                     comment.regionStart->position() + 1, comment.regionEnd->position());
          const std::int64_t scope =
              scopes.at(std::max(range.start(), comment.scopeStart->position()));
          r.comments.push_back({here(), scope, comment.author, comment.initial, copyRich(body)});
          keep(pos, c);
        }
        continue;
      default:
        break;
    }
    if (hiding > 0) continue;
    if (c == ch::cellEnd && pos >= cellsUntil) c = ch::paragraph;
    if (c == ch::pictureAnchor) {
      const InlineShapeData* pic = pictureAt(doc, s, pos);
      if (!pic) continue;
      r.pictures.push_back(doc.pictureValues(*pic));
    }
    keep(pos, c);
  }
  std::vector<std::u16string> styles;
  for (const auto& format : r.paraFormats) {
    if (!format.style.empty()) styles.push_back(format.style);
  }
  for (const auto& format : r.charFormats) {
    if (!format.style.empty()) styles.push_back(format.style);
  }
  r.styles = doc.styleSheet().withBases(styles);
  for (const auto& format : r.paraFormats) {
    const ListDefinition* def =
        doc.lists().find(static_cast<std::int32_t>(format.get(ParaProp::listId)));
    if (def && std::find(r.lists.begin(), r.lists.end(), *def) == r.lists.end()) {
      r.lists.push_back(*def);
    }
  }
  return r;
}

void insertRich(Range& range, const RichText& rich, bool formatted,
                const std::u16string& actionName) {
  Document& doc = range.document();
  Story& s = range.storyRef();
  Document::Action act(doc, actionName);
  std::int64_t start = range.start();
  // Asked before the deletion: the piece is refused at an end-of-row mark.
  if (!rich.text.empty()) doc.checkNotRowEnd(s, start);
  std::int64_t pos = doc.replaceText(s, start, range.end(), u"");
  start = pos;  // a deletion that met a field took all of it
  if (!formatted) {
    std::u16string text = rich.shownText();
    std::erase(text, ch::pictureAnchor);
    pos = doc.replaceText(s, pos, pos, text);
    range.setRange(start, pos);
    return;
  }
  // The text goes in at once, then the pictures, then the formats in one step each: the
  // cost follows the piece's size, not its runs times the story's.
  std::u16string body;
  body.reserve(rich.text.size());
  // Pictures, notes and comments go in after the text, at these offsets in the piece as inserted.
  struct Held {
    std::int64_t at = 0;
    enum Kind { picture, note, comment } kind = picture;
    std::size_t index = 0;
  };
  std::vector<Held> held;
  std::size_t pictures = 0, notes = 0, comments = 0;
  const bool notesGo = s.type() == StoryType::mainText;
  std::vector<std::int64_t> dropped;  // offsets in the piece of what does not go in
  std::vector<RunList::Run> chars;
  chars.reserve(rich.charRuns.size());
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
        if (pictures < rich.pictures.size()) held.push_back({here, Held::picture, pictures++});
      } else if (rich.text[at] == ch::noteReference) {
        if (notes < rich.notes.size() && notesGo) held.push_back({here, Held::note, notes});
        ++notes;
      } else {
        if (comments < rich.comments.size() && notesGo) {
          held.push_back({here, Held::comment, comments});
        }
        ++comments;
      }
      if (held.size() > before) {
        ++taken;
      } else {
        dropped.push_back(static_cast<std::int64_t>(at));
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
    if (!chars.empty() && chars.back().id == id) {
      chars.back().length += n;
    } else {
      chars.push_back({n, id});
    }
  }
  // Text beyond the runs has no formatting of its own: it takes what it finds there.
  take(rich.text.size());
  // The fields and tables come with the text: their offsets leave out the pictures and
  // notes and comments, which go in after.
  std::vector<FieldSpan> fields = rich.fields;
  std::vector<TableSpan> tables = rich.tables;
  if (!fields.empty() || !tables.empty()) {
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
  // Tables pasted into a cell nest there.
  if (!tables.empty() && tables.front().start == 0 && start > 0 &&
      !units::endsParagraph(s.at(start - 1))) {
    // A table starts a paragraph: the one it lands in is parted.
    pos = doc.replaceText(s, pos, pos, u"\r");
    start = pos;
  }
  pos = doc.insertPiece(s, pos, body, fields, tables);
  for (const Held& h : held) {
    if (h.kind == Held::note) {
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
    } else if (h.kind == Held::comment) {
      const RichComment& c = rich.comments[h.index];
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
    ++pos;
  }
  // Paragraph formats come only with whole paragraphs: a text without a paragraph mark takes
  // the paragraph it goes into as it is.
  std::int64_t limit = start;
  for (std::int64_t p = pos; p > start; --p) {
    if (units::endsParagraph(s.at(p - 1))) {
      limit = p;
      break;
    }
  }
  // Styles this document lacks come along; those it has keep their own definitions.
  doc.styleSheet().addMissing(rich.styles);
  // Lists come along: into the same list where this document has it, else as new ones.
  std::vector<std::pair<std::int32_t, std::int32_t>> listIds;
  for (const ListDefinition& def : rich.lists) {
    const ListDefinition* here = doc.lists().find(def.id);
    if (here && here->levels == def.levels) {
      listIds.emplace_back(def.id, def.id);
      continue;
    }
    ListDefinition copy = def;
    copy.basedOn = 0;
    listIds.emplace_back(def.id, doc.lists().add(std::move(copy)));
  }
  // A paragraph of no formatting of its own keeps the one it lands in.
  std::vector<std::optional<std::uint32_t>> paraIds;
  for (ParagraphFormatValues format : rich.paraFormats) {
    if (format == ParagraphFormatValues{}) {
      paraIds.emplace_back();
      continue;
    }
    for (auto [from, to] : listIds) {
      if (format.get(ParaProp::listId) == from) format.set(ParaProp::listId, to);
    }
    paraIds.emplace_back(doc.paraFormats().intern(format));
  }
  std::vector<RunList::Run> paras;
  std::int64_t paraPos = start;
  for (const auto& run : rich.paraRuns) {
    const std::int64_t end = std::min(limit, paraPos + run.length);
    if (end <= paraPos) break;
    if (const auto& id = paraIds.at(run.format)) {
      paras.push_back({end - paraPos, *id});
    } else {
      for (const RunList::Run& r : s.paraRuns().slice(paraPos, end - paraPos)) paras.push_back(r);
    }
    paraPos = end;
  }
  doc.setRuns(s, start, std::move(chars), std::move(paras), actionName);
  range.setRange(start, pos);
}

}  // namespace word
