// Time as the suite reads it, and a virtual clock that tests advance by hand.
#pragma once

#include <cstdint>

namespace sys {

class Clock {
 public:
  virtual ~Clock() = default;
  // Local wall time as a day serial with the time of day as its fraction (Basic's Now).
  virtual double now() = 0;
  // Seconds since local midnight, with fractions (Basic's Timer).
  virtual double secondsSinceMidnight() = 0;
  // Milliseconds on a clock that never goes back; its origin means nothing.
  virtual std::int64_t monotonicMs() = 0;
  virtual void sleepMs(std::int64_t ms) = 0;
};

// Time stands still until a test (or a sleep) advances it, so waits of seconds take none.
class VirtualClock : public Clock {
 public:
  // Starts at `start`, a day serial with fraction (default: 1 January 2026, 09:00).
  explicit VirtualClock(double start = 46023.375) : wallStart_(start) {}

  double now() override { return wallStart_ + static_cast<double>(elapsedMs_) / 86'400'000.0; }
  double secondsSinceMidnight() override {
    double t = now();
    return (t - static_cast<double>(static_cast<std::int64_t>(t))) * 86'400.0;
  }
  std::int64_t monotonicMs() override { return elapsedMs_; }
  void sleepMs(std::int64_t ms) override { advanceMs(ms); }

  void advanceMs(std::int64_t ms) {
    if (ms > 0) elapsedMs_ += ms;
  }

 private:
  double wallStart_;
  std::int64_t elapsedMs_ = 0;
};

}  // namespace sys
