// The document's structure: finding items at positions, unit boundaries, and inserting,
// merging and unlinking items as undoable steps.
#include <algorithm>
#include <bit>
#include <tuple>

#include "base/number.h"
#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/error.h"
#include "platform/word/text/text_units.h"

namespace word {

// Finds the field type from the code's first word: leading spaces are skipped, the word runs to
// the next space and is compared in upper case. For example, " page \* Arabic" gives "PAGE", which
// is FieldType::page. Only the space character separates words here.
FieldType fieldTypeOfCode(const std::u16string& code) {
  std::size_t i = 0;
  while (i < code.size() && code[i] == u' ') ++i;
  std::size_t j = i;
  while (j < code.size() && code[j] != u' ') ++j;
  std::u16string word = base::ucase(code.substr(i, j - i));
  // A first word that begins with '=' is a formula whatever follows, so "=2+3" and "=SUM(ABOVE)"
  // are both formulas.
  if (!word.empty() && word[0] == u'=') return FieldType::formula;
  // Words are matched whole, so a longer keyword that merely starts with one of these, such as
  // "PAGEREF", matches none of them and falls through to empty.
  static const std::pair<const char16_t*, FieldType> kTypes[] = {
      {u"DATE", FieldType::date},
      {u"TIME", FieldType::time},
      {u"HYPERLINK", FieldType::hyperlink},
      {u"PAGE", FieldType::page},
      {u"NUMPAGES", FieldType::numPages},
      {u"NUMWORDS", FieldType::numWords},
      {u"NUMCHARS", FieldType::numChars},
      {u"REF", FieldType::ref},
      {u"SEQ", FieldType::seq},
      {u"TOC", FieldType::toc},
      {u"FILENAME", FieldType::fileName},
      {u"MERGEFIELD", FieldType::mergeField},
      {u"INCLUDEPICTURE", FieldType::includePicture},
      {u"EMBED", FieldType::embed},
      {u"SYMBOL", FieldType::symbol},
      {u"QUOTE", FieldType::quote},
      {u"IF", FieldType::ifField},
  };
  for (auto& [name, type] : kTypes) {
    if (word == name) return type;
  }
  // An empty code, one of spaces only, or any keyword not in the table gives FieldType::empty.
  return FieldType::empty;
}

// ---- Where things are -----------------------------------------------------------------------

namespace {

// A nextCellEnd that passes over the tables nested in the table being mapped: nestedFrom(q)
// gives the [start, end) of the first one that starts at or after q (start past the text when
// none is left).
std::function<std::int64_t(std::int64_t)> skippingNested(
    const std::function<std::int64_t(std::int64_t)>& nextCellEnd,
    const std::function<std::pair<std::int64_t, std::int64_t>(std::int64_t)>& nestedFrom) {
  // The returned function holds references to both functions it was given, so it may be called
  // only while they still exist; mapTable uses it only within its own call.
  return [&nextCellEnd, &nestedFrom](std::int64_t q) {
    // Each round asks for the next cell mark from q. If that mark lies inside the nearest nested
    // table, the search starts again past that table's end. Example: q = 10, nested [15, 40), mark
    // at 20 gives q = 40; then the mark at 45, with no nested table before it, is returned.
    for (;;) {
      const auto [start, end] = nestedFrom(q);
      const std::int64_t mark = nextCellEnd(q);
      if (mark < start) return mark;
      // start + 1 keeps the search moving when a nested table reports an end at or before its own
      // start.
      q = std::max(end, start + 1);
    }
  };
}

}  // namespace

// Maps the table's rows and cells to story positions and caches the result in t.map. The cache is
// used as it stands while the story's version is unchanged and no rows were reshaped. Otherwise
// only the rows that an edit could have moved are mapped again.
const Document::TableMap& Document::mapTable(const TableData& t) {
  const Story& s = *t.story;
  const std::int64_t n = s.length();
  TableMapCache& c = t.map;
  // reshapedRow is SIZE_MAX when spliceTableRows, joinTables and partTable have not marked a row
  // since the last map.
  if (c.valid && c.version == s.version() && c.reshapedRow == SIZE_MAX) return c.map;
  // The rows whose end mark lies before every edit since stand as they were, unless the
  // table was given new rows or its start moved.
  std::size_t keep = 0;
  if (c.valid && c.map.start == t.start->position()) {
    // The rows kept are those whose end mark lies before the first position edited. Example: with
    // rowEnds {9, 19, 29} and an edit from 15, keep = 1. That count is then capped by the first
    // reshaped row and by the table's current row count.
    const std::int64_t edited = s.editedFrom(c.version);
    const auto& ends = c.map.rowEnds;
    keep =
        static_cast<std::size_t>(std::lower_bound(ends.begin(), ends.end(), edited) - ends.begin());
    keep = std::min({keep, c.reshapedRow, t.rows.size()});
  }
  // The search without nesting: the next cell mark at or after q, or n when there is none.
  const std::function<std::int64_t(std::int64_t)> plain = [&](std::int64_t q) {
    while (q < n && s.at(q) != ch::cellEnd) ++q;
    return q;
  };
  // The tables nested in t follow it in the list, before any that is not (outer ones first
  // at one start): the next one level in is looked for from where the rows mapped start.
  const std::int64_t from = keep == 0 ? t.start->position() : c.map.rowEnds[keep - 1] + 1;
  // j indexes tables_ and is shared by every call of nestedFrom below: it only moves forward, so
  // those calls must come with q not decreasing, as mapRows makes them.
  auto j = static_cast<std::size_t>(
      firstAtOrAfter(tables_, s, from, [](const TableData& x) { return x.start; }) -
      tables_.begin());
  const std::int64_t tStart = t.start->position();
  const std::function<std::pair<std::int64_t, std::int64_t>(std::int64_t)> nestedFrom =
      [&](std::int64_t q) -> std::pair<std::int64_t, std::int64_t> {
    // The walk ends at the first table of another story, since each story's tables lie together in
    // the list.
    for (; j < tables_.size() && tables_[j]->story == &s; ++j) {
      const TableData& x = *tables_[j];
      if (x.nestingLevel <= t.nestingLevel) {
        // t itself and the tables it lies in at its start come first; any other is past t.
        if (&x == &t || (x.nestingLevel < t.nestingLevel && x.start->position() == tStart))
          continue;
        break;
      }
      // Only the tables one level deeper than t (its direct children) are stepped over; deeper
      // ones lie inside those and are skipped with them. A child's end comes from mapping it in
      // turn.
      if (x.nestingLevel != t.nestingLevel + 1 || x.start->position() < q) continue;
      // j is not advanced on a match, so asking again from the same q gives the same table.
      return {x.start->position(), mapTable(x).end};
    }
    // With no child table left, a start past the text means skippingNested never steps over
    // anything.
    return {n + 1, n + 1};
  };
  // A table with no table nested in the rows to map is mapped by the plain search.
  if (nestedFrom(from).first > n) {
    mapRows(t, keep, c.map, n, plain);
  } else {
    mapRows(t, keep, c.map, n, skippingNested(plain, nestedFrom));
  }
  // The cache is stamped with the story's current version and cleared of reshaped rows, so the
  // next call can return it unchanged.
  c.valid = true;
  c.version = s.version();
  c.reshapedRow = SIZE_MAX;
  return c.map;
}

// Maps a table over a text that is not necessarily the story: nextCellEnd finds marks in it and
// nested lists the [start, end) of its child tables. The map is not cached.
Document::TableMap Document::mapTable(
    const TableData& t, std::int64_t n,
    const std::function<std::int64_t(std::int64_t)>& nextCellEnd,
    const std::vector<std::pair<std::int64_t, std::int64_t>>& nested) {
  TableMap m;
  if (nested.empty()) {
    mapRows(t, 0, m, n, nextCellEnd);
    return m;
  }
  const std::function<std::pair<std::int64_t, std::int64_t>(std::int64_t)> nestedFrom =
      [&](std::int64_t q) -> std::pair<std::int64_t, std::int64_t> {
    // The list must be sorted by start: the binary search gives the first nested table starting at
    // or after q.
    auto it = std::lower_bound(nested.begin(), nested.end(), q,
                               [](const auto& span, std::int64_t at) { return span.first < at; });
    return it == nested.end() ? std::make_pair(n + 1, n + 1) : *it;
  };
  mapRows(t, 0, m, n, skippingNested(nextCellEnd, nestedFrom));
  return m;
}

// Maps rows from index `from` onwards. Rows before it keep their entries, and mapping resumes one
// past the last kept row's end mark. Each slot that is not covered gets a CellSpan from p up to
// and including its mark. The row's end mark then follows the row's last cell.
void Document::mapRows(const TableData& t, std::size_t from, TableMap& m, std::int64_t n,
                       const std::function<std::int64_t(std::int64_t)>& nextCellEnd) {
  m.rows.resize(from);
  m.rowEnds.resize(from);
  // Every position is capped at n, so a text shorter than the rows expect yields empty spans at n
  // rather than positions past its end.
  std::int64_t p = from == 0 ? t.start->position() : std::min(m.rowEnds.back() + 1, n);
  if (from == 0) {
    m.start = p;
    // Only a whole map is sized at once: rows added one by one grow it as vectors grow.
    m.rows.reserve(t.rows.size());
    m.rowEnds.reserve(t.rows.size());
  }
  for (std::size_t r = from; r < t.rows.size(); ++r) {
    std::vector<CellSpan> cells;
    cells.reserve(t.rows[r].size());
    for (std::size_t c = 0; c < t.rows[r].size(); ++c) {
      if (t.rows[r][c].covered) continue;
      // Example: the text "a¤b¤¤" from 0 with two cells gives cells [0, 2) and [2, 4) and a row
      // end of 4, and the next row starts at 5.
      std::int64_t q = nextCellEnd(std::min(p, n));
      cells.push_back(
          CellSpan{static_cast<int>(r + 1), static_cast<int>(c + 1), p, std::min(q + 1, n)});
      p = std::min(q + 1, n);
    }
    m.rows.push_back(std::move(cells));
    m.rowEnds.push_back(p);
    p = std::min(p + 1, n);
  }
  m.end = p;
}

// The search starts from the first table starting after pos, so a table starting exactly at pos
// counts as one that may hold it.
void Document::holdingOutwards(const Story& s, std::int64_t pos,
                               const std::function<bool(const std::shared_ptr<TableData>&)>& fn) {
  holdingOutwards(
      s, firstAtOrAfter(tables_, s, pos + 1, [](const TableData& t) { return t.start; }), pos, fn);
}

// Calls fn with each table holding pos, innermost first, and stops when fn returns false. A table
// at a level no shallower than one already passed starts before it without being its outer table,
// so it is skipped. The walk ends at level 1 or at another story.
void Document::holdingOutwards(const Story& s, TableList::iterator it, std::int64_t pos,
                               const std::function<bool(const std::shared_ptr<TableData>&)>& fn) {
  // Back from the table before it: the innermost holding pos starts last, and one that does
  // not hold it leaves only tables further out to look at.
  std::int32_t below = INT32_MAX;
  while (it != tables_.begin() && below > 1) {
    --it;
    if ((*it)->story != &s) break;
    if ((*it)->nestingLevel >= below) continue;
    below = (*it)->nestingLevel;
    // A table holds pos when pos lies before its mapped end; the tables looked at all start at or
    // before pos.
    if (pos < mapTable(**it).end && !fn(*it)) return;
  }
}

// The first table the outward walk finds is the innermost, and the walk stops there. Outside every
// table the result is null.
std::shared_ptr<TableData> Document::tableAt(const Story& s, std::int64_t pos) {
  std::shared_ptr<TableData> innermost;
  holdingOutwards(s, pos, [&](const std::shared_ptr<TableData>& t) {
    innermost = t;
    return false;
  });
  return innermost;
}

// The innermost table that holds both start and the range's last position. For a collapsed range,
// last is start itself.
std::shared_ptr<TableData> Document::tableOf(const Story& s, std::int64_t start, std::int64_t end) {
  const std::int64_t last = std::max(end - 1, start);
  std::shared_ptr<TableData> found;
  holdingOutwards(s, start, [&](const std::shared_ptr<TableData>& t) {
    found = t;
    // When even the outermost table holding start ends before last, that outermost table is still
    // the one returned.
    return last >= mapTable(*t).end;  // go on outwards while it does not hold the last
  });
  return found;
}

// Returns the grid columns [first, first + span) that a slot covers, found by adding up the spans
// before it. Example: spans {1, 2, 1} give slot 2 the columns {3, 4}. A slot past the row's end
// gets width 1 after all of them: slot 3 gives {4, 5}.
std::pair<int, int> Document::gridOf(const std::vector<TableSlot>& row, std::size_t slot) {
  int first = 0;
  for (std::size_t j = 0; j < slot && j < row.size(); ++j) first += row[j].span;
  return {first, first + (slot < row.size() ? row[slot].span : 1)};
}

// A toColumn of 0 stands for whole rows. Otherwise a slot is taken when its grid columns overlap
// [fromColumn, toColumn).
bool Document::TableBlock::takes(const std::vector<TableSlot>& row, std::size_t slot) const {
  if (toColumn == 0) return true;
  auto [a, b] = gridOf(row, slot);
  return a < toColumn && b > fromColumn;
}

namespace {

// The real cell of the table's map that holds pos: its row and its index among the row's
// real cells (the row's count of them for its end mark); none outside the table.
struct CellPlace {
  // Index in TableMap::rows.
  std::size_t row = 0;
  // Index among the row's real cells; equal to their count when pos is the row's end mark.
  std::size_t cell = 0;
};
// The row is the first whose end mark is at or after pos, and the cell is the first whose end lies
// past pos. Example: cells [0, 2) and [2, 4) with a row end of 4 give cell 1 for pos 3 and cell 2
// (the end mark) for pos 4.
std::optional<CellPlace> placeIn(const TableMap& m, std::int64_t pos) {
  if (pos < m.start || pos >= m.end) return std::nullopt;
  CellPlace p;
  p.row = static_cast<std::size_t>(std::lower_bound(m.rowEnds.begin(), m.rowEnds.end(), pos) -
                                   m.rowEnds.begin());
  if (p.row >= m.rows.size()) return std::nullopt;
  const auto& cells = m.rows[p.row];
  p.cell = static_cast<std::size_t>(
      std::upper_bound(cells.begin(), cells.end(), pos,
                       [](std::int64_t at, const TableCellSpan& c) { return at < c.end; }) -
      cells.begin());
  return p;
}

}  // namespace

// Gives the block of rows, and where it can tell, the grid columns, that a range selects in the
// table. There is none when the range is empty, misses the table, or lies inside one cell's text.
// An end outside the table stretches the block to the first or last row.
std::optional<Document::TableBlock> Document::tableBlock(const TableData& t, std::int64_t start,
                                                         std::int64_t end) {
  const TableMap& m = mapTable(t);
  if (end <= start || m.rows.empty() || end <= m.start || start >= m.end) return std::nullopt;
  auto a = placeIn(m, start);
  auto b = placeIn(m, end - 1);
  if (a && b && a->row == b->row && a->cell == b->cell) return std::nullopt;  // its text
  TableBlock block{a ? a->row : 0, b ? b->row : m.rows.size() - 1};
  if (a && b && !m.rows[a->row].empty() && !m.rows[b->row].empty()) {
    // bothEnds holds only when each end lies in a real cell rather than on a row end mark.
    block.bothEnds = a->cell < m.rows[a->row].size() && b->cell < m.rows[b->row].size();
    // A row end mark stands for the row's last real cell when the columns are worked out.
    auto columns = [&](const CellPlace& p) {
      const auto& cells = m.rows[p.row];
      const TableCellSpan& c = cells[std::min(p.cell, cells.size() - 1)];
      return gridOf(t.rows[p.row], static_cast<std::size_t>(c.column - 1));
    };
    auto [a1, a2] = columns(*a);
    auto [b1, b2] = columns(*b);
    block.fromColumn = std::min(a1, b1);
    block.toColumn = std::max(a2, b2);
    int gridWidth = 0;
    // The grid's width is its widest row counted in grid columns.
    for (const auto& row : t.rows) gridWidth = std::max(gridWidth, gridOf(row, row.size()).first);
    // A block spanning every grid column is marked with toColumn 0, so takes() then accepts every
    // slot in its rows.
    if (block.fromColumn == 0 && block.toColumn >= gridWidth) block.toColumn = 0;
  }
  return block;
}

// Lists the contents, without their cell marks, of the cells that a range selects as a block in
// each table it spans, as pairs of the cell's start and the position of its mark. Only tables
// where both ends lie in real cells contribute.
std::vector<std::pair<std::int64_t, std::int64_t>> Document::blockContents(const Story& s,
                                                                           std::int64_t start,
                                                                           std::int64_t end) {
  std::vector<std::pair<std::int64_t, std::int64_t>> out;
  // Most deletions have an end outside every table: they need no look at the tables over them.
  if (end <= start || !tableAt(s, start) || !tableAt(s, end - 1)) return out;
  for (const auto& t : tablesOver(s, start, end)) {
    auto block = tableBlock(*t, start, end);
    if (!block || !block->bothEnds) continue;
    const TableMap& m = mapTable(*t);
    for (std::size_t row = block->first; row <= block->last; ++row) {
      for (const TableCellSpan& c : m.rows[row]) {
        if (block->takes(t->rows[row], static_cast<std::size_t>(c.column - 1))) {
          out.emplace_back(c.start, c.end - 1);
        }
      }
    }
  }
  return out;
}

// Every table holding pos, outermost first: the outward walk is collected whole and then reversed.
std::vector<std::shared_ptr<TableData>> Document::tablesHolding(const Story& s, std::int64_t pos) {
  std::vector<std::shared_ptr<TableData>> out;
  holdingOutwards(s, pos, [&](const std::shared_ptr<TableData>& t) {
    out.push_back(t);
    return true;
  });
  std::reverse(out.begin(), out.end());
  return out;
}

// The child tables, one level deeper, that lie in t, in list order. A deleted table has none.
std::vector<std::shared_ptr<TableData>> Document::tablesInside(const TableData& t) {
  std::vector<std::shared_ptr<TableData>> out;
  if (t.deleted) return out;
  const Story& s = *t.story;
  const std::int64_t end = mapTable(t).end;
  auto it =
      firstAtOrAfter(tables_, s, t.start->position(), [](const TableData& x) { return x.start; });
  for (; it != tables_.end() && (*it)->story == &s; ++it) {
    const TableData& x = **it;
    if (&x == &t || x.nestingLevel <= t.nestingLevel) {
      // A table at t's level or shallower that starts after t lies past it, so the search ends.
      // Those starting at t's own start are t itself or tables holding it, and are passed over.
      if (x.start->position() > t.start->position()) break;
      continue;
    }
    if (x.start->position() >= end) break;
    if (x.nestingLevel == t.nestingLevel + 1) out.push_back(*it);
  }
  return out;
}

// Builds a tournament tree over the comments by scope start. The leaves m to m + n - 1 hold
// comment indexes, with -1 in unused leaves. Each inner node k holds the index of the comment with
// the least scope start among its children 2k and 2k + 1. Example: n = 3 gives m = 4 and 8
// entries, with leaf 7 empty.
void Document::indexComments() {
  const std::size_t n = comments_.size(), m = std::bit_ceil(std::max<std::size_t>(n, 1));
  std::vector<std::int64_t> starts(n);
  for (std::size_t i = 0; i < n; ++i) starts[i] = comments_[i]->scopeStart->position();
  commentScopes_.assign(2 * m, -1);
  for (std::size_t i = 0; i < n; ++i) commentScopes_[m + i] = static_cast<std::int32_t>(i);
  for (std::size_t k = m; k-- > 1;) {
    std::int32_t a = commentScopes_[2 * k], b = commentScopes_[2 * k + 1];
    // An empty child never wins. On equal starts the left, earlier comment wins.
    commentScopes_[k] = b < 0 || (a >= 0 && starts[static_cast<std::size_t>(a)] <=
                                                starts[static_cast<std::size_t>(b)])
                            ? a
                            : b;
  }
  // When the scope starts already run in comment order, commentsOver can scan a run and skip the
  // tree.
  commentScopesInOrder_ = std::is_sorted(starts.begin(), starts.end());
  commentOrder_.clear();
  commentOrder_.reserve(n);
  // The marks, in comment order, let firstAtOrAfter search the comments by position.
  for (const auto& c : comments_) commentOrder_.push_back({StoryType::mainText, c->mark});
  // Each node's winning scope-start anchor is kept beside it, so the search compares anchors
  // without going through comments_.
  commentScopeStarts_.assign(2 * m, nullptr);
  for (std::size_t k = 1; k < 2 * m; ++k) {
    if (commentScopes_[k] >= 0)
      commentScopeStarts_[k] = comments_[static_cast<std::size_t>(commentScopes_[k])]->scopeStart;
  }
  // The change counter and count stamped here are what commentsOver checks to decide whether to
  // rebuild.
  commentsIndexed_ = commentsChanged_;
  commentsIndexedCount_ = n;
}

// The comments that reach the range: a mark at or after its start and a scope starting before its
// end. They come back in comment order. Example: for a range [5, 12), a comment marked at 14 whose
// scope starts at 8 is included, and one whose scope starts at 12 is not.
std::vector<std::shared_ptr<CommentData>> Document::commentsOver(std::int64_t start,
                                                                 std::int64_t end) {
  if (commentsIndexed_ != commentsChanged_ || commentsIndexedCount_ != comments_.size())
    indexComments();
  // Those whose mark is at or after the range's start (a collapsed range's start may also
  // follow the mark) and whose scope starts before its end.
  const std::size_t first =
      firstAtOrAfter(commentOrder_, mainStory(), start == end ? start - 1 : start);
  // A collapsed range at p counts a scope that starts at p itself.
  const AnchorSet::Cut limit = mainStory().anchors().cut(start == end ? start + 1 : end);
  const std::size_t m = commentScopes_.size() / 2;
  std::vector<std::shared_ptr<CommentData>> out;
  if (commentScopesInOrder_) {
    // No scope starts before an earlier comment's (anchors keep their order): those from the
    // first are a run.
    for (std::size_t i = first; i < comments_.size(); ++i) {
      if (!AnchorSet::below(comments_[i]->scopeStart, limit)) break;
      out.push_back(comments_[i]);
    }
    return out;
  }
  // Down the tree, left to right, into the nodes that hold such a comment.
  auto visit = [&](auto& self, std::size_t node, std::size_t lo, std::size_t hi) -> void {
    std::int32_t best = commentScopes_[node];
    if (hi <= first || best < 0) return;
    if (!AnchorSet::below(commentScopeStarts_[node], limit)) return;
    if (node >= m) {
      out.push_back(comments_[static_cast<std::size_t>(best)]);
      return;
    }
    std::size_t mid = (lo + hi) / 2;
    // Both children's scope starts are compared next: fetched together.
    if (commentScopeStarts_[2 * node]) __builtin_prefetch(commentScopeStarts_[2 * node]);
    if (commentScopeStarts_[2 * node + 1]) __builtin_prefetch(commentScopeStarts_[2 * node + 1]);
    self(self, 2 * node, lo, mid);
    self(self, 2 * node + 1, mid, hi);
  };
  visit(visit, 1, 0, m);
  return out;
}

// The anchored floating pictures that are not deleted, ordered by story type and then anchor
// position. The list is rebuilt only when the shape change counter or the shape count differs from
// when it was last made.
const std::vector<ItemOrder>& Document::floatingPictureOrder() {
  if (pictureOrderMade_ == shapesChanged_ && pictureOrderShapes_ == shapes_.size())
    return pictureOrder_;
  pictureOrder_.clear();
  std::vector<std::pair<std::pair<StoryType, std::int64_t>, const Anchor*>> found;
  for (const auto& sh : shapes_) {
    if (sh->deleted || sh->type != ShapeType::picture || !sh->anchor) continue;
    found.push_back({{sh->story->type(), sh->anchor->position()}, sh->anchor});
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, anchor] : found) pictureOrder_.push_back({key.first, anchor});
  pictureOrderMade_ = shapesChanged_;
  pictureOrderShapes_ = shapes_.size();
  return pictureOrder_;
}

