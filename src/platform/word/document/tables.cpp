/*
 * Wraps a document's table records in Table, Row, Column, Cell and their collection objects, each
 * holding shared pointers to the document and the table record and rechecking through checkTable
 * that the document is open and the table not deleted before use. Reads go either to the record's
 * rows of slots or to the cell spans Document::mapTable computes, whose positions are story
 * offsets. Width, height, heading, alignment, border and AutoFit edits all pass through
 * changeLayout, which snapshots the rows and table width so the edit is recorded as one undoable
 * "Table Properties" step. Structural edits such as merging cells or inserting and deleting rows,
 * columns or whole tables open a Document::Action and hand the work to Document methods. Widths
 * not in points are resolved against textWidth, the room the page or the enclosing cells leave.
 */
#include "platform/word/document/tables.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "platform/word/document/document.h"
#include "platform/word/document/font.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

// Row and column are 1-based; the column is matched against each span's own column field rather
// than used as an index into the row. Any miss reports noSuchMember.
const Document::CellSpan& findCell(const Document::TableMap& m, int row, int column) {
  if (row < 1 || row > static_cast<int>(m.rows.size())) Error::noSuchMember();
  for (auto& c : m.rows[static_cast<std::size_t>(row - 1)]) {
    if (c.column == column) return c;
  }
  Error::noSuchMember();
}

// Run before every read or edit: the document must still be open, and a table record marked
// deleted is refused with objectDeleted.
void checkTable(Document& d, const TableData& t) {
  d.checkOpen();
  if (t.deleted) Error::objectDeleted();
}

// The largest sum of spans over all rows, never less than 1 so callers can divide by it. Rows with
// spans {1,2} and {1,1,1} give 3; a table with no rows gives 1.
std::size_t gridColumns(const TableData& t) {
  std::size_t n = 1;
  for (auto& r : t.rows) {
    std::size_t sum = 0;
    for (auto& slot : r) sum += static_cast<std::size_t>(slot.span);
    n = std::max(n, sum);
  }
  return n;
}

// A cell's width in points: its preferred one, or its share of the width its table fills.
float slotPoints(const TableSlot& slot, float room, std::size_t grid) {
  // Percent widths are a share of room; any other type gets an even share of room per grid column
  // times its span. With room 468 and a 4-column grid, a 25 percent cell is 117 points and an
  // unset cell spanning 2 is 234.
  if (slot.width.type == PreferredWidthType::points) return slot.width.value;
  if (slot.width.type == PreferredWidthType::percent) return room * slot.width.value / 100;
  return room / static_cast<float>(grid) * static_cast<float>(slot.span);
}

// A cell's default left and right margins, in points.
constexpr float kCellSideMargin = 5.4f;

// The width a table at pos has to fill: the page's text width, narrowed by the cell of each
// table holding pos below nesting level `level`, less that cell's side margins.
float textWidth(Document& d, Story& s, std::int64_t pos,
                std::int32_t level = std::numeric_limits<std::int32_t>::max()) {
  // Only the main text story is looked up by section; other stories take their page setup from
  // section 1.
  int section = s.type() == StoryType::mainText ? d.sectionAt(pos) : 1;
  const PageSetupValues& p = d.pageSetup(section);
  // For a 612-point page with 72-point side margins the room starts at 468.
  float room = p.pageWidth - p.leftMargin - p.rightMargin;
  // Holders are taken in the order tablesHolding returns them, and the walk stops at the first
  // whose nesting level is at or past level; with the default level every holder counts.
  for (const auto& holder : d.tablesHolding(s, pos)) {
    if (holder->nestingLevel >= level) break;
    for (const auto& row : d.mapTable(*holder).rows) {
      for (const auto& cell : row) {
        if (cell.start > pos || pos >= cell.end) continue;
        // The span's 1-based row and column index straight into the holder's slots, so the
        // record's rows must line up with the map's spans.
        const TableSlot& slot = holder->rows[static_cast<std::size_t>(cell.row - 1)]
                                            [static_cast<std::size_t>(cell.column - 1)];
        const float width = slotPoints(slot, room, gridColumns(*holder));
        // Each cell's width is resolved against the room left outside it, then its side margins
        // come off, but never below half the cell: a 100-point cell leaves 89.2, while a 15-point
        // cell leaves 7.5 rather than 4.2.
        room = std::max(width - 2 * kCellSideMargin, width / 2);
      }
    }
  }
  return room;
}

