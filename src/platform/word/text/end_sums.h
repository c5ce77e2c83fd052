// Running sums over a sequence of elements (blocks of format runs, chunks of text) that edits
// change at one place at a time, each element holding K numbers (a length, a count of marks).
// Two Fenwick trees keep them: one counted from the first element, right for the first
// headValid_ elements, and one counted from the last, right for the last tailValid_. Elements
// that come or go leave both right on either side of them, and the gap between is indexed when
// next searched: a run of edits at one place (a tracked walk through the text) costs what lies
// between its places, not the whole sequence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/word/text/low_bit.h"

namespace word {

template <std::size_t K>
class EndSums {
 public:
  using Values = std::array<std::int64_t, K>;

  // The sequence now holds size elements, none indexed.
  void reset(std::size_t size) {
    size_ = size;
    headValid_ = tailValid_ = 0;
    head_.assign(size + 1, Values{});
    tail_.assign(size + 1, Values{});
  }

  // Elements at..at+removed were replaced by `added` elements.
  void replaced(std::size_t at, std::size_t removed, std::size_t added) {
    const std::size_t before = size_;
    size_ = size_ + added - removed;
    headValid_ = std::min(headValid_, at);
    tailValid_ = std::min(tailValid_, before - std::min(before, at + removed));
    head_.resize(size_ + 1);
    tail_.resize(size_ + 1);
  }

  // Element i's numbers grew by delta (the caller's totals too).
  void grew(std::size_t i, const Values& delta) {
    for (std::size_t n = i + 1; n <= headValid_; n += lowBit(n)) add(head_[n], delta);
    for (std::size_t r = size_ - i; r <= tailValid_; r += lowBit(r)) add(tail_[r], delta);
  }

  // The element in which the running sum of number c passes value (0 <= value < total[c]),
  // and the sums of every number over the elements before it. total holds the sums over all
  // elements, valueOf(i) element i's numbers.
  template <class ValueOf>
  std::pair<std::size_t, Values> find(std::size_t c, std::int64_t value, const Values& total,
                                      const ValueOf& valueOf) const {
    indexGap(total, valueOf);
    Values sum{};
    for (std::size_t n = headValid_; n > 0; n -= lowBit(n)) add(sum, head_[n]);
    if (value < sum[c]) {
      // The most elements from the first whose sums together do not pass value.
      std::size_t at = 0;
      Values before{};
      for (std::size_t step = top(headValid_); step > 0; step /= 2) {
        if (at + step <= headValid_ && before[c] + head_[at + step][c] <= value) {
          at += step;
          add(before, head_[at]);
        }
      }
      return {at, before};
    }
    // The fewest elements from the last that hold what lies from value on.
    const std::int64_t need = total[c] - value;
    std::size_t back = 0;
    Values after{};
    for (std::size_t step = top(tailValid_); step > 0; step /= 2) {
      if (back + step <= tailValid_ && after[c] + tail_[back + step][c] < need) {
        back += step;
        add(after, tail_[back]);
      }
    }
    const std::size_t at = size_ - back - 1;
    const Values own = valueOf(at);
    Values before{};
    for (std::size_t k = 0; k < K; ++k) before[k] = total[k] - after[k] - own[k];
    return {at, before};
  }

 private:
  static void add(Values& to, const Values& delta) {
    for (std::size_t k = 0; k < K; ++k) to[k] += delta[k];
  }
  static std::size_t top(std::size_t limit) {
    std::size_t step = 1;
    while (step * 2 <= limit) step *= 2;
    return limit == 0 ? 0 : step;
  }

  template <class ValueOf>
  void indexGap(const Values& total, const ValueOf& valueOf) const {
    const std::size_t to = size_ - tailValid_;
    const std::size_t from = headValid_;
    if (from >= to) return;
    // The sums of the head's elements to each element of the gap, then the head's nodes there.
    std::vector<Values> sums(to - from + 1);
    for (std::size_t n = from; n > 0; n -= lowBit(n)) add(sums[0], head_[n]);
    for (std::size_t k = from; k < to; ++k) {
      sums[k - from + 1] = sums[k - from];
      add(sums[k - from + 1], valueOf(k));
    }
    auto sumTo = [&](std::size_t count) {
      if (count >= from) return sums[count - from];
      Values sum{};
      for (; count > 0; count -= lowBit(count)) add(sum, head_[count]);
      return sum;
    };
    auto difference = [](Values a, const Values& b) {
      for (std::size_t k = 0; k < K; ++k) a[k] -= b[k];
      return a;
    };
    for (std::size_t i = from + 1; i <= to; ++i)
      head_[i] = difference(sumTo(i), sumTo(i - lowBit(i)));
    // The tail's nodes over the same elements, from the same sums read from the end.
    const std::size_t tail = tailValid_;
    auto sumOfLast = [&](std::size_t count) {
      if (count > tail) return difference(total, sums[size_ - count - from]);
      Values sum{};
      for (; count > 0; count -= lowBit(count)) add(sum, tail_[count]);
      return sum;
    };
    for (std::size_t r = tail + 1; r <= size_ - from; ++r)
      tail_[r] = difference(sumOfLast(r), sumOfLast(r - lowBit(r)));
    headValid_ = to;
    tailValid_ = size_ - from;
  }

  std::size_t size_ = 0;
  mutable std::vector<Values> head_{Values{}}, tail_{Values{}};
  mutable std::size_t headValid_ = 0;
  mutable std::size_t tailValid_ = 0;
};

}  // namespace word
