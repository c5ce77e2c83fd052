/*
 * Prints to stderr, only when PHASES is set, each named phase's milliseconds since the previous
 * call and resident memory read from /proc/self/statm.
 */
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
inline void phase(const char* name) {
  static bool on = std::getenv("PHASES") != nullptr;
  static auto last = std::chrono::steady_clock::now();
  auto now = std::chrono::steady_clock::now();
  long pages = 0, rss = 0;
  if (on) { std::ifstream f("/proc/self/statm"); f >> pages >> rss; }
  if (on) std::fprintf(stderr, "%-28s %7.2f ms  rss %6.1f MiB\n", name, std::chrono::duration<double, std::milli>(now - last).count(), rss * 4096.0 / 1048576);
  last = now;
}