// The tables reaching a range: for a collapsed range, those holding it. Otherwise those starting
// before the range that hold its start, outermost first, then each table of the story that starts
// inside the range, in list order.
std::vector<std::shared_ptr<TableData>> Document::tablesReaching(const Story& s, std::int64_t start,
                                                                 std::int64_t end) {
  if (start == end) return tablesHolding(s, start);
  // Those that start before the range and hold its start, then those that start in it.
  std::vector<std::shared_ptr<TableData>> out;
  auto it = firstAtOrAfter(tables_, s, start, [](const TableData& t) { return t.start; });
  // Starting the walk at the first table at or after start leaves out those that start at start;
  // the loop below adds them.
  holdingOutwards(s, it, start, [&](const std::shared_ptr<TableData>& t) {
    out.push_back(t);
    return true;
  });
  std::reverse(out.begin(), out.end());
  for (; it != tables_.end() && (*it)->story == &s; ++it) {
    if ((*it)->start->position() >= end) break;
    out.push_back(*it);
  }
  return out;
}

// Narrows tablesReaching to the level the range is selected at. Without nesting all of them are
// returned; a collapsed range gets the innermost.
std::vector<std::shared_ptr<TableData>> Document::tablesOver(const Story& s, std::int64_t start,
                                                             std::int64_t end) {
  std::vector<std::shared_ptr<TableData>> all = tablesReaching(s, start, end);
  const bool nested =
      std::any_of(all.begin(), all.end(), [](const auto& t) { return t->nestingLevel > 1; });
  if (!nested) return all;
  if (start == end) return {all.back()};
  // The innermost table one of whose cells holds the whole range.
  std::shared_ptr<TableData> within;
  for (const auto& t : all) {
    const TableMap& m = mapTable(*t);
    if (start < m.start || end > m.end) continue;
    for (const auto& row : m.rows) {
      for (const auto& c : row) {
        if (c.start <= start && end <= c.end && (!within || t->nestingLevel > within->nestingLevel))
          within = t;
      }
    }
  }
  const std::int32_t level = within ? within->nestingLevel + 1 : 1;
  std::vector<std::shared_ptr<TableData>> out;
  for (const auto& t : all) {
    if (t->nestingLevel == level) out.push_back(t);
  }
  // When the cell holds no table one level deeper, the table with that cell is the answer.
  if (out.empty() && within) out.push_back(within);
  return out;
}

