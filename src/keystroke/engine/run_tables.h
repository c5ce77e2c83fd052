// The tables a run works from, built once from the task setup when the user confirms it: the
// target applications, their controls with key lists compiled for sending, and the cleaned
// texts of the source document's table cells that some control can read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "keystroke/engine/count_cycles.h"
#include "keystroke/tasks/setup_tables.h"

namespace keystroke {

struct RunApp {
  std::int32_t controlCount = 0;
  std::u16string title;        // as the window reports it
  std::u16string openDialog;   // "Key To Open Dialog Box", compiled
  std::u16string closeDialog;  // "Key To Close Dialog Box", compiled
  std::int64_t windowId = 0;
  std::u16string displayName;  // the name the run's messages show
};

// Where a table reader stands; the run moves it one cell per cycle.
struct ReadPosition {
  std::optional<std::int32_t> table;  // unset before the first cell
  std::size_t entry = 0;              // where that table stands in the "Tables List"
  std::int32_t row = 0;
  std::int32_t column = 0;
  bool exhausted = false;  // no further cell: every later cycle finds none either
};

// One target control. Key lists are compiled; the fields of a kind are set only when the
// control is assigned and of that kind.
struct RunTask {
  std::u16string controlName;
  std::u16string enterControl;  // "Key To Enter Control"
  bool assigned = false;
  TaskKind kind = TaskKind::None;
  bool possibleControl = false;
  StateCondition enabled = StateCondition::Any;
  StateCondition checked = StateCondition::Any;

  // Kind 1 "Key To Press", 2 "Key To Type Text", 3 "Key To Add Text", 4 "Key To Open Dialog
  // Box In Source Application".
  std::u16string keys;

  // Kind 3.
  std::vector<std::int32_t> tables;
  ReadKeyBy readBy = ReadKeyBy::Column;
  std::int32_t fromRow = 0;
  std::int32_t toRow = 0;
  std::int32_t fromColumn = 0;
  std::int32_t toColumn = 0;
  std::u16string addTextWhere;  // "depan", "belakang", "keduanya" or ""
  ReadPosition position;

  // Kind 4.
  std::u16string closeSourceDialog;
  std::u16string keyAtSourceControl;
  std::u16string keyAtTargetControl;
  bool closeDialogAfterSourceKey = false;

  // Kind 5.
  std::u16string macroDocument;
  std::u16string moduleName;
  std::u16string macroName;
  bool pressMacroResult = false;

  bool readsTables() const { return assigned && kind == TaskKind::ReadKeyFromTables; }
};

// The cleaned, compiled texts of the source tables' cells (one text line of a KeyList each),
// for the tables some control reads. Tables are numbered as the setup dialog listed them; a
// number past those, or a table not read, is absent: it has no rows and no cells.
class CellCache {
 public:
  CellCache() = default;
  explicit CellCache(std::int32_t tableCount)
      : sizes_(static_cast<std::size_t>(std::max(tableCount, 0))) {}

  std::int32_t tableCount() const { return static_cast<std::int32_t>(sizes_.size()); }
  // Rows and columns read of table t; none for an absent table.
  TableSize size(std::int32_t table) const;
  // A table fits a reader when it holds the reader's first row and first column.
  bool fits(std::int32_t table, std::int32_t fromRow, std::int32_t fromColumn) const;
  // The cell's text, or nullptr when it was not read or is empty.
  const std::u16string* cell(std::int32_t table, std::int32_t row, std::int32_t column) const;

  void setSize(std::int32_t table, TableSize size);
  void setCell(std::int32_t table, std::int32_t row, std::int32_t column, std::u16string text);
  const std::vector<TableSize>& sizes() const { return sizes_; }

 private:
  bool listed(std::int32_t table) const { return table >= 1 && table <= tableCount(); }

  std::vector<TableSize> sizes_;
  std::map<std::pair<std::int32_t, std::int64_t>, std::u16string> cells_;
};

struct RunTables {
  std::vector<RunApp> apps;
  // Per application, its controls in order.
  std::vector<std::vector<RunTask>> tasks;
  CellCache cells;

  // The table readers as the cycle count sees them.
  std::vector<TableReader> readers() const;
};

// The table numbers of a "Tables List" (numbers each followed by Chr(0)).
std::vector<std::int32_t> tablenumbers(std::u16string_view tablesList);

}  // namespace keystroke
