// Work spread over the machine's cores. The calling thread works too, so that a machine of one
// core, or one where no thread can be started, does the same work alone.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace word::docx {

// Calls make() once on each thread for its worker, then worker(i) for each i below count, each
// i on one thread. The first exception stops the jobs not yet started and is thrown here.
template <typename MakeWorker>
void onCores(std::size_t count, MakeWorker make) {
  std::atomic<std::size_t> next{0};
  std::mutex failing;
  std::exception_ptr failure;
  auto run = [&] {
    try {
      auto worker = make();
      for (std::size_t i; (i = next++) < count;) worker(i);
    } catch (...) {
      std::lock_guard<std::mutex> lock(failing);
      if (!failure) failure = std::current_exception();
      next = count;
    }
  };
  std::vector<std::thread> helpers;
  std::size_t wanted =
      std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
  for (std::size_t t = 1; t < wanted; ++t) {
    try {
      helpers.emplace_back(run);
    } catch (const std::system_error&) {
      break;  // fewer threads do the same work
    }
  }
  run();
  for (std::thread& t : helpers) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace word::docx
