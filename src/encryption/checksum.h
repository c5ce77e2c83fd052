// CRC-32C (Castagnoli) of the plain content, kept inside the encrypted body so that a damaged
// body is refused instead of decoding to wrong content.
#pragma once

#include <cstdint>
#include <span>

namespace encryption {

class Crc32c {
 public:
  void update(std::span<const std::uint8_t> bytes);
  std::uint32_t value() const { return ~crc_; }

 private:
  std::uint32_t crc_ = 0xFFFFFFFFU;
};

}  // namespace encryption
