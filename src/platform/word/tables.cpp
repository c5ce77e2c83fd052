#include "platform/word/tables.h"

#include <algorithm>

#include "platform/word/document.h"
#include "platform/word/error.h"

namespace word {

namespace {

const Document::CellSpan& findCell(const Document::TableMap& m, int row, int column) {
  if (row < 1 || row > static_cast<int>(m.rows.size())) Error::noSuchMember();
  for (auto& c : m.rows[static_cast<std::size_t>(row - 1)]) {
    if (c.column == column) return c;
  }
  Error::noSuchMember();
}

void checkTable(Document& d, const TableData& t) {
  d.checkOpen();
  if (t.deleted) Error::objectDeleted();
}

}  // namespace

Cell::Cell(std::shared_ptr<Document> doc, std::shared_ptr<TableData> table, int row, int column)
    : doc_(std::move(doc)), table_(std::move(table)), row_(row), column_(column) {}

Range Cell::range() const {
  checkTable(*doc_, *table_);
  auto m = doc_->mapTable(*table_);
  auto& c = findCell(m, row_, column_);
  return Range(doc_, table_->story->type(), c.start, c.end);
}

void Cell::merge(const Cell& other) {
  checkTable(*doc_, *table_);
  if (other.table_ != table_) Error::badParameter();
  doc_->mergeCells(table_, row_, column_, other.row_, other.column_);
}

Cell Cells::item(std::int32_t index) const {
  if (index < 1 || index > count()) Error::noSuchMember();
  return cells_[static_cast<std::size_t>(index - 1)];
}

Row::Row(std::shared_ptr<Document> doc, std::shared_ptr<TableData> table, int index)
    : doc_(std::move(doc)), table_(std::move(table)), index_(index) {}

Range Row::range() const {
  checkTable(*doc_, *table_);
  auto m = doc_->mapTable(*table_);
  auto& cells = m.rows[static_cast<std::size_t>(index_ - 1)];
  std::int64_t end = m.rowEnds[static_cast<std::size_t>(index_ - 1)];
  std::int64_t start = cells.empty() ? end : cells.front().start;
  return Range(doc_, table_->story->type(), start, end + 1);
}

Cells Row::cells() const {
  checkTable(*doc_, *table_);
  auto m = doc_->mapTable(*table_);
  std::vector<Cell> out;
  for (auto& c : m.rows[static_cast<std::size_t>(index_ - 1)]) {
    out.emplace_back(doc_, table_, c.row, c.column);
  }
  return Cells(doc_, std::move(out));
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

const TableData& Table::live() const {
  checkTable(*doc_, *data_);
  return *data_;
}

Range Table::range() const {
  live();
  auto m = doc_->mapTable(*data_);
  return Range(doc_, data_->story->type(), m.start, m.end);
}

Cell Table::cell(std::int32_t row, std::int32_t column) const {
  const TableData& t = live();
  if (row < 1 || row > static_cast<int>(t.rows.size())) Error::noSuchMember();
  auto& slots = t.rows[static_cast<std::size_t>(row - 1)];
  if (column < 1 || column > static_cast<int>(slots.size()) ||
      slots[static_cast<std::size_t>(column - 1)].covered)
    Error::noSuchMember();
  return Cell(doc_, data_, row, column);
}

std::int32_t Table::rowCount() const { return static_cast<std::int32_t>(live().rows.size()); }

std::int32_t Table::columnCount() const {
  std::size_t n = 0;
  for (auto& r : live().rows) n = std::max(n, r.size());
  return static_cast<std::int32_t>(n);
}

Row Table::row(std::int32_t index) const { return rows().item(index); }

void Table::delete_() {
  Range r = range();
  Document::Action act(*doc_, u"Delete Table");
  doc_->replaceText(r.storyRef(), r.start(), r.end(), u"");
}

Tables::Tables(std::shared_ptr<Document> doc, StoryType story, std::int64_t start, std::int64_t end)
    : doc_(std::move(doc)) {
  Story& s = doc_->story(story);
  for (auto& t : doc_->tableList()) {
    if (t->story != &s) continue;
    auto m = doc_->mapTable(*t);
    bool overlaps =
        start == end ? (m.start <= start && start < m.end) : (m.start < end && m.end > start);
    if (overlaps) items_.push_back(t);
  }
}

Table Tables::item(std::int32_t index) const {
  if (index < 1 || index > count()) Error::noSuchMember();
  return Table(doc_, items_[static_cast<std::size_t>(index - 1)]);
}

Table Tables::add(const Range& where, std::int32_t rows, std::int32_t columns) {
  Document& d = *doc_;
  Document::Action act(d, u"Insert Table");
  std::int64_t pos = where.start();
  if (where.end() > pos) d.replaceText(where.storyRef(), pos, where.end(), u"");
  return Table(doc_, d.insertTable(where.storyRef(), pos, rows, columns));
}

}  // namespace word
