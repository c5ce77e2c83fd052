/*
 * Keeps formatting ids beside text as a sequence of (length, id) runs held in blocks, with an
 * EndSums<1> sum tree over the block lengths that locate searches. Each edit first makes a run
 * boundary with splitAt, then changes the runs, then calls normalize. normalize joins neighbours
 * of one id and drops empty runs. It also cuts a block of more than kMaxRuns runs into blocks of
 * half that many, and removes an emptied block unless it is the last. total_ and each
 * Block::length must equal the sums of their runs, and sums_ must hear of each change through grew
 * or blocksChanged before the next locate.
 */
#include "platform/word/text/run_list.h"

#include <algorithm>

namespace word {

namespace {
// A block that normalize finds holding more than this many runs is cut into blocks of 64, and the
// blocks replace builds are filled to 64 as well.
constexpr std::size_t kMaxRuns = 128;
}

void RunList::blocksChanged(std::size_t at, std::size_t removed, std::size_t added) {
  // Each caller changes blocks_ first and calls this afterwards, so the new blocks are already in
  // place.
  sums_.replaced(at, removed, added);
}

void RunList::grew(std::size_t block, std::int64_t delta) {
  // Keeps three sums in step: the block's length, total_ and the block's entry in the tree. delta
  // is negative for erasures.
  blocks_[block].length += delta;
  total_ += delta;
  sums_.grew(block, {delta});
}

std::pair<std::size_t, std::int64_t> RunList::locate(std::int64_t pos) const {
  const std::size_t n = blocks_.size();
  // At or past the end, the last block is returned with its start (total_ minus its length), so
  // such a position lands after every run. blocks_ must not be empty here, which each caller
  // checks or ensures first.
  if (pos >= total_) return {n - 1, total_ - blocks_[n - 1].length};
  // Below the end, the tree search on the one sum gives the block holding pos and the total length
  // of the blocks before it.
  auto [block, before] = sums_.find(
      0, pos, {total_}, [&](std::size_t i) { return EndSums<1>::Values{blocks_[i].length}; });
  return {block, before[0]};
}

std::uint32_t RunList::at(std::int64_t pos) const {
  // An empty list reports the id it was built with.
  if (blocks_.empty()) return defaultId_;
  if (pos < total_) {
    // base starts at the block's first position, and the first run whose end passes pos holds it;
    // zero-length runs are passed over because pos < base + 0 fails for them.
    auto [bi, base] = locate(pos);
    for (const Run& r : blocks_[bi].runs) {
      if (pos < base + r.length) return r.id;
      base += r.length;
    }
  }
  // At or past the end, the id is that of the last run found walking back from the final block,
  // skipping empty blocks. With no runs at all it is defaultId_.
  for (auto b = blocks_.rbegin(); b != blocks_.rend(); ++b) {
    if (!b->runs.empty()) return b->runs.back().id;
  }
  return defaultId_;
}

std::pair<std::size_t, std::size_t> RunList::splitAt(std::int64_t pos) {
  // This is where the first block is created, so insert, erase and replace work on a list that has
  // never held a run.
  if (blocks_.empty()) {
    blocks_.emplace_back();
    blocksChanged(0, 0, 1);
  }
  auto [bi, rb] = locate(pos);
  Block& b = blocks_[bi];
  for (std::size_t ri = 0; ri < b.runs.size(); ++ri) {
    Run& r = b.runs[ri];
    // A boundary already at pos needs no split.
    if (pos == rb) return {bi, ri};
    if (pos < rb + r.length) {
      // pos falls inside run ri: the run keeps the part before pos and a new run of the same id
      // takes the rest, so neither the block length nor the tree changes. Example: runs [5,a][3,b]
      // with pos 7 become [5,a][2,b][1,b], and the result is (block, 2).
      Run tail{rb + r.length - pos, r.id};
      r.length = pos - rb;
      b.runs.insert(b.runs.begin() + static_cast<std::ptrdiff_t>(ri) + 1, tail);
      return {bi, ri + 1};
    }
    rb += r.length;
  }
  // pos is at or past the block's end: the index one past its last run, where an append goes.
  return {bi, b.runs.size()};
}

void RunList::normalize(std::size_t bi, std::size_t from, std::size_t to) {
  if (bi >= blocks_.size()) return;
  Block& b = blocks_[bi];
  // In place: runs of one id side by side become one, empty ones go.
  to = std::min(to, b.runs.size());
  std::size_t kept = from;
  for (std::size_t i = from; i < to; ++i) {
    const Run r = b.runs[i];
    if (r.length <= 0) continue;
    // Only runs in [from, to) are joined, and the run at from is never joined with the one before
    // it. Callers therefore pass a from one below the first run that may join.
    if (kept > from && b.runs[kept - 1].id == r.id) {
      b.runs[kept - 1].length += r.length;
    } else {
      b.runs[kept++] = r;
    }
  }
  // The slots from kept up to to held runs already copied down or folded in.
  b.runs.erase(b.runs.begin() + static_cast<std::ptrdiff_t>(kept),
               b.runs.begin() + static_cast<std::ptrdiff_t>(to));
  if (b.runs.size() > kMaxRuns) {
    // Into blocks of half the most, so that the next inserts do not split again at once.
    std::vector<Block> parts;
    // Example: 130 runs give blocks of 64, 64 and 2 runs. Their lengths are summed afresh, and
    // total_ does not change because the runs are the same.
    for (std::size_t i = 0; i < b.runs.size(); i += kMaxRuns / 2) {
      Block part;
      auto from = b.runs.begin() + static_cast<std::ptrdiff_t>(i);
      auto to =
          b.runs.begin() + static_cast<std::ptrdiff_t>(std::min(b.runs.size(), i + kMaxRuns / 2));
      part.runs.assign(from, to);
      for (const Run& r : part.runs) part.length += r.length;
      parts.push_back(std::move(part));
    }
    blocks_[bi] = std::move(parts.front());
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(bi) + 1,
                   std::make_move_iterator(parts.begin() + 1),
                   std::make_move_iterator(parts.end()));
    blocksChanged(bi, 1, parts.size());
  } else if (b.runs.empty() && blocks_.size() > 1) {
    // An emptied block is removed only while another remains, so locate always has a block.
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(bi));
    blocksChanged(bi, 1, 0);
  }
}

