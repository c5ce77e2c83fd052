#include "encryption/keyed_transforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace encryption {
namespace {

inline std::size_t pick(float r, double scale, double offset = 0.0) {
  return static_cast<std::size_t>(std::floor(scale * static_cast<double>(r) + offset));
}

// The transposition's block length, 1,000 to 100,000.
std::size_t blockLength(sys::SeededGenerator& generator) {
  return pick(generator.draw(), 99'001.0, 1'000.0);
}

// Disjoint-set finds with path halving: the nearest free unit at or after (before) i; the
// sentinels count and -1 (stored as count + 1 and 0 with units from 1) mean none.
inline std::uint32_t findFree(std::vector<std::uint32_t>& link, std::uint32_t i) {
  while (link[i] != i) {
    link[i] = link[link[i]];
    i = link[i];
  }
  return i;
}

}  // namespace

void xorpass(std::span<std::uint8_t> buffer, const KeyTable& table,
             sys::SeededGenerator& generator) {
  const std::size_t size = buffer.size();
  if (size == 0 || table.rows == 0) return;
  const auto rows = static_cast<double>(table.rows);
  std::size_t offset = 0;
  while (offset < size) {
    const std::size_t row = pick(generator.draw(), rows, 1.0);
    const std::size_t first = pick(generator.draw(), 255.0, 1.0);
    std::size_t length = 0;
    do {
      length = pick(generator.draw(), 256.0, 1.0);
    } while (first + length - 1 > 255 || offset + length > size);
    const std::uint8_t* key = table.row(row) + first;
    std::uint8_t* data = buffer.data() + offset;
    for (std::size_t k = 0; k < length; ++k) data[k] ^= key[k];
    offset += length;
  }
}

void BlockScrambler::scrambleblock(std::span<std::uint8_t> block, sys::SeededGenerator& generator) {
  if (pick(generator.draw(), 2.0, 1.0) == 1) {
    reversechunks(block, generator);
  } else {
    shuffleunits(block, generator, false);
  }
}

void BlockScrambler::unscrambleblock(std::span<std::uint8_t> block,
                                     sys::SeededGenerator& generator) {
  if (pick(generator.draw(), 2.0, 1.0) == 1) {
    restorechunks(block, generator);
  } else {
    shuffleunits(block, generator, true);
  }
}

// The block's chunks of 1 to 10 bytes, taken from its end towards its start, each with its
// middle byte inverted; then the first 0 to 9 bytes unchanged.
void BlockScrambler::reversechunks(std::span<std::uint8_t> block, sys::SeededGenerator& generator) {
  const std::size_t size = block.size();
  if (size < 10) return shuffleunits(block, generator, false);
  out_.resize(size);
  std::size_t prefix = size;
  std::size_t written = 0;
  while (prefix > 9) {
    const std::size_t d = pick(generator.draw(), 10.0, 1.0);
    std::memcpy(out_.data() + written, block.data() + prefix - d, d);
    if (d > 1)
      out_[written + d / 2 - 1] = static_cast<std::uint8_t>(255 - out_[written + d / 2 - 1]);
    written += d;
    prefix -= d;
  }
  std::memcpy(out_.data() + written, block.data(), prefix);
  std::memcpy(block.data(), out_.data(), size);
}

void BlockScrambler::restorechunks(std::span<std::uint8_t> block, sys::SeededGenerator& generator) {
  const std::size_t size = block.size();
  if (size < 10) return shuffleunits(block, generator, true);
  chunks_.clear();
  std::size_t remaining = size;
  while (remaining > 9) {
    const std::size_t d = pick(generator.draw(), 10.0, 1.0);
    chunks_.push_back(static_cast<std::uint32_t>(d));
    remaining -= d;
  }
  out_.resize(size);
  std::size_t read = 0;
  std::size_t end = size;
  for (std::uint32_t d : chunks_) {
    std::uint8_t* chunk = out_.data() + end - d;
    std::memcpy(chunk, block.data() + read, d);
    if (d > 1) chunk[d / 2 - 1] = static_cast<std::uint8_t>(255 - chunk[d / 2 - 1]);
    read += d;
    end -= d;
  }
  std::memcpy(out_.data(), block.data() + read, remaining);
  std::memcpy(block.data(), out_.data(), size);
}

