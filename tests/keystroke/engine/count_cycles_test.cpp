#include "keystroke/engine/count_cycles.h"

#include <gtest/gtest.h>

namespace keystroke {
namespace {

struct CountCase {
  const char* name;
  std::vector<TableReader> readers;
  std::vector<TableSize> tables;
  std::int32_t cycles;
};

// Printed by name: the default printer dumps the struct's bytes, pointers and padding too.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

const TableReader kSix{{1}, 1, 3, 1, 2};        // 3 rows x 2 columns
const TableReader kNone{{1}, 9, 9, 1, 2};       // starts past the last row
const TableReader kBackwards{{1}, 3, 1, 2, 1};  // To below From

const CountCase kCases[] = {
    {"NoReaderRunsOnce", {}, {{3, 2}}, 1},
    {"RowRangeCutToTable", {{{1}, 2, 4, 1, 2}}, {{3, 2}}, 4},
    {"SumsOverTables", {{{1, 2}, 1, 9, 1, 1}}, {{3, 2}, {5, 1}}, 8},
    {"TableThatDoesNotFitIsSkipped", {{{1, 2}, 4, 9, 1, 1}}, {{3, 2}, {5, 1}}, 2},
    {"TableNumberPastTablesReadIsAbsent", {{{1, 7}, 1, 3, 1, 2}}, {{3, 2}}, 6},
    {"EmptyReaderFirstStillCounts", {kNone, kSix}, {{3, 2}}, 1},
    {"EmptyReaderLastStillCounts", {kSix, kNone}, {{3, 2}}, 1},
    {"FewestCellsWin", {kSix, {{1}, 1, 1, 1, 2}}, {{3, 2}}, 2},
    {"BackwardsRangeReadsNothing", {kBackwards, kSix}, {{3, 2}}, 1},
    {"BackwardsRangeDoesNotSubtract", {{{1, 2}, 1, 3, 2, 1}, kSix}, {{3, 2}, {3, 2}}, 1},
};

class CountCyclesTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountCyclesTest, EndsWithTheReaderThatRunsOutFirst) {
  const CountCase& c = GetParam();
  EXPECT_EQ(countcycles(c.readers, c.tables), c.cycles);
}

INSTANTIATE_TEST_SUITE_P(Cycles, CountCyclesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keystroke
