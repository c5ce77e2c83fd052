// The number of cycles a run from a Word document makes: the table reader that runs out of
// cells first ends the run.
#pragma once

#include <cstdint>
#include <vector>

namespace keystroke {

// Rows and columns read of one source table.
struct TableSize {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
};

// An assigned "Read Key From Tables" control: its table numbers (1-based) and cell range.
struct TableReader {
  std::vector<std::int32_t> tables;
  std::int32_t fromRow = 1;
  std::int32_t toRow = 0;
  std::int32_t fromColumn = 1;
  std::int32_t toColumn = 0;
};

// Cells one reader can read: over its tables that exist and fit, the rows times the columns
// of its range that each table holds. A table number past the tables read counts as absent.
std::int32_t readercells(const TableReader& reader, const std::vector<TableSize>& tables);

// The fewest cells of any reader, and at least 1 (also when there is no reader).
std::int32_t countcycles(const std::vector<TableReader>& readers,
                         const std::vector<TableSize>& tables);

}  // namespace keystroke
