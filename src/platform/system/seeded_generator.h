// The suite's seeded pseudo-random generator: a fixed algorithm of our own, so that the
// streams one build draws (and the files encrypted from them) are drawn the same by every
// other build.
//
// Algorithm (frozen; tests hold golden sequences):
//   state      one unsigned 64-bit integer s; all arithmetic is modulo 2^64.
//   mix(x)     x ^= x >> 30; x *= 0xBF58476D1CE4E5B9; x ^= x >> 27; x *= 0x94D049BB133111EB;
//              x ^= x >> 31.
//   reset      s = 0x853C49E6748FEA9B.
//   seed(x)    b = the IEEE-754 binary64 bit pattern of x (-0 taken as +0, every NaN as
//              0x7FF8000000000000); s = mix(s ^ mix(b + 0x9E3779B97F4A7C15)).
//   draw       o = s; s = o * 6364136223846793005 + 1442695040888963407;
//              w = uint32(((o >> 18) ^ o) >> 27) rotated right by (o >> 59);
//              r = (w >> 8) / 2^24, so 0 <= r <= 1 - 2^-24, exact in single precision.
// A new generator starts in the reset state. After reset() and seed(x) the draws depend on x
// alone; seed(x) without a reset mixes x into whatever the state was.
#pragma once

#include <cstdint>

namespace sys {

class Clock;

class SeededGenerator {
 public:
  SeededGenerator() { reset(); }

  // A value r with 0 <= r < 1.
  float draw() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    auto word = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    auto rot = static_cast<unsigned>(old >> 59);
    word = (word >> rot) | (word << ((32 - rot) & 31));
    return static_cast<float>(word >> 8) * (1.0F / 16777216.0F);
  }

  void reset() { state_ = kResetState; }
  void seed(double x);
  // Seeds from the wall clock's seconds since midnight and the monotonic clock; for draws
  // that need not be repeatable.
  void seedFromClock(Clock& clock);

  // The raw state, for tests that pin the algorithm.
  std::uint64_t state() const { return state_; }

 private:
  static constexpr std::uint64_t kResetState = 0x853C49E6748FEA9BULL;
  std::uint64_t state_ = kResetState;
};

}  // namespace sys
