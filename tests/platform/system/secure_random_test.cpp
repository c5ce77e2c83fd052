#include "platform/system/secure_random.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

TEST(SecureRandom, OperatingSystemBytesVary) {
  sys::OsSecureRandom random;
  std::array<std::uint8_t, 32> a{};
  std::array<std::uint8_t, 32> b{};
  ASSERT_TRUE(random.fill(a));
  ASSERT_TRUE(random.fill(b));
  EXPECT_NE(a, b);

  std::set<std::uint32_t> seen;
  for (int i = 0; i < 500; ++i) {
    auto n = random.below(7);
    ASSERT_TRUE(n.has_value());
    ASSERT_LT(*n, 7U);
    seen.insert(*n);
  }
  EXPECT_EQ(seen.size(), 7U);
}

TEST(SecureRandom, BelowDrawsAgainRatherThanBias) {
  // 0xFFFFFFFF lies in the incomplete last stretch for a bound of 10 and is drawn again.
  sys::ScriptedSecureRandom random({0xFF, 0xFF, 0xFF, 0xFF, 0x17, 0x00, 0x00, 0x00});
  EXPECT_EQ(random.below(10), 3U);
  EXPECT_EQ(random.below(1), 0U);
}

TEST(SecureRandom, NoBytesIsAFailure) {
  sys::ScriptedSecureRandom random({});
  std::array<std::uint8_t, 4> buffer{};
  EXPECT_FALSE(random.fill(buffer));
  EXPECT_FALSE(random.below(10).has_value());
}

}  // namespace
