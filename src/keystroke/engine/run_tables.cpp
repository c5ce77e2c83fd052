#include "keystroke/engine/run_tables.h"

#include "base/number.h"
#include "base/text.h"

namespace keystroke {

namespace {

std::int64_t cellKey(std::int32_t row, std::int32_t column) {
  return (std::int64_t{row} << 32) | static_cast<std::uint32_t>(column);
}

}  // namespace

TableSize CellCache::size(std::int32_t table) const {
  if (!listed(table)) return {};
  return sizes_[static_cast<std::size_t>(table - 1)];
}

bool CellCache::fits(std::int32_t table, std::int32_t fromRow, std::int32_t fromColumn) const {
  if (!listed(table)) return false;
  const TableSize s = size(table);
  // A table that was not read has no rows, so no reader fits it.
  return s.rows > 0 && s.columns > 0 && s.rows >= fromRow && s.columns >= fromColumn;
}

const std::u16string* CellCache::cell(std::int32_t table, std::int32_t row,
                                      std::int32_t column) const {
  if (!listed(table)) return nullptr;
  auto it = cells_.find({table, cellKey(row, column)});
  if (it == cells_.end() || it->second.empty()) return nullptr;
  return &it->second;
}

void CellCache::setSize(std::int32_t table, TableSize size) {
  if (listed(table)) sizes_[static_cast<std::size_t>(table - 1)] = size;
}

void CellCache::setCell(std::int32_t table, std::int32_t row, std::int32_t column,
                        std::u16string text) {
  if (!listed(table)) return;
  cells_[{table, cellKey(row, column)}] = std::move(text);
}

std::vector<TableReader> RunTables::readers() const {
  std::vector<TableReader> out;
  for (const auto& controls : tasks) {
    for (const RunTask& task : controls) {
      if (!task.readsTables()) continue;
      out.push_back({task.tables, task.fromRow, task.toRow, task.fromColumn, task.toColumn});
    }
  }
  return out;
}

std::vector<std::int32_t> tablenumbers(std::u16string_view tablesList) {
  std::vector<std::int32_t> out;
  std::vector<std::u16string> parts = base::split(tablesList, std::u16string_view(u"\0", 1));
  // The piece after the last Chr(0) is not an entry.
  if (!parts.empty()) parts.pop_back();
  for (const std::u16string& part : parts) {
    const std::u16string entry = base::trim(part);
    if (entry.empty()) continue;
    const double value = base::val(entry);
    if (value >= 1 && value <= 2147483647.0) out.push_back(static_cast<std::int32_t>(value));
  }
  return out;
}

}  // namespace keystroke
