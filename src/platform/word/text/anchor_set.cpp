#include "platform/word/text/anchor_set.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "platform/word/text/low_bit.h"

namespace word {

struct Anchor::Block {
  AnchorSet* set = nullptr;
  std::size_t index = 0;
  std::vector<Anchor*> items;  // in position order; at one position left before right
  // Each item's key, beside it: the block is searched without reaching the anchors.
  std::vector<std::int64_t> keys;
};

namespace {
constexpr std::size_t kMaxItems = 128;

// Order of anchors: by position, and at one position left gravity first.
bool before(std::int64_t pa, bool ra, std::int64_t pb, bool rb) {
  return pa < pb || (pa == pb && !ra && rb);
}

// An anchor's place in that order as one number: twice its position, plus one for right
// gravity. Keys of local positions compare as the anchors do within a block, and a block's
// key plus twice its offset is the anchor's key in the story.
std::int64_t keyOf(std::int64_t position, bool right) { return 2 * position + (right ? 1 : 0); }
std::int64_t keyOf(const Anchor* a, std::int64_t local) { return keyOf(local, a->rightGravity()); }

// The bounds of an empty block, which no search steps over.
constexpr std::int64_t kNoKey = std::numeric_limits<std::int64_t>::max() / 4;
}  // namespace

std::int64_t Anchor::position() const { return local_ + block_->set->offsetOf(block_->index); }

AnchorSet::AnchorSet() {
  blocks_.push_back(std::make_unique<Block>());
  blocks_[0]->set = this;
  shifts_.assign(2, 0);
  bounds_.assign(1, Bounds{kNoKey, kNoKey});
}

AnchorSet::~AnchorSet() {
  for (auto& b : blocks_) {
    for (Anchor* a : b->items) delete a;
  }
}

std::size_t AnchorSet::count() const {
  std::size_t n = 0;
  for (auto& b : blocks_) n += b->items.size();
  return n;
}

std::int64_t AnchorSet::offsetOf(std::size_t i) const {
  std::int64_t sum = 0;
  for (std::size_t k = i + 1; k > 0; k -= lowBit(k)) sum += shifts_[k];
  return sum;
}

void AnchorSet::shiftFrom(std::size_t i, std::int64_t delta) {
  for (std::size_t k = i + 1; k < shifts_.size(); k += lowBit(k)) shifts_[k] += delta;
}

std::vector<std::int64_t> AnchorSet::offsets() const {
  std::vector<std::int64_t> out(blocks_.size());
  for (std::size_t i = 0; i < blocks_.size(); ++i) out[i] = offsetOf(i);
  return out;
}

void AnchorSet::renumber(const std::vector<std::int64_t>& offsets) {
  std::size_t n = blocks_.size();
  shifts_.assign(n + 1, 0);
  bounds_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    blocks_[i]->index = i;
    bound(i);
    shifts_[i + 1] += offsets[i] - (i > 0 ? offsets[i - 1] : 0);
    std::size_t parent = i + 1 + lowBit(i + 1);
    if (parent <= n) shifts_[parent] += shifts_[i + 1];
  }
}

void AnchorSet::bound(std::size_t i) {
  const Block& b = *blocks_[i];
  bounds_[i] = b.keys.empty() ? Bounds{kNoKey, kNoKey} : Bounds{b.keys.front(), b.keys.back()};
}

std::size_t AnchorSet::countBefore(bool byFirst, std::int64_t limit) const {
  const std::size_t n = blocks_.size();
  std::size_t k = 0;
  std::int64_t sum = 0;
  for (std::size_t step = std::bit_floor(n); step > 0; step >>= 1) {
    if (k + step > n) continue;
    // The tree's node k + step sums the offset differences of blocks k .. k + step - 1. The
    // positions asked for are at random: choosing without a branch spares a mispredicted one.
    std::int64_t off = sum + shifts_[k + step];
    const Bounds& b = bounds_[k + step - 1];
    const bool take = (byFirst ? b.first : b.last) + 2 * off < limit;
    k += take ? step : 0;
    sum = take ? off : sum;
  }
  return k;
}

