#include "common/row_index_list.h"

#include <gtest/gtest.h>

namespace common {
namespace {

std::u16string rows(std::initializer_list<std::int32_t> r) { return rowListOf(r); }

TEST(RowIndexList, EntriesCountAndMembership) {
  const std::u16string list = rows({3, 12, 5});
  EXPECT_EQ(list,
            u"3\x01"
            u"12\x01"
            u"5\x01");
  EXPECT_EQ(rowListCount(list), 3);
  EXPECT_TRUE(rowListHas(list, 3));
  EXPECT_TRUE(rowListHas(list, 12));
  EXPECT_FALSE(rowListHas(list, 2));  // not fooled by the 2 of 12
  EXPECT_FALSE(rowListHas(list, 1));
  EXPECT_EQ(rowRange(6, 4), rows({4, 5, 6}));
}

TEST(RowIndexList, ExtendedRangeKeepsRowsOutsideTheMove) {
  struct Case {
    const char* name;
    std::u16string old, range;
    std::int32_t reference, anchor, idx;
    std::u16string expected;
  };
  const Case cases[] = {
      {"grows from the anchor", rows({2, 3, 4}), rowRange(2, 5), 4, 2, 5, rows({2, 3, 4, 5})},
      {"back toward the anchor drops the row left", rows({2, 3, 4, 5}), rowRange(2, 4), 5, 2, 4,
       rows({2, 3, 4})},
      {"earlier Ctrl rows stay on their side", rows({0, 2, 3, 9}), rowRange(2, 4), 3, 2, 4,
       rows({0, 2, 3, 4, 9})},
      {"above the anchor", rows({7, 8}), rowRange(8, 6), 7, 8, 6, rows({6, 7, 8})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mergeExtendedRange(c.old, c.range, c.reference, c.anchor, c.idx), c.expected)
        << c.name;
  }
}

TEST(RowIndexList, ToggledRowGoesInByPosition) {
  struct Case {
    const char* name;
    std::u16string old;
    bool nowSelected;
    std::int32_t idx;
    std::u16string expected;
  };
  const Case cases[] = {
      {"after the last entry", rows({2, 5}), true, 8, rows({2, 5, 8})},
      {"before the first entry", rows({2, 5}), true, 1, rows({1, 2, 5})},
      {"after the nearest smaller row", rows({2, 9, 5}), true, 4, rows({2, 4, 9, 5})},
      {"the list's last row goes last", rows({2, 9, 5}), true, 19, rows({2, 9, 5, 19})},
      {"already there", rows({2, 5}), true, 5, rows({2, 5})},
      {"unselected from the middle", rows({2, 5, 8}), false, 5, rows({2, 8})},
      {"unselected from the start", rows({2, 5, 8}), false, 2, rows({5, 8})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mergeToggledRow(c.old, c.nowSelected ? rowEntry(c.idx) : u"", c.idx, 19), c.expected)
        << c.name;
  }
}

TEST(RowIndexList, DeltaTouchesOnlyChangedRows) {
  struct Case {
    const char* name;
    std::u16string old, now;
    SelectionDelta expected;
  };
  const Case cases[] = {
      {"added at the end", rows({2, 3}), rows({2, 3, 4}), {{4}, {}}},
      {"added at the start", rows({2, 3}), rows({1, 2, 3}), {{1}, {}}},
      {"cut at the end", rows({2, 3, 4}), rows({2, 3}), {{}, {4}}},
      {"cut at the start", rows({2, 3, 4}), rows({3, 4}), {{}, {2}}},
      {"suffix that splits an entry is no suffix", rows({2}), rows({12}), {{12}, {2}}},
      {"anything else", rows({1, 5}), rows({5, 7}), {{7}, {1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(selectionDelta(c.old, c.now), c.expected) << c.name;
}

}  // namespace
}  // namespace common
