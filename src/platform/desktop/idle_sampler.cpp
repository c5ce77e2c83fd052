#include "platform/desktop/idle_sampler.h"

#include <time.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace desktop {

namespace {

// The next unsigned number after blanks, or nothing at the end of the line.
std::optional<std::uint64_t> nextNumber(std::string_view& line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i == line.size() || line[i] < '0' || line[i] > '9') {
    line = line.substr(i);
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    value = value * 10 + static_cast<std::uint64_t>(line[i] - '0');
  }
  line = line.substr(i);
  return value;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::optional<CpuTimes> parseProcStat(std::string_view text) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.starts_with("cpu ")) continue;
    line.remove_prefix(4);
    // user nice system idle iowait irq softirq steal; guest and guest_nice are in user.
    std::uint64_t fields[8] = {};
    int count = 0;
    for (; count < 8; ++count) {
      std::optional<std::uint64_t> value = nextNumber(line);
      if (!value) break;
      fields[count] = *value;
    }
    if (count < 4) return std::nullopt;
    CpuTimes times;
    times.idle = fields[3] + fields[4];
    for (std::uint64_t field : fields) times.total += field;
    return times;
  }
  return std::nullopt;
}

std::int32_t usageBetween(const CpuTimes& before, const CpuTimes& after) {
  // Two samples inside one tick see no time pass; that is not a busy system.
  if (after.total <= before.total) return 10;
  if (after.idle <= before.idle) return 100;
  // Scaled before dividing, so that exact halves stay exact and round to even.
  double idlePercent = static_cast<double>((after.idle - before.idle) * 100) /
                       static_cast<double>(after.total - before.total);
  double usage = 100.0 - std::nearbyint(idlePercent);
  if (usage < 0) usage = 0;
  return static_cast<std::int32_t>(usage);
}

ProcStatSampler::ProcStatSampler() : read_([] { return readWholeFile("/proc/stat"); }) {}

std::optional<CpuTimes> ProcStatSampler::readTimes() {
  std::optional<std::string> text = read_();
  if (!text) return std::nullopt;
  return parseProcStat(*text);
}

void ProcStatSampler::start() {
  if (std::optional<CpuTimes> now = readTimes()) last_ = now;
}

std::int32_t ProcStatSampler::sample() {
  std::optional<CpuTimes> now = readTimes();
  if (!now) return -1;
  if (!last_) {
    // Nothing to compare with yet; the next sample is a real one.
    last_ = now;
    return -1;
  }
  std::int32_t usage = usageBetween(*last_, *now);
  last_ = now;
  return usage;
}

std::optional<std::uint64_t> parseProcessStat(std::string_view text) {
  // The command name in brackets may hold blanks and brackets of its own.
  std::size_t close = text.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(close + 1);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  // A zombie (or one on its way out) has ended: only its parent has not yet collected it.
  if (rest.starts_with('Z') || rest.starts_with('X') || rest.starts_with('x')) return std::nullopt;
  // After the name: state, then numbered fields from 4; utime and stime are 14 and 15.
  for (int field = 3; field <= 15; ++field) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (field == 14) {
      std::optional<std::uint64_t> user = nextNumber(rest);
      std::optional<std::uint64_t> system = nextNumber(rest);
      if (!user || !system) return std::nullopt;
      return *user + *system;
    }
    std::size_t end = rest.find(' ');
    if (end == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(end);
  }
  return std::nullopt;
}

std::int32_t processUsageBetween(std::uint64_t ticksBefore, std::uint64_t ticksAfter,
                                 std::int64_t elapsedMs, std::int64_t ticksPerSecond) {
  if (elapsedMs <= 0 || ticksPerSecond <= 0) return 10;
  if (ticksAfter <= ticksBefore) return 0;
  double busyMs =
      static_cast<double>(ticksAfter - ticksBefore) * 1000.0 / static_cast<double>(ticksPerSecond);
  double usage = std::nearbyint(busyMs * 100.0 / static_cast<double>(elapsedMs));
  return usage > 100 ? 100 : static_cast<std::int32_t>(usage);
}

ProcessIdleSampler::ProcessIdleSampler()
    : ProcessIdleSampler(
          readWholeFile,
          [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
          },
          sysconf(_SC_CLK_TCK)) {}

ProcessIdleSampler::ProcessIdleSampler(FileReader read, MsClock now, std::int64_t ticksPerSecond)
    : read_(std::move(read)),
      now_(std::move(now)),
      ticksPerSecond_(ticksPerSecond),
      system_([this] { return read_("/proc/stat"); }) {}

std::optional<ProcessIdleSampler::Reading> ProcessIdleSampler::readProcess() {
  std::optional<std::string> text = read_("/proc/" + std::to_string(processId_) + "/stat");
  if (!text) return std::nullopt;
  std::optional<std::uint64_t> ticks = parseProcessStat(*text);
  if (!ticks) return std::nullopt;
  return Reading{*ticks, now_()};
}

void ProcessIdleSampler::start() {
  system_.start();
  if (processId_ != 0) last_ = readProcess();
}

void ProcessIdleSampler::follow(std::int32_t processId) {
  if (processId == processId_ && !ended_) return;
  ended_ = false;
  processId_ = processId;
  last_.reset();
  if (processId_ != 0) {
    last_ = readProcess();
  } else {
    system_.start();
  }
}

std::int32_t ProcessIdleSampler::sample() {
  if (processId_ == 0) return system_.sample();
  std::optional<Reading> now = readProcess();
  if (!now) {
    // The process has ended: the system as a whole is all that is left to watch.
    ended_ = true;
    processId_ = 0;
    last_.reset();
    system_.start();
    return -1;
  }
  if (!last_) {
    last_ = now;
    return -1;
  }
  std::int32_t usage =
      processUsageBetween(last_->ticks, now->ticks, now->ms - last_->ms, ticksPerSecond_);
  last_ = now;
  return usage;
}

void ScriptedIdleSampler::push(std::int32_t sample, std::int32_t times) {
  for (std::int32_t i = 0; i < times; ++i) queue_.push_back(sample);
}

std::int32_t ScriptedIdleSampler::sample() {
  std::int32_t value = rest_;
  if (!queue_.empty()) {
    value = queue_.front();
    queue_.pop_front();
  }
  ++taken_;
  if (hook_) hook_(taken_);
  return value;
}

}  // namespace desktop