// The range [pos, pos + 1) finds the fields holding pos; null when there are none.
std::shared_ptr<FieldData> Document::fieldAt(const Story& s, std::int64_t pos) {
  // The innermost of those holding pos, which is the last to begin.
  auto over = fieldsOver(s, pos, pos + 1);
  return over.empty() ? nullptr : over.back();
}

// The fields over a range: first the ones in span.around, then the run [from, to) of the
// document's field list, in that order.
std::vector<std::shared_ptr<FieldData>> Document::fieldsOver(const Story& s, std::int64_t start,
                                                             std::int64_t end) {
  const FieldList::Span span = fields_.over(s, start, end);
  std::vector<std::shared_ptr<FieldData>> out;
  out.reserve(span.around.size() + (span.to - span.from));
  for (FieldData* f : span.around) out.push_back(f->shared_from_this());
  const FieldList::Items& fields = fields_.items();
  out.insert(out.end(), fields.begin() + static_cast<std::ptrdiff_t>(span.from),
             fields.begin() + static_cast<std::ptrdiff_t>(span.to));
  return out;
}

// The same count as fieldsOver gives, without building the list.
std::size_t Document::countFieldsOver(const Story& s, std::int64_t start, std::int64_t end) {
  const FieldList::Span span = fields_.over(s, start, end);
  return span.around.size() + (span.to - span.from);
}

// The field at that index in the order fieldsOver uses: span.around first, then the run of the
// list. The index must be below countFieldsOver.
std::shared_ptr<FieldData> Document::fieldOver(const Story& s, std::int64_t start, std::int64_t end,
                                               std::size_t index) {
  const FieldList::Span span = fields_.over(s, start, end);
  if (index < span.around.size()) return span.around[index]->shared_from_this();
  return fields_.items()[span.from + (index - span.around.size())];
}

