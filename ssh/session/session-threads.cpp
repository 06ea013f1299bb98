// The registry of session threads and the program's request to end them.

#include "ssh/session/session-threads.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "errors/panic.h"

namespace ssh {

namespace {

struct SessionThread {
  std::thread thread;
  bool done = false;
};

class Registry {
 public:
  Registry() : stop_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

  bool start(std::function<void()> body) {
    reap_done();
    std::lock_guard lock(mutex_);
    if (ended_) return false;
    SessionThread& entry = threads_.emplace_back();
    ++live_;
    try {
      entry.thread = std::thread([this, &entry, body = std::move(body)] {
        body();
        std::lock_guard lock(mutex_);
        entry.done = true;
        --live_;
        changed_.notify_all();
      });
    } catch (const std::system_error&) {
      errors::panic("failed to spawn thread");
    }
    return true;
  }

  std::size_t live() {
    std::size_t running = 0;
    {
      std::lock_guard lock(mutex_);
      running = live_;
    }
    // At 0 every thread is done, and is joined here.
    reap_done();
    return running;
  }

  bool stop_all(std::chrono::milliseconds limit, bool for_good) {
    if (for_good) {
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    stopping_.store(true);
    const std::uint64_t one = 1;
    (void)!::write(stop_fd_, &one, sizeof one);
    bool all = false;
    {
      std::unique_lock lock(mutex_);
      all = changed_.wait_for(lock, limit, [&] { return live_ == 0; });
    }
    reap_done();
    if (all && !for_good) {
      std::uint64_t count = 0;
      (void)!::read(stop_fd_, &count, sizeof count);
      stopping_.store(false);
    }
    return all;
  }

  bool stopping() const { return stopping_.load(); }
  int stop_fd() const { return stop_fd_; }

 private:
  // Joins the threads whose body returned; their ends are moments away.
  void reap_done() {
    std::vector<std::thread> done;
    {
      std::lock_guard lock(mutex_);
      for (auto it = threads_.begin(); it != threads_.end();) {
        if (it->done) {
          done.push_back(std::move(it->thread));
          it = threads_.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (std::thread& thread : done) thread.join();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  // A list: a thread refers to its own entry.
  std::list<SessionThread> threads_;
  std::size_t live_ = 0;
  bool ended_ = false;
  std::atomic<bool> stopping_{false};
  const int stop_fd_;
};

// Never destroyed: a thread still running when the process leaves must not
// meet its registry's end.
Registry& registry() {
  static Registry* const instance = new Registry();
  return *instance;
}

}  // namespace

bool start_session_thread(std::function<void()> body) { return registry().start(std::move(body)); }

std::size_t live_session_threads() { return registry().live(); }

bool stop_session_threads(std::chrono::milliseconds limit) {
  return registry().stop_all(limit, false);
}

bool end_session_threads(std::chrono::milliseconds limit) { return registry().stop_all(limit, true); }

bool session_threads_stopping() { return registry().stopping(); }

int session_stop_fd() { return registry().stop_fd(); }

}  // namespace ssh
