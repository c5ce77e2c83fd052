#include "encryption/checksum.h"

#include <gtest/gtest.h>

#include <string_view>

namespace encryption {
namespace {

std::uint32_t crcOf(std::string_view text, std::size_t piece) {
  Crc32c sum;
  for (std::size_t at = 0; at < text.size(); at += piece) {
    std::string_view part = text.substr(at, piece);
    sum.update({reinterpret_cast<const std::uint8_t*>(part.data()), part.size()});
  }
  return sum.value();
}

// The check value of CRC-32C, however the bytes arrive.
TEST(Checksum, Crc32cCheckValue) {
  for (std::size_t piece : {1, 3, 8, 9, 100}) EXPECT_EQ(crcOf("123456789", piece), 0xE3069283U);
  EXPECT_EQ(crcOf("", 1), 0U);
}

}  // namespace
}  // namespace encryption