// The width t has to fill where it stands.
float pageWidth(Document& d, const TableData& t) {
  // Passing the table's own nesting level keeps the table itself, and any deeper table, from
  // narrowing its own room.
  return textWidth(d, *t.story, t.start->position(), t.nestingLevel);
}

// The cell of a row that starts at a grid column (0-based), if any.
TableSlot* slotAtGrid(std::vector<TableSlot>& row, int gridColumn) {
  // g is the grid column where the current cell starts. With spans {2,1}, grid column 2 finds the
  // second cell, while grid column 1 lies inside the first cell, so the loop breaks and returns
  // nothing.
  int g = 0;
  for (auto& slot : row) {
    if (g == gridColumn) return &slot;
    g += slot.span;
    if (g > gridColumn) break;
  }
  return nullptr;
}

// True when any row's cell count differs from the first row's or any cell spans more than one grid
// column; column access by index is allowed only when this is false.
bool uneven(const TableData& t) {
  for (auto& row : t.rows) {
    if (row.size() != t.rows.front().size()) return true;
    for (auto& slot : row) {
      if (slot.span != 1) return true;
    }
  }
  return false;
}

// The widths and AutoFit of a table, as an undoable step. The table is found again by
// where it starts, since undoing a deletion around it makes it a new record.
struct LayoutState {
  // A full copy of every row's slots, so restoring also brings back heights, headings, borders and
  // alignment, not only widths.
  std::vector<std::vector<TableSlot>> rows;
  bool allowAutoFit = true;
  PreferredWidth width;
};

LayoutState layoutOf(const TableData& t) { return {t.rows, t.allowAutoFit, t.width}; }

// Swaps state into the table matching story type, start and nesting level, and returns a step that
// swaps the replaced layout back, so undo and redo alternate through this same function. If no
// table matches, nothing changes.
UndoStep restoreLayout(Document& d, StoryType type, std::int64_t at, std::int32_t level,
                       LayoutState state) {
  Story& s = d.story(type);
  std::shared_ptr<TableData> t;
  // There is no break: if several records match, the last one in tableList is used.
  for (auto& x : d.tableList()) {
    if (x->story == &s && x->start->position() == at && x->nestingLevel == level) t = x;
  }
  LayoutState now;
  if (t) {
    now = layoutOf(*t);
    t->rows = std::move(state.rows);
    t->allowAutoFit = state.allowAutoFit;
    t->width = state.width;
  }
  return UndoStep{[&d, type, at, level, now = std::move(now)]() mutable {
    return restoreLayout(d, type, at, level, std::move(now));
  }};
}

// The layout is copied before change runs, so the recorded step brings back the state from before
// the edit.
void changeLayout(Document& d, TableData& t, const std::function<void(TableData&)>& change) {
  checkTable(d, t);
  LayoutState before = layoutOf(t);
  change(t);
  Document::Action act(d, u"Table Properties");
  StoryType type = t.story->type();
  std::int64_t at = t.start->position();
  std::int32_t level = t.nestingLevel;
  d.recordStep(UndoStep{[&d, type, at, level, before = std::move(before)]() mutable {
                 return restoreLayout(d, type, at, level, std::move(before));
               }},
               u"Table Properties");
}

// Indices run from 1 to the widest row's cell count; beyond that, a table with uneven rows or any
// spanning cell is refused with kMixedCellWidths, which is what lets Column read
// rows.front()[index - 1] directly.
void checkColumn(const TableData& t, int index) {
  std::size_t n = 0;
  for (auto& r : t.rows) n = std::max(n, r.size());
  if (index < 1 || index > static_cast<int>(n)) Error::noSuchMember();
  if (uneven(t))
    throw Error(Error::kMixedCellWidths,
                "Cannot access individual columns in this collection because the table has "
                "mixed cell widths.");
}

// Every cell that starts at the grid column (0-based).
void forColumn(TableData& t, int gridColumn, const std::function<void(TableSlot&)>& fn) {
  for (auto& row : t.rows) {
    // Rows where a spanning cell covers that grid column have no cell starting there and are
    // skipped.
    if (TableSlot* slot = slotAtGrid(row, gridColumn)) fn(*slot);
  }
}

