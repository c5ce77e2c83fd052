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
  std::size_t left() const { return queue_.size(); }

  void start() override { ++starts_; }
  std::int32_t sample() override;

 private:
  std::deque<std::int32_t> queue_;
  std::int32_t rest_;
  std::int32_t taken_ = 0;
  std::int32_t starts_ = 0;
  std::function<void(std::int32_t)> hook_;
};

}  // namespace desktop
