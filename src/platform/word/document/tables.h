// Word's tables: rows of cells in the text, each cell ended by its mark and each row by an
// end-of-row mark. A cell merged away by the one above it has no place in the text, and
// Cell(r, c) for it raises 5941, as Word's does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/word/document/range.h"
#include "platform/word/text/items.h"

namespace word {

class Tables;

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
  CellVerticalAlignment verticalAlignment() const;
  void setVerticalAlignment(CellVerticalAlignment value);
  // The tables nested in the cell.
  Tables tables() const;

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
  // Merges the cells into the first (a row's cells become one cell across the row).
  void merge();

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
  void select() const { range().select(); }
  // Removes the row (the table, when it is the only one).
  void delete_();
  // Whether the row repeats at the top of each page the table runs onto.
  bool headingFormat() const;
  void setHeadingFormat(bool on);
  // At least this many points high; 0 while the row is as high as its text needs.
  float height() const;
  void setHeight(float points);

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
  // Word's Rows.Add: an empty row before the given row, or after the last one.
  Row add(std::int32_t beforeRow = 0);
  // True when every row is a heading row, as Word's (which reads wdUndefined for a mix as
  // not all).
  bool headingFormat() const;
  void setHeadingFormat(bool on);
  // Every row as high as their mean height; a row as high as its text counts as one line
  // of its first character's font.
  void distributeHeight();

 private:
  std::shared_ptr<Document> doc_;
  std::shared_ptr<TableData> table_;
};

// A column of the table: the cells that start at one grid column. Its widths read from
// its first cell and set every cell of it.
class Column {
 public:
  Column(std::shared_ptr<Document> doc, std::shared_ptr<TableData> table, int index);
  std::int32_t index() const { return index_; }
  PreferredWidthType preferredWidthType() const;
  void setPreferredWidthType(PreferredWidthType type);
  // Points or percent, as the type says.
  float preferredWidth() const;
  void setPreferredWidth(float value);
  // The width in points: the preferred one, or an even share of the page's text width.
  float width() const;
  void setWidth(float points);
  // Removes the column (the table, when it is the only one).
  void delete_();

 private:
  std::shared_ptr<Document> doc_;
  std::shared_ptr<TableData> table_;
  int index_;
};

// The table's columns: as many as its widest row has cells. A single column of a table
// whose rows differ (merged across) raises 5992, as Word's does; the collection's own
// setters still reach every cell that starts at each column.
class Columns {
 public:
  Columns(std::shared_ptr<Document> doc, std::shared_ptr<TableData> table)
      : doc_(std::move(doc)), table_(std::move(table)) {}
  std::int32_t count() const;
  Column item(std::int32_t index) const;
  Column first() const { return item(1); }
  Column last() const { return item(count()); }
  void setPreferredWidthType(PreferredWidthType type);
  void setPreferredWidth(float value);
  void setWidth(float points);
  // Every column an even share of the table's present width.
  void distributeWidth();

 private:
  std::shared_ptr<Document> doc_;
  std::shared_ptr<TableData> table_;
};

// Word's Table.Sort: up to three keys, each a column (1-based) read as text, a number or a
// date; a key of column 0 is unused.
struct SortKey {
  std::int32_t column = 1;
  SortFieldType type = SortFieldType::alphanumeric;
  SortOrder order = SortOrder::ascending;
};
struct TableSort {
  bool excludeHeader = false;
  std::vector<SortKey> keys{SortKey{}};
  bool caseSensitive = false;
};

// Word's Table.AutoFormat options, with Word's defaults.
struct AutoFormatOptions {
  bool borders = true, shading = true, font = true;
  bool headingRows = true, lastRow = false, firstColumn = true, lastColumn = false;
  bool autoFit = true;
};

// The table formats AutoFormat applies: Word's name and WdTableFormat number, in the order
// the dialog lists them.
const std::vector<std::pair<std::u16string, std::int32_t>>& tableFormats();