// Switching to auto_ clears the value; setting the type a width already has leaves its value
// untouched.
void setType(PreferredWidth& w, PreferredWidthType type) {
  if (w.type == type) return;
  w.type = type;
  if (type == PreferredWidthType::auto_) w.value = 0;
}

void setValue(PreferredWidth& w, float value) {
  // Giving an auto_ width a value turns it into points; percent widths keep their type.
  if (w.type == PreferredWidthType::auto_) w.type = PreferredWidthType::points;
  w.value = value;
}

}  // namespace

// Public entry to changeLayout, so layout edits made elsewhere are recorded the same undoable way.
void changeTableLayout(Document& d, TableData& t, const std::function<void(TableData&)>& change) {
  changeLayout(d, t, change);
}

Cell::Cell(std::shared_ptr<Document> doc, std::shared_ptr<TableData> table, int row, int column)
    : doc_(std::move(doc)), table_(std::move(table)), row_(row), column_(column) {}

Range Cell::range() const {
  checkTable(*doc_, *table_);
  // The span is looked up through mapTable on each call, so the range follows current text
  // positions rather than anything stored in the Cell.
  auto& c = findCell(doc_->mapTable(*table_), row_, column_);
  return Range(doc_, table_->story->type(), c.start, c.end);
}

void Cell::merge(const Cell& other) {
  checkTable(*doc_, *table_);
  // Only cells of the same table record can merge. The action's lambda repeats the merge on the
  // cells of a given range.
  if (other.table_ != table_) Error::badParameter();
  Document::Action act(
      *doc_, u"Merge Cells", [](Range& r) { r.cells().merge(); }, false, true);
  doc_->mergeCells(table_, row_, column_, other.row_, other.column_);
}

Cell Cells::item(std::int32_t index) const {
  if (index < 1 || index > count()) Error::noSuchMember();
  return cells_[static_cast<std::size_t>(index - 1)];
}

// Fewer than two cells is a no-op. The first cell is merged with the last, then the list keeps
// only the first, which now stands for the merged cell.
void Cells::merge() {
  if (cells_.size() < 2) return;
  cells_.front().merge(cells_.back());
  cells_.erase(cells_.begin() + 1, cells_.end());
}

Column::Column(std::shared_ptr<Document> doc, std::shared_ptr<TableData> table, int index)
    : doc_(std::move(doc)), table_(std::move(table)), index_(index) {}

PreferredWidthType Column::preferredWidthType() const {
  checkTable(*doc_, *table_);
  checkColumn(*table_, index_);
  // checkColumn has proven every row holds the same number of single-span cells, so the first
  // row's slot speaks for the whole column.
  return table_->rows.front()[static_cast<std::size_t>(index_ - 1)].width.type;
}

float Column::preferredWidth() const {
  checkTable(*doc_, *table_);
  checkColumn(*table_, index_);
  return table_->rows.front()[static_cast<std::size_t>(index_ - 1)].width.value;
}

float Column::width() const {
  checkTable(*doc_, *table_);
  checkColumn(*table_, index_);
  // Points are returned as stored; percent is a share of the table's room; auto_ is an even share
  // per cell of the first row. With 468 points of room and 4 columns, auto_ gives 117 and 50
  // percent gives 234.
  const PreferredWidth& w = table_->rows.front()[static_cast<std::size_t>(index_ - 1)].width;
  if (w.type == PreferredWidthType::points) return w.value;
  float page = pageWidth(*doc_, *table_);
  if (w.type == PreferredWidthType::percent) return page * w.value / 100;
  return page / static_cast<float>(table_->rows.front().size());
}

void Column::setPreferredWidthType(PreferredWidthType type) {
  checkTable(*doc_, *table_);
  checkColumn(*table_, index_);
  // The checks run before changeLayout, so an invalid column fails before any undo step is
  // recorded.
  changeLayout(*doc_, *table_, [&](TableData& t) {
    forColumn(t, index_ - 1, [&](TableSlot& c) { setType(c.width, type); });
  });
}

void Column::setPreferredWidth(float value) {
  checkTable(*doc_, *table_);
  checkColumn(*table_, index_);
  changeLayout(*doc_, *table_, [&](TableData& t) {
    forColumn(t, index_ - 1, [&](TableSlot& c) { setValue(c.width, value); });
  });
}