std::size_t AnchorSet::blockFor(std::int64_t position, bool right) const {
  // The first block whose last anchor does not come before the new one. Anchors are mostly
  // added in order (a read document's), after all the others.
  const std::int64_t key = keyOf(position, right);
  std::size_t lastBlock = blocks_.size() - 1;
  if (lastBlock > 0 && bounds_[lastBlock - 1].last + 2 * offsetOf(lastBlock - 1) < key) {
    return lastBlock;
  }
  return std::min(countBefore(false, key), blocks_.size() - 1);
}

std::size_t AnchorSet::firstFrom(std::int64_t pos, bool includeRightAtPos) const {
  // Blocks are in order and never empty while there are several. The first anchor moves when
  // it is after pos, or a right one at pos that is included.
  return countBefore(true, 2 * pos + (includeRightAtPos ? 1 : 2));
}

AnchorSet::Cut AnchorSet::cut(std::int64_t position) const {
  Cut c;
  c.position = position;
  c.block = countBefore(false, keyOf(position, false));
  if (c.block < blocks_.size()) c.offset = offsetOf(c.block);
  return c;
}

bool AnchorSet::below(const Anchor* a, const Cut& c) {
  // Blocks before the cut's hold only anchors before it, those after only anchors at or after.
  std::size_t b = a->block_->index;
  return b < c.block || (b == c.block && a->local_ + c.offset < c.position);
}

std::vector<Anchor*> AnchorSet::within(std::int64_t from, std::int64_t to) const {
  std::vector<Anchor*> out;
  for (std::size_t i = blockFor(from, false); i < blocks_.size(); ++i) {
    const Block& b = *blocks_[i];
    const std::int64_t off = offsetOf(i);
    // From the first anchor at from: a block holds many, most of them before it.
    auto k = static_cast<std::size_t>(
        std::lower_bound(b.keys.begin(), b.keys.end(), 2 * (from - off)) - b.keys.begin());
    for (; k < b.items.size(); ++k) {
      if (b.items[k]->local_ + off > to) return out;
      out.push_back(b.items[k]);
    }
  }
  return out;
}

void AnchorSet::insertInto(std::size_t bi, Anchor* a) {
  Block& b = *blocks_[bi];
  std::int64_t pos = a->local_;
  a->local_ = pos - offsetOf(bi);
  a->block_ = &b;
  // Within one block the local positions compare as the positions do.
  const std::int64_t key = keyOf(a, a->local_);
  auto at = std::upper_bound(b.keys.begin(), b.keys.end(), key) - b.keys.begin();
  b.items.insert(b.items.begin() + at, a);
  b.keys.insert(b.keys.begin() + at, key);
  if (b.items.size() > kMaxItems) {
    split(bi);
  } else {
    bound(bi);
  }
}

void AnchorSet::split(std::size_t bi) {
  Block& b = *blocks_[bi];
  auto tail = std::make_unique<Block>();
  tail->set = this;
  const auto half = static_cast<std::ptrdiff_t>(b.items.size() / 2);
  tail->items.assign(b.items.begin() + half, b.items.end());
  b.items.erase(b.items.begin() + half, b.items.end());
  tail->keys.assign(b.keys.begin() + half, b.keys.end());
  b.keys.erase(b.keys.begin() + half, b.keys.end());
  for (Anchor* a : tail->items) a->block_ = tail.get();
  if (bi + 1 == blocks_.size()) {
    // The last block, as anchors added in order split it: the new block goes on the end of
    // the tree, the others keep their numbers.
    const std::size_t n = blocks_.size();
    tail->index = n;
    blocks_.push_back(std::move(tail));
    // Node n + 1 sums the differences of blocks n + 1 - lowBit(n + 1) .. n; the new block's
    // offset is its neighbour's.
    const std::size_t from = n + 1 - lowBit(n + 1);
    shifts_.push_back(offsetOf(bi) - (from > 0 ? offsetOf(from - 1) : 0));
    bounds_.emplace_back();
    bound(bi);
    bound(n);
    return;
  }
  std::vector<std::int64_t> offs = offsets();
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(bi) + 1, std::move(tail));
  offs.insert(offs.begin() + static_cast<std::ptrdiff_t>(bi) + 1, offs[bi]);
  renumber(offs);
}

