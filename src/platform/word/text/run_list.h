// Formatting kept beside the text: a sequence of runs, each a length and a format id.
// Runs hold lengths, not positions, so an edit touches only the runs at the edit; the
// runs are grouped in blocks, and a sum tree over the block lengths finds a position in
// logarithmic time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/word/text/end_sums.h"

namespace word {

class RunList {
 public:
  struct Run {
    std::int64_t length;
    std::uint32_t id;
  };

  explicit RunList(std::uint32_t initialId = 0) : defaultId_(initialId) {}

  std::int64_t size() const { return total_; }
  // The id at pos; the last run's id at the end (what typed text there would take).
  std::uint32_t at(std::int64_t pos) const;
  // Inserts length characters with the given id before pos.
  void insert(std::int64_t pos, std::int64_t length, std::uint32_t id);
  void erase(std::int64_t pos, std::int64_t length);
  // Gives pos..pos+length the id.
  void assign(std::int64_t pos, std::int64_t length, std::uint32_t id);
  // The runs of pos..pos+length, cut to that piece.
  std::vector<Run> slice(std::int64_t pos, std::int64_t length) const;
  // Replaces pos..pos+sum(runs) with the runs (the same length).
  void restore(std::int64_t pos, const std::vector<Run>& runs);
  // Replaces pos..pos+removed with the runs (of any length).
  void replace(std::int64_t pos, std::int64_t removed, const std::vector<Run>& runs);
  // Calls fn(start, length, id) for each run piece overlapping pos..pos+length.
  void forEach(std::int64_t pos, std::int64_t length,
               const std::function<void(std::int64_t, std::int64_t, std::uint32_t)>& fn) const;

  // Reads the ids of positions read mostly in order: a search per run, not per position.
  // The list must not change while it is read.
  class Reader {
   public:
    explicit Reader(const RunList& list) : list_(list) {}
    std::uint32_t at(std::int64_t pos) {
      if (pos < start_ || pos >= end_) find(pos);
      return id_;
    }

   private:
    void find(std::int64_t pos);
    const RunList& list_;
    std::int64_t start_ = 0, end_ = 0;
    std::uint32_t id_ = 0;
  };

 private:
  struct Block {
    std::vector<Run> runs;
    std::int64_t length = 0;
  };
  // The block holding pos and the position where it starts (the last block at the end).
  std::pair<std::size_t, std::int64_t> locate(std::int64_t pos) const;
  // Splits so that a run boundary falls at pos; returns (block, run index) of the run that
  // starts at pos (index == runs.size() of the last block at the end).
  std::pair<std::size_t, std::size_t> splitAt(std::int64_t pos);
  // Joins the runs from..to of a block that have one id, drops empty ones, and splits the block
  // when it holds too many.
  void normalize(std::size_t block, std::size_t from = 0, std::size_t to = SIZE_MAX);
  // A block's length changed by delta.
  void grew(std::size_t block, std::int64_t delta);
  // Blocks at..at+removed were replaced by `added` blocks (now in blocks_).
  void blocksChanged(std::size_t at, std::size_t removed, std::size_t added);

  std::vector<Block> blocks_;
  EndSums<1> sums_;
  std::int64_t total_ = 0;
  std::uint32_t defaultId_;
};

}  // namespace word
