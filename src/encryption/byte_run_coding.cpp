#include "encryption/byte_run_coding.h"

#include <algorithm>
#include <cstring>

namespace encryption {
namespace {

// How many bytes the next window needs after a window that was not all equal: it ends 1 byte
// later when the last three bytes were equal, 2 when the last two were, else 3.
inline std::size_t nextStep(std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  if (c != d) return 3;
  return b == c ? 1 : 2;
}

// Bytes the decoder collects before handing them on.
constexpr std::size_t kSinkChunk = 1 << 18;

}  // namespace

std::size_t RunCoder::compressblock(std::span<const std::uint8_t> block,
                                    std::vector<std::uint8_t>& coded, std::size_t& carry,
                                    bool last) {
  const std::uint8_t* in = block.data();
  const std::size_t length = block.size();
  // A count byte takes the place of at least 3 literals since the last one, so the coded form
  // is at most a third longer than the block.
  coded.resize(length + length / 3 + 8);
  std::uint8_t* out = coded.data();
  std::size_t written = 0;
  auto copyOut = [&](std::size_t from, std::size_t to) {
    if (to > from) std::memcpy(out + written, in + from, to - from);
    written += to - from;
  };

  std::size_t pos = 0;      // input consumed
  std::size_t literal = 0;  // first input byte not yet copied out
  int count = pending_;
  bool afterCount = count >= 0;  // the window to come starts with a count byte
  std::size_t needed = afterCount ? 3 : 4;
  for (;;) {
    const std::size_t remaining = length - pos;
    if (remaining <= needed || (!last && afterCount && remaining <= 4)) break;
    pos += needed;
    const std::uint8_t a = afterCount ? static_cast<std::uint8_t>(count) : in[pos - 4];
    const std::uint8_t b = in[pos - 3];
    const std::uint8_t c = in[pos - 2];
    const std::uint8_t d = in[pos - 1];
    if (a == b && b == c && c == d) {
      copyOut(literal, pos);
      int n = 0;
      // A run never reads past its block, and stops early enough to leave a full group.
      while (length - pos >= 4 && in[pos] == a && in[pos + 1] == a && in[pos + 2] == a &&
             in[pos + 3] == a) {
        pos += 4;
        ++n;
        if (n == 255 || length - pos < 4) break;
      }
      out[written++] = static_cast<std::uint8_t>(n);
      literal = pos;
      count = n;
      afterCount = true;
      needed = 3;
    } else {
      afterCount = false;
      needed = nextStep(b, c, d);
    }
  }

  if (last) {
    copyOut(literal, length);
    carry = 0;
    pending_ = -1;
  } else if (afterCount) {
    // The window to come starts with a count byte already written: the bytes left are
    // carried and the count byte waits for them in the next block.
    copyOut(literal, length);
    carry = length - pos;
    pending_ = count;
  } else {
    // The next window starts with bytes already copied out; they go back into the carry.
    copyOut(literal, length);
    carry = length - (pos - (4 - needed));
    pending_ = -1;
  }
  coded.resize(written);
  return written - carry;
}

bool RunDecoder::flush(ByteSink& sink) {
  if (out_.empty()) return true;
  bool ok = sink.put(out_);
  out_.clear();
  return ok;
}

bool RunDecoder::emit(ByteSink& sink, std::span<const std::uint8_t> bytes) {
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  return out_.size() < kSinkChunk || flush(sink);
}

bool RunDecoder::emitRun(ByteSink& sink, std::uint8_t value, std::size_t count) {
  while (count > 0) {
    std::size_t piece = std::min(count, kSinkChunk);
    out_.insert(out_.end(), piece, value);
    count -= piece;
    if (out_.size() >= kSinkChunk && !flush(sink)) return false;
  }
  return true;
}

bool RunDecoder::expandblock(std::span<const std::uint8_t> block, ByteSink& sink,
                             std::vector<std::uint8_t>& carry, bool last) {
  // A pending count byte starts the first window and is not output again.
  const std::size_t front = pending_ >= 0 ? 1 : 0;
  work_.resize(front + block.size());
  if (front == 1) work_[0] = static_cast<std::uint8_t>(pending_);
  if (!block.empty()) std::memcpy(work_.data() + front, block.data(), block.size());
  pending_ = -1;
  carry.clear();

  const std::uint8_t* buf = work_.data();
  const std::size_t size = work_.size();
  auto bytes = [&](std::size_t from, std::size_t to) {
    return std::span<const std::uint8_t>(buf + from, to - from);
  };
  if (size <= 4) return emit(sink, bytes(front, size)) && flush(sink);

  std::size_t segment = front;  // first byte of the segment not yet output
  std::size_t window = 0;       // first byte of the window to test; at least one byte follows
  for (;;) {
    const std::uint8_t a = buf[window];
    const std::uint8_t b = buf[window + 1];
    const std::uint8_t c = buf[window + 2];
    const std::uint8_t d = buf[window + 3];
    std::size_t stop = 0;  // where carried bytes start, when the block stops here
    if (a == b && b == c && c == d) {
      const std::uint8_t n = buf[window + 4];
      if (!emit(sink, bytes(segment, window + 4)) || !emitRun(sink, a, 4 * std::size_t{n})) {
        return false;
      }
      segment = window + 5;
      window += 4;
      if (window + 4 >= size) {
        if (!last) pending_ = n;
        stop = segment;
      }
    } else {
      window += nextStep(b, c, d);
      if (window + 4 >= size) stop = window;
    }
    if (stop != 0) {
      if (last) return emit(sink, bytes(segment, size)) && flush(sink);
      carry.assign(buf + stop, buf + size);
      return emit(sink, bytes(segment, stop)) && flush(sink);
    }
  }
}

namespace {

class FileSink : public ByteSink {
 public:
  FileSink(File& file, Crc32c* sum) : file_(file), sum_(sum) {}
  bool put(std::span<const std::uint8_t> bytes) override {
    if (sum_ != nullptr) sum_->update(bytes);
    return file_.writeAll(bytes);
  }

