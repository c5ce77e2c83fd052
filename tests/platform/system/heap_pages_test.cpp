/*
 * Checks that useHugeHeapPages either restarts the program once, with huge-page and top-pad malloc
 * tunables added to GLIBC_TUNABLES, or returns when hugetlb is already chosen. Each case forks a
 * child that sets GLIBC_TUNABLES and calls it with arguments that rerun only the disabled probe.
 * Whichever process ends up running, restarted probe or returning child, writes one line to the
 * file named in HEAP_PAGES_PROBE_OUT, which the parent compares.
 */
#include "platform/system/heap_pages.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace sys {
namespace {

constexpr char kOut[] = "HEAP_PAGES_PROBE_OUT";

// Gives absent variables a printable value, so an unset GLIBC_TUNABLES is told apart from an empty
// one in the recorded line.
std::string shown(const char* value) { return value ? value : "(unset)"; }

// Runs in the program started again, from the test below only.
TEST(HeapPages, DISABLED_Probe) {
  const char* out = std::getenv(kOut);
  ASSERT_NE(out, nullptr);
  std::string started = shown(std::getenv("GLIBC_TUNABLES"));
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  // In the restarted program this call must return, and the "now" half shows GLIBC_TUNABLES back
  // to the value the child first set, or unset.
  useHugeHeapPages(argv);  // as a program's main starts
  std::ofstream(out) << "started with " << started << "; now "
                     << shown(std::getenv("GLIBC_TUNABLES"));
}

bool offered() {
  std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  // The kernel brackets the selected mode, so only "[never]" means no huge pages; an unreadable
  // file also skips the test.
  return std::getline(in, modes) && modes.find("[never]") == std::string::npos;
}

TEST(HeapPages, StartsAgainOnceWithTheSettingAndGivesBackWhatItWasGiven) {
  if (!offered()) GTEST_SKIP() << "no huge pages here";
  std::string out = (std::filesystem::temp_directory_path() / "heap-pages-XXXXXX").string();
  int fd = mkstemp(out.data());
  ASSERT_GE(fd, 0);
  close(fd);
  struct Case {
    std::optional<std::string> given;
    std::string seen;  // by the program, started again or not
  } cases[] = {
      {std::nullopt,
       "started with glibc.malloc.hugetlb=1:glibc.malloc.top_pad=33554432; now (unset)"},
      {"glibc.malloc.check=0",
       "started with glibc.malloc.check=0:glibc.malloc.hugetlb=1:glibc.malloc.top_pad=33554432; "
       "now glibc.malloc.check=0"},
      {"glibc.malloc.top_pad=1048576",
       "started with glibc.malloc.top_pad=1048576:glibc.malloc.hugetlb=1; "
       "now glibc.malloc.top_pad=1048576"},
      // Chosen already: the choice holds and nothing starts again.
      {"glibc.malloc.hugetlb=0", "returned; now glibc.malloc.hugetlb=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(shown(c.given ? c.given->c_str() : nullptr));
    // Removed before each case, so a child that writes nothing leaves nothing stale to compare.
    std::remove(out.c_str());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.given) {
        setenv("GLIBC_TUNABLES", c.given->c_str(), 1);
      } else {
        unsetenv("GLIBC_TUNABLES");
      }
      setenv(kOut, out.c_str(), 1);
      // The probe runs in the program started again: a shard of a run must not filter it out.
      unsetenv("GTEST_TOTAL_SHARDS");
      unsetenv("GTEST_SHARD_INDEX");
      char self[] = "/proc/self/exe";
      char filter[] = "--gtest_filter=HeapPages.DISABLED_Probe";
      char disabled[] = "--gtest_also_run_disabled_tests";
      char* argv[] = {self, filter, disabled, nullptr};
      useHugeHeapPages(argv);
      std::ofstream(out) << "returned; now " << shown(std::getenv("GLIBC_TUNABLES"));
      // _exit leaves the forked copy of the test runner without running its exit handlers or
      // writing its results.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(out);
    std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, c.seen);
  }
  std::remove(out.c_str());
}

}  // namespace
}  // namespace sys
