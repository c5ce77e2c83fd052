#include "platform/word/docx/on_cores.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <system_error>
#include <vector>

namespace word::docx {

namespace {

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
    std::size_t most = 4 * std::max(1u, std::thread::hardware_concurrency());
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
