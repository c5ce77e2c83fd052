// Word's tables: rows of cells in the text, each cell ended by its mark and each row by an
// end-of-row mark. A cell merged away by the one above it has no place in the text, and
// Cell(r, c) for it raises 5941, as Word's does.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/word/items.h"
#include "platform/word/range.h"

namespace word {

class Cell {
 public:
  Cell(std::shared_ptr<Document> doc, std::shared_ptr<TableData> table, int row, int column);
  // The cell's text and its end mark.
  Range range() const;
  std::int32_t rowIndex() const { return row_; }
  std::int32_t columnIndex() const { return column_; }
  // Merges the cells from this one to the other into one (Word's Cell.Merge).
  void merge(const Cell& other);
  void select() const { range().select(); }

 private:
  std::shared_ptr<Document> doc_;
  std::shared_ptr<TableData> table_;
  int row_, column_;
};

class Cells {
 public:
  Cells(std::shared_ptr<Document> doc, std::vector<Cell> cells)
      : doc_(std::move(doc)), cells_(std::move(cells)) {}
  std::int32_t count() const { return static_cast<std::int32_t>(cells_.size()); }
  Cell item(std::int32_t index) const;

 private:
  std::shared_ptr<Document> doc_;
  std::vector<Cell> cells_;
};

class Row {
 public:
  Row(std::shared_ptr<Document> doc, std::shared_ptr<TableData> table, int index);
  Range range() const;
  Cells cells() const;
  std::int32_t index() const { return index_; }

 private:
  std::shared_ptr<Document> doc_;
  std::shared_ptr<TableData> table_;
  int index_;
};

class Rows {
 public:
  Rows(std::shared_ptr<Document> doc, std::shared_ptr<TableData> table)
      : doc_(std::move(doc)), table_(std::move(table)) {}
  std::int32_t count() const;
  Row item(std::int32_t index) const;
  Row first() const { return item(1); }
  Row last() const { return item(count()); }

 private:
  std::shared_ptr<Document> doc_;
  std::shared_ptr<TableData> table_;
};

// The table's columns: as many as its widest row has cells.
class Columns {
 public:
  explicit Columns(std::int32_t count) : count_(count) {}
  std::int32_t count() const { return count_; }

 private:
  std::int32_t count_;
};

class Table {
 public:
  Table(std::shared_ptr<Document> doc, std::shared_ptr<TableData> data);
  Range range() const;
  Cell cell(std::int32_t row, std::int32_t column) const;
  std::int32_t rowCount() const;
  std::int32_t columnCount() const;
  Row row(std::int32_t index) const;
  Rows rows() const { return Rows(doc_, data_); }
  Columns columns() const { return Columns(columnCount()); }
  void select() const { range().select(); }
  // Removes the whole table.
  void delete_();
  const std::shared_ptr<TableData>& data() const { return data_; }

 private:
  const TableData& live() const;
  std::shared_ptr<Document> doc_;
  std::shared_ptr<TableData> data_;
};

class Tables {
 public:
  Tables(std::shared_ptr<Document> doc, StoryType story, std::int64_t start, std::int64_t end);
  std::int32_t count() const { return static_cast<std::int32_t>(items_.size()); }
  Table item(std::int32_t index) const;
  Table first() const { return item(1); }
  Table last() const { return item(count()); }
  // Word's Tables.Add: an empty table of rows x columns at the range.
  Table add(const Range& where, std::int32_t rows, std::int32_t columns);

 private:
  std::shared_ptr<Document> doc_;
  std::vector<std::shared_ptr<TableData>> items_;
};

}  // namespace word
