#include "encryption/keyed_transforms.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace encryption {
namespace {

// The transposition's block length, 1,000 to 100,000.
std::size_t blockLength(sys::SeededGenerator& generator) {
  return pick(generator.draw(), 99'001.0, 1'000.0);
}

}  // namespace

// The free units of a shuffle as bits (1 free), with a summary bit per word that still has a
// free unit, so that the nearest free unit either way is found in a few word scans.
class FreeUnits {
 public:
  void reset(std::size_t count) {
    count_ = static_cast<std::int64_t>(count);
    bits_.assign((count + 63) / 64, ~std::uint64_t{0});
    if (count % 64 != 0) bits_.back() = (std::uint64_t{1} << (count % 64)) - 1;
    summary_.assign((bits_.size() + 63) / 64, ~std::uint64_t{0});
    if (bits_.size() % 64 != 0) summary_.back() = (std::uint64_t{1} << (bits_.size() % 64)) - 1;
    if (count == 0) summary_.clear();
  }
  bool isFree(std::int64_t u) const { return ((bits_[u >> 6] >> (u & 63)) & 1U) != 0; }
  void take(std::int64_t u) {
    std::uint64_t& word = bits_[u >> 6];
    word &= ~(std::uint64_t{1} << (u & 63));
    if (word == 0) summary_[u >> 12] &= ~(std::uint64_t{1} << ((u >> 6) & 63));
  }
  // The first free unit at or after u, or -1.
  std::int64_t nextFree(std::int64_t u) const {
    if (u >= count_) return -1;
    std::int64_t w = u >> 6;
    if (std::uint64_t bits = bits_[w] & (~std::uint64_t{0} << (u & 63))) {
      return (w << 6) + std::countr_zero(bits);
    }
    if (++w >= static_cast<std::int64_t>(bits_.size())) return -1;
    std::int64_t s = w >> 6;
    std::uint64_t summary = summary_[s] & (~std::uint64_t{0} << (w & 63));
    while (summary == 0) {
      if (++s >= static_cast<std::int64_t>(summary_.size())) return -1;
      summary = summary_[s];
    }
    w = (s << 6) + std::countr_zero(summary);
    return (w << 6) + std::countr_zero(bits_[w]);
  }
  // The last free unit at or before u, or -1.
  std::int64_t previousFree(std::int64_t u) const {
    if (u < 0) return -1;
    std::int64_t w = u >> 6;
    if (std::uint64_t bits = bits_[w] & (~std::uint64_t{0} >> (63 - (u & 63)))) {
      return (w << 6) + 63 - std::countl_zero(bits);
    }
    if (--w < 0) return -1;
    std::int64_t s = w >> 6;
    std::uint64_t summary = summary_[s] & (~std::uint64_t{0} >> (63 - (w & 63)));
    while (summary == 0) {
      if (--s < 0) return -1;
      summary = summary_[s];
    }
    w = (s << 6) + 63 - std::countl_zero(summary);
    return (w << 6) + 63 - std::countl_zero(bits_[w]);
  }

 private:
  std::int64_t count_ = 0;
  std::vector<std::uint64_t> bits_;
  std::vector<std::uint64_t> summary_;
};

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
    std::size_t k = 0;
    for (; k + 8 <= length; k += 8) {
      std::uint64_t a;
      std::uint64_t b;
      std::memcpy(&a, data + k, 8);
      std::memcpy(&b, key + k, 8);
      a ^= b;
      std::memcpy(data + k, &a, 8);
    }
    for (; k < length; ++k) data[k] ^= key[k];
    offset += length;
  }
}

BlockScrambler::BlockScrambler() : freeUnits_(std::make_unique<FreeUnits>()) {}
BlockScrambler::~BlockScrambler() = default;

void BlockScrambler::scrambleblock(std::vector<std::uint8_t>& block,
                                   sys::SeededGenerator& generator) {
  if (pick(generator.draw(), 2.0, 1.0) == 1) {
    reversechunks(block, generator);
  } else {
    shuffleunits(block, generator, false);
  }
}

void BlockScrambler::unscrambleblock(std::vector<std::uint8_t>& block,
                                     sys::SeededGenerator& generator) {
  if (pick(generator.draw(), 2.0, 1.0) == 1) {
    restorechunks(block, generator);
  } else {
    shuffleunits(block, generator, true);
  }
}

// The block's chunks of 1 to 10 bytes, taken from its end towards its start, each with its
// middle byte inverted; then the first 0 to 9 bytes unchanged.
void BlockScrambler::reversechunks(std::vector<std::uint8_t>& block,
                                   sys::SeededGenerator& generator) {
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
  block.swap(out_);
}

void BlockScrambler::restorechunks(std::vector<std::uint8_t>& block,
                                   sys::SeededGenerator& generator) {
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
    const std::uint8_t* from = block.data() + read;
    for (std::size_t k = 0; k < d; ++k) chunk[k] = from[k];
    if (d > 1) chunk[d / 2 - 1] = static_cast<std::uint8_t>(255 - chunk[d / 2 - 1]);
    read += d;
    end -= d;
  }
  std::memcpy(out_.data(), block.data() + read, remaining);
  block.swap(out_);
}

// Draws which unit fills each output place. A unit already taken gives way to the nearest
// free one after it (or, when there is none, before it); the next collision looks the other
// way first.
void BlockScrambler::drawUnitOrder(std::size_t count, sys::SeededGenerator& generator) {
  FreeUnits& units = *freeUnits_;
  units.reset(count);
  order_.resize(count);
  bool forwardFirst = true;
  const auto n = static_cast<std::int64_t>(count);
  for (std::int64_t place = 0; place < n; ++place) {
    std::int64_t unit = 0;  // from 0
    if (place + 1 < n) {
      unit = static_cast<std::int64_t>(pick(generator.draw(), static_cast<double>(n)));
      if (!units.isFree(unit)) {
        if (forwardFirst) {
          const std::int64_t after = units.nextFree(unit + 1);
          unit = after >= 0 ? after : units.previousFree(unit - 1);
        } else {
          const std::int64_t before = units.previousFree(unit - 1);
          unit = before >= 0 ? before : units.nextFree(unit + 1);
        }
        forwardFirst = !forwardFirst;
      }
    } else {
      unit = units.nextFree(0);
    }
    units.take(unit);
    order_[static_cast<std::size_t>(place)] = static_cast<std::uint32_t>(unit);
  }
}

// The last L mod b bytes first, then the block's units of b bytes in a drawn order.
void BlockScrambler::shuffleunits(std::vector<std::uint8_t>& block, sys::SeededGenerator& generator,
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
  block.swap(out_);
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
    if (take > 0) {
      const std::size_t keep = std::min<std::size_t>(take, tail.size());
      std::memmove(tail.data(), tail.data() + keep, tail.size() - keep);
      std::memcpy(tail.data() + tail.size() - keep, block.data() + take - keep, keep);
    }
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
