#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "platform/system/local_time.h"
#include "platform/system/real_clock.h"

namespace sys {
namespace {

TEST(LocalTimeTest, SerialsRoundTripThroughInstants) {
  for (double serial : {0.0, 1.5, 36526.25, 46023.375, 46023.999988425925, 87000.75}) {
    SCOPED_TRACE(serial);
    const Instant t = fromLocalSerial(serial);
    EXPECT_NEAR(toLocalSerial(t), serial, 1e-9);
  }
}

TEST(LocalTimeTest, AgreesWithTheCLibrary) {
  const std::time_t t = 1'800'000'000;  // 2027-01-15 08:00:00 UTC
  std::tm local{};
  localtime_r(&t, &local);
  const double serial = toLocalSerial(Instant{std::chrono::seconds{t}});
  EXPECT_NEAR((serial - std::floor(serial)) * 86400.0,
              local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, 1e-3);
}

TEST(RealClockTest, WallAndMonotonicTime) {
  RealClock clock;
  const double now = clock.now();
  const double fromC = toLocalSerial(std::chrono::system_clock::now());
  EXPECT_NEAR(now, fromC, 1.0 / 86400.0);
  const double timer = clock.secondsSinceMidnight();
  EXPECT_GE(timer, 0.0);
  EXPECT_LT(timer, 86400.0);

  const auto before = clock.monotonicMs();
  clock.sleepMs(20);
  EXPECT_GE(clock.monotonicMs() - before, 20);
  clock.sleepMs(-5);  // no wait, no failure
}

TEST(VirtualClockTest, SleepAdvancesOnlyTheVirtualTime) {
  VirtualClock clock(46023.5);
  clock.sleepMs(10'000);
  EXPECT_EQ(clock.monotonicMs(), 10'000);
  EXPECT_NEAR(clock.secondsSinceMidnight(), 43'210.0, 1e-6);
}

}  // namespace
}  // namespace sys
