// Work spread over the machine's cores. The calling thread works too, so that a machine of one
// core, or one where no thread can be started, does the same work alone.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

namespace word::docx {

// The cores this process may run on: its CPU affinity, capped by a CPU quota of its control
// group where one is set. Under taskset or a container's limit, more threads only take turns.
std::size_t usableCores();

// The whole cores a quota allows, from cgroup v2's cpu.max ("max 100000", "150000 100000") or
// v1's quota and period in one line ("-1 100000"); nothing when there is no limit or the text
// is not one. A part of a core counts as a core.
std::optional<std::size_t> coresOfQuota(std::string_view text);

// Runs job on up to helpers threads besides the caller, which runs it too. The threads are
// kept between calls, so that short work does not pay for starting them. Returns once every
// run of job has ended; a thread that has not begun by the time the caller's own run ends
// never begins, so the caller alone may do all the work.
void alongside(std::size_t helpers, const std::function<void()>& job);

// Calls make() once on each thread for its worker, then worker(i) for each i below count, each
// i on one thread. The first exception stops the jobs not yet started and is thrown here.
template <typename MakeWorker>
void onCores(std::size_t count, MakeWorker make) {
  std::atomic<std::size_t> next{0};
  std::mutex failing;
  std::exception_ptr failure;
  std::function<void()> run = [&] {
    if (next >= count) return;
    try {
      auto worker = make();
      for (std::size_t i; (i = next++) < count;) worker(i);
    } catch (...) {
      std::lock_guard<std::mutex> lock(failing);
      if (!failure) failure = std::current_exception();
      next = count;
    }
  };
  if (count == 0) return;
  std::size_t cores = usableCores();
  alongside(std::min(count, cores) - 1, run);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace word::docx
