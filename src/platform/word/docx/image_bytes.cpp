/*
 * Decides whether bytes hold an image of a kind it knows and whose structure can be walked from
 * start to end: decodableImage picks a check by the leading bytes and runs it. Each check reads
 * headers and lengths only within the byte count, so a truncated or inconsistent file is refused
 * rather than read past its end. The PNG check also inflates the pixel data and compares its size
 * with what the header's dimensions imply, up to a cap. No pixels are kept; only the matched kind
 * is returned.
 */
#include "platform/word/docx/image_bytes.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>

namespace word::docx {

namespace {

constexpr ImageKind kPng{"\x89PNG\r\n\x1A\n", "png", "image/png"};
constexpr ImageKind kJpeg{"\xFF\xD8\xFF", "jpeg", "image/jpeg"};
constexpr ImageKind kGif87{"GIF87a", "gif", "image/gif"};
constexpr ImageKind kGif89{"GIF89a", "gif", "image/gif"};
constexpr ImageKind kBmp{"BM", "bmp", "image/bmp"};

// Callers must make sure the bytes read (four here, two for the 16-bit forms) lie within b; le32
// is built from two le16 halves.
std::uint32_t be32(std::string_view b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint8_t(b[at + 3]);
}
std::uint32_t be16(std::string_view b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at])) << 8 | std::uint8_t(b[at + 1]);
}
std::uint32_t le16(std::string_view b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at + 1])) << 8 | std::uint8_t(b[at]);
}
std::uint32_t le32(std::string_view b, std::size_t at) {
  return le16(b, at + 2) << 16 | le16(b, at);
}

// Bits per pixel of a PNG's colour type and depth; 0 for a pair the format does not allow.
unsigned pngBits(unsigned colour, unsigned depth) {
  // For example, colour 2 at depth 8 gives 24 bits, while colour 3 at depth 16 gives 0 and the
  // file is refused.
  const bool low = depth == 1 || depth == 2 || depth == 4;
  const bool wide = depth == 8 || depth == 16;
  switch (colour) {
    case 0:
      return low || wide ? depth : 0;
    case 3:
      return low || depth == 8 ? depth : 0;
    case 2:
      return wide ? depth * 3 : 0;
    case 4:
      return wide ? depth * 2 : 0;
    case 6:
      return wide ? depth * 4 : 0;
    default:
      return 0;
  }
}

// The bytes a PNG's pixel data inflates to: each row of each pass with its filter byte.
std::optional<std::uint64_t> pngDataSize(std::uint32_t w, std::uint32_t h, unsigned bits,
                                         bool interlaced) {
  struct Pass {
    std::uint32_t x, y, dx, dy;
  };
  static constexpr Pass kWhole[] = {{0, 0, 1, 1}};
  // Each pass is a start column and row with steps; a pass whose start lies outside a small image
  // adds nothing. For example, 10 by 1 at 24 bits, not interlaced, gives rows of 1 + 30 = 31
  // bytes, 31 in all.
  static constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::uint64_t total = 0;
  auto count = [&](const Pass& p) {
    if (w <= p.x || h <= p.y) return true;
    const std::uint64_t cols = (w - p.x + p.dx - 1) / p.dx, rows = (h - p.y + p.dy - 1) / p.dy;
    const std::uint64_t row = 1 + (cols * bits + 7) / 8;
    // A total that would overflow 64 bits makes the size unknown, and the caller refuses the file.
    if (row > (std::numeric_limits<std::uint64_t>::max() - total) / rows) return false;
    total += row * rows;
    return true;
  };
  for (const Pass& p : interlaced ? std::span<const Pass>(kAdam7) : std::span<const Pass>(kWhole)) {
    if (!count(p)) return std::nullopt;
  }
  return total;
}

// How much of a PNG's pixel data is inflated to judge it. A few megabytes may claim gigabytes
// of pixels (a file of 40000 by 40000 took 22 s); past this, the rest of the data is judged by
// its chunks' check sums, so that the check costs what the file holds, not what it claims.
constexpr std::uint64_t kMostInflated = std::uint64_t{64} << 20;