// Draws which unit fills each output place. A unit already taken gives way to the nearest
// free one after it (or, when there is none, before it); the next collision looks the other
// way first.
void BlockScrambler::drawUnitOrder(std::size_t count, sys::SeededGenerator& generator) {
  const auto n = static_cast<std::uint32_t>(count);
  nextFree_.resize(n + 2);
  previousFree_.resize(n + 2);
  for (std::uint32_t i = 0; i <= n + 1; ++i) nextFree_[i] = previousFree_[i] = i;
  auto take = [&](std::uint32_t unit) {
    nextFree_[unit] = unit + 1;
    previousFree_[unit] = unit - 1;
  };
  order_.resize(count);
  bool forwardFirst = true;
  for (std::uint32_t place = 0; place < n; ++place) {
    std::uint32_t unit = 0;
    if (place + 1 < n) {
      unit = static_cast<std::uint32_t>(pick(generator.draw(), static_cast<double>(n), 1.0));
      if (findFree(nextFree_, unit) != unit) {
        const std::uint32_t after = findFree(nextFree_, unit + 1);
        const std::uint32_t before = findFree(previousFree_, unit - 1);
        if (forwardFirst) {
          unit = after <= n ? after : before;
        } else {
          unit = before >= 1 ? before : after;
        }
        forwardFirst = !forwardFirst;
      }
    } else {
      unit = findFree(nextFree_, 1);
    }
    take(unit);
    order_[place] = unit - 1;
  }
}

// The last L mod b bytes first, then the block's units of b bytes in a drawn order.
void BlockScrambler::shuffleunits(std::span<std::uint8_t> block, sys::SeededGenerator& generator,
                                  bool restore) {
  const std::size_t size = block.size();
  if (size < 3) return;
  const std::size_t unit =
      size <= 10 ? pick(generator.draw(), 2.0, 1.0) : pick(generator.draw(), 10.0, 1.0);
  const std::size_t tail = size % unit;
  const std::size_t count = size / unit;
  drawUnitOrder(count, generator);
  out_.resize(size);
  std::uint8_t* out = out_.data();
  const std::uint8_t* in = block.data();
  if (!restore) {
    std::memcpy(out, in + size - tail, tail);
    for (std::size_t place = 0; place < count; ++place) {
      std::memcpy(out + tail + place * unit, in + order_[place] * unit, unit);
    }
  } else {
    std::memcpy(out + size - tail, in, tail);
    for (std::size_t place = 0; place < count; ++place) {
      std::memcpy(out + order_[place] * unit, in + tail + place * unit, unit);
    }
  }
  std::memcpy(block.data(), out, size);
}

PassFailure xorFile(File& in, File& out, std::int64_t size, const KeyTable& table,
                    sys::SeededGenerator& generator, std::array<std::uint8_t, 8>& tail) {
  std::vector<std::uint8_t> block;
  std::int64_t left = size;
  do {
    // Whole blocks while a whole block is left, then the rest (all of it when small).
    const auto take = static_cast<std::size_t>(
        left >= static_cast<std::int64_t>(kXorBlockSize) ? kXorBlockSize : left);
    block.resize(take);
    if (!in.readExactly(block)) return PassFailure::read;
    xorpass(block, table, generator);
    if (!out.writeAll(block)) return PassFailure::write;
    // Shift the tail left by what came in and append the block's last bytes.
    const std::size_t keep = std::min<std::size_t>(take, tail.size());
    std::memmove(tail.data(), tail.data() + keep, tail.size() - keep);
    std::memcpy(tail.data() + tail.size() - keep, block.data() + take - keep, keep);
    left -= static_cast<std::int64_t>(take);
  } while (left > 0);
  return PassFailure::none;
}

PassFailure transposeFile(File& in, File& out, std::int64_t size, double seed, Direction direction,
                          sys::SeededGenerator& generator) {
  BlockScrambler scrambler;
  std::vector<std::uint8_t> block;
  auto process = [&](std::size_t length) {
    block.resize(length);
    if (!in.readExactly(block)) return PassFailure::read;
    if (direction == Direction::scramble) {
      scrambler.scrambleblock(block, generator);
    } else {
      scrambler.unscrambleblock(block, generator);
    }
    return PassFailure::none;
  };
  generator.reset();
  generator.seed(seed);
  std::size_t length = blockLength(generator);
  std::int64_t left = size;
  while (left >= static_cast<std::int64_t>(length) && left > 0) {
    if (auto failure = process(length); failure != PassFailure::none) return failure;
    left -= static_cast<std::int64_t>(length);
    // A single block that holds the whole input draws no next length.
    if (left > 0 || static_cast<std::int64_t>(length) != size) length = blockLength(generator);
    if (!out.writeAll(block)) return PassFailure::write;
  }
  if (left > 0) {
    if (auto failure = process(static_cast<std::size_t>(left)); failure != PassFailure::none) {
      return failure;
    }
    if (!out.writeAll(block)) return PassFailure::write;
  }
  return PassFailure::none;
}

}  // namespace encryption
