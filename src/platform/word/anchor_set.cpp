#include "platform/word/anchor_set.h"

#include <algorithm>

namespace word {

struct Anchor::Block {
  std::int64_t offset = 0;
  std::vector<Anchor*> items;  // in position order; at one position left before right
};

namespace {
constexpr std::size_t kMaxItems = 128;

// Order of anchors: by position, and at one position left gravity first.
bool before(std::int64_t pa, bool ra, std::int64_t pb, bool rb) {
  return pa < pb || (pa == pb && !ra && rb);
}
}  // namespace

std::int64_t Anchor::position() const { return local_ + block_->offset; }

AnchorSet::AnchorSet() { blocks_.push_back(std::make_unique<Block>()); }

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

std::size_t AnchorSet::blockFor(std::int64_t position, bool right) const {
  // The first block whose last anchor does not come before the new one.
  std::size_t lo = 0, hi = blocks_.size();
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    const Block& b = *blocks_[mid];
    if (b.items.empty()) {
      hi = mid;
      continue;
    }
    const Anchor* last = b.items.back();
    if (before(last->position(), last->right_, position, right)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return std::min(lo, blocks_.size() - 1);
}

std::vector<Anchor*> AnchorSet::within(std::int64_t from, std::int64_t to) const {
  std::vector<Anchor*> out;
  for (std::size_t i = blockFor(from, false); i < blocks_.size(); ++i) {
    for (Anchor* a : blocks_[i]->items) {
      std::int64_t p = a->position();
      if (p > to) return out;
      if (p >= from) out.push_back(a);
    }
  }
  return out;
}

void AnchorSet::insertInto(std::size_t bi, Anchor* a) {
  Block& b = *blocks_[bi];
  std::int64_t pos = a->local_;
  a->local_ = pos - b.offset;
  a->block_ = &b;
  auto it = std::upper_bound(b.items.begin(), b.items.end(), a, [](Anchor* x, Anchor* y) {
    return before(x->position(), x->right_, y->position(), y->right_);
  });
  b.items.insert(it, a);
  if (b.items.size() > kMaxItems) split(bi);
}

void AnchorSet::split(std::size_t bi) {
  Block& b = *blocks_[bi];
  auto tail = std::make_unique<Block>();
  tail->offset = b.offset;
  auto mid = b.items.begin() + static_cast<std::ptrdiff_t>(b.items.size() / 2);
  tail->items.assign(mid, b.items.end());
  b.items.erase(mid, b.items.end());
  for (Anchor* a : tail->items) a->block_ = tail.get();
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(bi) + 1, std::move(tail));
}

Anchor* AnchorSet::add(std::int64_t position, bool rightGravity) {
  auto* a = new Anchor();
  a->right_ = rightGravity;
  a->local_ = position;
  insertInto(blockFor(position, rightGravity), a);
  return a;
}

void AnchorSet::unlink(Anchor* a) {
  Block* b = a->block_;
  auto it = std::find(b->items.begin(), b->items.end(), a);
  if (it != b->items.end()) b->items.erase(it);
  if (b->items.empty() && blocks_.size() > 1) {
    auto bit = std::find_if(blocks_.begin(), blocks_.end(),
                            [b](const std::unique_ptr<Block>& p) { return p.get() == b; });
    blocks_.erase(bit);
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
  // From the end: whole blocks after pos move by their offset; the first block that does
  // not move whole is adjusted item by item, and nothing before it moves.
  for (std::size_t i = blocks_.size(); i-- > 0;) {
    Block& b = *blocks_[i];
    if (b.items.empty()) continue;
    const Anchor* first = b.items.front();
    std::int64_t fp = first->position();
    if (fp > pos || (fp == pos && first->right_)) {
      b.offset += length;
      continue;
    }
    for (Anchor* a : b.items) {
      std::int64_t p = a->position();
      if (p > pos || (p == pos && a->right_)) a->local_ += length;
    }
    break;
  }
}

void AnchorSet::erased(std::int64_t pos, std::int64_t length) {
  if (length <= 0) return;
  std::int64_t end = pos + length;
  std::size_t firstTouched = blocks_.size();
  bool collapsedAny = false;
  for (std::size_t i = blocks_.size(); i-- > 0;) {
    Block& b = *blocks_[i];
    if (b.items.empty()) continue;
    if (b.items.front()->position() >= end) {
      b.offset -= length;
      continue;
    }
    if (b.items.back()->position() < pos) break;
    firstTouched = i;
    for (Anchor* a : b.items) {
      std::int64_t p = a->position();
      if (p >= end) {
        a->local_ -= length;
      } else if (p > pos) {
        a->local_ = pos - b.offset;
        collapsedAny = true;
      }
    }
  }
  if (!collapsedAny) return;
  // The anchors now at pos keep the order left gravity before right gravity.
  std::vector<std::pair<Block*, std::size_t>> slots;
  std::vector<Anchor*> items;
  for (std::size_t i = firstTouched; i < blocks_.size(); ++i) {
    Block& b = *blocks_[i];
    bool past = false;
    for (std::size_t k = 0; k < b.items.size(); ++k) {
      std::int64_t p = b.items[k]->position();
      if (p < pos) continue;
      if (p > pos) {
        past = true;
        break;
      }
      slots.emplace_back(&b, k);
      items.push_back(b.items[k]);
    }
    if (past) break;
  }
  std::stable_partition(items.begin(), items.end(), [](Anchor* a) { return !a->right_; });
  for (std::size_t i = 0; i < slots.size(); ++i) {
    auto [b, k] = slots[i];
    Anchor* a = items[i];
    a->block_ = b;
    a->local_ = pos - b->offset;
    b->items[k] = a;
  }
}

}  // namespace word
