#include "platform/system/seeded_generator.h"

#include <bit>
#include <cmath>

#include "platform/system/clock.h"

namespace sys {
namespace {

std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  x ^= x >> 31;
  return x;
}

std::uint64_t bitsOf(double x) {
  if (std::isnan(x)) return 0x7FF8000000000000ULL;
  if (x == 0.0) return 0;  // -0 seeds as +0
  return std::bit_cast<std::uint64_t>(x);
}

}  // namespace

void SeededGenerator::seed(double x) {
  state_ = mix(state_ ^ mix(bitsOf(x) + 0x9E3779B97F4A7C15ULL));
}

void SeededGenerator::seedFromClock(Clock& clock) {
  seed(clock.secondsSinceMidnight());
  seed(static_cast<double>(clock.monotonicMs()));
}

}  // namespace sys
