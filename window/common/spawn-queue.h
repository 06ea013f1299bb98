#pragma once

// The GUI thread's queue of tasks spawned from anywhere: the window layer
// registers it as the executor's two main-thread schedulers, and both event
// loops run one queued task per turn, waking up on its pipe.
//
//   auto queue = SpawnQueue::create();
//   install_spawn_schedulers(*queue);
//   ... each turn, when queue->fd() is readable or anyway: queue->run();

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "errors/error.h"
#include "executor/task/task-core.h"

namespace window {

class SpawnQueue {
 public:
  static errors::Result<std::shared_ptr<SpawnQueue>> create();
  ~SpawnQueue();
  SpawnQueue(const SpawnQueue&) = delete;
  SpawnQueue& operator=(const SpawnQueue&) = delete;

  // Any thread: queues `runnable` and wakes the GUI thread.
  void spawn(executor::Runnable runnable, bool high_priority);
  // GUI thread: runs at most one task, the oldest normal one, or the oldest
  // low-priority one when no normal task waits; empties the wake-up pipe.
  // Returns whether tasks are still queued.
  bool run();
  // The read end of the wake-up pipe, for the event loop.
  int fd() const { return read_fd_; }

 private:
  SpawnQueue(int read_fd, int write_fd) : read_fd_(read_fd), write_fd_(write_fd) {}

  using Clock = std::chrono::steady_clock;
  std::mutex mutex_;
  std::deque<std::pair<executor::Runnable, Clock::time_point>> normal_;
  std::deque<std::pair<executor::Runnable, Clock::time_point>> low_;
  int read_fd_;
  int write_fd_;
};

// Registers `queue` as the normal and low-priority main-thread schedulers.
void install_spawn_schedulers(std::shared_ptr<SpawnQueue> queue);

}  // namespace window
