#include "platform/word/run_list.h"

#include <algorithm>

namespace word {

namespace {
constexpr std::size_t kMaxRuns = 128;
}

std::uint32_t RunList::at(std::int64_t pos) const {
  if (blocks_.empty()) return defaultId_;
  std::int64_t base = 0;
  for (const Block& b : blocks_) {
    if (pos < base + b.length) {
      for (const Run& r : b.runs) {
        if (pos < base + r.length) return r.id;
        base += r.length;
      }
    }
    base += b.length;
  }
  for (auto b = blocks_.rbegin(); b != blocks_.rend(); ++b) {
    if (!b->runs.empty()) return b->runs.back().id;
  }
  return defaultId_;
}

std::pair<std::size_t, std::size_t> RunList::splitAt(std::int64_t pos) {
  if (blocks_.empty()) blocks_.emplace_back();
  std::int64_t base = 0;
  for (std::size_t bi = 0; bi < blocks_.size(); ++bi) {
    Block& b = blocks_[bi];
    if (pos < base + b.length || (bi + 1 == blocks_.size())) {
      std::int64_t rb = base;
      for (std::size_t ri = 0; ri < b.runs.size(); ++ri) {
        Run& r = b.runs[ri];
        if (pos == rb) return {bi, ri};
        if (pos < rb + r.length) {
          Run tail{rb + r.length - pos, r.id};
          r.length = pos - rb;
          b.runs.insert(b.runs.begin() + static_cast<std::ptrdiff_t>(ri) + 1, tail);
          return {bi, ri + 1};
        }
        rb += r.length;
      }
      return {bi, b.runs.size()};
    }
    base += b.length;
  }
  return {blocks_.size() - 1, blocks_.back().runs.size()};
}

void RunList::normalize(std::size_t bi) {
  if (bi >= blocks_.size()) return;
  Block& b = blocks_[bi];
  std::vector<Run> out;
  out.reserve(b.runs.size());
  for (const Run& r : b.runs) {
    if (r.length <= 0) continue;
    if (!out.empty() && out.back().id == r.id) {
      out.back().length += r.length;
    } else {
      out.push_back(r);
    }
  }
  b.runs.swap(out);
  if (b.runs.size() > kMaxRuns) {
    Block tail;
    auto mid = b.runs.begin() + static_cast<std::ptrdiff_t>(b.runs.size() / 2);
    tail.runs.assign(mid, b.runs.end());
    b.runs.erase(mid, b.runs.end());
    for (const Run& r : tail.runs) tail.length += r.length;
    b.length -= tail.length;
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(bi) + 1, std::move(tail));
  } else if (b.runs.empty() && blocks_.size() > 1) {
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(bi));
  }
}

void RunList::insert(std::int64_t pos, std::int64_t length, std::uint32_t id) {
  if (length <= 0) return;
  auto [bi, ri] = splitAt(pos);
  Block& b = blocks_[bi];
  b.runs.insert(b.runs.begin() + static_cast<std::ptrdiff_t>(ri), Run{length, id});
  b.length += length;
  total_ += length;
  normalize(bi);
}

void RunList::erase(std::int64_t pos, std::int64_t length) {
  if (length <= 0) return;
  splitAt(pos + length);
  auto [bi, ri] = splitAt(pos);
  std::int64_t left = length;
  std::size_t touched = bi;
  while (left > 0 && bi < blocks_.size()) {
    Block& b = blocks_[bi];
    while (left > 0 && ri < b.runs.size()) {
      std::int64_t cut = std::min(left, b.runs[ri].length);
      b.runs[ri].length -= cut;
      b.length -= cut;
      total_ -= cut;
      left -= cut;
      ++ri;
    }
    ++bi;
    ri = 0;
  }
  for (std::size_t i = bi; i-- > touched;) normalize(i);
}

void RunList::assign(std::int64_t pos, std::int64_t length, std::uint32_t id) {
  if (length <= 0) return;
  erase(pos, length);
  insert(pos, length, id);
}

std::vector<RunList::Run> RunList::slice(std::int64_t pos, std::int64_t length) const {
  std::vector<Run> out;
  forEach(pos, length, [&](std::int64_t, std::int64_t len, std::uint32_t id) {
    if (!out.empty() && out.back().id == id) {
      out.back().length += len;
    } else {
      out.push_back(Run{len, id});
    }
  });
  return out;
}

void RunList::restore(std::int64_t pos, const std::vector<Run>& runs) {
  std::int64_t p = pos;
  for (const Run& r : runs) {
    assign(p, r.length, r.id);
    p += r.length;
  }
}

void RunList::forEach(
    std::int64_t pos, std::int64_t length,
    const std::function<void(std::int64_t, std::int64_t, std::uint32_t)>& fn) const {
  std::int64_t end = pos + length;
  std::int64_t base = 0;
  for (const Block& b : blocks_) {
    if (base + b.length <= pos) {
      base += b.length;
      continue;
    }
    for (const Run& r : b.runs) {
      std::int64_t rs = base, re = base + r.length;
      base = re;
      if (re <= pos) continue;
      if (rs >= end) return;
      std::int64_t s = std::max(rs, pos), e = std::min(re, end);
      if (e > s) fn(s, e - s, r.id);
    }
  }
}

}  // namespace word