// The parts of [from, to) that are not shown, as sorted, merged spans counted from `from`.
// Example: a field at b = 10, separator 15, end 20 showing its result hides [10, 16) and [20, 21).
// Showing its code, it hides [10, 11) and [15, 21).
std::vector<std::pair<std::int64_t, std::int64_t>> Document::hiddenSpans(Story& s,
                                                                         std::int64_t from,
                                                                         std::int64_t to) {
  std::vector<std::pair<std::int64_t, std::int64_t>> out;
  // Each span is clipped to [from, to) and shifted so that from becomes 0; one that clips to
  // nothing is dropped.
  auto hide = [&](std::int64_t a, std::int64_t b) {
    a = std::max(a, from);
    b = std::min(b, to);
    if (a < b) out.emplace_back(a - from, b - from);
  };
  // A collapsed window still asks about one position, so the fields around `from` are found.
  for (auto& f : fieldsOver(s, from, std::max(to, from + 1))) {
    std::int64_t b = f->begin->position(), e = f->end->position();
    // A field without a separator has no result, so when the result is shown the whole field from
    // its begin through its end is hidden.
    std::int64_t sep = f->separator ? f->separator->position() : e;
    if (f->showCodes || showFieldCodes()) {
      hide(b, b + 1);
      hide(sep, e + 1);
    } else {
      hide(b, sep + 1);
      hide(e, e + 1);
    }
  }
  // The runs are walked only when some format the document holds hides text at all.
  const auto& formats = charFormats();
  bool hiding = false;
  // The search stops at the first character format that sets hidden.
  for (std::uint32_t id = 0; id < formats.size() && !hiding; ++id) {
    hiding = formats.get(id).get(CharProp::hidden) != 0;
  }
  if (hiding && !showHiddenText()) {
    s.charRuns().forEach(from, to - from, [&](std::int64_t p, std::int64_t n, std::uint32_t id) {
      if (formats.get(id).get(CharProp::hidden) != 0) hide(p, p + n);
    });
  }
  std::sort(out.begin(), out.end());
  std::vector<std::pair<std::int64_t, std::int64_t>> merged;
  for (auto& h : out) {
    // Touching spans join as well as overlapping ones: [0, 3) and [3, 5) become [0, 5).
    if (!merged.empty() && h.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, h.second);
    } else {
      merged.push_back(h);
    }
  }
  return merged;
}

// The 1-based index of the first section whose break lies at or after pos, or of one with no break
// (the last). Example: breaks at 10 and 20 give 1 for pos 10 and 2 for pos 11.
int Document::sectionAt(std::int64_t pos) {
  int i = 1;
  for (auto& sec : sections_) {
    if (!sec->breakChar || sec->breakChar->position() >= pos) return i;
    ++i;
  }
  return static_cast<int>(sections_.size());
}

// A section runs from just after the previous section's break through its own break character. The
// last section runs to the story's end. An index outside 1 to the section count raises
// noSuchMember.
std::pair<std::int64_t, std::int64_t> Document::sectionRange(int index) {
  if (index < 1 || index > static_cast<int>(sections_.size())) Error::noSuchMember();
  std::int64_t start =
      index == 1 ? 0 : sections_[static_cast<std::size_t>(index - 2)]->breakChar->position() + 1;
  auto& sec = sections_[static_cast<std::size_t>(index - 1)];
  std::int64_t end = sec->breakChar ? sec->breakChar->position() + 1 : mainStory().length();
  return {start, end};
}

// Gives the live values, so a caller's changes apply to that section. Out of range raises
// noSuchMember.
PageSetupValues& Document::pageSetup(int section) {
  if (section < 1 || section > static_cast<int>(sections_.size())) Error::noSuchMember();
  return sections_[static_cast<std::size_t>(section - 1)]->setup;
}

// The span of the unit around pos. An empty story gives {0, 0}, and otherwise pos is clamped to
// the last character.
std::pair<std::int64_t, std::int64_t> Document::unitAt(Story& s, Unit unit, std::int64_t pos) {
  std::int64_t n = s.length();
  if (n == 0) return {0, 0};
  pos = std::clamp<std::int64_t>(pos, 0, n - 1);
  switch (unit) {
    case Unit::character:
      return {pos, pos + 1};
    case Unit::word:
      return units::wordSpan(s, pos);
    case Unit::sentence:
      return units::sentenceSpan(s, pos);
    case Unit::story:
      return {0, n};
    case Unit::line:
      if (s.type() == StoryType::mainText) {
        const Layout::Line& l = layout().lineAt(pos);
        return {l.start, l.end};
      }
      return layout().storyLineAt(s, pos);
    case Unit::section:
      // Only the main text has sections; any other story counts as a single one.
      if (s.type() == StoryType::mainText) return sectionRange(sectionAt(pos));
      return {0, n};
    case Unit::table:
    case Unit::cell:
    case Unit::row:
    case Unit::column: {
      auto t = tableAt(s, pos);
      // The table units fall back to the paragraph outside every table.
      if (!t) return units::paragraphSpan(s, pos);
      TableMap m = mapTable(*t);
      if (unit == Unit::table) return {m.start, m.end};
      for (std::size_t r = 0; r < m.rows.size(); ++r) {
        // A row with no real cells starts at its end mark.
        std::int64_t rowStart = m.rows[r].empty() ? m.rowEnds[r] : m.rows[r].front().start;
        if (pos > m.rowEnds[r]) continue;
        // A row span includes its end mark. A position on the end mark gives the whole row for the
        // cell and column units too.
        if (unit == Unit::row || pos == m.rowEnds[r]) return {rowStart, m.rowEnds[r] + 1};
        for (auto& c : m.rows[r]) {
          if (pos < c.end) return {c.start, c.end};
        }
      }
      return {m.start, m.end};
    }
    default:
      return units::paragraphSpan(s, pos);
  }
}

// The word around pos as it shows, with field codes or results and hidden text left out, in story
// positions. With `before`, a pos at a word's start gives the word before it instead. The loop
// ends because the window eventually covers the whole story, where neither end asks to widen it.
std::pair<std::int64_t, std::int64_t> Document::shownWordAt(Story& s, std::int64_t pos,
                                                            bool before) {
  const std::int64_t n = s.length();
  pos = std::clamp<std::int64_t>(pos, 0, n);
  // A window around pos, doubled while the word found may reach past it.
  for (std::int64_t reach = 128;; reach *= 2) {
    const std::int64_t lo = std::max<std::int64_t>(0, pos - reach);
    const std::int64_t hi = std::min(n, pos + reach);
    const std::u16string raw = s.substr(lo, hi - lo);
    std::u16string shown;
    // shown and at are built side by side: at[k] is the story position of shown[k], and it
    // increases with k.
    std::vector<std::int64_t> at;  // the story position of each shown character
    std::int64_t p = lo;
    auto keep = [&](std::int64_t to) {
      for (; p < to; ++p) {
        shown += raw[static_cast<std::size_t>(p - lo)];
        at.push_back(p);
      }
    };
    for (auto [a, b] : hiddenSpans(s, lo, hi)) {
      keep(lo + a);
      p = lo + b;
    }
    keep(hi);
    const auto count = static_cast<std::int64_t>(shown.size());
    // The edge before shown character k: of the hidden positions before it, the one fewest
    // fields hold (the first of those).
    auto edge = [&](std::int64_t k) {
      // Example: shown characters at 4 and 10, with hidden characters 5 to 9 being a field end, a
      // field begin, two code characters and a separator. The depth first falls to -1 after
      // position 5, so the edge is 6. That is the point between the two fields.
      std::int64_t from = k > 0 ? at[static_cast<std::size_t>(k - 1)] + 1 : lo;
      std::int64_t to = k < count ? at[static_cast<std::size_t>(k)] : hi;
      std::int64_t best = from, depth = 0, least = 0;
      for (std::int64_t q = from; q < to; ++q) {
        char16_t c = raw[static_cast<std::size_t>(q - lo)];
        depth += c == ch::fieldBegin ? 1 : c == ch::fieldEnd ? -1 : 0;
        if (depth < least) {
          least = depth;
          best = q + 1;
        }
      }
      return best;
    };
    // Whether the window shows all that decides the word [k0, k1), and its edges.
    auto settled = [&](std::int64_t k0, std::int64_t k1) {
      // A word is settled when the window holds a shown character beyond each neighbour of the
      // word, or reaches the story's edge on that side. Otherwise the window is doubled and the
      // search runs again.
      return (lo == 0 || k0 > 1) && (hi == n || k1 + 1 < count);
    };
    const auto first =
        static_cast<std::int64_t>(std::lower_bound(at.begin(), at.end(), pos) - at.begin());
    if (first < count) {
      auto [k0, k1] = units::wordSpan(shown, first);
      if (!settled(k0, k1)) continue;
      std::int64_t a = edge(k0);
      // Without `before`, the word holding that character is the answer; with it, only when the
      // word starts before pos.
      if (!before || a < pos) return {a, edge(k1)};
    } else if (hi < n) {
      continue;
    } else if (!before) {
      return {n, n};
    }
    // From here the previous word is wanted: none is left when nothing shown comes before pos and
    // the window already starts at 0.
    if (first == 0) {
      if (lo > 0) continue;
      return {0, 0};
    }
    auto [k0, k1] = units::wordSpan(shown, first - 1);
    if (!settled(k0, k1)) continue;
    return {edge(k0), edge(k1)};
  }
}

// ---- Inserting items ------------------------------------------------------------------------

void Document::insertWithItem(Story& s, std::int64_t pos, std::int64_t removed,
                              const std::u16string& text, std::uint32_t charId,
                              const std::function<void(std::int64_t)>& create,
                              const std::u16string& name) {
  // An item's character is text of the story like any other: none at an end-of-row mark.
  checkNotRowEnd(s, pos);
  // The item's characters take the paragraph format at pos, or that of the last character when pos
  // is at the story's end. The create callback runs with the insert position to build the item,
  // all within one recorded step named `name`.
  std::uint32_t pid = s.paraFormatAt(std::min(pos, s.length() - 1));
  auto n = static_cast<std::int64_t>(text.size());
  std::vector<RunList::Run> chars{{n, charId}}, paras{{n, pid}};
  recordStep(rawReplace(s.type(), pos, removed, text, chars, paras, {create}), name);
}