Anchor* AnchorSet::add(std::int64_t position, bool rightGravity) {
  auto* a = new Anchor();
  a->right_ = rightGravity;
  a->local_ = position;
  insertInto(blockFor(position, rightGravity), a);
  return a;
}

Anchor* AnchorSet::addAfter(const Anchor* near, std::int64_t position, bool rightGravity) {
  // In near's block when the block reaches the new anchor's place and near does not come
  // after it; else searched for.
  const std::size_t bi = near->block_->index;
  const std::int64_t key = keyOf(position, rightGravity), off2 = 2 * offsetOf(bi);
  if (bi + 1 == blocks_.size() || bounds_[bi].last + off2 >= key) {
    if (keyOf(near, near->local_) + off2 <= key) {
      auto* a = new Anchor();
      a->right_ = rightGravity;
      a->local_ = position;
      insertInto(bi, a);
      return a;
    }
  }
  return add(position, rightGravity);
}

std::vector<Anchor*> AnchorSet::add(const std::vector<std::int64_t>& positions, bool rightGravity) {
  std::vector<Anchor*> out;
  out.reserve(positions.size());
  if (positions.size() < kMaxItems || !std::is_sorted(positions.begin(), positions.end())) {
    for (std::int64_t p : positions) out.push_back(add(p, rightGravity));
    return out;
  }
  // Everything that may fail first: the set is changed only once nothing can.
  std::vector<std::unique_ptr<Anchor>> made;
  made.reserve(positions.size());
  for (std::int64_t p : positions) {
    made.push_back(std::make_unique<Anchor>());
    made.back()->right_ = rightGravity;
    made.back()->local_ = p;
  }
  std::vector<std::pair<Anchor*, std::int64_t>> all;
  all.reserve(count() + made.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    std::int64_t off = offsetOf(i);
    for (Anchor* a : blocks_[i]->items) {
      std::int64_t p = a->local_ + off;
      // As add() puts them: after the anchors that do not come after them.
      for (; k < made.size() && before(made[k]->local_, rightGravity, p, a->right_); ++k) {
        all.emplace_back(made[k].get(), made[k]->local_);
      }
      all.emplace_back(a, p);
    }
  }
  for (; k < made.size(); ++k) all.emplace_back(made[k].get(), made[k]->local_);
  constexpr std::size_t kFill = kMaxItems / 2;
  std::vector<std::unique_ptr<Block>> blocks((all.size() + kFill - 1) / kFill);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    blocks[b] = std::make_unique<Block>();
    blocks[b]->set = this;
    blocks[b]->index = b;
    blocks[b]->items.reserve(kFill);
    blocks[b]->keys.reserve(kFill);
  }
  std::vector<std::int64_t> shifts(blocks.size() + 1, 0);
  for (std::size_t i = 0; i < all.size(); ++i) {
    auto [a, p] = all[i];
    Block& b = *blocks[i / kFill];
    a->block_ = &b;
    a->local_ = p;
    b.items.push_back(a);
    b.keys.push_back(keyOf(a, p));
  }
  blocks_ = std::move(blocks);
  shifts_ = std::move(shifts);
  bounds_.resize(blocks_.size());
  for (std::size_t b = 0; b < blocks_.size(); ++b) bound(b);
  for (auto& a : made) out.push_back(a.release());
  return out;
}

void AnchorSet::unlink(Anchor* a) {
  Block* b = a->block_;
  // Among the anchors with its key.
  auto k = std::lower_bound(b->keys.begin(), b->keys.end(), keyOf(a, a->local_)) - b->keys.begin();
  while (k < std::ssize(b->items) && b->items[static_cast<std::size_t>(k)] != a) ++k;
  if (k < std::ssize(b->items)) {
    b->items.erase(b->items.begin() + k);
    b->keys.erase(b->keys.begin() + k);
  }
  bound(b->index);
  if (b->items.empty() && blocks_.size() > 1) {
    std::vector<std::int64_t> offs = offsets();
    offs.erase(offs.begin() + static_cast<std::ptrdiff_t>(b->index));
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b->index));
    renumber(offs);
  }
}