void Column::setWidth(float points) {
  checkTable(*doc_, *table_);
  checkColumn(*table_, index_);
  changeLayout(*doc_, *table_, [&](TableData& t) {
    // Unlike setPreferredWidth, this replaces both type and value, so percent widths become points
    // too.
    forColumn(t, index_ - 1, [&](TableSlot& c) { c.width = {PreferredWidthType::points, points}; });
  });
}

void Column::delete_() {
  checkTable(*doc_, *table_);
  checkColumn(*table_, index_);
  // The action is given deleteColumnsOf, which repeats this kind of deletion on a range.
  Document::Action act(*doc_, u"Delete Columns", deleteColumnsOf, false, true);
  doc_->deleteTableColumn(table_, index_);
}

// Counts grid columns the same way as gridColumns, but gives 0 for a table with no rows.
std::int32_t Columns::count() const {
  checkTable(*doc_, *table_);
  int n = 0;
  for (auto& r : table_->rows) {
    int sum = 0;
    for (auto& slot : r) sum += slot.span;
    n = std::max(n, sum);
  }
  return n;
}

Column Columns::item(std::int32_t index) const {
  checkTable(*doc_, *table_);
  checkColumn(*table_, index);
  return Column(doc_, table_, index);
}

// Applies to every cell in every row, spanning ones included, without the mixed-width check that
// Column needs.
void Columns::setPreferredWidthType(PreferredWidthType type) {
  changeLayout(*doc_, *table_, [&](TableData& t) {
    for (auto& row : t.rows)
      for (auto& c : row) setType(c.width, type);
  });
}

void Columns::setPreferredWidth(float value) {
  changeLayout(*doc_, *table_, [&](TableData& t) {
    // Values are scaled by span, so a value of 50 gives a cell covering two columns 100.
    for (auto& row : t.rows)
      for (auto& c : row) setValue(c.width, value * static_cast<float>(c.span));
  });
}

void Columns::setWidth(float points) {
  changeLayout(*doc_, *table_, [&](TableData& t) {
    for (auto& row : t.rows)
      for (auto& c : row)
        c.width = {PreferredWidthType::points, points * static_cast<float>(c.span)};
  });
}

namespace {}  // namespace

// Only the first row's widths are summed, resolved to points against the table's room; the sum is
// split evenly across grid columns and each cell gets that share times its span. First-row cells
// of 100 and 200 points over a 2-column grid give 150 each.
void Columns::distributeWidth() {
  checkTable(*doc_, *table_);
  // Room and grid are read before changeLayout, while the widths are still the old ones.
  const float page = pageWidth(*doc_, *table_);
  const std::size_t grid = gridColumns(*table_);
  float total = 0;
  for (auto& c : table_->rows.front()) total += slotPoints(c, page, grid);
  const float share = total / static_cast<float>(grid);
  changeLayout(*doc_, *table_, [&](TableData& t) {
    for (auto& row : t.rows)
      for (auto& c : row)
        c.width = {PreferredWidthType::points, share * static_cast<float>(c.span)};
  });
}

Row::Row(std::shared_ptr<Document> doc, std::shared_ptr<TableData> table, int index)
    : doc_(std::move(doc)), table_(std::move(table)), index_(index) {}

// index_ must be a valid 1-based row, as Rows::item ensures. The end is the row-end mark's
// position plus one so the mark is included; a row with no cells starts at its mark.
Range Row::range() const {
  checkTable(*doc_, *table_);
  const auto& m = doc_->mapTable(*table_);
  auto& cells = m.rows[static_cast<std::size_t>(index_ - 1)];
  std::int64_t end = m.rowEnds[static_cast<std::size_t>(index_ - 1)];
  std::int64_t start = cells.empty() ? end : cells.front().start;
  return Range(doc_, table_->story->type(), start, end + 1);
}

Cells Row::cells() const {
  checkTable(*doc_, *table_);
  const auto& m = doc_->mapTable(*table_);
  std::vector<Cell> out;
  // One Cell per mapped span of the row, each keeping its span's own row and column.
  for (auto& c : m.rows[static_cast<std::size_t>(index_ - 1)]) {
    out.emplace_back(doc_, table_, c.row, c.column);
  }
  return Cells(doc_, std::move(out));
}

