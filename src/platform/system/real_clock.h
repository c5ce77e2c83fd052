// The machine's own clock.
#pragma once

#include "platform/system/clock.h"

namespace sys {

class RealClock : public Clock {
 public:
  double now() override;
  double secondsSinceMidnight() override;
  std::int64_t monotonicMs() override;
  void sleepMs(std::int64_t ms) override;
};

}  // namespace sys
