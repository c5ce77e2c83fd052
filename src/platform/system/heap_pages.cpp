#include "platform/system/heap_pages.h"

#include <gnu/libc-version.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace sys {

namespace {

constexpr char kTunables[] = "GLIBC_TUNABLES";
constexpr char kSetting[] = "glibc.malloc.hugetlb";
// Each time the heap grows it takes this much more than asked: on huge pages every growth
// stops the other threads' page faults while it maps and clears, so growing in few large steps
// keeps them working. Kept in the heap after a document is closed, touched or not.
constexpr char kPad[] = "glibc.malloc.top_pad";
constexpr char kPadBytes[] = "33554432";
// Set across the restart: "=" and the caller's own GLIBC_TUNABLES, or empty when it had none,
// so that the programs this one starts inherit what it was given.
constexpr char kGiven[] = "SUITE_TUNABLES_GIVEN";

bool hugePagesOffered() {
  // The setting came with the C library of 2.35; an older one would only start twice.
  int major = 0, minor = 0;
  if (std::sscanf(gnu_get_libc_version(), "%d.%d", &major, &minor) != 2 ||
      major * 1000 + minor < 2035) {
    return false;
  }
  std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(in, modes);
  return !modes.empty() && modes.find("[never]") == std::string::npos;
}

void restoreGiven(const char* given) {
  if (*given == '=') {
    setenv(kTunables, given + 1, 1);
  } else {
    unsetenv(kTunables);
  }
  unsetenv(kGiven);
}

}  // namespace

void useHugeHeapPages(char** argv) {
  if (const char* given = std::getenv(kGiven)) {
    restoreGiven(std::string(given).c_str());
    return;
  }
  const char* tunables = std::getenv(kTunables);
  std::string was = tunables ? tunables : "";
  if (was.find(kSetting) != std::string::npos || !hugePagesOffered()) return;
  std::string given = tunables ? "=" + was : "";
  // 1: huge pages where the kernel gives them on request, the heap's areas asked for them.
  std::string wanted = (was.empty() ? "" : was + ":") + kSetting + "=1";
  if (was.find(kPad) == std::string::npos) wanted = wanted + ":" + kPad + "=" + kPadBytes;
  if (setenv(kGiven, given.c_str(), 1) != 0 || setenv(kTunables, wanted.c_str(), 1) != 0) {
    restoreGiven(given.c_str());
    return;
  }
  execv("/proc/self/exe", argv);
  restoreGiven(given.c_str());  // not started again: this one goes on as it is
}

void keepFreedMemory() {
  // Blocks up to this size come from the heap and go back to it, and the heap's top is handed
  // back only once more than this is free there: texts of tens of megabytes convert in memory
  // already touched, while what a text of hundreds leaves behind is not held for the run.
  constexpr int kKept = 256 << 20;
  mallopt(M_MMAP_THRESHOLD, kKept);
  mallopt(M_TRIM_THRESHOLD, kKept);
}

}  // namespace sys