void Row::delete_() {
  checkTable(*doc_, *table_);
  Document::Action act(*doc_, u"Delete Rows", deleteRowsOf, false, true);
  doc_->deleteTableRows(table_, index_, index_);
}

// Read from the row's first cell; an empty row reads as not a heading.
bool Row::headingFormat() const {
  checkTable(*doc_, *table_);
  auto& row = table_->rows[static_cast<std::size_t>(index_ - 1)];
  return !row.empty() && row.front().headingRow;
}

void Row::setHeadingFormat(bool on) {
  checkTable(*doc_, *table_);
  changeLayout(*doc_, *table_, [&](TableData& t) {
    // Every cell in the row is set, so the first-cell read in headingFormat agrees.
    for (auto& c : t.rows[static_cast<std::size_t>(index_ - 1)]) c.headingRow = on;
  });
}

float Row::height() const {
  checkTable(*doc_, *table_);
  auto& row = table_->rows[static_cast<std::size_t>(index_ - 1)];
  // An empty row reads as height 0.
  return row.empty() ? 0 : row.front().rowHeight;
}

void Row::setHeight(float points) {
  checkTable(*doc_, *table_);
  // Negative heights are refused; 0 is accepted.
  if (points < 0) Error::badParameter();
  changeLayout(*doc_, *table_, [&](TableData& t) {
    for (auto& c : t.rows[static_cast<std::size_t>(index_ - 1)]) c.rowHeight = points;
  });
}

// True only if every row's first cell is marked heading; an empty row makes it false, and a table
// with no rows gives true.
bool Rows::headingFormat() const {
  checkTable(*doc_, *table_);
  for (auto& row : table_->rows) {
    if (row.empty() || !row.front().headingRow) return false;
  }
  return true;
}

void Rows::setHeadingFormat(bool on) {
  checkTable(*doc_, *table_);
  changeLayout(*doc_, *table_, [&](TableData& t) {
    for (auto& row : t.rows)
      for (auto& c : row) c.headingRow = on;
  });
}

// Rows of height 0 are estimated at 1.2 times the font size of their first character, so a
// 10-point font counts as 12. The heights are averaged and set on every cell: 12, 20 and 28 become
// 20 each.
void Rows::distributeHeight() {
  const std::int32_t n = count();
  float sum = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    Row row(doc_, table_, i);
    float h = row.height();
    if (h == 0) {
      Range first = row.range();
      // Narrowed to the row's first character so font() reads one size.
      first.setRange(first.start(), first.start() + 1);
      h = first.font().size() * 1.2f;
    }
    sum += h;
  }
  const float even = sum / static_cast<float>(n);
  changeLayout(*doc_, *table_, [&](TableData& t) {
    for (auto& row : t.rows)
      for (auto& c : row) c.rowHeight = even;
  });
}

// beforeRow 0 appends after the last row; otherwise the new row takes the place of row beforeRow.
// With 3 rows, 0 inserts after row 3 and returns row 4, while 2 inserts after row 1 and returns
// row 2.
Row Rows::add(std::int32_t beforeRow) {
  checkTable(*doc_, *table_);
  std::int32_t n = count();
  if (beforeRow < 0 || beforeRow > n) Error::noSuchMember();
  Document::Action act(
      *doc_, u"Insert Rows", [](Range& r) { insertRowsBelow(r, 1); }, false, true);
  std::int32_t at = beforeRow == 0 ? n + 1 : beforeRow;
  doc_->insertTableRows(table_, at - 1, 1);
  return Row(doc_, table_, at);
}

std::int32_t Rows::count() const {
  checkTable(*doc_, *table_);
  return static_cast<std::int32_t>(table_->rows.size());
}

Row Rows::item(std::int32_t index) const {
  if (index < 1 || index > count()) Error::noSuchMember();
  return Row(doc_, table_, index);
}

Table::Table(std::shared_ptr<Document> doc, std::shared_ptr<TableData> data)
    : doc_(std::move(doc)), data_(std::move(data)) {}

// Every Table accessor goes through live, so a deleted table or closed document is caught before
// the record is read.
const TableData& Table::live() const {
  checkTable(*doc_, *data_);
  return *data_;
}

Range Table::range() const {
  live();
  const auto& m = doc_->mapTable(*data_);
  return Range(doc_, data_->story->type(), m.start, m.end);
}