void AnchorSet::remove(Anchor* a) {
  if (!a) return;
  unlink(a);
  delete a;
}

void AnchorSet::set(Anchor* a, std::int64_t position) {
  if (a->position() == position) return;
  unlink(a);
  a->local_ = position;
  insertInto(blockFor(position, a->right_), a);
}

void AnchorSet::inserted(std::int64_t pos, std::int64_t length) {
  if (length <= 0) return;
  // The blocks from the first whose first anchor moves shift whole; in the block before
  // it, the anchors that move are adjusted one by one.
  std::size_t first = firstFrom(pos, true);
  if (first < blocks_.size()) shiftFrom(first, length);
  if (first == 0) return;
  Block& b = *blocks_[first - 1];
  std::int64_t off = offsetOf(first - 1);
  for (std::size_t k = b.items.size(); k-- > 0;) {
    Anchor* a = b.items[k];
    std::int64_t p = a->local_ + off;
    if (!(p > pos || (p == pos && a->right_))) break;
    a->local_ += length;
    b.keys[k] = keyOf(a, a->local_);
  }
  bound(first - 1);
}

void AnchorSet::erased(std::int64_t pos, std::int64_t length) {
  if (length <= 0) return;
  std::int64_t end = pos + length;
  // Blocks whose first anchor lies at or after end shift whole; the ones before them that
  // reach pos have their anchors adjusted one by one.
  std::size_t whole = firstFrom(end - 1, false);
  std::size_t touched = blockFor(pos, false);
  for (std::size_t i = touched; i < whole && i < blocks_.size(); ++i) {
    Block& b = *blocks_[i];
    std::int64_t off = offsetOf(i);
    // The anchors at pos or before it stay: the walk starts after them.
    auto first = static_cast<std::size_t>(
        std::upper_bound(b.keys.begin(), b.keys.end(), keyOf(pos - off, true)) - b.keys.begin());
    for (std::size_t k = first; k < b.items.size(); ++k) {
      Anchor* a = b.items[k];
      std::int64_t p = a->local_ + off;
      if (p >= end) {
        a->local_ -= length;
      } else if (p > pos) {
        a->local_ = pos - off;
      }
      b.keys[k] = keyOf(a, a->local_);
    }
    bound(i);
  }
  if (whole < blocks_.size()) shiftFrom(whole, -length);
  // The anchors now at pos keep the order left gravity before right gravity: those collapsed
  // there and those from end come after the ones that were at pos, of either gravity.
  std::vector<std::pair<Block*, std::size_t>> slots;
  std::vector<Anchor*> items;
  bool unordered = false;
  for (std::size_t i = touched; i < blocks_.size(); ++i) {
    Block& b = *blocks_[i];
    const std::int64_t at = 2 * (pos - offsetOf(i));
    auto k = static_cast<std::size_t>(std::lower_bound(b.keys.begin(), b.keys.end(), at) -
                                      b.keys.begin());
    for (; k < b.items.size() && b.keys[k] < at + 2; ++k) {
      if (!items.empty() && items.back()->right_ && !b.items[k]->right_) unordered = true;
      slots.emplace_back(&b, k);
      items.push_back(b.items[k]);
    }
    if (k < b.items.size()) break;
  }
  if (!unordered) return;
  std::stable_partition(items.begin(), items.end(), [](Anchor* a) { return !a->right_; });
  for (std::size_t i = 0; i < slots.size(); ++i) {
    auto [b, k] = slots[i];
    Anchor* a = items[i];
    a->block_ = b;
    a->local_ = pos - offsetOf(b->index);
    b->items[k] = a;
    b->keys[k] = keyOf(a, a->local_);
    bound(b->index);
  }
}

}  // namespace word
