// Two sizes timed in turn for several rounds, so that a busy machine shows less: the least and
// the middle time of each size.
#pragma once

#include <time.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

struct RoundTimes {
  double least[2] = {0, 0};
  double middle[2] = {0, 0};
};

// The least and the middle of each size's times; a figure taken beside the timed one (wall
// beside processor time) is summed up the same way.
inline RoundTimes summary(std::vector<double> times[2]) {
  RoundTimes out;
  for (int k = 0; k < 2; ++k) {
    std::sort(times[k].begin(), times[k].end());
    out.least[k] = times[k].front();
    out.middle[k] = times[k][times[k].size() / 2];
  }
  return out;
}

// time(k) runs size k (0 or 1) once and gives its time.
template <typename Time>
RoundTimes interleaved(int rounds, Time time) {
  std::vector<double> times[2];
  for (int r = 0; r < rounds; ++r) {
    for (int k = 0; k < 2; ++k) times[k].push_back(time(k));
  }
  return summary(times);
}

// "1 5 15" minutes, printed beside the figures: wall clock on a busy machine says little.
inline std::string loadAverage() {
  std::string one, five, fifteen;
  std::ifstream("/proc/loadavg") >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// The processor time of this thread: on a busy machine the wall clock also counts the time
// other processes hold the core, which a long run suffers more often than a short one.
inline double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