Cell Table::cell(std::int32_t row, std::int32_t column) const {
  const TableData& t = live();
  if (row < 1 || row > static_cast<int>(t.rows.size())) Error::noSuchMember();
  auto& slots = t.rows[static_cast<std::size_t>(row - 1)];
  // Covered slots keep their place in the row but are not addressable cells.
  if (column < 1 || column > static_cast<int>(slots.size()) ||
      slots[static_cast<std::size_t>(column - 1)].covered)
    Error::noSuchMember();
  return Cell(doc_, data_, row, column);
}

// Keeps only the nested tables whose start lies in this cell's range, its end excluded.
Tables Cell::tables() const {
  const Range cell = range();
  std::vector<std::shared_ptr<TableData>> in;
  for (auto& t : doc_->tablesInside(*table_)) {
    const std::int64_t at = t->start->position();
    if (at >= cell.start() && at < cell.end()) in.push_back(t);
  }
  return Tables(doc_, std::move(in));
}

Tables Table::tables() const {
  live();
  return Tables(doc_, doc_->tablesInside(*data_));
}

CellVerticalAlignment Cell::verticalAlignment() const {
  checkTable(*doc_, *table_);
  // at() is used, so an out-of-range row or column throws std::out_of_range instead of reading
  // past the rows.
  return table_->rows.at(static_cast<std::size_t>(row_ - 1))
      .at(static_cast<std::size_t>(column_ - 1))
      .verticalAlignment;
}

void Cell::setVerticalAlignment(CellVerticalAlignment value) {
  // Only top, center and bottom are accepted.
  if (value != CellVerticalAlignment::top && value != CellVerticalAlignment::center &&
      value != CellVerticalAlignment::bottom) {
    Error::badParameter();
  }
  changeLayout(*doc_, *table_, [&](TableData& t) {
    t.rows.at(static_cast<std::size_t>(row_ - 1))
        .at(static_cast<std::size_t>(column_ - 1))
        .verticalAlignment = value;
  });
}

void Table::setBordersEnable(bool on) {
  // Every border entry of every slot is set to kTableBorder when on, or to 0 when off.
  const std::int8_t line = on ? kTableBorder : 0;
  changeLayout(*doc_, *data_, [&](TableData& t) {
    for (auto& row : t.rows) {
      for (TableSlot& slot : row) slot.borders.fill(line);
    }
  });
}

std::int32_t Table::rowCount() const { return static_cast<std::int32_t>(live().rows.size()); }

// Counts slots, not grid columns, so a spanning cell counts once here but by its span in
// Columns::count.
std::int32_t Table::columnCount() const {
  std::size_t n = 0;
  for (auto& r : live().rows) n = std::max(n, r.size());
  return static_cast<std::int32_t>(n);
}

Row Table::row(std::int32_t index) const { return rows().item(index); }

void Table::setAllowAutoFit(bool on) {
  changeLayout(*doc_, *data_, [&](TableData& t) { t.allowAutoFit = on; });
}

// Room and grid are read before the change, so fixed widths come from the cells' current widths.
// fixed turns each cell's width into points and turns AutoFit off; window gives the table 100
// percent and clears cell widths; any other behavior clears both.
void Table::autoFitBehavior(AutoFitBehavior behavior) {
  live();
  const float page = pageWidth(*doc_, *data_);
  const std::size_t grid = gridColumns(*data_);
  changeLayout(*doc_, *data_, [&](TableData& t) {
    t.allowAutoFit = behavior != AutoFitBehavior::fixed;
    t.width = behavior == AutoFitBehavior::window ? PreferredWidth{PreferredWidthType::percent, 100}
                                                  : PreferredWidth{};
    for (auto& row : t.rows) {
      for (auto& c : row) {
        c.width = behavior == AutoFitBehavior::fixed
                      ? PreferredWidth{PreferredWidthType::points, slotPoints(c, page, grid)}
                      : PreferredWidth{};
      }
    }
  });
}

void Table::setPreferredWidthType(PreferredWidthType type) {
  changeLayout(*doc_, *data_, [&](TableData& t) { setType(t.width, type); });
}

void Table::setPreferredWidth(float value) {
  changeLayout(*doc_, *data_, [&](TableData& t) { setValue(t.width, value); });
}

