// Two sizes timed in turn for several rounds, so that a busy machine shows less: the least and
// the middle time of each size.
#pragma once

#include <algorithm>
#include <vector>

struct RoundTimes {
  double least[2] = {0, 0};
  double middle[2] = {0, 0};
};

// time(k) runs size k (0 or 1) once and gives its time.
template <typename Time>
RoundTimes interleaved(int rounds, Time time) {
  std::vector<double> times[2];
  for (int r = 0; r < rounds; ++r) {
    for (int k = 0; k < 2; ++k) times[k].push_back(time(k));
  }
  RoundTimes out;
  for (int k = 0; k < 2; ++k) {
    std::sort(times[k].begin(), times[k].end());
    out.least[k] = times[k].front();
    out.middle[k] = times[k][times[k].size() / 2];
  }
  return out;
}
