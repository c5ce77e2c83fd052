#include "platform/desktop/idle_sampler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <map>

namespace desktop {
namespace {

// Two processors; the aggregate line comes first, as the kernel writes it.
constexpr std::string_view kStat =
    "cpu  100 5 50 800 40 3 2 0 7 0\n"
    "cpu0 50 2 25 400 20 1 1 0 3 0\n"
    "cpu1 50 3 25 400 20 2 1 0 4 0\n"
    "intr 12345 0 0\n";

TEST(ParseProcStat, ReadsTheLineOfAllProcessors) {
  std::optional<CpuTimes> times = parseProcStat(kStat);
  ASSERT_TRUE(times);
  EXPECT_EQ(times->idle, 840u);    // idle + iowait
  EXPECT_EQ(times->total, 1000u);  // guest time is not counted twice
}

TEST(ParseProcStat, OldKernelsWithFourFieldsAndBadText) {
  std::optional<CpuTimes> times = parseProcStat("cpu  1 2 3 4\n");
  ASSERT_TRUE(times);
  EXPECT_EQ(times->idle, 4u);
  EXPECT_EQ(times->total, 10u);
  EXPECT_FALSE(parseProcStat("cpu  1 2 3\n"));
  EXPECT_FALSE(parseProcStat("cpu0 1 2 3 4\n"));  // a single processor is not the whole
  EXPECT_FALSE(parseProcStat(""));
}

TEST(UsageBetween, IdleShareOfAllProcessors) {
  struct Case {
    CpuTimes before, after;
    std::int32_t usage;
  } cases[] = {
      // One of four processors fully busy: 75 % idle over all of them is 25 % usage, not
      // the "always busy" a single processor's idle share against wall time gives.
      {{0, 0}, {300, 400}, 25},    {{0, 0}, {400, 400}, 0},
      {{10, 100}, {10, 200}, 100},  // no idle time at all
      {{10, 100}, {10, 100}, 10},   // two samples within one tick
      {{10, 100}, {15, 90}, 10},    // counters went back
      {{0, 0}, {975, 1000}, 2},     // 2.5 rounds half to even
      {{0, 0}, {965, 1000}, 4},     // 3.5 rounds half to even
  };
  for (const Case& c : cases) {
    EXPECT_EQ(usageBetween(c.before, c.after), c.usage)
        << c.after.idle - c.before.idle << "/" << c.after.total - c.before.total;
  }
}

TEST(ProcStatSampler, SamplesAgainstTheLastReading) {
  std::deque<std::optional<std::string>> texts = {
      "cpu  0 0 0 0\n",
      "cpu  50 0 0 50\n",
      std::nullopt,
      "cpu  50 0 0 150\n",
  };
  ProcStatSampler sampler([&]() {
    std::optional<std::string> text = texts.front();
    texts.pop_front();
    return text;
  });
  sampler.start();
  EXPECT_EQ(sampler.sample(), 50);
  EXPECT_EQ(sampler.sample(), -1);  // unreadable; the last reading stays
  EXPECT_EQ(sampler.sample(), 0);
}

TEST(ProcStatSampler, FirstSampleWithoutAStartIsAFailure) {
  std::string text = "cpu  1 0 0 1\n";
  ProcStatSampler sampler([&] { return std::optional<std::string>(text); });
  EXPECT_EQ(sampler.sample(), -1);
  text = "cpu  1 0 0 11\n";
  EXPECT_EQ(sampler.sample(), 0);
}

TEST(ProcStatSampler, ReadsTheRealFile) {
  ProcStatSampler sampler;
  sampler.start();
  std::int32_t usage = sampler.sample();
  EXPECT_GE(usage, 0);
  EXPECT_LE(usage, 100);
}

// A command name with blanks and brackets; utime 7 and stime 3 are fields 14 and 15.
constexpr std::string_view kProcessStat =
    "4321 (my (odd) app) S 1 4321 4321 0 -1 4194304 500 0 0 0 7 3 0 0 20 0 4 0 100 0 0\n";

TEST(ParseProcessStat, SumsUserAndSystemTimeAfterTheName) {
  EXPECT_EQ(parseProcessStat(kProcessStat), 10u);
  EXPECT_FALSE(parseProcessStat("4321 (app) S 1 2 3"));
  // A zombie has ended; it only waits to be collected.
  EXPECT_FALSE(parseProcessStat("4321 (my (odd) app) Z 1 4321 4321 0 -1 4194304 500 0 0 0 7 3 0"));
  EXPECT_FALSE(parseProcessStat("no name here"));
  EXPECT_FALSE(parseProcessStat(""));
}

TEST(ProcessUsageBetween, ShareOfOneProcessor) {
  struct Case {
    std::uint64_t before, after;
    std::int64_t elapsedMs;
    std::int32_t usage;
  } cases[] = {
      {10, 10, 20, 0},     // idle
      {10, 11, 20, 50},    // one 10 ms tick in 20 ms
      {10, 20, 100, 100},  // busy all along
      {10, 30, 100, 100},  // on two processors: still 100
      {10, 10, 0, 10},     // no time between the samples
      {10, 9, 20, 0},      // counters went back
      {0, 1, 400, 2},      // 2.5 rounds half to even
  };
  for (const Case& c : cases) {
    EXPECT_EQ(processUsageBetween(c.before, c.after, c.elapsedMs, 100), c.usage)
        << c.after - c.before << " ticks in " << c.elapsedMs << " ms";
  }
}

TEST(ProcessIdleSampler, FollowsAProcessUntilItEnds) {
  std::map<std::string, std::string> files = {
      {"/proc/stat", "cpu  0 0 0 0\n"}, {"/proc/77/stat", "77 (app) S 1 1 1 0 0 0 0 0 0 0 5 0 x"}};
  std::int64_t now = 0;
  ProcessIdleSampler sampler(
      [&](const std::string& path) -> std::optional<std::string> {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
      },
      [&] { return now; }, 100);
  sampler.start();
  files["/proc/stat"] = "cpu  90 0 0 10\n";  // the system is busy throughout
  EXPECT_EQ(sampler.sample(), 90);

  sampler.follow(77);
  now += 20;
  EXPECT_EQ(sampler.sample(), 0);  // the application itself is idle
  files["/proc/77/stat"] = "77 (app) S 1 1 1 0 0 0 0 0 0 0 5 2 x";
  now += 40;
  EXPECT_EQ(sampler.sample(), 50);
  sampler.start();  // a new measurement starts from the process's present reading
  now += 20;
  EXPECT_EQ(sampler.sample(), 0);

  EXPECT_FALSE(sampler.followedEnded());
  files.erase("/proc/77/stat");  // it ended: one failed sample, then the whole system
  EXPECT_EQ(sampler.sample(), -1);
  EXPECT_TRUE(sampler.followedEnded());
  EXPECT_EQ(sampler.followed(), 0);
  files["/proc/stat"] = "cpu  90 0 0 110\n";
  EXPECT_EQ(sampler.sample(), 0);
  EXPECT_TRUE(sampler.followedEnded());  // until another is followed
  sampler.follow(0);
  EXPECT_FALSE(sampler.followedEnded());
}

TEST(ProcessIdleSampler, ReadsItsOwnProcess) {
  ProcessIdleSampler sampler;
  sampler.follow(static_cast<std::int32_t>(getpid()));
  std::int32_t usage = sampler.sample();
  EXPECT_GE(usage, 0);
  EXPECT_LE(usage, 100);
}

TEST(ProcessIdleSampler, TellsABusyProcessFromAnIdleOne) {
  // Returns once the child says it has started, so that its start is outside the samples.
  auto startChild = [](bool busy) {
    int started[2];
    if (pipe(started) != 0) return pid_t{-1};
    pid_t pid = fork();
    if (pid == 0) {
      (void)!write(started[1], "x", 1);
      volatile std::uint64_t spins = 0;
      for (;;) {
        if (busy) {
          spins = spins + 1;
        } else {
          pause();
        }
      }
    }
    char c = 0;
    if (pid > 0 && read(started[0], &c, 1) != 1) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
    close(started[0]);
    close(started[1]);
    return pid;
  };
  auto usageOf = [](pid_t pid) {
    ProcessIdleSampler sampler;
    sampler.follow(static_cast<std::int32_t>(pid));
    usleep(200'000);
    return sampler.sample();
  };
  pid_t busy = startChild(true);
  pid_t idle = startChild(false);
  ASSERT_GT(busy, 0);
  ASSERT_GT(idle, 0);
  // However busy the machine, the spinning child is never idle, and the sleeping one is.
  EXPECT_GT(usageOf(busy), 3);
  EXPECT_EQ(usageOf(idle), 0);
  for (pid_t pid : {busy, idle}) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

TEST(ScriptedIdleSampler, GivesItsSamplesThenTheRest) {
  ScriptedIdleSampler sampler({50, -1}, 2);
  sampler.push(7, 2);
  std::int32_t hooked = 0;
  sampler.setHook([&](std::int32_t n) { hooked = n; });
  for (std::int32_t expected : {50, -1, 7, 7, 2, 2}) EXPECT_EQ(sampler.sample(), expected);
  EXPECT_EQ(sampler.taken(), 6);
  EXPECT_EQ(hooked, 6);
}

}  // namespace
}  // namespace desktop
