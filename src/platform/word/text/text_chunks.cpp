#include "platform/word/text/text_chunks.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace word {

namespace {

// Chunks are cut to kTarget characters, grow to kMax before they are cut again, and join a
// neighbour once they shrink below kMin.
constexpr std::size_t kTarget = 1024;
constexpr std::size_t kMax = 2048;
constexpr std::size_t kMin = 256;
constexpr std::size_t kSlack = 128;

// The high bit of each 16-bit lane of x that is zero.
std::uint64_t zeroLanes(std::uint64_t x) {
  constexpr std::uint64_t kLow = 0x7FFF7FFF7FFF7FFFull;
  return ~(((x & kLow) + kLow) | x | kLow);
}

// Eight (or four) characters at a time: a read document counts the marks of all its text.
std::int64_t marksIn(std::u16string_view text) {
  std::int64_t n = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i paragraph = _mm_set1_epi16(13), cell = _mm_set1_epi16(7);
  for (; i + 8 <= text.size(); i += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    int bits =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, paragraph), _mm_cmpeq_epi16(v, cell)));
    if (bits) n += __builtin_popcount(static_cast<unsigned>(bits)) / 2;  // two bits a lane
  }
#endif
  for (; i + 4 <= text.size(); i += 4) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    std::uint64_t m = zeroLanes(w ^ 0x000D000D000D000Dull) | zeroLanes(w ^ 0x0007000700070007ull);
    // One bit a lane, summed into the top lane.
    n += static_cast<std::int64_t>(((m >> 15) * 0x0001000100010001ull) >> 48);
  }
  for (; i < text.size(); ++i) n += (text[i] == 13 || text[i] == 7) ? 1 : 0;
  return n;
}

}  // namespace

void TextChunks::changed(std::size_t chunk, std::int64_t length, std::int64_t marks) {
  chunks_[chunk].marks += marks;
  total_ += length;
  totalMarks_ += marks;
  sums_.grew(chunk, {length, marks});
}

std::pair<std::size_t, EndSums<2>::Values> TextChunks::find(std::size_t what,
                                                            std::int64_t value) const {
  return sums_.find(what, value, {total_, totalMarks_}, [&](std::size_t i) {
    return EndSums<2>::Values{static_cast<std::int64_t>(chunks_[i].text.size()), chunks_[i].marks};
  });
}

std::size_t TextChunks::locate(std::int64_t pos, std::int64_t& start) const {
  const std::size_t n = chunks_.size();
  if (pos >= total_) {
    start = total_ - static_cast<std::int64_t>(chunks_[n - 1].text.size());
    return n - 1;
  }
  auto [chunk, before] = find(0, pos);
  start = before[0];
  return chunk;
}

void TextChunks::cache(std::int64_t pos) const {
  std::int64_t start = 0;
  std::size_t i = locate(pos, start);
  cacheStart_ = start;
  cacheEnd_ = start + static_cast<std::int64_t>(chunks_[i].text.size());
  cacheText_ = chunks_[i].text.data();
}

void TextChunks::refill(std::size_t i, std::u16string_view text) {
  std::size_t pieces = std::max<std::size_t>(1, (text.size() + kTarget - 1) / kTarget);
  if (text.size() <= kMax) pieces = 1;
  std::vector<Chunk> made(pieces);
  std::size_t from = 0;
  for (std::size_t k = 0; k < pieces; ++k) {
    std::size_t to = text.size() * (k + 1) / pieces;
    // Room for some typing without a copy, not for a whole chunk more: a read document's
    // text would take twice its size.
    made[k].text.reserve(std::min(kMax, to - from + kSlack));
    made[k].text.assign(text.substr(from, to - from));
    made[k].marks = marksIn(made[k].text);
    from = to;
  }
  chunks_[i] = std::move(made[0]);
  chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                 std::make_move_iterator(made.begin() + 1), std::make_move_iterator(made.end()));
  sums_.replaced(i, 1, pieces);
}

