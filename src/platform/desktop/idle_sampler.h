// How busy the processors are, sampled again and again while tapster waits for the system to
// go idle before the next key.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace desktop {

class IdleSampler {
 public:
  virtual ~IdleSampler() = default;
  // Begins a measurement: the next sample covers the time from now.
  virtual void start() = 0;
  // Processor usage in percent (0..100) since the last sample or start; -1 when it could not
  // be measured.
  virtual std::int32_t sample() = 0;
  // Measures only that process from now on, where the sampler can; 0 is the whole system.
  virtual void follow(std::int32_t processId) { (void)processId; }
  // Whether the followed process has ended since it was followed: there is nothing left to
  // wait for. The samples go on measuring the whole system.
  virtual bool followedEnded() const { return false; }
};

// Busy and idle time summed over every processor, in the kernel's ticks.
struct CpuTimes {
  std::uint64_t idle = 0;
  std::uint64_t total = 0;
};

// The "cpu" line of /proc/stat (all processors together); nothing when it is missing or bad.
// Waiting for I/O counts as idle; guest time is already inside user time.
std::optional<CpuTimes> parseProcStat(std::string_view text);

// Usage between two readings: 100 minus the idle share, rounded half to even. No tick between
// them gives 10, no idle time 100.
std::int32_t usageBetween(const CpuTimes& before, const CpuTimes& after);

// Samples /proc/stat.
class ProcStatSampler : public IdleSampler {
 public:
  using Reader = std::function<std::optional<std::string>()>;
  // Reads /proc/stat; tests pass the text to read instead.
  ProcStatSampler();
  explicit ProcStatSampler(Reader reader) : read_(std::move(reader)) {}

  void start() override;
  std::int32_t sample() override;

 private:
  std::optional<CpuTimes> readTimes();

  Reader read_;
  std::optional<CpuTimes> last_;
};

// The processor time a process used so far (user and system, all its threads) from the text
// of /proc/<pid>/stat, in the kernel's ticks; nothing when the text is bad or tells of a
// process that has ended and only waits for its parent to collect it.
std::optional<std::uint64_t> parseProcessStat(std::string_view text);

// A process's usage between two readings, as a share of one processor (a process busy on two
// processors is as busy as one can be): 100 at most. No time between them gives 10.
std::int32_t processUsageBetween(std::uint64_t ticksBefore, std::uint64_t ticksAfter,
                                 std::int64_t elapsedMs, std::int64_t ticksPerSecond);

// Samples the followed process from /proc/<pid>/stat, and the whole system from /proc/stat
// while no process is followed or once the followed one has ended (which it then tells). On a
// busy machine the system as a whole never looks idle, while the application that takes the
// keys does.
class ProcessIdleSampler : public IdleSampler {
 public:
  using FileReader = std::function<std::optional<std::string>(const std::string& path)>;
  using MsClock = std::function<std::int64_t()>;
  ProcessIdleSampler();
  ProcessIdleSampler(FileReader read, MsClock now, std::int64_t ticksPerSecond);
  // The system sampler reads through this object.
  ProcessIdleSampler(const ProcessIdleSampler&) = delete;
  ProcessIdleSampler& operator=(const ProcessIdleSampler&) = delete;

  void start() override;
  std::int32_t sample() override;
  void follow(std::int32_t processId) override;
  bool followedEnded() const override { return ended_; }
  std::int32_t followed() const { return processId_; }

 private:
  struct Reading {
    std::uint64_t ticks = 0;
    std::int64_t ms = 0;
  };
  std::optional<Reading> readProcess();

  FileReader read_;
  MsClock now_;
  std::int64_t ticksPerSecond_;
  ProcStatSampler system_;
  std::int32_t processId_ = 0;
  bool ended_ = false;
  std::optional<Reading> last_;
};

// Samples given in advance; once they run out, every sample is `rest`.
class ScriptedIdleSampler : public IdleSampler {
 public:
  explicit ScriptedIdleSampler(std::initializer_list<std::int32_t> samples = {},
                               std::int32_t rest = 0)
      : queue_(samples), rest_(rest) {}

  void push(std::int32_t sample, std::int32_t times = 1);
  void setRest(std::int32_t rest) { rest_ = rest; }
  // Runs after each sample is taken, with its number from 1, e.g. to press Stop.
  void setHook(std::function<void(std::int32_t)> hook) { hook_ = std::move(hook); }

  std::int32_t taken() const { return taken_; }
  std::int32_t starts() const { return starts_; }
  std::int32_t followed() const { return followed_; }
  std::size_t left() const { return queue_.size(); }

  // The followed process ends, as far as the waits are told.
  void endFollowed() { ended_ = true; }

  void start() override { ++starts_; }
  std::int32_t sample() override;
  void follow(std::int32_t processId) override {
    followed_ = processId;
    ended_ = false;
  }
  bool followedEnded() const override { return ended_; }

 private:
  std::deque<std::int32_t> queue_;
  std::int32_t rest_;
  std::int32_t taken_ = 0;
  std::int32_t starts_ = 0;
  std::int32_t followed_ = 0;
  bool ended_ = false;
  std::function<void(std::int32_t)> hook_;
};

}  // namespace desktop
