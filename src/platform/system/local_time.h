// Instants on the system clock and local wall time as the suite counts it: a day serial
// (days since 30 December 1899) with the time of day as its fraction.
#pragma once

#include <chrono>

namespace sys {

// Nanoseconds since 1970: enough for the years 1678 to 2261.
using Instant = std::chrono::sys_time<std::chrono::nanoseconds>;

// Local wall time of an instant, in the machine's time zone.
double toLocalSerial(Instant t);
// The instant a local wall time stands for. In the hour a clock change repeats, the first.
Instant fromLocalSerial(double serial);

}  // namespace sys