void TextChunks::fill(const std::vector<std::u16string_view>& text, const ForEach& forEach) {
  std::size_t size = 0;
  std::vector<std::size_t> starts;
  for (std::u16string_view t : text) {
    starts.push_back(size);
    size += t.size();
  }
  if (total_ > 0 || size <= kMax) {
    std::u16string all;
    all.reserve(size);
    for (std::u16string_view t : text) all += t;
    forEach(1, [&](std::size_t) { insert(0, all); });
    return;
  }
  forget();
  chunks_.clear();
  std::size_t pieces = (size + kTarget - 1) / kTarget;
  chunks_.resize(pieces);
  constexpr std::size_t kGroup = 64;
  forEach((pieces + kGroup - 1) / kGroup, [&](std::size_t group) {
    std::size_t from = size * group * kGroup / pieces;
    // The piece of text that holds from.
    std::size_t s = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), from) -
                                             starts.begin() - 1);
    for (std::size_t k = group * kGroup; k < std::min(pieces, (group + 1) * kGroup); ++k) {
      std::size_t to = size * (k + 1) / pieces;
      Chunk& c = chunks_[k];
      c.text.reserve(std::min(kMax, to - from + kSlack));
      // A chunk may take the end of one piece and the start of the next.
      while (from < to) {
        while (from >= starts[s] + text[s].size()) ++s;
        std::size_t off = from - starts[s], take = std::min(to - from, text[s].size() - off);
        c.text.append(text[s].substr(off, take));
        from += take;
      }
      c.marks = marksIn(c.text);
    }
  });
  total_ = static_cast<std::int64_t>(size);
  totalMarks_ = 0;
  for (const Chunk& c : chunks_) totalMarks_ += c.marks;
  sums_.reset(pieces);
}

void TextChunks::insert(std::int64_t pos, std::u16string_view text) {
  if (text.empty()) return;
  forget();
  auto n = static_cast<std::int64_t>(text.size());
  if (chunks_.empty()) {
    chunks_.emplace_back();
    sums_.reset(1);
    refill(0, text);
    total_ = n;
    totalMarks_ = marksIn(text);
    return;
  }
  std::int64_t start = 0;
  std::size_t i = locate(pos, start);
  auto off = static_cast<std::size_t>(pos - start);
  // At a chunk's start, the previous chunk takes the text (typing appends to it).
  if (off == 0 && i > 0) {
    --i;
    off = chunks_[i].text.size();
  }
  Chunk& c = chunks_[i];
  if (text.size() > kMax) {
    // Text of many chunks is cut at once.
    std::u16string all;
    all.reserve(c.text.size() + text.size());
    all.append(c.text, 0, off);
    all.append(text);
    all.append(c.text, off);
    total_ += n;
    totalMarks_ += marksIn(text);
    refill(i, all);
    return;
  }
  c.text.insert(off, text);
  changed(i, n, marksIn(text));
  if (c.text.size() <= kMax) return;
  // A full chunk hands text to a neighbour with room rather than being cut: chunks come and go
  // (and the sum trees are rebuilt, at a cost that grows with the text) only as the text grows.
  std::size_t size = c.text.size();
  if (i + 1 < chunks_.size() && size + chunks_[i + 1].text.size() <= 2 * kMax - kTarget) {
    moveText(i, i + 1, size - (size + chunks_[i + 1].text.size()) / 2);
  } else if (i > 0 && size + chunks_[i - 1].text.size() <= 2 * kMax - kTarget) {
    moveText(i, i - 1, size - (size + chunks_[i - 1].text.size()) / 2);
  } else {
    std::u16string all = std::move(c.text);
    refill(i, all);
  }
}

void TextChunks::moveText(std::size_t from, std::size_t to, std::size_t count) {
  if (count == 0) return;
  std::u16string& a = chunks_[from].text;
  std::u16string& b = chunks_[to].text;
  std::int64_t marks;
  if (to > from) {
    // a's end to b's start
    std::u16string_view moved = std::u16string_view(a).substr(a.size() - count);
    marks = marksIn(moved);
    b.insert(0, moved);
    a.resize(a.size() - count);
  } else {
    // a's start to b's end
    std::u16string_view moved = std::u16string_view(a).substr(0, count);
    marks = marksIn(moved);
    b.append(moved);
    a.erase(0, count);
  }
  auto length = static_cast<std::int64_t>(count);
  changed(from, -length, -marks);
  changed(to, length, marks);
}

