// A vector with a gap where it was last changed: a run of insertions or removals at one place
// (each field unlinked as the first, each added before the others) costs what it moves between
// the places, not the length of the list. Read like a vector, through random-access iterators.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace word {

template <class T>
class GapVector {
 public:
  template <class V, class Owner>
  class Iter {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = V*;
    using reference = V&;

    Iter() = default;
    Iter(Owner* owner, std::ptrdiff_t i) : owner_(owner), i_(i) {}
    // An iterator reads as a const one.
    template <class W, class O>
    requires(std::is_const_v<V> && !std::is_const_v<W>) Iter(const Iter<W, O>& other)
        : owner_(other.owner_), i_(other.i_) {}

    V& operator*() const { return (*owner_)[static_cast<std::size_t>(i_)]; }
    V* operator->() const { return &**this; }
    V& operator[](std::ptrdiff_t n) const { return *(*this + n); }
    Iter& operator++() { return ++i_, *this; }
    Iter& operator--() { return --i_, *this; }
    Iter operator++(int) { return {owner_, i_++}; }
    Iter operator--(int) { return {owner_, i_--}; }
    Iter& operator+=(std::ptrdiff_t n) { return i_ += n, *this; }
    Iter& operator-=(std::ptrdiff_t n) { return i_ -= n, *this; }
    friend Iter operator+(Iter a, std::ptrdiff_t n) { return a += n; }
    friend Iter operator+(std::ptrdiff_t n, Iter a) { return a += n; }
    friend Iter operator-(Iter a, std::ptrdiff_t n) { return a -= n; }
    friend std::ptrdiff_t operator-(const Iter& a, const Iter& b) { return a.i_ - b.i_; }
    friend bool operator==(const Iter& a, const Iter& b) { return a.i_ == b.i_; }
    friend auto operator<=>(const Iter& a, const Iter& b) { return a.i_ <=> b.i_; }

   private:
    template <class, class>
    friend class Iter;
    Owner* owner_ = nullptr;
    std::ptrdiff_t i_ = 0;
  };
  using iterator = Iter<T, GapVector>;
  using const_iterator = Iter<const T, const GapVector>;
  using value_type = T;

  std::size_t size() const { return items_.size() - (gapEnd_ - gapStart_); }
  bool empty() const { return size() == 0; }
  T& operator[](std::size_t i) { return items_[i < gapStart_ ? i : i + (gapEnd_ - gapStart_)]; }
  const T& operator[](std::size_t i) const {
    return items_[i < gapStart_ ? i : i + (gapEnd_ - gapStart_)];
  }
  T& front() { return (*this)[0]; }
  const T& front() const { return (*this)[0]; }
  T& back() { return (*this)[size() - 1]; }
  const T& back() const { return (*this)[size() - 1]; }
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, static_cast<std::ptrdiff_t>(size())}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, static_cast<std::ptrdiff_t>(size())}; }

  void clear() {
    items_.clear();
    gapStart_ = gapEnd_ = 0;
  }
  void reserve(std::size_t n) {
    if (n > size()) grow(n - size());
  }
  void push_back(T value) { insert(size(), std::move(value)); }
  void pop_back() { erase(size() - 1, size()); }
  void insert(std::size_t at, T value) {
    moveGap(at);
    if (gapStart_ == gapEnd_) grow(1);
    items_[gapStart_++] = std::move(value);
  }
  // Takes [from, to) out.
  void erase(std::size_t from, std::size_t to) {
    if (to <= from) return;
    moveGap(to);
    for (std::size_t i = from; i < to; ++i) items_[i] = T{};
    gapStart_ = from;
  }
  // Gives the list n entries: those over its length are T{}.
  void resize(std::size_t n) {
    if (n < size()) {
      erase(n, size());
      return;
    }
    moveGap(size());
    grow(n - size());
    gapStart_ = n;
  }
  void assign(std::size_t n, const T& value) {
    items_.assign(n, value);
    gapStart_ = gapEnd_ = n;
  }

 private:
  // Puts the gap's start at i (an index of the list).
  void moveGap(std::size_t i) {
    if (i < gapStart_) {
      std::move_backward(items_.begin() + static_cast<std::ptrdiff_t>(i),
                         items_.begin() + static_cast<std::ptrdiff_t>(gapStart_),
                         items_.begin() + static_cast<std::ptrdiff_t>(gapEnd_));
    } else if (i > gapStart_) {
      std::move(items_.begin() + static_cast<std::ptrdiff_t>(gapEnd_),
                items_.begin() + static_cast<std::ptrdiff_t>(gapEnd_ + (i - gapStart_)),
                items_.begin() + static_cast<std::ptrdiff_t>(gapStart_));
    } else {
      return;
    }
    const std::size_t gap = gapEnd_ - gapStart_;
    gapStart_ = i;
    gapEnd_ = i + gap;
  }
  // Makes the gap at least n long, doubling the storage.
  void grow(std::size_t n) {
    const std::size_t gap = gapEnd_ - gapStart_;
    if (gap >= n) return;
    const std::size_t more = std::max(n - gap, items_.size() + 8);
    const std::size_t tail = items_.size() - gapEnd_;
    items_.resize(items_.size() + more);
    std::move_backward(items_.begin() + static_cast<std::ptrdiff_t>(gapEnd_),
                       items_.begin() + static_cast<std::ptrdiff_t>(gapEnd_ + tail), items_.end());
    gapEnd_ += more;
  }

  std::vector<T> items_;
  std::size_t gapStart_ = 0, gapEnd_ = 0;
};

}  // namespace word