bool pngDecodes(std::string_view b) {
  // Starts past the signature, which the caller has already matched.
  std::size_t at = kPng.magic.size();
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  struct End {
    z_stream& z;
    ~End() { inflateEnd(&z); }
  } end{z};
  std::array<unsigned char, 1 << 16> out;
  std::optional<std::uint64_t> want;
  std::uint64_t got = 0;
  bool palette = false, colourMapped = false, inflated = false, enough = false;
  // Each chunk is a 4-byte length, a 4-byte type, its data and a 4-byte check sum, hence the 12
  // bytes.
  for (bool first = true; at + 12 <= b.size(); first = false) {
    const std::uint32_t length = be32(b, at);
    // Compared by subtraction, which cannot wrap since at + 12 <= size holds here.
    if (length > b.size() - at - 12) return false;
    const std::string_view type = b.substr(at + 4, 4), data = b.substr(at + 8, length);
    const auto* typed = reinterpret_cast<const Bytef*>(b.data() + at + 4);
    if (crc32(0, typed, length + 4) != be32(b, at + 8 + length)) return false;
    at += 12 + length;
    // The header chunk must come first, and only first.
    if (first != (type == "IHDR")) return false;
    if (type == "IHDR") {
      if (length != 13) return false;
      const std::uint32_t w = be32(data, 0), h = be32(data, 4);
      const unsigned bits = pngBits(std::uint8_t(data[9]), std::uint8_t(data[8]));
      // Bytes 10 and 11 must be zero and byte 12 at most 1; byte 12 selects the interlaced passes.
      if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu || bits == 0 || data[10] != 0 ||
          data[11] != 0 || std::uint8_t(data[12]) > 1) {
        return false;
      }
      colourMapped = data[9] == 3;
      want = pngDataSize(w, h, bits, data[12] == 1);
      if (!want) return false;
    } else if (type == "PLTE") {
      palette = true;
    } else if (type == "IDAT") {
      // Colour type 3 needs its palette before the data; data chunks after the stream has ended
      // are refused.
      if ((colourMapped && !palette) || inflated) return false;
      // Data chunks continue the same deflate stream, so z carries over from one to the next.
      z.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(data.data()));
      z.avail_in = static_cast<uInt>(data.size());
      while (z.avail_in > 0 && !inflated && !enough) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        const int rc = inflate(&z, Z_NO_FLUSH);
        got += out.size() - z.avail_out;
        // More bytes than the header's dimensions allow means the file is inconsistent.
        if (got > *want) return false;
        if (rc == Z_STREAM_END) {
          inflated = true;
        } else if (rc != Z_OK) {
          return false;
        }
        // Once the cap is reached, this chunk's remaining input and every later data chunk are
        // left uninflated and judged only by the check sum above.
        enough = !inflated && got >= kMostInflated;
      }
    } else if (type == "IEND") {
      // Accepted when the stream ended at exactly the expected size, or when inflation stopped at
      // the cap.
      return (inflated && got == *want) || enough;
    }
  }
  // Bytes that run out before the closing chunk are refused.
  return false;
}

bool jpegDecodes(std::string_view b) {
  // Skips the two bytes the magic already covers.
  std::size_t at = 2;
  bool frame = false, scan = false;
  while (at < b.size()) {
    if (std::uint8_t(b[at]) != 0xFF) return false;
    while (at < b.size() && std::uint8_t(b[at]) == 0xFF) ++at;
    if (at >= b.size()) return false;
    const unsigned marker = std::uint8_t(b[at++]);
    // This marker ends the walk, accepted only after a frame and a scan.
    if (marker == 0xD9) return frame && scan;
    // Markers without a length field are passed over.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (at + 2 > b.size()) return false;
    const std::uint32_t length = be16(b, at);
    // The length counts its own two bytes, so it must be at least 2 and fit in what remains.
    if (length < 2 || length > b.size() - at) return false;
    const std::string_view segment = b.substr(at + 2, length - 2);
    at += length;
    const bool startOfFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      if (segment.size() < 6) return false;
      const unsigned components = std::uint8_t(segment[5]);
      // Both 16-bit dimensions must be nonzero, and the segment holds exactly 6 bytes plus 3 per
      // component.
      if (be16(segment, 1) == 0 || be16(segment, 3) == 0 || components == 0 ||
          segment.size() != 6 + 3 * components) {
        return false;
      }
      frame = true;
    } else if (marker == 0xDA) {
      // A scan needs an earlier frame and exactly 4 bytes plus 2 per listed component.
      if (!frame || segment.empty() ||
          segment.size() != 4 + 2 * std::size_t(std::uint8_t(segment[0])))
        return false;
      scan = true;
      // The coded data runs to the next marker that is not a stuffed byte or a restart.
      for (;; ++at) {
        at = b.find('\xFF', at);
        if (at == std::string_view::npos || at + 1 >= b.size()) return false;
        const unsigned next = std::uint8_t(b[at + 1]);
        // On break, at points at the next real marker, which the outer loop reads.
        if (next != 0 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) break;
      }
    }
  }
  return false;
}

