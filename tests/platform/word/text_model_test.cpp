// The text model's containers against plain models of them, through long runs of random
// edits that cross their block and chunk boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/word/formats.h"
#include "platform/word/run_list.h"

namespace word {
namespace {

TEST(RunList, FollowsAPlainListOfIdsThroughRandomEdits) {
  RunList runs;
  std::vector<std::uint32_t> plain;
  std::mt19937 gen(5);
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::int64_t>(gen() % n); };
  for (int step = 0; step < 4000; ++step) {
    auto id = static_cast<std::uint32_t>(gen() % 7);
    std::int64_t pos = pick(plain.size() + 1), len = 1 + pick(40);
    switch (gen() % 4) {
      case 0:
        runs.insert(pos, len, id);
        plain.insert(plain.begin() + pos, static_cast<std::size_t>(len), id);
        break;
      case 1:
        len = std::min<std::int64_t>(len, static_cast<std::int64_t>(plain.size()) - pos);
        runs.erase(pos, len);
        plain.erase(plain.begin() + pos, plain.begin() + pos + len);
        break;
      case 2:
        len = std::min<std::int64_t>(len, static_cast<std::int64_t>(plain.size()) - pos);
        runs.assign(pos, len, id);
        std::fill(plain.begin() + pos, plain.begin() + pos + len, id);
        break;
      default: {
        // Many short runs at once, as a read document restores them.
        len = std::min<std::int64_t>(len * 8, static_cast<std::int64_t>(plain.size()) - pos);
        std::vector<RunList::Run> put;
        for (std::int64_t p = 0; p < len; p += 2) {
          put.push_back({std::min<std::int64_t>(2, len - p), static_cast<std::uint32_t>(p % 3)});
          for (std::int64_t k = p; k < std::min(len, p + 2); ++k) plain[pos + k] = put.back().id;
        }
        runs.restore(pos, put);
      }
    }
    ASSERT_EQ(runs.size(), static_cast<std::int64_t>(plain.size())) << "step " << step;
    if (step % 50 == 0 || plain.size() < 64) {
      std::vector<std::uint32_t> got;
      runs.forEach(0, runs.size(), [&](std::int64_t, std::int64_t n, std::uint32_t i) {
        got.insert(got.end(), static_cast<std::size_t>(n), i);
      });
      ASSERT_EQ(got, plain) << "step " << step;
      for (int k = 0; k < 20 && !plain.empty(); ++k) {
        std::int64_t p = pick(plain.size());
        ASSERT_EQ(runs.at(p), plain[static_cast<std::size_t>(p)]) << "step " << step;
      }
    }
  }
}

TEST(FormatTable, EqualValuesShareAnIdAmongThousands) {
  FormatTable<CharacterFormat> table;
  EXPECT_EQ(table.intern(CharacterFormat{}), 0u);
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < 5000; ++i) {
    CharacterFormat f;
    f.set(CharProp::size, 8 + i % 100);
    f.name = i < 2500 ? u"Arial" : u"Courier";
    ids.push_back(table.intern(f));
  }
  for (int i = 0; i < 5000; ++i) {
    CharacterFormat f;
    f.set(CharProp::size, 8 + i % 100);
    f.name = i < 2500 ? u"Arial" : u"Courier";
    ASSERT_EQ(table.intern(f), ids[static_cast<std::size_t>(i)]);
    EXPECT_EQ(table.get(ids[static_cast<std::size_t>(i)]), f);
  }
  // 100 sizes in two fonts: 200 distinct formats besides the default.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  EXPECT_EQ(ids.size(), 200u);
  CharacterFormat negativeZero;
  negativeZero.set(CharProp::position, -0.0);
  EXPECT_EQ(table.intern(negativeZero), 0u);
}

}  // namespace
}  // namespace word