// Replaces [start, end) with a new field whose code and optional result are given. Example: code
// "PAGE" with result "3" is 8 characters, with begin at base, separator at base + 5 and end at
// base + 7.
std::shared_ptr<FieldData> Document::insertField(Story& s, std::int64_t start, std::int64_t end,
                                                 const std::u16string& code,
                                                 const std::u16string& result, bool hasResult) {
  checkOpen();
  Action act(*this, u"Insert Field");
  start = clearFor(s, start, end);
  std::u16string text;
  text += ch::fieldBegin;
  text += code;
  if (hasResult) {
    text += ch::fieldSeparator;
    text += result;
  }
  text += ch::fieldEnd;
  auto n = static_cast<std::int64_t>(text.size());
  auto codeLen = static_cast<std::int64_t>(code.size());
  std::shared_ptr<FieldData> made;
  StoryType type = s.type();
  FieldType ft = fieldTypeOfCode(code);
  // The story is looked up again by type when create runs rather than taken from s. `made` is
  // filled during insertWithItem, before it is returned.
  auto create = [this, type, codeLen, n, hasResult, ft, &made](std::int64_t base) {
    Story& st = story(type);
    auto f = std::make_shared<FieldData>();
    f->story = &st;
    f->begin = st.anchors().add(base, true);
    f->separator = hasResult ? st.anchors().add(base + 1 + codeLen, true) : nullptr;
    f->end = st.anchors().add(base + n - 1, true);
    f->type = ft;
    fields_.add(f);
    // sortBy keeps that story's item lists in position order after the new field is added.
    sortBy(type);
    made = f;
  };
  std::uint32_t cid = typedCharFormat(s, start);
  insertWithItem(story(type), start, 0, text, cid, create, u"Insert Field");
  return made;
}

// Inserts an empty table of rows × columns. In a cell it nests one level below the table there. A
// pos in the middle of a paragraph is first given a paragraph mark so that the table starts on a
// paragraph of its own.
std::shared_ptr<TableData> Document::insertTable(Story& s, std::int64_t pos, int rows, int columns,
                                                 const TableLayout& layout) {
  checkOpen();
  checkTableShape(rows, columns);
  // In a cell the new table nests there.
  std::int32_t level = 1;
  // The level is read before anything is inserted, while pos still lies where the caller gave it.
  if (auto outer = tableAt(s, pos)) level = outer->nestingLevel + 1;
  Action act(*this, u"Insert Table");
  if (pos > 0 && !units::endsParagraph(s.at(pos - 1))) {
    replaceText(s, pos, pos, u"\r");
    ++pos;
  }
  std::u16string text;
  // Each row is a cell mark per column plus its row end mark, so 2 rows of 3 columns give 8 marks.
  for (int r = 0; r < rows; ++r) text.append(static_cast<std::size_t>(columns + 1), ch::cellEnd);
  std::shared_ptr<TableData> made;
  StoryType type = s.type();
  auto create = [this, type, rows, columns, layout, level, &made](std::int64_t base) {
    Story& st = story(type);
    auto t = std::make_shared<TableData>();
    t->story = &st;
    t->start = st.anchors().add(base, false);
    t->nestingLevel = level;
    TableSlot cell;
    cell.width = layout.cellWidth;
    t->rows.assign(static_cast<std::size_t>(rows),
                   std::vector<TableSlot>(static_cast<std::size_t>(columns), cell));
    t->allowAutoFit = layout.allowAutoFit;
    t->width = layout.tableWidth;
    tables_.push_back(t);
    sortBy(type);
    made = t;
  };
  std::uint32_t cid = typedCharFormat(s, pos);
  insertWithItem(story(type), pos, 0, text, cid, create, u"Insert Table");
  return made;
}

// Appends the text and the character and paragraph runs of a stretch of the story, so that the
// text keeps its formats when it is written again.
void Document::FormattedText::add(const Story& s, std::int64_t start, std::int64_t length) {
  text += s.substr(start, length);
  for (const RunList::Run& r : s.charRuns().slice(start, length)) chars.push_back(r);
  for (const RunList::Run& r : s.paraRuns().slice(start, length)) paras.push_back(r);
}

// One character with the given formats, as a run of length 1 in each list.
void Document::FormattedText::add(char16_t c, std::uint32_t charId, std::uint32_t paraId) {
  text += c;
  chars.push_back({1, charId});
  paras.push_back({1, paraId});
}

void Document::FormattedText::add(const FormattedText& more) {
  text += more.text;
  chars.insert(chars.end(), more.chars.begin(), more.chars.end());
  paras.insert(paras.end(), more.paras.begin(), more.paras.end());
}

// Merges the block of cells between two corners (1-based, in either order) into its top-left cell.
// Neither corner may be out of range or covered. The contents are joined with paragraph marks, and
// the whole table text is written again, together with its new row shape, by rebuildTable.
void Document::mergeCells(const std::shared_ptr<TableData>& t, int row1, int col1, int row2,
                          int col2) {
  checkOpen();
  if (t->deleted) Error::objectDeleted();
  if (row1 > row2) std::swap(row1, row2);
  if (col1 > col2) std::swap(col1, col2);
  auto rows = t->rows;
  auto valid = [&](int r, int c) {
    return r >= 1 && r <= static_cast<int>(rows.size()) && c >= 1 &&
           c <= static_cast<int>(rows[static_cast<std::size_t>(r - 1)].size()) &&
           !rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)].covered;
  };
  if (!valid(row1, col1) || !valid(row2, col2)) Error::noSuchMember();
  // Cell contents by slot, without their marks, each character with its formats: a merge
  // moves text, it does not retype it.
  TableMap m = mapTable(*t);
  Story& s = *t->story;
  struct Piece : FormattedText {
    std::uint32_t markChar = 0, markPara = 0;  // formats of the cell's own end mark
    // The cells' contents it holds (index in `cells`) and where each starts in it, so that
    // their items (fields, nested tables, ...) move with them.
    std::vector<std::pair<std::size_t, std::int64_t>> sources;
  };
  // The original contents of each real cell, as start and length. `sources` points into this list,
  // and each entry's new start comes from newStarts.
  CellSpans cells;
  std::vector<std::vector<Piece>> text(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    text[r].resize(rows[r].size());
    for (auto& c : m.rows[r]) {
      Piece& p = text[r][static_cast<std::size_t>(c.column - 1)];
      p.add(s, c.start, c.end - 1 - c.start);
      // The formats of the cell's own mark are kept, for the mark that ends the merged cell and
      // for the paragraph marks a join puts in.
      p.markChar = s.charFormatAt(c.end - 1);
      p.markPara = s.paraFormatAt(c.end - 1);
      p.sources.emplace_back(cells.size(), 0);
      cells.emplace_back(c.start, c.end - 1 - c.start);
    }
  }
  // The cell mark between two joined texts becomes a paragraph mark.
  auto join = [](Piece& into, const Piece& more) {
    // An empty cell adds nothing, not even a paragraph mark, so merging "a", "" and "b" gives
    // "a¶b".
    if (more.text.empty()) return;
    if (!into.text.empty()) into.add(u'\r', into.markChar, into.markPara);
    // The cells' new starts are counted from the start of the cell they join, which is why they
    // move by into's length before the add.
    for (const auto& [cell, at] : more.sources) into.sources.emplace_back(cell, at + into.length());
    into.add(more);
  };
  // Across each row first, then down the first column of the block.
  for (int r = row1; r <= row2; ++r) {
    auto& row = rows[static_cast<std::size_t>(r - 1)];
    auto& rowText = text[static_cast<std::size_t>(r - 1)];
    // A row with fewer slots than col2 is merged only up to its last slot.
    int last = std::min(col2, static_cast<int>(row.size()));
    // The texts join in their order; the cells go from the right so that indexes hold.
    for (int c = col1 + 1; c <= last; ++c) {
      auto ci = static_cast<std::size_t>(c - 1);
      if (!row[ci].covered) join(rowText[static_cast<std::size_t>(col1 - 1)], rowText[ci]);
    }
    for (int c = last; c > col1; --c) {
      auto ci = static_cast<std::size_t>(c - 1);
      if (row[ci].covered) continue;
      TableSlot& into = row[static_cast<std::size_t>(col1 - 1)];
      // The kept slot spans the grid columns of those it takes in.
      into.span += row[ci].span;
      // The merged cell is as wide as the cells it took in, when they are all in points.
      if (into.width.type == PreferredWidthType::points &&
          row[ci].width.type == PreferredWidthType::points)
        into.width.value += row[ci].width.value;
      else
        into.width = PreferredWidth{};
      row.erase(row.begin() + static_cast<std::ptrdiff_t>(ci));
      rowText.erase(rowText.begin() + static_cast<std::ptrdiff_t>(ci));
    }
  }
  auto top = static_cast<std::size_t>(row1 - 1);
  auto col = static_cast<std::size_t>(col1 - 1);
  // Down the block, the column-1 cell of each lower row joins the top one and becomes covered.
  // Rows too short or already covered there are passed over.
  for (int r = row1 + 1; r <= row2; ++r) {
    auto ri = static_cast<std::size_t>(r - 1);
    if (col >= rows[ri].size() || rows[ri][col].covered) continue;
    join(text[top][col], text[ri][col]);
    // The emptied piece keeps no sources, so its text is not written twice and its items are not
    // kept in that cell.
    text[ri][col] = Piece{};
    rows[ri][col].covered = true;
  }
  FormattedText all;
  // A cell joined into another keeps its items where its text went; one emptied by the merge
  // has none to keep.
  std::vector<std::int64_t> newStarts(cells.size(), -1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      if (rows[r][c].covered) continue;
      const Piece& p = text[r][c];
      // A source's new start is the table's start plus what has been written so far plus its place
      // in the piece.
      for (const auto& [cell, at] : p.sources) newStarts[cell] = m.start + all.length() + at;
      all.add(p);
      all.add(ch::cellEnd, p.markChar, p.markPara);
    }
    std::int64_t rowEnd = m.rowEnds[r];
    // Each row end mark keeps the formats of the original row end.
    all.add(ch::cellEnd, s.charFormatAt(rowEnd), s.paraFormatAt(rowEnd));
  }
  // Cells whose contents went nowhere are dropped from both lists together, keeping cells and
  // newStarts aligned.
  for (std::size_t i = cells.size(); i-- > 0;) {
    if (newStarts[i] >= 0) continue;
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(i));
    newStarts.erase(newStarts.begin() + static_cast<std::ptrdiff_t>(i));
  }
  rebuildTable(t, cells, newStarts, std::move(all), &rows, u"Merge Cells");
}