void RunList::insert(std::int64_t pos, std::int64_t length, std::uint32_t id) {
  if (length <= 0) return;
  // splitAt gives the index the new run takes, and a pos past the end appends. Example: with runs
  // [5,a], insert(5, 3, a) puts [3,a] at index 1, and normalize(0, 0, 3) joins the two into [8,a].
  auto [bi, ri] = splitAt(pos);
  Block& b = blocks_[bi];
  b.runs.insert(b.runs.begin() + static_cast<std::ptrdiff_t>(ri), Run{length, id});
  grew(bi, length);
  // The rest of the block was joined before: only the new run's neighbours can join it.
  normalize(bi, ri > 0 ? ri - 1 : 0, ri + 2);
}

void RunList::erase(std::int64_t pos, std::int64_t length) {
  if (length <= 0) return;
  // The end is split first, so the indices splitAt(pos) returns are the last taken before the walk
  // and stay valid through it.
  splitAt(pos + length);
  auto [bi, ri] = splitAt(pos);
  std::int64_t left = length;
  std::size_t touched = bi;
  // Both ends lie on boundaries, so each run met is cut whole. A cut run stays as a zero-length
  // run until the pass below, and a length past the end stops at the last block.
  while (left > 0 && bi < blocks_.size()) {
    Block& b = blocks_[bi];
    std::int64_t cutHere = 0;
    while (left > 0 && ri < b.runs.size()) {
      std::int64_t cut = std::min(left, b.runs[ri].length);
      b.runs[ri].length -= cut;
      cutHere += cut;
      left -= cut;
      ++ri;
    }
    // Each block's length and the tree are lowered once, by everything cut from that block.
    grew(bi, -cutHere);
    ++bi;
    ri = 0;
  }
  // The blocks emptied go in one pass: a long erase empties thousands.
  std::size_t kept = touched;
  for (std::size_t i = touched; i < bi; ++i) {
    std::erase_if(blocks_[i].runs, [](const Run& r) { return r.length <= 0; });
    if (blocks_[i].runs.empty()) continue;
    // Blocks still holding runs move down over the emptied ones, so a single contiguous range is
    // erased below.
    if (kept != i) blocks_[kept] = std::move(blocks_[i]);
    ++kept;
  }
  if (kept != bi) {
    if (kept == 0 && bi == blocks_.size()) ++kept;  // the list keeps one block
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(kept),
                  blocks_.begin() + static_cast<std::ptrdiff_t>(bi));
    // The blocks kept moved down over those emptied.
    blocksChanged(touched, bi - touched, kept - touched);
  }
  // Joins the runs meeting across the cut when it lay within one block. Example: [2,a][4,b][3,a]
  // with the b run erased becomes [5,a].
  if (touched < blocks_.size()) normalize(touched);
}