 private:
  File& file_;
  Crc32c* sum_;
};

// The block loop shared by both directions. `step` processes one assembled block, writes what
// is to be written now and leaves the carried bytes in `carried`; false on a write failure.
template <typename Step>
PassFailure blockLoop(File& in, std::int64_t size, Crc32c* readSum, Step step) {
  std::vector<std::uint8_t> block;
  std::vector<std::uint8_t> carried;
  auto readInto = [&](std::size_t count) {
    std::size_t start = block.size();
    block.resize(start + count);
    std::span<std::uint8_t> fresh(block.data() + start, count);
    if (!in.readExactly(fresh)) return false;
    if (readSum != nullptr) readSum->update(fresh);
    return true;
  };
  const auto blockSize = static_cast<std::int64_t>(kRunBlockSize);
  if (size <= blockSize) {
    if (!readInto(static_cast<std::size_t>(size))) return PassFailure::read;
    return step(block, carried, true) ? PassFailure::none : PassFailure::write;
  }
  std::int64_t read = 0;
  do {
    block.assign(carried.begin(), carried.end());
    std::size_t fresh = kRunBlockSize - carried.size();
    if (!readInto(fresh)) return PassFailure::read;
    read += static_cast<std::int64_t>(fresh);
    if (!step(block, carried, false)) return PassFailure::write;
  } while (read < size && size - read >= blockSize);
  // The final block: the carried bytes and all the rest, which may pass the block size.
  if (read == size && carried.empty()) return PassFailure::none;
  block.assign(carried.begin(), carried.end());
  if (!readInto(static_cast<std::size_t>(size - read))) return PassFailure::read;
  return step(block, carried, true) ? PassFailure::none : PassFailure::write;
}

}  // namespace

PassFailure codeFile(File& in, File& out, std::int64_t size, Crc32c* plainSum) {
  RunCoder coder;
  std::vector<std::uint8_t> coded;
  return blockLoop(
      in, size, plainSum,
      [&](const std::vector<std::uint8_t>& block, std::vector<std::uint8_t>& carried, bool last) {
        std::size_t carry = 0;
        std::size_t now = coder.compressblock(block, coded, carry, last);
        carried.assign(coded.begin() + static_cast<std::ptrdiff_t>(now), coded.end());
        return out.writeAll(std::span<const std::uint8_t>(coded.data(), now));
      });
}

PassFailure decodeFile(File& in, File& out, std::int64_t size, Crc32c* plainSum) {
  RunDecoder decoder;
  FileSink sink(out, plainSum);
  return blockLoop(
      in, size, nullptr,
      [&](const std::vector<std::uint8_t>& block, std::vector<std::uint8_t>& carried, bool last) {
        std::vector<std::uint8_t> carry;
        if (!decoder.expandblock(block, sink, carry, last)) return false;
        carried = std::move(carry);
        return true;
      });
}

std::vector<std::uint8_t> codeBytes(std::span<const std::uint8_t> plain) {
  MemoryFile in(std::vector<std::uint8_t>(plain.begin(), plain.end()));
  MemoryFile out;
  codeFile(in, out, in.size(), nullptr);
  return out.bytes();
}

std::vector<std::uint8_t> decodeBytes(std::span<const std::uint8_t> coded) {
  MemoryFile in(std::vector<std::uint8_t>(coded.begin(), coded.end()));
  MemoryFile out;
  decodeFile(in, out, in.size(), nullptr);
  return out.bytes();
}

}  // namespace encryption