// Returns a creator for insertWithItem-style steps: a copy of layout's table with the given rows,
// anchored in the story of that type at the position the step passes. `made` is set each time it
// runs.
std::function<void(std::int64_t)> Document::tableMaker(StoryType type,
                                                       std::vector<std::vector<TableSlot>> rows,
                                                       const TableData& layout,
                                                       std::shared_ptr<TableData>& made) {
  return [this, type, rows = std::move(rows), layout, &made](std::int64_t base) {
    Story& st = story(type);
    auto nt = std::make_shared<TableData>(layout);
    nt->story = &st;
    nt->start = st.anchors().add(base, false);
    nt->rows = rows;
    tables_.push_back(nt);
    sortBy(type);
    made = nt;
  };
}

// Replaces all of the table's rows, as a splice over the whole list.
UndoStep Document::reshapeTable(std::shared_ptr<TableData> t,
                                std::vector<std::vector<TableSlot>> rows, std::int64_t start,
                                std::int64_t startBack) {
  const std::size_t n = t->rows.size();
  return spliceTableRows(std::move(t), 0, n, std::move(rows), start, startBack);
}

// Replaces `removed` rows at `at` with `rows` and moves the table's start to `start`. It returns
// the step that restores the old rows and sets the start to startBack. Example: inserting 2 rows
// at 1 gives an inverse that removes 2 rows at 1 and inserts none.
UndoStep Document::spliceTableRows(std::shared_ptr<TableData> t, std::size_t at,
                                   std::size_t removed, std::vector<std::vector<TableSlot>> rows,
                                   std::int64_t start, std::int64_t startBack) {
  const auto first = t->rows.begin() + static_cast<std::ptrdiff_t>(at);
  const auto last = first + static_cast<std::ptrdiff_t>(removed);
  std::vector<std::vector<TableSlot>> old(std::make_move_iterator(first),
                                          std::make_move_iterator(last));
  t->rows.erase(first, last);
  const std::size_t added = rows.size();
  t->rows.insert(t->rows.begin() + static_cast<std::ptrdiff_t>(at),
                 std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  // The cached map must be rebuilt from the first row spliced.
  t->map.reshapedRow = std::min(t->map.reshapedRow, at);
  std::int64_t from = start;
  // A deleted table has no start anchor to move; only its rows change and the story is touched
  // from start.
  if (!t->deleted) {
    const std::int64_t was = t->start->position();
    from = std::min(start, was);
    t->story->anchors().set(t->start, start);
    // Moved past tables nested in its first rows (or back before them): its place in the
    // list follows.
    if (was != start) resettleTable(t);
  }
  // The story is touched from the earlier of the old and new starts, so maps and layout are redone
  // from there.
  t->story->touch(true, from);
  return UndoStep{[this, t, at, added, old = std::move(old), start, startBack]() mutable {
    return spliceTableRows(t, at, added, std::move(old), startBack, start);
  }};
}

// Inserts `count` rows after row `after` (0 for the top). Each new row has the slots of row
// `after`, or of the first row for the top, with no slot covered. The rows' marks take the formats
// of that row's end mark, and the text, nested starts and rows are recorded as steps in that
// order.
void Document::insertTableRows(const std::shared_ptr<TableData>& t, int after, int count) {
  checkOpen();
  if (t->deleted) Error::objectDeleted();
  int n = static_cast<int>(t->rows.size());
  if (after < 0 || after > n || count < 1) Error::badParameter();
  const TableMap& m = mapTable(*t);
  const std::int64_t start = m.start;
  Story& s = *t->story;
  std::size_t like = static_cast<std::size_t>(std::max(after, 1) - 1);
  std::vector<TableSlot> row = t->rows[like];
  for (auto& slot : row) slot.covered = false;
  // The new text goes just past the end mark of row `after`, or at the table's start.
  std::int64_t pos = after == 0 ? start : m.rowEnds[static_cast<std::size_t>(after - 1)] + 1;
  std::u16string text;
  // Example: 3 slots and count 2 give 8 cell marks.
  for (int i = 0; i < count; ++i) text.append(row.size() + 1, ch::cellEnd);
  auto len = static_cast<std::int64_t>(text.size());
  std::int64_t mark = m.rowEnds[like];
  std::vector<RunList::Run> chars{{len, s.charFormatAt(mark)}}, paras{{len, s.paraFormatAt(mark)}};
  std::vector<std::vector<TableSlot>> rows(static_cast<std::size_t>(count), row);
  // Rows put before the first go in after the starts of the tables nested at the top of its
  // first cell too: those stay with that cell.
  std::vector<std::shared_ptr<TableData>> firstCell;
  if (after == 0) {
    auto it = firstAtOrAfter(tables_, s, start, [](const TableData& x) { return x.start; });
    // Only the child tables starting exactly at the table's start are moved, since those sit at
    // the top of its first cell.
    for (; it != tables_.end() && (*it)->story == &s && (*it)->start->position() == start; ++it) {
      if ((*it)->nestingLevel > t->nestingLevel) firstCell.push_back(*it);
    }
  }
  recordStep(rawReplace(s.type(), pos, 0, text, chars, paras, {}), u"Insert Rows");
  if (!firstCell.empty())
    recordStep(moveTableStarts(firstCell, start + len, start), u"Insert Rows");
  // On undo the table's start goes to start + len. That is where its old first row lies while the
  // inserted marks are still in the text.
  recordStep(spliceTableRows(t, static_cast<std::size_t>(after), 0, std::move(rows), start,
                             after == 0 ? start + len : start),
             u"Insert Rows");
}

// Sets each table's start anchor to `to`, and returns the step that puts them back at `back`.
// Deleted tables are left where they are.
UndoStep Document::moveTableStarts(std::vector<std::shared_ptr<TableData>> tables, std::int64_t to,
                                   std::int64_t back) {
  for (const auto& x : tables) {
    if (!x->deleted) x->story->anchors().set(x->start, to);
  }
  if (!tables.empty() && !tables.front()->deleted)
    tables.front()->story->touch(true, std::min(to, back));
  return UndoStep{[this, tables = std::move(tables), to, back]() mutable {
    return moveTableStarts(std::move(tables), back, to);
  }};
}

// Deletes rows first to last (1-based). Deleting every row deletes the table's text, which deletes
// the table. Otherwise the rows' text is cut, new marks are put in where merged cells come apart,
// and the row list is reshaped.
void Document::deleteTableRows(const std::shared_ptr<TableData>& t, int first, int last) {
  checkOpen();
  if (t->deleted) Error::objectDeleted();
  int n = static_cast<int>(t->rows.size());
  if (first < 1 || last > n || first > last) Error::noSuchMember();
  TableMap m = mapTable(*t);
  Story& s = *t->story;
  if (first == 1 && last == n) {
    replaceText(s, m.start, m.end, u"");
    return;
  }
  auto f = static_cast<std::size_t>(first - 1);
  // The cut runs from the first row's first cell, or its end mark when it has none, through the
  // last row's end mark.
  std::int64_t from = m.rows[f].empty() ? m.rowEnds[f] : m.rows[f].front().start;
  std::int64_t to = m.rowEnds[static_cast<std::size_t>(last - 1)] + 1;
  auto rows = t->rows;
  rows.erase(rows.begin() + first - 1, rows.begin() + last);
  // A cell merged into one above that goes is a cell of its own now: it gets its mark.
  std::vector<std::int64_t> marks;
  if (last < n) {
    auto k = static_cast<std::size_t>(last);  // the first row that stays below
    // After the erase, index first - 1 is the first row that stays below the deleted ones.
    auto& below = rows[static_cast<std::size_t>(first - 1)];
    for (std::size_t c = 0; c < below.size(); ++c) {
      if (!below[c].covered) continue;
      // Walks up the original rows from row k while the slot is covered, to find the row of the
      // cell it was merged into.
      std::size_t top = k;
      while (top > 0 && c < t->rows[top].size() && t->rows[top][c].covered) --top;
      if (top < f) continue;  // merged into a row that stays
      below[c].covered = false;
      std::int64_t at = m.rowEnds[k];
      // The new mark goes before the first real cell to the right of the slot, or before the row
      // end mark when none is there.
      for (auto& cell : m.rows[k]) {
        if (cell.column > static_cast<int>(c + 1)) {
          at = cell.start;
          break;
        }
      }
      marks.push_back(at);
    }
  }
  // The rows' text goes first, while every map still holds: the table (and any it is nested
  // in at its start) reaches past it and stays, where the rows below then start.
  recordStep(rawReplace(s.type(), from, to - from, u"", {}, {}, {}), u"Delete Rows");
  // Marks go in from the last, so those still to come keep their positions; each is shifted back
  // by the length cut.
  for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
    const std::int64_t at = *it - (to - from);
    std::u16string mark(1, ch::cellEnd);
    std::uint32_t cid = s.charFormatAt(at), pid = s.paraFormatAt(at);
    recordStep(rawReplace(s.type(), at, 0, mark, {{1, cid}}, {{1, pid}}, {}), u"Delete Rows");
  }
  recordStep(reshapeTable(t, std::move(rows), m.start, m.start), u"Delete Rows");
}