void RunList::assign(std::int64_t pos, std::int64_t length, std::uint32_t id) {
  if (length <= 0) return;
  // The erase leaves a boundary at pos, and insert joins the new run with neighbours of the same
  // id.
  erase(pos, length);
  insert(pos, length, id);
}

std::vector<RunList::Run> RunList::slice(std::int64_t pos, std::int64_t length) const {
  std::vector<Run> out;
  // Pieces of one id that meet, even across blocks, come out as one run. The vector is empty when
  // pos is at or past the end or length is not positive.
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
  std::int64_t length = 0;
  // Runs of zero or negative length count for nothing. With nothing to put in, nothing is removed.
  for (const Run& r : runs) length += std::max<std::int64_t>(r.length, 0);
  if (length > 0) replace(pos, length, runs);
}

void RunList::replace(std::int64_t pos, std::int64_t removed, const std::vector<Run>& runs) {
  std::int64_t length = 0;
  for (const Run& r : runs) length += std::max<std::int64_t>(r.length, 0);
  if (runs.size() <= kMaxRuns && removed > 0 && length > 0) {
    // A piece within one block is replaced there, and only the runs at its ends may join
    // their neighbours.
    splitAt(pos + removed);
    auto [bi, ri] = splitAt(pos);
    Block& b = blocks_[bi];
    std::size_t to = ri;
    // to ends after the runs of this block that cover removed. within falls short of removed when
    // the piece runs past the block's end, and that case takes the general path.
    for (std::int64_t left = removed; left > 0 && to < b.runs.size(); ++to) {
      left -= b.runs[to].length;
    }
    std::int64_t within = 0;
    for (std::size_t k = ri; k < to; ++k) within += b.runs[k].length;
    // Example: block [4,a][6,b][5,c] and replace(4, 6, {[3,x],[3,y]}) give ri 1, to 2 and within
    // 6. The b run gives way to the two new runs, the block length stays, and normalize(0, 0, 4)
    // reaches both neighbours.
    if (within == removed) {
      const auto from = b.runs.begin() + static_cast<std::ptrdiff_t>(ri);
      b.runs.erase(from, b.runs.begin() + static_cast<std::ptrdiff_t>(to));
      b.runs.insert(b.runs.begin() + static_cast<std::ptrdiff_t>(ri), runs.begin(), runs.end());
      grew(bi, length - removed);
      normalize(bi, ri > 0 ? ri - 1 : 0, ri + runs.size() + 1);
      return;
    }
  }
  // General path: the piece is removed wherever it lies, then the runs go in at the boundary
  // splitAt makes at pos.
  erase(pos, removed);
  if (length <= 0) return;
  auto [bi, ri] = splitAt(pos);
  if (runs.size() <= kMaxRuns) {
    // In one insert: normalize drops the empty runs.
    Block& b = blocks_[bi];
    b.runs.insert(b.runs.begin() + static_cast<std::ptrdiff_t>(ri), runs.begin(), runs.end());
    grew(bi, length);
    // Up to kMaxRuns runs were added, so normalize may also cut the block here.
    normalize(bi);
    return;
  }
  // Many runs (a read document restores hundreds of thousands) go straight into blocks of
  // half the most, between the two halves of the block at pos, without a copy of them all.
  Block& b = blocks_[bi];
  Block tail;
  // Block bi keeps the runs before pos and tail takes the rest. b.length is lowered directly
  // because the blocksChanged call below re-enters block bi in the tree.
  tail.runs.assign(b.runs.begin() + static_cast<std::ptrdiff_t>(ri), b.runs.end());
  for (const Run& r : tail.runs) tail.length += r.length;
  b.runs.resize(ri);
  b.length -= tail.length;
  std::vector<Block> made;
  made.reserve(runs.size() / (kMaxRuns / 2) + 2);
  for (const Run& r : runs) {
    if (r.length <= 0) continue;
    // Runs of non-positive length are dropped, and a repeated id extends the last run even in a
    // full block, so no built block exceeds 64 runs. The first built run is not joined with the
    // head's last run, nor the last with tail's first.
    if (!made.empty() && made.back().runs.back().id == r.id) {
      made.back().runs.back().length += r.length;
    } else {
      if (made.empty() || made.back().runs.size() >= kMaxRuns / 2) {
        made.emplace_back();
        made.back().runs.reserve(kMaxRuns / 2);
      }
      made.back().runs.push_back(r);
    }
    made.back().length += r.length;
  }
  if (!tail.runs.empty()) made.push_back(std::move(tail));
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(bi) + 1,
                 std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
  total_ += length;
  // Block bi and all the new blocks stand where block bi alone stood.
  blocksChanged(bi, 1, 1 + made.size());
  // length is positive here, so made holds a block, and dropping an empty head never leaves the
  // list without one.
  if (blocks_[bi].runs.empty()) {
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(bi));
    blocksChanged(bi, 1, 0);
  }
}

