#include "encryption/keyed_transforms.h"

#include <gtest/gtest.h>

#include "test_content.h"

namespace encryption {
namespace {

using Bytes = std::vector<std::uint8_t>;

sys::SeededGenerator seeded(double seed) {
  sys::SeededGenerator g;
  g.seed(seed);
  return g;
}

std::vector<std::size_t> sampledLengths() {
  std::vector<std::size_t> lengths;
  for (std::size_t n = 1; n <= 64; ++n) lengths.push_back(n);
  for (std::size_t n : {99, 100, 101, 255, 256, 257, 1000, 4099, 65536, 99'999, 100'000}) {
    lengths.push_back(n);
  }
  return lengths;
}

// Each inverse, from the same generator state, gives the block back and makes the same draws.
TEST(KeyedTransforms, ScrambleAndUnscrambleAreInverses) {
  BlockScrambler scrambler;
  for (std::size_t length : sampledLengths()) {
    for (double seed : {1.0, 2.0, 3.0, 4.0}) {
      const Bytes plain = testing::mixedContent(length, seed, 256);
      Bytes block = plain;
      sys::SeededGenerator forward = seeded(seed);
      scrambler.scrambleblock(block, forward);
      if (length >= 16) {
        EXPECT_NE(block, plain) << length;
      }
      sys::SeededGenerator backward = seeded(seed);
      scrambler.unscrambleblock(block, backward);
      ASSERT_EQ(block, plain) << length << " " << seed;
      EXPECT_EQ(forward.state(), backward.state()) << length;
    }
  }
}

TEST(KeyedTransforms, BlocksOfOneOrTwoBytesStayAsTheyAre) {
  BlockScrambler scrambler;
  for (Bytes block : {Bytes{9}, Bytes{9, 8}}) {
    for (double seed = 0; seed < 20; ++seed) {
      Bytes copy = block;
      sys::SeededGenerator g = seeded(seed);
      scrambler.scrambleblock(copy, g);
      EXPECT_EQ(copy, block);
    }
  }
}

TEST(KeyedTransforms, XorPassIsItsOwnInverseAndNeverUsesColumnZero) {
  sys::SeededGenerator g;
  KeyTable table = buildkeytable(u"password42", u"42", g);
  for (std::size_t length : sampledLengths()) {
    const Bytes plain = testing::mixedContent(length, 7.0, 256);
    Bytes buffer = plain;
    sys::SeededGenerator a = seeded(5.0);
    xorpass(buffer, table, a);
    sys::SeededGenerator b = seeded(5.0);
    xorpass(buffer, table, b);
    ASSERT_EQ(buffer, plain) << length;
  }
  // A table whose only key bytes sit in column 0 changes nothing.
  KeyTable columnZero;
  columnZero.rows = 3;
  columnZero.bytes.assign(3 * 256, 0);
  for (std::size_t row = 0; row < 3; ++row) columnZero.bytes[row * 256] = 0xFF;
  Bytes buffer = testing::mixedContent(5000, 8.0, 256);
  const Bytes before = buffer;
  sys::SeededGenerator g2 = seeded(1.0);
  xorpass(buffer, columnZero, g2);
  EXPECT_EQ(buffer, before);
}

// Sizes around the first transposition block length (one block, a block and one byte) and
// around the XOR pass's fixed blocks.
TEST(KeyedTransforms, FilePassesRoundTrip) {
  const double seed = 31337.5;
  sys::SeededGenerator probe;
  probe.seed(seed);
  const auto first = static_cast<std::int64_t>(99'001.0 * probe.draw() + 1000.0);
  sys::SeededGenerator g;
  KeyTable table = buildkeytable(u"abc31337.5", u"31337.5", g);
  for (std::int64_t size : {std::int64_t{0}, std::int64_t{1}, first - 1, first, first + 1,
                            std::int64_t{100'000}, std::int64_t{100'001}, std::int64_t{640'123}}) {
    const Bytes plain = testing::mixedContent(static_cast<std::size_t>(size), 9.0, 256);
    MemoryFile in(plain);
    MemoryFile scrambled;
    ASSERT_EQ(transposeFile(in, scrambled, size, seed, Direction::scramble, g), PassFailure::none);
    scrambled.seek(0);
    MemoryFile restored;
    ASSERT_EQ(transposeFile(scrambled, restored, size, seed, Direction::unscramble, g),
              PassFailure::none);
    EXPECT_EQ(restored.bytes(), plain) << size;

    std::array<std::uint8_t, 8> tail{};
    MemoryFile xorIn(plain);
    MemoryFile xored;
    sys::SeededGenerator a = seeded(2.0);
    ASSERT_EQ(xorFile(xorIn, xored, size, table, a, tail), PassFailure::none);
    xored.seek(0);
    MemoryFile back;
    sys::SeededGenerator b = seeded(2.0);
    ASSERT_EQ(xorFile(xored, back, size, table, b, tail), PassFailure::none);
    EXPECT_EQ(back.bytes(), plain) << size;
    if (size >= 8) {
      EXPECT_TRUE(std::equal(tail.begin(), tail.end(), plain.end() - 8));
    }
  }
}

}  // namespace
}  // namespace encryption