void Table::delete_() {
  // Taking the range also checks the table is live. The whole range is replaced with empty text;
  // the action's lambda deletes the first table in a given range.
  Range r = range();
  Document::Action act(
      *doc_, u"Delete Table", [](Range& at) { at.tables().item(1).delete_(); }, false, true);
  doc_->replaceText(r.storyRef(), r.start(), r.end(), u"");
}

namespace {

// The table at the range's start and the first and last of its rows (1-based) that the
// range touches.
struct TouchedRows {
  std::shared_ptr<TableData> table;
  int first = 0, last = 0;
};

// A range that touches no table reports notAvailable.
TouchedRows touchedRows(const Range& r) {
  Document& d = r.document();
  auto t = d.tableOf(r.storyRef(), r.start(), r.end());
  if (!t) Error::notAvailable();
  const auto& m = d.mapTable(*t);
  TouchedRows out{t, 0, 0};
  // b is the last position the range covers; a collapsed range uses its start for both.
  std::int64_t a = r.start(), b = std::max(r.end() - 1, a);
  // Rows run in story order: the first that ends at or after a, the last that starts by b.
  const auto n = m.rowEnds.size();
  // first is the index of the first row whose end is at or after a.
  const auto first = static_cast<std::size_t>(
      std::lower_bound(m.rowEnds.begin(), m.rowEnds.end(), a) - m.rowEnds.begin());
  // Binary search for the count of rows starting at or before b, which is the 1-based index of the
  // last touched row. With row ends 20, 40, 60, row starts 0, 21, 41 and a range from 25 to 45,
  // first is row 2 and last is row 3.
  std::size_t lo = 0, hi = n;
  while (lo < hi) {
    const std::size_t i = (lo + hi) / 2;
    const std::int64_t rowStart = m.rows[i].empty() ? m.rowEnds[i] : m.rows[i].front().start;
    if (rowStart <= b) {
      lo = i + 1;
    } else {
      hi = i;
    }
  }
  // If a lies past every row end, first stays 0 and the range is refused.
  if (first < n) out.first = static_cast<int>(first + 1);
  out.last = static_cast<int>(lo);
  if (out.first == 0) Error::notAvailable();
  // last never falls before first.
  out.last = std::max(out.last, out.first);
  return out;
}

}  // namespace

void insertRowsBelow(Range& selection, std::int32_t count) {
  Document& d = selection.document();
  Document::Action act(
      d, u"Insert Rows", [count](Range& r) { insertRowsBelow(r, count); }, false, true);
  TouchedRows rows = touchedRows(selection);
  // A count below 1 inserts as many rows as the range touches: touching rows 2 to 4 inserts 3.
  if (count < 1) count = rows.last - rows.first + 1;
  d.insertTableRows(rows.table, rows.last, count);
  // The new rows are selected.
  Table t(selection.documentPtr(), rows.table);
  // The new rows sit right after the last touched row, so they are rows last+1 through last+count.
  std::int64_t start = t.row(rows.last + 1).range().start();
  std::int64_t end = t.row(rows.last + count).range().end();
  selection.setRange(start, end);
}

// Returns false only when the selection does not start in a table; every other case is handled and
// returns true.
bool tabToCell(Range& selection, bool back) {
  Document& d = selection.document();
  auto t = d.tableAt(selection.storyRef(), selection.start());
  if (!t) return false;
  std::vector<TableCellSpan> cells;
  // All cells of the table in story order, so moving back or forward crosses row boundaries.
  for (const auto& row : d.mapTable(*t).rows) cells.insert(cells.end(), row.begin(), row.end());
  if (cells.empty()) return true;
  // The cell the selection starts in; at a row's end mark, that row's last cell.
  std::size_t at = 0;
  while (at + 1 < cells.size() && cells[at + 1].start <= selection.start()) ++at;
  // Tabbing back from the first cell leaves the selection as it is.
  if (back && at == 0) return true;
  // Tabbing forward from the last cell adds a row below and leaves a caret at the start of the new
  // row.
  if (!back && at + 1 == cells.size()) {
    selection.setRange(cells[at].start, cells[at].start);
    insertRowsBelow(selection, 1);
    selection.collapse(Collapse::start);
    return true;
  }
  const TableCellSpan& to = cells[back ? at - 1 : at + 1];
  selection.setRange(to.start, to.end - 1);  // its text, without the cell's mark
  return true;
}

