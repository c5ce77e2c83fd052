#include "platform/word/gap_buffer.h"

#include <algorithm>
#include <cstring>

namespace word {

void GapBuffer::moveGap(std::size_t pos) {
  if (pos == gapStart_) return;
  std::size_t gap = gapLength();
  if (pos < gapStart_) {
    std::size_t n = gapStart_ - pos;
    std::memmove(buf_.data() + pos + gap, buf_.data() + pos, n * sizeof(char16_t));
  } else {
    std::size_t n = pos - gapStart_;
    std::memmove(buf_.data() + gapStart_, buf_.data() + gapEnd_, n * sizeof(char16_t));
  }
  gapStart_ = pos;
  gapEnd_ = pos + gap;
}

void GapBuffer::reserveGap(std::size_t needed) {
  if (gapLength() >= needed) return;
  std::size_t textLen = buf_.size() - gapLength();
  std::size_t newGap = std::max<std::size_t>(needed + 64, textLen / 8 + 64);
  std::vector<char16_t> next(textLen + newGap);
  std::copy(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(gapStart_), next.begin());
  std::size_t tail = buf_.size() - gapEnd_;
  std::copy(buf_.begin() + static_cast<std::ptrdiff_t>(gapEnd_), buf_.end(),
            next.end() - static_cast<std::ptrdiff_t>(tail));
  gapEnd_ = gapStart_ + newGap;
  buf_.swap(next);
}

void GapBuffer::insert(std::int64_t pos, std::u16string_view text) {
  if (text.empty()) return;
  moveGap(static_cast<std::size_t>(pos));
  reserveGap(text.size());
  std::copy(text.begin(), text.end(), buf_.begin() + static_cast<std::ptrdiff_t>(gapStart_));
  gapStart_ += text.size();
}

void GapBuffer::erase(std::int64_t pos, std::int64_t length) {
  if (length <= 0) return;
  moveGap(static_cast<std::size_t>(pos));
  gapEnd_ += static_cast<std::size_t>(length);
}

std::u16string GapBuffer::substr(std::int64_t pos, std::int64_t length) const {
  std::u16string out;
  if (length <= 0) return out;
  out.resize(static_cast<std::size_t>(length));
  auto p = static_cast<std::size_t>(pos);
  auto n = static_cast<std::size_t>(length);
  std::size_t first = p < gapStart_ ? std::min(n, gapStart_ - p) : 0;
  if (first) std::memcpy(out.data(), buf_.data() + p, first * sizeof(char16_t));
  if (n > first) {
    std::size_t from = p + first + gapLength();
    std::memcpy(out.data() + first, buf_.data() + from, (n - first) * sizeof(char16_t));
  }
  return out;
}

std::u16string_view GapBuffer::view(std::int64_t pos, std::int64_t length) {
  auto p = static_cast<std::size_t>(pos);
  auto n = static_cast<std::size_t>(std::max<std::int64_t>(length, 0));
  if (p < gapStart_ && p + n > gapStart_) {
    // Move the gap to the nearer edge of the piece.
    if (gapStart_ - p < p + n - gapStart_) {
      moveGap(p);
    } else {
      moveGap(p + n);
    }
  }
  const char16_t* base = p < gapStart_ ? buf_.data() + p : buf_.data() + p + gapLength();
  return std::u16string_view(base, n);
}

}  // namespace word
