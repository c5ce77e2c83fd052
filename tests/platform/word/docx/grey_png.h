// PNGs of black pixels (grey, 8 bits) made on the spot: a picture's cost is about the pixels
// its file claims against the bytes it holds, which no small fixture shows.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace grey_png {

// That many zero bytes deflated; the stream finished, or flushed and left open.
inline std::string deflatedZeros(std::uint64_t bytes, bool finish) {
  const std::string zeros(1 << 20, '\0');
  std::string data, out(1 << 16, '\0');
  z_stream z{};
  deflateInit(&z, 9);
  for (std::uint64_t left = bytes; left > 0;) {
    const std::uint64_t n = left < zeros.size() ? left : zeros.size();
    left -= n;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = uInt(n);
    const int flush = left > 0 ? Z_NO_FLUSH : finish ? Z_FINISH : Z_SYNC_FLUSH;
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = uInt(out.size());
      deflate(&z, flush);
      data.append(out.data(), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return data;
}

// A PNG of width by height grey pixels of 8 bits whose pixel data is deflated, every chunk's
// check sum sound.
inline std::string png(std::uint32_t width, std::uint32_t height, const std::string& deflated) {
  auto be32 = [](std::uint32_t v) {
    std::string b;
    for (int shift = 24; shift >= 0; shift -= 8) b += char(v >> shift & 0xFF);
    return b;
  };
  auto chunk = [&](std::string_view type, const std::string& data) {
    const std::string typed = std::string(type) + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()));
    return be32(std::uint32_t(data.size())) + typed + be32(std::uint32_t(crc));
  };
  const std::string header = be32(width) + be32(height) + std::string("\x08\x00\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IDAT", deflated) +
         chunk("IEND", "");
}

}  // namespace grey_png
