// The lowest set bit of a Fenwick tree's node number: how many entries the node sums.
#pragma once

#include <cstddef>

namespace word {

inline std::size_t lowBit(std::size_t i) { return i & (~i + 1); }

}  // namespace word
