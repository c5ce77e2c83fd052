// Work spread over the kept threads: every item once, whatever the count, failures handed
// back, and calls made from inside a call finishing.
#include "platform/word/docx/on_cores.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <vector>

namespace word::docx {
namespace {

TEST(OnCores, EachItemOnceWhateverTheCount) {
  for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{5000}}) {
    std::vector<std::atomic<int>> seen(count);
    std::atomic<int> workers{0};
    onCores(count, [&] {
      ++workers;
      return [&](std::size_t i) { ++seen[i]; };
    });
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(seen[i], 1) << count << " items, item " << i;
    EXPECT_EQ(workers > 0, count > 0) << count;
  }
}

TEST(OnCores, AFailureIsThrownToTheCallerAndCallsWithinCallsEnd) {
  EXPECT_THROW(onCores(100,
                       [] {
                         return [](std::size_t i) {
                           if (i == 37) throw std::runtime_error("item 37");
                         };
                       }),
               std::runtime_error);
  std::atomic<int> inner{0};
  onCores(16, [&] {
    return [&](std::size_t) { onCores(16, [&] { return [&](std::size_t) { ++inner; }; }); };
  });
  EXPECT_EQ(inner, 16 * 16);
}

TEST(OnCores, QuotaTextGivesWholeCores) {
  struct Case {
    const char* text;
    std::optional<std::size_t> cores;
  };
  const Case cases[] = {
      {"max 100000\n", std::nullopt},  // no limit
      {"-1 100000\n", std::nullopt},   // no limit, v1
      {"200000 100000\n", 2},
      {"150000 100000\n", 2},  // a part of a core counts
      {"50000 100000", 1},
      {"100000 100000", 1},
      {"0 100000", std::nullopt},
      {"100000", std::nullopt},  // no period
      {"", std::nullopt},
      {"abc 100000", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(coresOfQuota(c.text), c.cores) << c.text;
}

}  // namespace
}  // namespace word::docx
