#include "encryption/byte_run_coding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_content.h"

namespace encryption {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes repeat(std::size_t count, std::uint8_t value) { return Bytes(count, value); }
Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(ByteRunCoding, ExactVectors) {
  struct Case {
    const char* name;
    Bytes plain;
    Bytes coded;
  };
  const Case cases[] = {
      {"four equal bytes and nothing after stay literals", {7, 7, 7, 7}, {7, 7, 7, 7}},
      {"eight equal bytes: four and count 1",
       join({repeat(8, 5), {1, 2, 3}}),
       {5, 5, 5, 5, 1, 1, 2, 3}},
      {"window with one byte left: count 0", {9, 9, 9, 9, 1}, {9, 9, 9, 9, 0, 1}},
      {"a run of 1,028: count 255, then a window starting with it",
       join({repeat(1028, 6), {1, 2, 3, 4, 5}}),
       {6, 6, 6, 6, 255, 6, 6, 6, 6, 0, 1, 2, 3, 4, 5}},
      {"count byte 0 equal to the three zeros after it",
       join({repeat(7, 0), {5, 6, 7, 8}}),
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8}},
      {"no windows of equal bytes", {1, 2, 1, 2, 1, 2}, {1, 2, 1, 2, 1, 2}},
      {"three equal, then a fourth after the next window",
       {1, 2, 2, 2, 2, 3, 4, 5},
       {1, 2, 2, 2, 2, 0, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codeBytes(c.plain), c.coded) << c.name;
    EXPECT_EQ(decodeBytes(c.coded), c.plain) << c.name;
  }
}

// The end states of a block that is not the last, and what they carry.
TEST(ByteRunCoding, CarryAtTheEndOfABlock) {
  struct Case {
    Bytes block;
    std::size_t writeNow;
    Bytes carried;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6, 7}, 3, {4, 5, 6, 7}},  // last window ends in two different bytes
      {{1, 2, 3, 4, 5}, 3, {4, 5}},
      {{1, 2, 3, 3, 3}, 2, {3, 3, 3}},  // ends in two equal bytes
      {{0, 1, 2, 2, 2, 2}, 2, {2, 2, 2, 2}},
      {{1, 2, 2, 2, 5}, 1, {2, 2, 2, 5}},  // ends in three equal bytes
      {{9, 9, 9, 9, 1, 2}, 5, {1, 2}},     // a count byte was just written
      {{1, 2, 3, 4}, 0, {1, 2, 3, 4}},     // too short to test a window
  };
  for (const Case& c : cases) {
    RunCoder coder;
    Bytes coded;
    std::size_t carry = 0;
    std::size_t now = coder.compressblock(c.block, coded, carry, false);
    EXPECT_EQ(now, c.writeNow);
    EXPECT_EQ(Bytes(coded.begin() + static_cast<std::ptrdiff_t>(now), coded.end()), c.carried);
  }
}

TEST(ByteRunCoding, RoundTripsEveryShortLength) {
  for (std::size_t length = 1; length <= 400; ++length) {
    for (int alphabet : {1, 2, 3, 256}) {
      Bytes plain = testing::mixedContent(length, static_cast<double>(length), alphabet);
      ASSERT_EQ(decodeBytes(codeBytes(plain)), plain) << length << " " << alphabet;
    }
  }
}

// Runs and near-runs placed at every offset around the first two block boundaries, so that
// boundaries fall inside windows, runs and count bytes on both sides of the coding.
TEST(ByteRunCoding, RoundTripsAcrossBlockBoundaries) {
  const Bytes patterns[] = {
      repeat(9, 0),
      join({repeat(4, 0), repeat(3, 0), {5}}),
      join({repeat(4, 7), repeat(6, 0), repeat(4, 7), repeat(6, 0)}),
      repeat(1028, 3),
      repeat(2100, 0),
      {4, 4, 4, 1, 4, 4, 4, 4, 2},
  };
  const Bytes filler = testing::mixedContent(2 * kRunBlockSize + 12, 3.0, 256);
  for (const Bytes& pattern : patterns) {
    for (std::size_t boundary : {kRunBlockSize, 2 * kRunBlockSize}) {
      for (std::size_t shift = 0; shift <= 24; ++shift) {
        Bytes plain(filler.begin(),
                    filler.begin() + static_cast<std::ptrdiff_t>(boundary - 12 + shift));
        plain.insert(plain.end(), pattern.begin(), pattern.end());
        Bytes more = testing::mixedContent(40, 4.0, 3);
        plain.insert(plain.end(), more.begin(), more.end());
        ASSERT_EQ(decodeBytes(codeBytes(plain)), plain) << pattern.size() << " " << shift;
      }
    }
  }
}

TEST(ByteRunCoding, RoundTripsWholeFilesOfManyBlocks) {
  struct Case {
    std::size_t size;
    int alphabet;
  };
  const Case cases[] = {{kRunBlockSize, 4},     {kRunBlockSize + 1, 4}, {kRunBlockSize - 1, 1},
                        {kRunBlockSize + 1, 1}, {3 * kRunBlockSize, 1}, {750'001, 2},
                        {523'456, 256}};
  for (const Case& c : cases) {
    Bytes plain = testing::mixedContent(c.size, 11.0, c.alphabet);
    Bytes coded = codeBytes(plain);
    ASSERT_EQ(decodeBytes(coded), plain) << c.size << " " << c.alphabet;
    // A count byte stands for at least three literals, so the coded form is at most a third
    // longer.
    EXPECT_LE(coded.size(), plain.size() + plain.size() / 3 + 8);
  }
  // One long run: each full block ends in a cut run, and the next starts from a pending count.
  Bytes zeros = repeat(100'001, 0);
  EXPECT_EQ(decodeBytes(codeBytes(zeros)), zeros);
}

TEST(ByteRunCoding, BlockLoopReportsShortReadsAndWrites) {
  Bytes plain = testing::mixedContent(250'000, 5.0);
  {
    MemoryFile in(plain);
    MemoryFile out;
    Crc32c sum;
    EXPECT_EQ(codeFile(in, out, 250'001, &sum), PassFailure::read);
  }
  class FullDisk : public File {
   public:
    std::int64_t size() override { return 0; }
    bool seek(std::int64_t) override { return true; }
    bool readExactly(std::span<std::uint8_t>) override { return false; }
    bool writeAll(std::span<const std::uint8_t>) override { return false; }
  };
  MemoryFile in(plain);
  FullDisk out;
  Crc32c sum;
  EXPECT_EQ(codeFile(in, out, 250'000, &sum), PassFailure::write);
}

}  // namespace
}  // namespace encryption
