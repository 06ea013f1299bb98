// The registry of worker threads.

#include "executor/thread/worker-threads.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "errors/panic.h"

namespace executor::detail {

namespace {

// Worker threads are kept in a map by id until someone joins them. start_worker adds an entry, and
// join_worker, a later start or the registry's destructor takes it out. Whoever removes an entry
// under the mutex owns its join, so no thread is joined twice, and the joins happen after the
// mutex is released.
struct Worker {
  std::thread thread;
  // Shared with the thread, which may set it before its entry is in the map.
  std::shared_ptr<std::atomic<bool>> finished;
};

class Registry {
 public:
  ~Registry() {
    std::map<std::uint64_t, Worker> left;
    {
      std::lock_guard lock(mutex_);
      left.swap(workers_);
    }
    for (auto& [id, worker] : left) worker.thread.join();
  }

  std::uint64_t start(std::function<void()> body) {
    reap_finished();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread;
    try {
      thread = std::thread([body = std::move(body), finished] {
        body();
        // Set after the body returns, so a reaper that sees it waits only for the thread to wind
        // down.
        finished->store(true, std::memory_order_release);
      });
    } catch (const std::system_error&) {
      errors::panic("failed to spawn thread");
    }
    std::lock_guard lock(mutex_);
    std::uint64_t id = next_id_++;
    workers_.emplace(id, Worker{std::move(thread), std::move(finished)});
    return id;
  }

  void join(std::uint64_t id) {
    Worker worker;
    {
      std::lock_guard lock(mutex_);
      auto it = workers_.find(id);
      // The entry is gone when a later start has already reaped the thread. Ids count up and are
      // not reused, so an old id cannot hit another worker.
      if (it == workers_.end()) return;
      worker = std::move(it->second);
      workers_.erase(it);
    }
    worker.thread.join();
  }

 private:
  // Moves finished workers out under the lock and joins them after it, leaving running ones alone.
  void reap_finished() {
    std::vector<Worker> done;
    {
      std::lock_guard lock(mutex_);
      for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->second.finished->load(std::memory_order_acquire)) {
          done.push_back(std::move(it->second));
          it = workers_.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (Worker& worker : done) worker.thread.join();
  }

  std::mutex mutex_;
  std::uint64_t next_id_ = 1;
  std::map<std::uint64_t, Worker> workers_;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

std::uint64_t start_worker(std::function<void()> body) { return registry().start(std::move(body)); }

void join_worker(std::uint64_t id) { registry().join(id); }

}  // namespace executor::detail
