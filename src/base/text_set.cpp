#include "base/text_set.h"

#include <algorithm>

#include "base/text.h"

namespace base {

std::uint32_t TextSet::hashof(std::u16string_view text) const {
  std::uint64_t h = 14695981039346656037ULL ^ text.size();
  for (char16_t c : text) h = (h ^ (fold_ == Fold::lower ? toLower(c) : c)) * 1099511628211ULL;
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::size_t TextSet::slotof(std::u16string_view text, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.length == kFree) return i;
    if (s.hash != hash || s.length != text.size()) continue;
    const char16_t* stored = s.units.data();
    if (text.size() > kInline) {
      stored = texts_.data() + (static_cast<std::size_t>(s.units[0]) << 16 | s.units[1]);
    }
    bool same = true;
    for (std::size_t k = 0; k < text.size() && same; ++k) {
      same = stored[k] == (fold_ == Fold::lower ? toLower(text[k]) : text[k]);
    }
    if (same) return i;
  }
}

bool TextSet::contains(std::u16string_view text) const {
  if (slots_.empty()) return false;
  return slots_[slotof(text, hashof(text))].length != kFree;
}

bool TextSet::insert(std::u16string_view text) {
  if (2 * (size_ + 1) > slots_.size()) grow();
  const std::uint32_t h = hashof(text);
  Slot& s = slots_[slotof(text, h)];
  if (s.length != kFree) return false;
  s.hash = h;
  s.length = static_cast<std::uint32_t>(text.size());
  char16_t* to = s.units.data();
  if (text.size() > kInline) {
    const auto at = static_cast<std::uint32_t>(texts_.size());
    s.units[0] = static_cast<char16_t>(at >> 16);
    s.units[1] = static_cast<char16_t>(at & 0xFFFF);
    texts_.resize(texts_.size() + text.size());
    to = texts_.data() + at;
  }
  for (char16_t c : text) *to++ = fold_ == Fold::lower ? toLower(c) : c;
  ++size_;
  return true;
}

void TextSet::grow() {
  std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.length == kFree) continue;
    std::size_t i = s.hash & mask;
    while (slots_[i].length != kFree) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void TextSet::clear() {
  std::fill(slots_.begin(), slots_.end(), Slot{});
  texts_.clear();
  size_ = 0;
}

}  // namespace base
