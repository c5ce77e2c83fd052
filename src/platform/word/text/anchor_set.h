// Positions that follow the text of a story as it is edited: range ends, bookmarks,
// fields, notes and the other items. Anchors are kept in order, in blocks that carry an
// offset; the offsets are kept as differences in a sum tree, so that an edit adjusts the
// anchors of the blocks it reaches and shifts every block after it in logarithmic time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace word {

class AnchorSet;

// An anchor at a position. A right-gravity anchor moves with text inserted exactly at its
// position (it stays after the new text); a left-gravity one stays before it.
class Anchor {
 public:
  std::int64_t position() const;
  bool rightGravity() const { return right_; }
  // What the anchor bounds, for its owner to find by position (bookmarks set it).
  const void* tag() const { return tag_; }
  void setTag(const void* tag) { tag_ = tag; }

 private:
  friend class AnchorSet;
  struct Block;
  std::int64_t local_ = 0;
  Block* block_ = nullptr;
  const void* tag_ = nullptr;
  bool right_ = false;
};

class AnchorSet {
 public:
  AnchorSet();
  ~AnchorSet();
  AnchorSet(const AnchorSet&) = delete;
  AnchorSet& operator=(const AnchorSet&) = delete;

  Anchor* add(std::int64_t position, bool rightGravity);
  // add() of a place at or after near's, which is often in near's block (a range's end).
  Anchor* addAfter(const Anchor* near, std::int64_t position, bool rightGravity);
  // add() of each position, in order: many (a read document's notes) are merged with the
  // anchors there are in one pass rather than each searched for.
  std::vector<Anchor*> add(const std::vector<std::int64_t>& positions, bool rightGravity);
  void remove(Anchor* anchor);
  // Moves an anchor to another position.
  void set(Anchor* anchor, std::int64_t position);

  // Text was inserted or deleted at pos.
  void inserted(std::int64_t pos, std::int64_t length);
  void erased(std::int64_t pos, std::int64_t length);

  // Where a position falls in the order of the anchors, found once: anchors then compare with
  // it without working out their positions, so that a list of items in story order is searched
  // by their anchors in logarithmic time.
  struct Cut {
    std::size_t block = 0;
    std::int64_t offset = 0;
    std::int64_t position = 0;
  };
  Cut cut(std::int64_t position) const;
  // Whether the anchor (of this set) stands before the cut's position.
  static bool below(const Anchor* a, const Cut& c);

  std::size_t count() const;
  // The anchors at from..to (both included), in order.
  std::vector<Anchor*> within(std::int64_t from, std::int64_t to) const;

 private:
  friend class Anchor;
  using Block = Anchor::Block;
  std::size_t blockFor(std::int64_t position, bool right) const;
  // How many blocks from the first have their first (or last) anchor's key below limit, found by
  // walking down the sum tree with each block's offset coming on the way.
  std::size_t countBefore(bool byFirst, std::int64_t limit) const;
  // Takes block i's first and last keys into the bounds.
  void bound(std::size_t i);
  void insertInto(std::size_t bi, Anchor* a);
  void split(std::size_t bi);
  // Takes an anchor out of its block without deleting it.
  void unlink(Anchor* a);
  // The offset of block i, and a shift of blocks i.. by delta.
  std::int64_t offsetOf(std::size_t i) const;
  void shiftFrom(std::size_t i, std::int64_t delta);
  // The first block whose first anchor moves with an edit at pos (see inserted).
  std::size_t firstFrom(std::int64_t pos, bool includeRightAtPos) const;
  // Blocks came or went: number them again and rebuild the tree from their offsets.
  void renumber(const std::vector<std::int64_t>& offsets);
  std::vector<std::int64_t> offsets() const;

  std::vector<std::unique_ptr<Block>> blocks_;
  std::vector<std::int64_t> shifts_;  // sum tree of offset differences, one per block
  // Each block's first and last key, kept together so that a search down the tree reads no
  // block.
  struct Bounds {
    std::int64_t first = 0, last = 0;
  };
  std::vector<Bounds> bounds_;
};

}  // namespace word
