// The keyed passes: XOR with segments of the key table, and the block transposition that cuts
// the content into blocks of random length and permutes each block. Every choice is drawn from
// the seeded generator, so the same seed and order of draws undo them exactly.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "encryption/byte_run_coding.h"
#include "encryption/file_access.h"
#include "encryption/key_derivation.h"
#include "platform/system/seeded_generator.h"

namespace encryption {

inline constexpr std::size_t kXorBlockSize = 100'000;

// XORs the buffer in place with segments of the key table (columns 1 to 255). Self-inverse
// given the same draws.
void xorpass(std::span<std::uint8_t> buffer, const KeyTable& table,
             sys::SeededGenerator& generator);

class FreeUnits;

// Permutes one block (chunk reversal or unit shuffle, by a coin draw), and back. The block's
// buffer is exchanged for one holding the permuted bytes; the scrambler keeps the old one as
// working space for the next block.
class BlockScrambler {
 public:
  BlockScrambler();
  ~BlockScrambler();
  BlockScrambler(const BlockScrambler&) = delete;
  BlockScrambler& operator=(const BlockScrambler&) = delete;

  void scrambleblock(std::vector<std::uint8_t>& block, sys::SeededGenerator& generator);
  void unscrambleblock(std::vector<std::uint8_t>& block, sys::SeededGenerator& generator);

 private:
  void reversechunks(std::vector<std::uint8_t>& block, sys::SeededGenerator& generator);
  void restorechunks(std::vector<std::uint8_t>& block, sys::SeededGenerator& generator);
  void shuffleunits(std::vector<std::uint8_t>& block, sys::SeededGenerator& generator,
                    bool restore);
  void drawUnitOrder(std::size_t count, sys::SeededGenerator& generator);

  std::vector<std::uint8_t> out_;
  std::vector<std::uint32_t> chunks_;
  std::vector<std::uint32_t> order_;  // the unit taken for each output place, from 0
  std::unique_ptr<FreeUnits> freeUnits_;
};

// The passes over a file: `size` bytes from `in`'s current position to `out`'s. The XOR pass
// keeps the last bytes it wrote in `tail` (the end of the body when decrypting).
PassFailure xorFile(File& in, File& out, std::int64_t size, const KeyTable& table,
                    sys::SeededGenerator& generator, std::array<std::uint8_t, 8>& tail);
enum class Direction { scramble, unscramble };
PassFailure transposeFile(File& in, File& out, std::int64_t size, double seed, Direction direction,
                          sys::SeededGenerator& generator);

}  // namespace encryption
