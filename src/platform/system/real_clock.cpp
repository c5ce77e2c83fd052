#include "platform/system/real_clock.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/system/local_time.h"

namespace sys {

double RealClock::now() { return toLocalSerial(std::chrono::system_clock::now()); }

double RealClock::secondsSinceMidnight() {
  const double t = now();
  return (t - std::floor(t)) * 86'400.0;
}

std::int64_t RealClock::monotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void RealClock::sleepMs(std::int64_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace sys