// A GIF's data sub-blocks from at, past their terminator; false when they run past the bytes.
bool gifBlocks(std::string_view b, std::size_t& at) {
  // Each sub-block starts with its length byte; a zero length ends the run.
  while (at < b.size()) {
    const std::size_t n = std::uint8_t(b[at++]);
    if (n == 0) return true;
    at += n;
  }
  return false;
}

bool gifDecodes(std::string_view b) {
  if (b.size() < 13 || le16(b, 6) == 0 || le16(b, 8) == 0) return false;
  auto table = [](unsigned flags) -> std::size_t {
    // A table is present when bit 0x80 is set, with 3 << (n + 1) bytes; for example flags 0x87
    // give 768 bytes.
    return flags & 0x80 ? 3u << ((flags & 7) + 1) : 0;
  };
  // The fixed 13 bytes precede the optional global table.
  std::size_t at = 13 + table(std::uint8_t(b[10]));
  bool image = false;
  while (at < b.size()) {
    const unsigned kind = std::uint8_t(b[at++]);
    // This byte ends the file, accepted only when an image was seen.
    if (kind == 0x3B) return image;
    if (kind == 0x21) {
      // Extensions skip their label byte, then their sub-blocks.
      if (++at > b.size() || !gifBlocks(b, at)) return false;
    } else if (kind == 0x2C) {
      // The descriptor's 9 bytes plus the code-size byte must fit; both dimensions must be
      // nonzero.
      if (at + 10 > b.size() || le16(b, at + 4) == 0 || le16(b, at + 6) == 0) return false;
      at += 9 + table(std::uint8_t(b[at + 8]));
      if (at >= b.size()) return false;
      const unsigned codeSize = std::uint8_t(b[at++]);
      if (codeSize < 2 || codeSize > 8 || !gifBlocks(b, at)) return false;
      image = true;
    } else {
      return false;
    }
  }
  return false;
}

bool bmpDecodes(std::string_view b) {
  if (b.size() < 26) return false;
  const std::uint32_t offset = le32(b, 10), header = le32(b, 14);
  std::int64_t w = 0, h = 0;
  unsigned planes = 0, bits = 0, compression = 0;
  if (header == 12) {
    // The 12-byte header holds 16-bit fields; larger headers hold 32-bit signed ones.
    w = le16(b, 18);
    h = le16(b, 20);
    planes = le16(b, 22);
    bits = le16(b, 24);
  } else if (header >= 40 && b.size() >= 54) {
    w = static_cast<std::int32_t>(le32(b, 18));
    // A negative height is allowed and counts as its absolute number of rows.
    h = static_cast<std::int32_t>(le32(b, 22));
    planes = le16(b, 26);
    bits = le16(b, 28);
    compression = le32(b, 30);
  } else {
    return false;
  }
  const bool knownBits =
      bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  // Pixel data must start past the 14-byte file header and the info header, and before the end.
  if (w <= 0 || h == 0 || planes != 1 || !knownBits || offset < 14 + header || offset >= b.size()) {
    return false;
  }
  if (compression == 1 || compression == 2) return true;  // run-length coded: no fixed size
  // Any other compression value is refused.
  if (compression != 0 && compression != 3 && compression != 6) return false;
  // Rows are padded to 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 = 3 words, 12 bytes per
  // row.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(w) * bits + 31) / 32) * 4;
  const std::uint64_t rows = static_cast<std::uint64_t>(h < 0 ? -h : h);
  // All rows must fit in the bytes after the offset.
  return stride * rows <= b.size() - offset;
}

}  // namespace

std::optional<ImageKind> decodableImage(std::string_view bytes) {
  struct Reader {
    const ImageKind& kind;
    bool (*decodes)(std::string_view);
  };
  static const Reader kReaders[] = {{kPng, pngDecodes},
                                    {kJpeg, jpegDecodes},
                                    {kGif87, gifDecodes},
                                    {kGif89, gifDecodes},
                                    {kBmp, bmpDecodes}};
  // The first kind whose magic matches decides: if its check fails, none is returned and later
  // kinds are not tried. Both GIF entries share one check.
  for (const Reader& r : kReaders) {
    if (bytes.starts_with(r.kind.magic)) {
      if (r.decodes(bytes)) return r.kind;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace word::docx
