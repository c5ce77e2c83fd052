#include "platform/system/local_time.h"

#include <cmath>
#include <ctime>

namespace sys {
namespace {

using namespace std::chrono;

constexpr sys_days kSerialZero = sys_days{year{1899} / December / 30};

}  // namespace

double toLocalSerial(Instant t) {
  const auto secs = floor<seconds>(t);
  const std::time_t tt = static_cast<std::time_t>(secs.time_since_epoch().count());
  std::tm local{};
  localtime_r(&tt, &local);
  const sys_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
  const double daySeconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                            duration<double>(t - secs).count();
  return static_cast<double>((day - kSerialZero).count()) + daySeconds / 86'400.0;
}

Instant fromLocalSerial(double serial) {
  // Dates before the zero count the fraction forwards from the day, as the serials do.
  const double whole = std::floor(serial);
  const double fraction = serial - whole;
  const year_month_day ymd{kSerialZero + days{static_cast<long>(whole)}};
  const double daySeconds = fraction * 86'400.0;
  const double secondsWhole = std::floor(daySeconds);

  std::tm local{};
  local.tm_year = static_cast<int>(ymd.year()) - 1900;
  local.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  local.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  local.tm_sec = static_cast<int>(secondsWhole);
  local.tm_isdst = -1;
  const std::time_t tt = std::mktime(&local);
  const auto nanos = std::llround((daySeconds - secondsWhole) * 1e9);
  return Instant{seconds{tt}} + nanoseconds{nanos};
}

}  // namespace sys
