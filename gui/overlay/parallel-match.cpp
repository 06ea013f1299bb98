#include "gui/overlay/parallel-match.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace gui::overlay {

namespace {

// Short lists are not worth a hand-off.
constexpr std::size_t kMinRange = 2048;

struct Job {
  std::function<void(std::size_t, std::size_t, std::size_t)> walk;
  std::size_t count = 0;
  std::size_t ranges = 0;
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable finished;
  std::size_t done = 0;

  // Takes ranges until none is left.
  void work() {
    for (;;) {
      const std::size_t range = next.fetch_add(1);
      if (range >= ranges) return;
      const std::size_t begin = count * range / ranges;
      const std::size_t end = count * (range + 1) / ranges;
      walk(range, begin, end);
      std::lock_guard lock(mutex);
      if (++done == ranges) finished.notify_all();
    }
  }
};

class MatchPool {
 public:
  static MatchPool& get() {
    // Never destroyed: its threads wait for work until the process ends.
    static MatchPool* pool = new MatchPool();
    return *pool;
  }

  std::size_t threads() const { return threads_; }

  void offer(const std::shared_ptr<Job>& job, std::size_t helpers) {
    {
      std::lock_guard lock(mutex_);
      for (std::size_t i = 0; i < helpers; ++i) queue_.push_back(job);
    }
    wake_.notify_all();
  }

 private:
  MatchPool() : threads_(std::max(1u, std::thread::hardware_concurrency()) - 1) {
    for (std::size_t i = 0; i < threads_; ++i) {
      std::thread([this] { run(); }).detach();
    }
  }

  [[noreturn]] void run() {
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !queue_.empty(); });
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      job->work();
    }
  }

  std::size_t threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Job>> queue_;
};

}  // namespace

std::size_t match_range_count(std::size_t count) {
  if (count < 2 * kMinRange) return 1;
  const std::size_t most = (MatchPool::get().threads() + 1) * 4;
  return std::min(most, count / kMinRange);
}

void run_match_ranges(std::size_t count, std::size_t ranges,
                      const std::function<void(std::size_t, std::size_t, std::size_t)>& walk) {
  if (ranges <= 1) {
    walk(0, 0, count);
    return;
  }
  auto job = std::make_shared<Job>();
  job->walk = walk;
  job->count = count;
  job->ranges = ranges;
  MatchPool::get().offer(job, std::min(ranges - 1, MatchPool::get().threads()));
  job->work();
  std::unique_lock lock(job->mutex);
  job->finished.wait(lock, [&] { return job->done == job->ranges; });
}

FuzzyScratch& thread_fuzzy_scratch() {
  thread_local FuzzyScratch scratch;
  return scratch;
}

}  // namespace gui::overlay
