// A set of texts in one flat table, for sets asked far more often than they grow: a text costs
// one slot read where a node-based set reads a bucket, then a node (a long one, its text too).
// Texts compare as given or lower-cased, as `lcase` makes them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base {

class TextSet {
 public:
  enum class Fold { none, lower };
  explicit TextSet(Fold fold = Fold::none) : fold_(fold) {}

  // True when the text was not in the set.
  bool insert(std::u16string_view text);
  bool contains(std::u16string_view text) const;
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear();

 private:
  // A text up to kInline units sits in its slot, so finding it reads nothing else; a longer
  // one sits in texts_, its start kept in the slot's first two units.
  static constexpr std::size_t kInline = 8;
  static constexpr std::uint32_t kFree = 0xFFFFFFFF;
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t length = kFree;
    std::array<char16_t, kInline> units{};
  };
  std::uint32_t hashof(std::u16string_view text) const;
  // The slot holding the text, else the empty slot where it would go.
  std::size_t slotof(std::u16string_view text, std::uint32_t hash) const;
  void grow();

  Fold fold_;
  std::vector<Slot> slots_;  // a power of two, at most half full; none while empty
  std::u16string texts_;     // the longer texts, folded
  std::size_t size_ = 0;
};

}  // namespace base