void RunList::forEach(
    std::int64_t pos, std::int64_t length,
    const std::function<void(std::int64_t, std::int64_t, std::uint32_t)>& fn) const {
  // Nothing is reported for an empty list, a non-positive length, or a pos at or past the end.
  if (blocks_.empty() || length <= 0 || pos >= total_) return;
  std::int64_t end = pos + length;
  auto [first, base] = locate(pos);
  for (std::size_t bi = first; bi < blocks_.size(); ++bi) {
    for (const Run& r : blocks_[bi].runs) {
      std::int64_t rs = base, re = base + r.length;
      base = re;
      // base tracks each run's start from the located block on. Runs ending at or before pos are
      // skipped, the walk stops at the first run starting at or after end, and zero-length
      // overlaps are not reported.
      if (re <= pos) continue;
      if (rs >= end) return;
      std::int64_t s = std::max(rs, pos), e = std::min(re, end);
      if (e > s) fn(s, e - s, r.id);
    }
  }
}

void RunList::Reader::find(std::int64_t pos) {
  // at handles an empty list and positions at or past the end; only positions inside the list get
  // run bounds.
  id_ = list_.at(pos);
  start_ = end_ = 0;
  // With start_ equal to end_, no position lies in the cached range, so each later call outside
  // the list searches again.
  if (list_.blocks_.empty() || pos < 0 || pos >= list_.total_) return;
  auto [bi, base] = list_.locate(pos);
  for (const Run& r : list_.blocks_[bi].runs) {
    if (pos < base + r.length) {
      // Positions in [start_, end_) now return id_ without a search. Example: a run of 10 starting
      // at 20 serves positions 20 to 29.
      start_ = base;
      end_ = base + r.length;
      return;
    }
    base += r.length;
  }
}

}  // namespace word