void deleteRowsOf(const Range& range) {
  Document& d = range.document();
  // The action is handed this same function for replay.
  Document::Action act(d, u"Delete Rows", deleteRowsOf, false, true);
  TouchedRows rows = touchedRows(range);
  // Deletes every row from the first touched through the last.
  d.deleteTableRows(rows.table, rows.first, rows.last);
}

void deleteColumnsOf(const Range& range) {
  Document& d = range.document();
  Document::Action act(d, u"Delete Columns", deleteColumnsOf, false, true);
  // touchedRows refuses a range outside any table before any column is read.
  auto t = touchedRows(range).table;
  std::vector<int> columns;
  Cells cells = range.cells();
  for (std::int32_t i = 1; i <= cells.count(); ++i) columns.push_back(cells.item(i).columnIndex());
  // Column indices are sorted and made unique, then deleted from the highest down so earlier
  // deletions don't shift the indices still to go.
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  for (auto it = columns.rbegin(); it != columns.rend(); ++it) {
    // Once a deletion leaves the table record marked deleted, the remaining columns are skipped.
    if (t->deleted) break;
    d.deleteTableColumn(t, *it);
  }
}

// Public form of textWidth, with every table holding pos narrowing the room.
float textWidthAt(Document& d, Story& s, std::int64_t pos) { return textWidth(d, s, pos); }

// A points table width is clamped to room. Only points cell widths are summed and scaled; percent
// and auto widths are left alone. With room 400 and a widest row of 500 points, every points width
// is scaled by 0.8.
void fitTableTo(std::vector<std::vector<TableSlot>>& rows, PreferredWidth& width, float room) {
  if (width.type == PreferredWidthType::points) width.value = std::min(width.value, room);
  float widest = 0;
  for (const auto& row : rows) {
    float sum = 0;
    for (const TableSlot& slot : row) {
      if (slot.width.type == PreferredWidthType::points) sum += slot.width.value;
    }
    widest = std::max(widest, sum);
  }
  if (widest <= room) return;
  const float scale = room / widest;
  for (auto& row : rows) {
    for (TableSlot& slot : row) {
      if (slot.width.type == PreferredWidthType::points) slot.width.value *= scale;
    }
  }
}

void checkTableShape(std::int32_t rows, std::int32_t columns) {
  // Rows must be 1 to 32767 and columns 1 to 63.
  if (rows < 1 || columns < 1 || rows > 32767 || columns > 63) Error::valueOutOfRange();
}

Tables::Tables(std::shared_ptr<Document> doc, StoryType story, std::int64_t start, std::int64_t end)
    : doc_(std::move(doc)), items_(doc_->tablesOver(doc_->story(story), start, end)) {}

Table Tables::item(std::int32_t index) const {
  if (index < 1 || index > count()) Error::noSuchMember();
  return Table(doc_, items_[static_cast<std::size_t>(index - 1)]);
}

Table Tables::add(const Range& where, std::int32_t rows, std::int32_t columns,
                  DefaultTableBehavior behavior, AutoFitBehavior autoFit) {
  Document& d = *doc_;
  d.checkOpen();
  // The action's lambda repeats the insertion with the same shape and behaviors on another range.
  Document::Action act(d, u"Insert Table", [rows, columns, behavior, autoFit](Range& r) {
    r.document().tables().add(r, rows, columns, behavior, autoFit);
  });
  checkTableShape(rows, columns);
  // The table goes in at the position clearFor returns for the range.
  const std::int64_t pos = d.clearFor(where.storyRef(), where.start(), where.end());
  Document::TableLayout layout;
  // word8 or fixed gives each cell an equal points share of the room and turns AutoFit off: 468
  // points over 4 columns is 117 each. window sets the table to 100 percent; otherwise the layout
  // keeps its defaults.
  if (behavior == DefaultTableBehavior::word8 || autoFit == AutoFitBehavior::fixed) {
    float share = textWidth(d, where.storyRef(), pos) / static_cast<float>(std::max(columns, 1));
    layout.cellWidth = {PreferredWidthType::points, share};
    layout.allowAutoFit = false;
  } else if (autoFit == AutoFitBehavior::window) {
    layout.tableWidth = {PreferredWidthType::percent, 100};
  }
  return Table(doc_, d.insertTable(where.storyRef(), pos, rows, columns, layout));
}

}  // namespace word
