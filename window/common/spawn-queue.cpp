#include "window/common/spawn-queue.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "errors/panic.h"
#include "executor/schedule/schedulers.h"
#include "logging/log.h"
#include "metrics/recorder.h"
#include "window/log-targets.h"

namespace window {
namespace {

// Reads per turn: a burst beyond this is worked off by the turns that `run`
// asks for without waiting on the pipe.
constexpr std::size_t kDrainBytes = 64;

// The queue whose `run` runs a task on this thread, and whether a FollowUp
// scope is open here.
thread_local SpawnQueue* running_queue = nullptr;
thread_local bool follow_up_scope = false;
// The queue that this thread runs before it waits again (inside `run`, or
// in a RunsNext scope): what is queued for it here needs no wake-up.
thread_local SpawnQueue* runs_next_queue = nullptr;

errors::Result<void> set_non_blocking(int fd, std::string_view what) {
  int on = 1;
  if (::ioctl(fd, FIONBIO, &on) != 0) {
    return std::unexpected(errors::system_error(fmt::format("FionBio({})", what), errno));
  }
  return {};
}

}  // namespace

errors::Result<std::unique_ptr<SpawnQueue>> SpawnQueue::create() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(errors::system_error("Pipe", errno));
  std::unique_ptr<SpawnQueue> queue(new SpawnQueue(fds[0], fds[1]));
  if (auto r = set_non_blocking(fds[1], "write end"); !r) return std::unexpected(r.error());
  if (auto r = set_non_blocking(fds[0], "read end"); !r) return std::unexpected(r.error());
  return queue;
}

SpawnQueue& SpawnQueue::global() {
  static SpawnQueue* const queue = [] {
    auto made = create();
    if (!made) errors::panicf("failed to create SpawnQueue {}", made.error());
    // Lives as long as the process: tasks may be queued until the very end.
    return made->release();
  }();
  return *queue;
}

SpawnQueue::~SpawnQueue() {
  ::close(read_fd_);
  ::close(write_fd_);
}

SpawnQueue::FollowUp::FollowUp() : outer_(std::exchange(follow_up_scope, true)) {}
SpawnQueue::FollowUp::~FollowUp() { follow_up_scope = outer_; }

SpawnQueue::RunsNext::RunsNext(SpawnQueue& queue) : outer_(std::exchange(runs_next_queue, &queue)) {}
SpawnQueue::RunsNext::~RunsNext() { runs_next_queue = outer_; }

void SpawnQueue::enqueue(executor::Runnable runnable, bool normal_priority) {
  const bool follow_up = normal_priority && follow_up_scope && running_queue == this;
  if (follow_up) ++follow_ups_queued_;
  {
    std::mutex& mutex = normal_priority ? normal_mutex_ : low_mutex_;
    std::lock_guard lock(mutex);
    (normal_priority ? normal_ : low_).push_back({std::move(runnable), Clock::now(), follow_up});
  }
  // Queued by a task that `run` runs here, or just before the loop runs the
  // queue: `run` reports it as waiting, and the loop turns again before it
  // sleeps. A blinking cursor's frame queues three tasks this way, and
  // a key's echo its follow-ups.
  if (runs_next_queue == this) return;
  const char byte = 'x';
  // Counted before it is written: a byte in the pipe is always counted, so
  // the loop never finds the pipe readable with nothing to read there.
  unread_.fetch_add(1, std::memory_order_acq_rel);
  while (true) {
    std::unique_lock lock(write_mutex_);
    if (::write(write_fd_, &byte, 1) == 1) return;
    const int error = errno;
    lock.unlock();
    if (error == EINTR) continue;
    unread_.fetch_sub(1, std::memory_order_acq_rel);
    // A full pipe lands here too; the loop stays awake on the bytes already in it.
    logging::warn(kSpawnLogTarget, "Failed to signal spawn queue pipe: {}",
                  errors::system_error("write", error).to_string());
    return;
  }
}

bool SpawnQueue::run() {
  std::optional<QueuedTask> next;
  bool low_priority = false;
  {
    std::lock_guard normal_lock(normal_mutex_);
    if (!normal_.empty()) {
      next.emplace(std::move(normal_.front()));
      normal_.pop_front();
    } else {
      std::lock_guard low_lock(low_mutex_);
      if (!low_.empty()) {
        next.emplace(std::move(low_.front()));
        low_.pop_front();
        low_priority = true;
      }
    }
  }
  if (next) {
    const RunsNext quiet(*this);
    // A task that runs the queue itself leaves the outer turn as it was.
    const std::size_t outer_follow_ups = std::exchange(follow_ups_queued_, 0);
    SpawnQueue* const outer_queue = std::exchange(running_queue, this);
    run_task(*next, low_priority);
    running_queue = outer_queue;
    // Only the follow-ups of the task just run: theirs are ordinary tasks.
    for (std::size_t left = std::exchange(follow_ups_queued_, outer_follow_ups); left > 0;
         --left) {
      std::optional<QueuedTask> follow_up = take_follow_up();
      if (!follow_up) break;
      run_task(*follow_up, false);
    }
  }
  // Most turns find the pipe empty: the read is left out then. A byte
  // counted but not written yet makes the read come back empty, as before.
  if (unread_.load(std::memory_order_acquire) > 0) {
    std::lock_guard lock(read_mutex_);
    char buffer[kDrainBytes];
    const ssize_t got = ::read(read_fd_, buffer, sizeof(buffer));
    if (got > 0) unread_.fetch_sub(static_cast<std::size_t>(got), std::memory_order_acq_rel);
  }
  {
    std::lock_guard lock(normal_mutex_);
    if (!normal_.empty()) return true;
  }
  std::lock_guard lock(low_mutex_);
  return !low_.empty();
}

void SpawnQueue::run_task(QueuedTask& task, bool low_priority) {
  const std::chrono::duration<double> delay = Clock::now() - task.queued_at;
  metrics::record_histogram(low_priority ? "executor.spawn_delay.low_pri" : "executor.spawn_delay",
                            delay.count());
  task.runnable.run();
}

std::optional<SpawnQueue::QueuedTask> SpawnQueue::take_follow_up() {
  std::lock_guard lock(normal_mutex_);
  if (normal_.empty() || !normal_.front().follow_up) return std::nullopt;
  QueuedTask task = std::move(normal_.front());
  normal_.pop_front();
  return task;
}

void install_spawn_schedulers() {
  executor::set_schedulers(
      [](executor::Runnable r) { SpawnQueue::global().enqueue(std::move(r), true); },
      [](executor::Runnable r) { SpawnQueue::global().enqueue(std::move(r), false); });
}

}  // namespace window
