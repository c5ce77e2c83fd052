#include "platform/system/seeded_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/system/clock.h"

namespace {

// Draws as whole numbers of 2^-24, so that golden values compare exactly.
std::vector<std::uint32_t> draws(sys::SeededGenerator& g, int count) {
  std::vector<std::uint32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(static_cast<std::uint32_t>(g.draw() * 16777216.0F));
  return out;
}

// Encrypted files are readable only while these sequences stay as they are.
TEST(SeededGenerator, GoldenSequences) {
  struct Case {
    double seed;
    std::vector<std::uint32_t> expected;
  };
  const Case cases[] = {
      {0.0, {0x2B4075, 0x832E5E, 0xC7DA3B, 0xF3FCEC}},
      {1.0, {0xCE3F00, 0x8B784D, 0xEB1315, 0xBC9EC0}},
      {12345.6789, {0xF2BDD1, 0x148B90, 0xF6735A, 0xABF543}},
      {-3.5, {0x65D084, 0x0F43BD, 0x835ED9, 0xDD7F79}},
      {1e300, {0x151120, 0xCB01EF, 0x626C64, 0xF39B81}},
  };
  sys::SeededGenerator g;
  EXPECT_EQ(draws(g, 4), (std::vector<std::uint32_t>{0x152CA7, 0x3EEAE0, 0xC010FD, 0xAD5F8E}));
  for (const Case& c : cases) {
    g.reset();
    g.seed(c.seed);
    EXPECT_EQ(draws(g, 4), c.expected) << c.seed;
  }
  // Seeding without a reset mixes into what was drawn before.
  g.reset();
  g.seed(7);
  g.draw();
  g.seed(8);
  EXPECT_EQ(draws(g, 4), (std::vector<std::uint32_t>{0x4CC464, 0xF8415A, 0x8DB3B4, 0x227B29}));
}

TEST(SeededGenerator, AfterResetTheDrawsDependOnTheSeedAlone) {
  sys::SeededGenerator a;
  sys::SeededGenerator b;
  for (int i = 0; i < 17; ++i) b.draw();
  b.seed(99);
  a.reset();
  a.seed(42);
  b.reset();
  b.seed(42);
  EXPECT_EQ(draws(a, 50), draws(b, 50));

  // -0 seeds as 0; nearby seeds give other streams.
  a.reset();
  a.seed(-0.0);
  b.reset();
  b.seed(0.0);
  EXPECT_EQ(draws(a, 8), draws(b, 8));
  a.reset();
  a.seed(42.0);
  b.reset();
  b.seed(std::nextafter(42.0, 43.0));
  EXPECT_NE(draws(a, 8), draws(b, 8));
}

TEST(SeededGenerator, DrawsStayBelowOne) {
  sys::SeededGenerator g;
  float low = 1.0F;
  float high = 0.0F;
  for (int i = 0; i < 200000; ++i) {
    float r = g.draw();
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_GE(low, 0.0F);
  EXPECT_LT(high, 1.0F);
  EXPECT_LT(low, 0.001F);
  EXPECT_GT(high, 0.999F);
  // Int(255 x r) never reaches 255, even for the largest draw.
  EXPECT_EQ(static_cast<int>(255.0 * static_cast<double>(std::nextafter(1.0F, 0.0F))), 254);
}

TEST(SeededGenerator, SeedFromClockFollowsTheClock) {
  sys::VirtualClock clock;
  sys::SeededGenerator a;
  sys::SeededGenerator b;
  a.seedFromClock(clock);
  b.seedFromClock(clock);
  EXPECT_EQ(a.state(), b.state());
  a.reset();
  a.seedFromClock(clock);
  clock.advanceMs(1);
  b.reset();
  b.seedFromClock(clock);
  EXPECT_NE(a.state(), b.state());
}

}  // namespace