// Joins tables that now meet: one starting right after a cell mark with an outer table at its
// level ending exactly there. The search covers tables starting from `from`, and never before 1,
// up to `to`, and starts again after each join because tables_ changes. Each join's inverse is
// added to `inverses`.
void Document::joinMeetingTables(Story& s, std::int64_t from, std::int64_t to,
                                 std::vector<UndoStep>& inverses) {
  for (bool joined = true; joined;) {
    joined = false;
    auto it = firstAtOrAfter(tables_, s, std::max<std::int64_t>(from, 1),
                             [](const TableData& t) { return t.start; });
    for (; !joined && it != tables_.end() && (*it)->story == &s; ++it) {
      const std::shared_ptr<TableData> second = *it;
      const std::int64_t at = second->start->position();
      if (at > to) break;
      if (s.at(at - 1) != ch::cellEnd) continue;
      holdingOutwards(s, at - 1, [&](const std::shared_ptr<TableData>& t) {
        // Deeper tables are passed on the way out; at a shallower one the search stops.
        if (t->nestingLevel != second->nestingLevel) return t->nestingLevel > second->nestingLevel;
        if (mapTable(*t).end == at) {
          inverses.push_back(joinTables(t, second));
          joined = true;
        }
        return false;
      });
    }
  }
}

// Appends the second table's rows to the first and takes the second out of the list, marked
// deleted and without its start anchor. The second keeps its own rows, so partTable can give it
// back as it was.
UndoStep Document::joinTables(const std::shared_ptr<TableData>& first,
                              const std::shared_ptr<TableData>& second) {
  const std::size_t rows = first->rows.size();
  first->rows.insert(first->rows.end(), second->rows.begin(), second->rows.end());
  first->map.reshapedRow = std::min(first->map.reshapedRow, rows);
  tables_.erase(std::find(tables_.begin(), tables_.end(), second));
  second->deleted = true;
  const std::int64_t at = second->start->position();
  second->story->anchors().remove(second->start);
  first->story->touch(true, at);
  return UndoStep{[this, first, rows, second] { return partTable(first, rows, second); }};
}

// Splits the first table after `rows` rows and gives the second its place back, starting one past
// the end mark of the last row kept. That position is read from the map before the rows are cut.
UndoStep Document::partTable(const std::shared_ptr<TableData>& first, std::size_t rows,
                             const std::shared_ptr<TableData>& second) {
  const std::int64_t at = mapTable(*first).rowEnds[rows - 1] + 1;
  first->rows.resize(rows);
  first->map.reshapedRow = std::min(first->map.reshapedRow, rows);
  second->deleted = false;
  second->start = second->story->anchors().add(at, false);
  tables_.push_back(second);
  sortBy(second->story->type());
  first->story->touch(true, at);
  return UndoStep{[this, first, second] { return joinTables(first, second); }};
}

// Deletes one column (1-based, up to the widest row). A one-column table is deleted whole. A row
// too short for the column is left as it is, and a covered slot there loses its slot but no text.
void Document::deleteTableColumn(const std::shared_ptr<TableData>& t, int column) {
  checkOpen();
  if (t->deleted) Error::objectDeleted();
  TableMap m = mapTable(*t);
  Story& s = *t->story;
  std::size_t widest = 0;
  for (auto& r : t->rows) widest = std::max(widest, r.size());
  if (column < 1 || column > static_cast<int>(widest)) Error::noSuchMember();
  if (widest == 1) {
    replaceText(s, m.start, m.end, u"");
    return;
  }
  auto c = static_cast<std::size_t>(column - 1);
  auto rows = t->rows;
  std::vector<std::pair<std::int64_t, std::int64_t>> cuts;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (c >= rows[r].size()) continue;
    for (auto& cell : m.rows[r]) {
      // The cut takes the cell's text together with its own mark.
      if (cell.column == column) cuts.emplace_back(cell.start, cell.end);
    }
    rows[r].erase(rows[r].begin() + static_cast<std::ptrdiff_t>(c));
  }
  // The cells' text goes first, as rows do.
  for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
    recordStep(rawReplace(s.type(), it->first, it->second - it->first, u"", {}, {}, {}),
               u"Delete Columns");
  }
  recordStep(reshapeTable(t, std::move(rows), m.start, m.start), u"Delete Columns");
}

namespace {

// Notes and comments keep their text in a story of their own, in the order of their marks in
// the main text: writes mark + text + paragraph mark before the first item whose mark lies past
// `base`, anchors `item`'s region to it, and returns the index the item takes in `items`.
template <class Item, class MarkOf>
std::size_t insertRegion(Story& side, const std::vector<std::shared_ptr<Item>>& items,
                         std::int64_t base, char16_t mark, const std::u16string& text,
                         MarkOf markOf, Item& item) {
  // k is the first item whose mark is not before base; the new region goes in just before that
  // item's region, or at the story's end.
  std::size_t k = 0;
  while (k < items.size() && markOf(*items[k])->position() < base) ++k;
  std::int64_t at = k < items.size() ? items[k]->regionStart->position() : side.length();
  std::u16string region;
  region += mark;
  region += text;
  region += ch::paragraph;
  side.insert(at, region, 0, 0);
  item.regionStart = side.anchors().add(at, true);
  // Example: the text "Hi" at 10 makes the 4-character region from 10, with its start anchor at 10
  // and its end anchor on the paragraph mark at 13.
  item.regionEnd = side.anchors().add(at + static_cast<std::int64_t>(region.size()) - 1, true);
  return k;
}

}  // namespace

// Inserts a note reference at pos in the main text. The create callback anchors the reference and
// writes the note's region into the notes story of that kind. The note goes into its list at the
// index insertRegion gives, which keeps the list in the order of their references.
std::shared_ptr<NoteData> Document::insertNote(StoryType kind, std::int64_t pos,
                                               const std::u16string& text) {
  checkOpen();
  Action act(*this, kind == StoryType::endnotes ? u"Insert Endnote" : u"Insert Footnote");
  Story& main = mainStory();
  std::shared_ptr<NoteData> made;
  auto create = [this, kind, text, &made](std::int64_t base) {
    Story& ns = story(kind);
    auto& list = noteList(kind);
    auto nd = std::make_shared<NoteData>();
    nd->noteStory = &ns;
    nd->reference = mainStory().anchors().add(base, true);
    std::size_t k = insertRegion(
        ns, list, base, ch::noteReference, text, [](const NoteData& n) { return n.reference; },
        *nd);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(k), nd);
    made = nd;
  };
  // The reference mark takes the character format typed at pos, made superscript and interned as a
  // format of its own.
  CharacterFormat f = charFormats_.get(typedCharFormat(main, pos));
  f.set(CharProp::superscript, 1);
  std::uint32_t cid = charFormats_.intern(f);
  insertWithItem(story(StoryType::mainText), pos, 0, std::u16string(1, ch::noteReference), cid,
                 create, u"Insert Footnote");
  return made;
}

// Puts a comment's mark at the end of the range and its scope start at the range's start. The
// comment's region is written into the comments story, and the comment goes into comments_ in the
// order of the marks.
std::shared_ptr<CommentData> Document::insertComment(std::int64_t start, std::int64_t end,
                                                     const std::u16string& text) {
  checkOpen();
  Story& main = mainStory();
  // The mark goes in the cell a scope ends with, not after the cell's end mark (the next cell,
  // or the row's end mark).
  while (end > start && main.at(end - 1) == ch::cellEnd) --end;
  Action act(*this, u"Insert Comment");
  std::shared_ptr<CommentData> made;
  std::int64_t scopeLen = end - start;
  auto create = [this, text, scopeLen, &made](std::int64_t base) {
    auto c = std::make_shared<CommentData>();
    c->mark = mainStory().anchors().add(base, true);
    // The mark was just inserted at base, so base - scopeLen is the range's start. Example: start
    // 5 and end 12 give a mark at 12 and a scope start at 5.
    c->scopeStart = mainStory().anchors().add(base - scopeLen, true);
    std::size_t k = insertRegion(
        story(StoryType::comments), comments_, base, ch::commentMark, text,
        [](const CommentData& d) { return d.mark; }, *c);
    c->author = userName_;
    // The initials are the first letter of each word of the user's name.
    bool wordStart = true;
    for (char16_t ch : userName_) {
      // Example: "Ann  Lee" gives "AL"; repeated spaces add nothing.
      if (ch != u' ' && wordStart) c->initial += ch;
      wordStart = ch == u' ';
    }
    comments_.insert(comments_.begin() + static_cast<std::ptrdiff_t>(k), c);
    // Bumping the change counter makes commentsOver rebuild its index before its next search.
    ++commentsChanged_;
    made = c;
  };
  std::uint32_t cid = typedCharFormat(main, end);
  insertWithItem(story(StoryType::mainText), end, 0, std::u16string(1, ch::commentMark), cid,
                 create, u"Insert Comment");
  return made;
}

// Adds a bookmark, replacing any of the same name (compared without case), as one undoable step. A
// name must be 1 to 40 word characters and start with neither a digit nor an underscore. Pasted
// bookmarks keep their names unchecked.
std::shared_ptr<BookmarkData> Document::addBookmark(const std::u16string& name, Story& s,
                                                    std::int64_t start, std::int64_t end,
                                                    bool pasted) {
  checkOpen();
  bool valid = !name.empty() && name.size() <= 40 && units::isWordChar(name[0]) &&
               !(name[0] >= u'0' && name[0] <= u'9') && name[0] != u'_';
  for (char16_t c : name) valid = valid && units::isWordChar(c);
  if (!valid && !pasted) Error::badParameter();
  if (auto old = findBookmark(name)) removeBookmark(old);
  auto b = addBookmarkRaw(name, s, start, end);
  struct Step {
    // The step removes the bookmark and returns one that re-adds it on the same record at the
    // positions it had, which returns removeIt again, so undo and redo can alternate. The steps
    // hold the document by reference.
    static UndoStep removeIt(Document& d, std::shared_ptr<BookmarkData> bm) {
      return UndoStep{[&d, bm]() {
        std::int64_t s0 = bm->start->position(), e0 = bm->end->position();
        StoryType t = bm->story->type();
        std::u16string nm = bm->name;
        d.removeBookmark(bm);
        return UndoStep{[&d, bm, nm, t, s0, e0]() {
          return removeIt(d, d.addBookmarkRaw(nm, d.story(t), s0, e0, bm));
        }};
      }};
    }
  };
  recordStep(Step::removeIt(*this, b), u"Bookmark");
  return b;
}

