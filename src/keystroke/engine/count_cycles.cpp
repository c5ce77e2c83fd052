#include "keystroke/engine/count_cycles.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace keystroke {

std::int32_t readercells(const TableReader& reader, const std::vector<TableSize>& tables) {
  std::int64_t total = 0;
  for (std::int32_t t : reader.tables) {
    if (t < 1 || t > static_cast<std::int32_t>(tables.size())) continue;
    const TableSize& size = tables[static_cast<std::size_t>(t - 1)];
    if (size.rows < reader.fromRow || size.columns < reader.fromColumn) continue;
    // A range given backwards reads nothing rather than taking cells away.
    const std::int64_t rows = std::max<std::int64_t>(
        0, std::int64_t{std::min(reader.toRow, size.rows)} - reader.fromRow + 1);
    const std::int64_t columns = std::max<std::int64_t>(
        0, std::int64_t{std::min(reader.toColumn, size.columns)} - reader.fromColumn + 1);
    total += rows * columns;
  }
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t countcycles(const std::vector<TableReader>& readers,
                         const std::vector<TableSize>& tables) {
  // A reader with no cells is a real minimum, not "not counted yet".
  std::optional<std::int32_t> fewest;
  for (const TableReader& reader : readers) {
    const std::int32_t cells = readercells(reader, tables);
    if (!fewest || cells < *fewest) fewest = cells;
  }
  return std::max(fewest.value_or(1), 1);
}

}  // namespace keystroke
