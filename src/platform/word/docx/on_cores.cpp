#include "platform/word/docx/on_cores.h"

#include <sched.h>

#include <charconv>
#include <condition_variable>
#include <deque>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/system/atomic_file.h"
#include "platform/system/control_groups.h"

namespace word::docx {

namespace {

// "" where the process's groups have no such file.
std::string wholeFile(const std::string& path) {
  return sys::readRegularFile(path, 1 << 16).valueOr(std::string());
}

// The tightest quota of this process's control groups.
std::optional<std::size_t> quotaCores() {
  std::optional<std::size_t> least;
  auto take = [&](std::optional<std::size_t> cores) {
    if (cores && (!least || *cores < *least)) least = cores;
  };
  for (const std::string& text : sys::ownGroupFilesUp("cpu.max")) take(coresOfQuota(text));
  // cgroup v1, as a container sees its own group at the mount point.
  for (const char* dir : {"/sys/fs/cgroup/cpu/", "/sys/fs/cgroup/cpu,cpuacct/"}) {
    std::string quota = wholeFile(std::string(dir) + "cpu.cfs_quota_us");
    std::string period = wholeFile(std::string(dir) + "cpu.cfs_period_us");
    if (!quota.empty() && !period.empty())
      take(coresOfQuota(quota.substr(0, quota.find('\n')) + " " + period));
  }
  return least;
}

std::size_t findUsableCores() {
  std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = std::max(1, CPU_COUNT(&set));
  if (auto quota = quotaCores()) cores = std::min(cores, *quota);
  return cores;
}

// One call's runs: a thread takes one only while the caller is still running its own.
struct Batch {
  const std::function<void()>* job;
  std::mutex lock;
  std::condition_variable ended;
  std::size_t started = 0;
  std::size_t finished = 0;
  bool closed = false;
};

class Pool {
 public:
  // Never destroyed: its threads wait for work until the process ends.
  static Pool& instance() {
    static Pool* pool = new Pool;
    return *pool;
  }

  void post(const std::shared_ptr<Batch>& batch, std::size_t runs) {
    std::lock_guard<std::mutex> hold(lock_);
    for (std::size_t i = 0; i < runs; ++i) queue_.push_back(batch);
    // Enough idle threads for the runs, within a bound for calls made from the runs themselves.
    std::size_t most = 4 * usableCores();
    while (threads_ < std::min(runs + busy_, most)) {
      try {
        std::thread([this] { work(); }).detach();
      } catch (const std::system_error&) {
        break;  // fewer threads do the same work
      }
      ++threads_;
    }
    waiting_.notify_all();
  }

 private:
  void work() {
    for (;;) {
      std::shared_ptr<Batch> batch;
      {
        std::unique_lock<std::mutex> hold(lock_);
        waiting_.wait(hold, [this] { return !queue_.empty(); });
        batch = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
      }
      bool take;
      {
        std::lock_guard<std::mutex> hold(batch->lock);
        take = !batch->closed;
        if (take) ++batch->started;
      }
      if (take) {
        (*batch->job)();
        std::lock_guard<std::mutex> hold(batch->lock);
        ++batch->finished;
        batch->ended.notify_all();
      }
      std::lock_guard<std::mutex> hold(lock_);
      --busy_;
    }
  }

  std::mutex lock_;
  std::condition_variable waiting_;
  std::deque<std::shared_ptr<Batch>> queue_;
  std::size_t threads_ = 0;
  std::size_t busy_ = 0;
};

}  // namespace

std::optional<std::size_t> coresOfQuota(std::string_view text) {
  auto number = [&](long long& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
  };
  long long quota = 0, period = 0;
  if (!number(quota) || !number(period) || quota <= 0 || period <= 0) return std::nullopt;
  return static_cast<std::size_t>(std::max(1LL, (quota + period - 1) / period));
}

std::size_t usableCores() {
  // Read once: the pool's bound and every call's split use the same figure.
  static const std::size_t cores = findUsableCores();
  return cores;
}

void alongside(std::size_t helpers, const std::function<void()>& job) {
  if (helpers == 0) {
    job();
    return;
  }
  auto batch = std::make_shared<Batch>();
  batch->job = &job;
  Pool::instance().post(batch, helpers);
  job();
  std::unique_lock<std::mutex> hold(batch->lock);
  batch->closed = true;
  batch->ended.wait(hold, [&] { return batch->finished == batch->started; });
}

}  // namespace word::docx