class Table {
 public:
  Table(std::shared_ptr<Document> doc, std::shared_ptr<TableData> data);
  Range range() const;
  Cell cell(std::int32_t row, std::int32_t column) const;
  std::int32_t rowCount() const;
  std::int32_t columnCount() const;
  Row row(std::int32_t index) const;
  Rows rows() const { return Rows(doc_, data_); }
  Columns columns() const { return Columns(doc_, data_); }
  Column column(std::int32_t index) const { return columns().item(index); }
  bool allowAutoFit() const { return live().allowAutoFit; }
  void setAllowAutoFit(bool on);
  PreferredWidthType preferredWidthType() const { return live().width.type; }
  void setPreferredWidthType(PreferredWidthType type);
  float preferredWidth() const { return live().width.value; }
  void setPreferredWidth(float value);
  // Word's Table.AutoFitBehavior: widths as the content needs, the window's full width, or
  // fixed at the widths the columns have now (AutoFit off).
  void autoFitBehavior(AutoFitBehavior behavior);
  void select() const { range().select(); }
  // Word's Table.Sort: one undoable action; a table with vertically merged cells raises.
  void sort(const TableSort& how = {});
  // Word's Table.ConvertToText: the table becomes its text, cells parted by the separator
  // and rows ended by paragraph marks; returns that text.
  Range convertToText(TableFieldSeparator separator = TableFieldSeparator::tab);
  Range convertToText(char16_t separator);
  // Word's Table.AutoFormat with a format of tableFormats(); others raise 4120.
  void autoFormat(std::int32_t format, const AutoFormatOptions& options = {});
  // Borders.Enable: every cell's four borders as the table's own (true) or none (false).
  void setBordersEnable(bool on);
  // Removes the whole table.
  void delete_();
  // 1 for a table in the story's own text, 2 for one nested in a cell of such a table, ...
  std::int32_t nestingLevel() const { return live().nestingLevel; }
  // The tables nested one level in, in its cells.
  Tables tables() const;
  const std::shared_ptr<TableData>& data() const { return data_; }

 private:
  const TableData& live() const;
  std::shared_ptr<Document> doc_;
  std::shared_ptr<TableData> data_;
};

// What Repeat does for the table actions: on the rows, columns or cells that the range
// (the selection) touches.
void insertRowsBelow(Range& selection, std::int32_t count);
// The Tab key where the selection starts in a table: the next cell's text becomes the
// selection (the previous cell's with back); Tab in the last cell adds a row and stands in its
// first cell. False outside a table, where the key types a tab.
bool tabToCell(Range& selection, bool back);
void deleteRowsOf(const Range& range);
void deleteColumnsOf(const Range& range);
// What the Sort dialog does in a table: the rows the range spans when it spans more than
// one, else the whole table.
void sortRowsOf(const Range& range, const TableSort& how);

// Raises 4605 for a table with vertically merged cells, which a sort cannot move.
void checkSortable(const Table& table);

// The width a table at pos has to fill: the page's text width, or the room in the cell that
// holds pos.
float textWidthAt(Document& d, Story& s, std::int64_t pos);
// Narrows the columns a table gives in points, all in the same proportion, so that its widest
// row fits in room (points); a width of the whole table in points is held to room too.
void fitTableTo(std::vector<std::vector<TableSlot>>& rows, PreferredWidth& width, float room);

// Changes a table's cell settings and widths as an undoable step.
void changeTableLayout(Document& d, TableData& t, const std::function<void(TableData&)>& change);

// Raises "value out of range" for a table shape Word refuses, before anything changes.
void checkTableShape(std::int32_t rows, std::int32_t columns);

class Tables {
 public:
  Tables(std::shared_ptr<Document> doc, StoryType story, std::int64_t start, std::int64_t end);
  Tables(std::shared_ptr<Document> doc, std::vector<std::shared_ptr<TableData>> items)
      : doc_(std::move(doc)), items_(std::move(items)) {}
  std::int32_t count() const { return static_cast<std::int32_t>(items_.size()); }
  Table item(std::int32_t index) const;
  Table first() const { return item(1); }
  Table last() const { return item(count()); }
  // Word's Tables.Add: an empty table of rows x columns at the range. The older behaviour
  // and the fixed fit give every column an even share of the page's text width in points
  // and turn AutoFit off; fitting the content leaves the widths to it, fitting the window
  // makes the table 100 % wide.
  Table add(const Range& where, std::int32_t rows, std::int32_t columns,
            DefaultTableBehavior behavior = DefaultTableBehavior::word8,
            AutoFitBehavior autoFit = AutoFitBehavior::fixed);

 private:
  std::shared_ptr<Document> doc_;
  std::vector<std::shared_ptr<TableData>> items_;
};

}  // namespace word