void TextChunks::erase(std::int64_t pos, std::int64_t length) {
  if (length <= 0 || chunks_.empty()) return;
  forget();
  std::int64_t start = 0;
  std::size_t i = locate(pos, start);
  auto off = static_cast<std::size_t>(pos - start);
  std::size_t first = i;
  while (length > 0 && i < chunks_.size()) {
    Chunk& c = chunks_[i];
    auto take = static_cast<std::size_t>(
        std::min<std::int64_t>(length, static_cast<std::int64_t>(c.text.size() - off)));
    if (take > 0) {
      std::int64_t marks = marksIn(std::u16string_view(c.text).substr(off, take));
      c.text.erase(off, take);
      changed(i, -static_cast<std::int64_t>(take), -marks);
      length -= static_cast<std::int64_t>(take);
    }
    if (c.text.empty() && chunks_.size() > 1) {
      chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(i));
      sums_.replaced(i, 1, 0);
    } else {
      ++i;
    }
    off = 0;
  }
  // A chunk that has become small joins a neighbour that has room.
  first = std::min(first, chunks_.size() - 1);
  for (std::size_t j : {first + 1, first}) {
    if (j >= chunks_.size() || chunks_[j].text.size() >= kMin) continue;
    // A neighbour with plenty shares it, so that no chunk goes.
    std::size_t size = chunks_[j].text.size();
    if (j + 1 < chunks_.size() && size + chunks_[j + 1].text.size() > kTarget) {
      moveText(j + 1, j, (size + chunks_[j + 1].text.size()) / 2 - size);
    } else if (j > 0 && size + chunks_[j - 1].text.size() > kTarget) {
      moveText(j - 1, j, (size + chunks_[j - 1].text.size()) / 2 - size);
    } else if (j + 1 < chunks_.size() &&
               chunks_[j].text.size() + chunks_[j + 1].text.size() <= kMax) {
      chunks_[j].text += chunks_[j + 1].text;
      chunks_[j].marks += chunks_[j + 1].marks;
      chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(j) + 1);
      sums_.replaced(j, 2, 1);
    } else if (j > 0 && chunks_[j - 1].text.size() + chunks_[j].text.size() <= kMax) {
      chunks_[j - 1].text += chunks_[j].text;
      chunks_[j - 1].marks += chunks_[j].marks;
      chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(j));
      sums_.replaced(j - 1, 2, 1);
    }
  }
}

std::u16string TextChunks::substr(std::int64_t pos, std::int64_t length) const {
  std::u16string out;
  if (length <= 0 || chunks_.empty()) return out;
  out.reserve(static_cast<std::size_t>(length));
  std::int64_t start = 0;
  std::size_t i = locate(pos, start);
  auto off = static_cast<std::size_t>(pos - start);
  for (; length > 0 && i < chunks_.size(); ++i, off = 0) {
    const std::u16string& t = chunks_[i].text;
    std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(length), t.size() - off);
    out.append(t, off, take);
    length -= static_cast<std::int64_t>(take);
  }
  return out;
}

std::int64_t TextChunks::marksBefore(std::int64_t pos) const {
  if (chunks_.empty() || pos <= 0) return 0;
  if (pos >= total_) return totalMarks_;
  auto [chunk, before] = find(0, pos);
  const std::u16string& t = chunks_[chunk].text;
  return before[1] +
         marksIn(std::u16string_view(t).substr(0, static_cast<std::size_t>(pos - before[0])));
}

std::int64_t TextChunks::markPosition(std::int64_t n) const {
  if (chunks_.empty() || n < 0 || n >= totalMarks_) return total_;
  auto [chunk, before] = find(1, n);
  std::int64_t rest = n - before[1];
  const std::u16string& t = chunks_[chunk].text;
  for (std::size_t k = 0; k < t.size(); ++k) {
    if (t[k] == 13 || t[k] == 7) {
      if (rest == 0) return before[0] + static_cast<std::int64_t>(k);
      --rest;
    }
  }
  return total_;
}

}  // namespace word
