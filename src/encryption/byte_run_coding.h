// The cipher's run-length coding, its first pass when encrypting and its last when decrypting.
//
// The coded stream is literals and count bytes, told apart by one rule that the coder and the
// decoder apply alike: after four equal bytes of the stream (a window) comes a count byte n,
// standing for 4 x n more of that byte. Windows are tested from the last count byte on, each
// one ending 1, 2 or 3 bytes after the last one tested, depending on how many of its trailing
// bytes were equal; the window after a count byte starts with the count byte itself.
//
// Both directions work block by block (kRunBlockSize bytes) so that memory stays bounded; the
// few bytes at a block's end whose treatment depends on the next block are carried into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "encryption/checksum.h"
#include "encryption/file_access.h"

namespace encryption {

inline constexpr std::size_t kRunBlockSize = 100'000;

class RunCoder {
 public:
  // Codes `block` (the bytes carried from the previous block, then new ones) into `coded`.
  // Returns how many coded bytes to write now; the rest of `coded` (`carry` bytes, none when
  // `last`) go in front of the next block.
  std::size_t compressblock(std::span<const std::uint8_t> block, std::vector<std::uint8_t>& coded,
                            std::size_t& carry, bool last);

 private:
  int pending_ = -1;  // a count byte already written whose window reaches into the next block
};

// Where decoded bytes go. False from put stops the decoding.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool put(std::span<const std::uint8_t> bytes) = 0;
};

class RunDecoder {
 public:
  // Decodes `block` (carried bytes, then new coded bytes). The decoded bytes to write now go
  // to `sink` as they are ready, so long runs need no big buffer; the decoded bytes to carry
  // into the next block are put in `carry`. False when the sink refused bytes.
  bool expandblock(std::span<const std::uint8_t> block, ByteSink& sink,
                   std::vector<std::uint8_t>& carry, bool last);

 private:
  bool flush(ByteSink& sink);
  bool emit(ByteSink& sink, std::span<const std::uint8_t> bytes);
  bool emitRun(ByteSink& sink, std::uint8_t value, std::size_t count);

  int pending_ = -1;
  std::vector<std::uint8_t> work_;  // the pending count byte and the block
  std::vector<std::uint8_t> out_;   // decoded bytes not yet handed to the sink
};

enum class PassFailure { none, read, write };

// The block loops over files: `size` bytes from `in`'s current position to `out`'s. The coding
// loop adds the plain bytes it reads to `plainSum`, the decoding loop those it writes (when a
// sum is asked for).
PassFailure codeFile(File& in, File& out, std::int64_t size, Crc32c* plainSum);
PassFailure decodeFile(File& in, File& out, std::int64_t size, Crc32c* plainSum);

// The same over bytes in memory.
std::vector<std::uint8_t> codeBytes(std::span<const std::uint8_t> plain);
std::vector<std::uint8_t> decodeBytes(std::span<const std::uint8_t> coded);

}  // namespace encryption