// Anchors a bookmark and enters it in the index. A given record is reused, so steps that hold it
// still refer to the bookmark added again.
std::shared_ptr<BookmarkData> Document::addBookmarkRaw(const std::u16string& name, Story& s,
                                                       std::int64_t start, std::int64_t end,
                                                       std::shared_ptr<BookmarkData> record) {
  auto b = record ? std::move(record) : std::make_shared<BookmarkData>();
  b->deleted = false;
  b->name = name;
  b->story = &s;
  // Text typed at a bookmark's start goes into it, text at its end after it.
  b->start = s.anchors().add(start, false);
  b->end = s.anchors().add(end, false);
  // The index is brought up to date first, so adding just this one leaves it complete for the new
  // count.
  indexBookmarks();
  bookmarks_.push_back(b);
  indexBookmark(*b);
  bookmarksIndexed_ = bookmarks_.size();
  return b;
}

// The bookmarks of the story with their start anchor in [start, end) and both ends at or before
// end. Each is found once, through its start anchor.
std::vector<std::shared_ptr<BookmarkData>> Document::bookmarksWithin(Story& s, std::int64_t start,
                                                                     std::int64_t end) {
  indexBookmarks();
  std::vector<std::shared_ptr<BookmarkData>> out;
  for (Anchor* a : s.anchors().within(start, end)) {
    auto* item = static_cast<const ItemData*>(a->tag());
    if (!item || item->kind != ItemKind::bookmark) continue;
    auto* b = const_cast<BookmarkData*>(static_cast<const BookmarkData*>(item));
    if (b->start != a || b->story != &s) continue;
    if (std::max(a->position(), b->end->position()) <= end) out.push_back(b->shared_from_this());
  }
  return out;
}

// The shapes, other than deleted ones, whose anchor AnchorSet::within finds between start and the
// range's last position.
std::vector<std::shared_ptr<ShapeData>> Document::shapesAnchoredIn(Story& s, std::int64_t start,
                                                                   std::int64_t end) {
  std::vector<std::shared_ptr<ShapeData>> out;
  for (Anchor* a : s.anchors().within(start, std::max(start, end - 1))) {
    auto* item = static_cast<const ItemData*>(a->tag());
    if (!item || item->kind != ItemKind::shape || item->deleted) continue;
    out.push_back(const_cast<ShapeData*>(static_cast<const ShapeData*>(item))->shared_from_this());
  }
  return out;
}

// Both anchors are tagged with the bookmark so that searches by position find it. The name is
// keyed in upper case, and a later bookmark with the same key takes the entry.
void Document::indexBookmark(BookmarkData& b) {
  b.start->setTag(static_cast<const ItemData*>(&b));
  b.end->setTag(static_cast<const ItemData*>(&b));
  bookmarkNames_[base::ucase(b.name)] = &b;
}

// The index is rebuilt only when the bookmark count differs from when it was last built.
void Document::indexBookmarks() {
  if (bookmarksIndexed_ == bookmarks_.size()) return;
  bookmarkNames_.clear();
  for (auto& b : bookmarks_) indexBookmark(*b);
  bookmarksIndexed_ = bookmarks_.size();
}

// Looks the name up without case. A deleted bookmark, or a name that equalsNoCase does not also
// accept, gives null.
std::shared_ptr<BookmarkData> Document::findBookmark(std::u16string_view name) {
  indexBookmarks();
  auto it = bookmarkNames_.find(base::ucase(name));
  if (it == bookmarkNames_.end() || it->second->deleted ||
      !base::equalsNoCase(it->second->name, name))
    return nullptr;
  return it->second->shared_from_this();
}

// Removing a deleted bookmark does nothing. The name's entry goes only if it still refers to this
// bookmark, since a later one of the same name may hold it.
void Document::removeBookmark(const std::shared_ptr<BookmarkData>& b) {
  if (b->deleted) return;
  indexBookmarks();
  b->deleted = true;
  b->story->anchors().remove(b->start);
  b->story->anchors().remove(b->end);
  b->start = b->end = nullptr;
  auto named = bookmarkNames_.find(base::ucase(b->name));
  if (named != bookmarkNames_.end() && named->second == b.get()) bookmarkNames_.erase(named);
  bookmarks_.erase(std::remove(bookmarks_.begin(), bookmarks_.end(), b), bookmarks_.end());
  bookmarksIndexed_ = bookmarks_.size();
}

// Inserts an inline picture as its anchor character at pos, with the picture's values copied into
// the new item.
std::shared_ptr<InlineShapeData> Document::insertInlineShape(Story& s, std::int64_t pos,
                                                             const PictureValues& picture) {
  checkOpen();
  Action act(*this, u"Insert Picture");
  std::shared_ptr<InlineShapeData> made;
  StoryType st = s.type();
  auto create = [this, st, picture, &made](std::int64_t base) {
    Story& sto = story(st);
    auto sh = std::make_shared<InlineShapeData>();
    static_cast<PictureValues&>(*sh) = picture;
    sh->story = &sto;
    sh->at = sto.anchors().add(base, true);
    inlineShapes_.push_back(sh);
    sortBy(st);
    made = sh;
  };
  std::uint32_t cid = typedCharFormat(s, pos);
  insertWithItem(story(st), pos, 0, std::u16string(1, ch::pictureAnchor), cid, create,
                 u"Insert Picture");
  return made;
}

// A table's own look comes first; the file origin is asked only when the table has none.
std::shared_ptr<const TableFileLook> Document::tableLook(const TableData& table) const {
  if (table.fileLook || !origin_) return table.fileLook;
  return origin_->tableLook(table);
}

// Here the file origin is asked first, and the shape's own look is used only when the origin gives
// none.
std::shared_ptr<const ShapeFileLook> Document::shapeLook(const ShapeData& shape) const {
  if (origin_) {
    if (auto look = origin_->shapeLook(shape)) return look;
  }
  return shape.fileLook;
}

// A picture without its own image takes the one the file origin gives for it.
PictureValues Document::pictureValues(const InlineShapeData& shape) const {
  PictureValues values = shape;
  if (!values.image && origin_) values.image = origin_->pictureImage(shape);
  return values;
}

// Adds a floating shape anchored at the start of the paragraph holding anchorPos, or at 0 in an
// empty story. Names count on across all types, as "Picture 3" after two earlier shapes.
std::shared_ptr<ShapeData> Document::addShape(ShapeType type, float left, float top, float width,
                                              float height, Story& s, std::int64_t anchorPos) {
  checkOpen();
  auto sh = std::make_shared<ShapeData>();
  sh->type = type;
  sh->left = left;
  sh->top = top;
  sh->width = width;
  sh->height = height;
  sh->story = &s;
  std::int64_t at =
      std::clamp<std::int64_t>(anchorPos, 0, std::max<std::int64_t>(s.length() - 1, 0));
  sh->anchor = s.anchors().add(s.length() > 0 ? units::paragraphSpan(s, at).first : 0, true);
  sh->anchor->setTag(static_cast<const ItemData*>(sh.get()));
  const char16_t* kind = type == ShapeType::textBox      ? u"Text Box "
                         : type == ShapeType::picture    ? u"Picture "
                         : type == ShapeType::textEffect ? u"WordArt "
                                                         : u"AutoShape ";
  sh->name = kind + base::cstr(static_cast<std::int64_t>(++shapeCounter_));
  if (type == ShapeType::textBox) {
    Story& tf = story(StoryType::textFrame);
    std::int64_t at = tf.length();
    // A text box gets a paragraph mark of its own at the end of the text frame story, with its
    // start and end anchors both on that mark.
    tf.insert(at, u"\r", 0, 0);
    sh->textStart = tf.anchors().add(at, false);
    sh->textEnd = tf.anchors().add(at, true);
  }
  shapes_.push_back(sh);
  return sh;
}

// Inserts a section break at pos. The new section gets the break and ends there, so it is the part
// before it; the section that held pos becomes the part after.
std::shared_ptr<SectionData> Document::insertSectionBreak(std::int64_t pos, SectionStart start) {
  checkOpen();
  Action act(*this, u"Insert Break");
  Story& main = mainStory();
  std::shared_ptr<SectionData> made;
  auto create = [this, start, &made](std::int64_t base) {
    auto sec = std::make_shared<SectionData>();
    sec->breakChar = mainStory().anchors().add(base, true);
    // The part before the break keeps the setup; the break says how the part after it starts.
    PageSetupValues& after = pageSetup(sectionAt(base));
    sec->setup = after;
    after.sectionStart = start;
    sections_.push_back(sec);
    sortBy(StoryType::mainText);
    made = sec;
  };
  std::uint32_t cid = typedCharFormat(main, pos);
  insertWithItem(story(StoryType::mainText), pos, 0, std::u16string(1, ch::pageBreak), cid, create,
                 u"Insert Break");
  return made;
}

// Replaces the whole field, from its begin through its end character, with its result text in the
// result's formats. Example: begin 10, separator 15 and end 20 replace 11 characters at 10 with
// the 4 at 16 to 19. A field without a result is removed entirely.
void Document::unlinkField(const std::shared_ptr<FieldData>& f) {
  checkOpen();
  if (f->deleted) Error::objectDeleted();
  Story& s = *f->story;
  std::int64_t b = f->begin->position(), e = f->end->position();
  std::int64_t rs = f->separator ? f->separator->position() + 1 : e;
  std::u16string result = s.substr(rs, e - rs);
  auto cr = s.charRuns().slice(rs, e - rs);
  auto pr = s.paraRuns().slice(rs, e - rs);
  recordStep(rawReplace(s.type(), b, e + 1 - b, result, cr, pr, {}), u"Unlink Fields");
}

}  // namespace word
