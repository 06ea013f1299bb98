#include "window/common/spawn-queue.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "executor/schedule/schedulers.h"
#include "logging/log.h"
#include "window/common/histograms.h"

namespace window {
namespace {

constexpr std::string_view kSpawnLogTarget = "window::spawn";

}  // namespace

errors::Result<std::shared_ptr<SpawnQueue>> SpawnQueue::create() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    return std::unexpected(errors::system_error("creating the spawn queue pipe", errno));
  }
  return std::shared_ptr<SpawnQueue>(new SpawnQueue(fds[0], fds[1]));
}

SpawnQueue::~SpawnQueue() {
  ::close(read_fd_);
  ::close(write_fd_);
}

void SpawnQueue::spawn(executor::Runnable runnable, bool high_priority) {
  {
    std::lock_guard lock(mutex_);
    (high_priority ? normal_ : low_).emplace_back(std::move(runnable), Clock::now());
  }
  const char byte = 'x';
  while (true) {
    if (::write(write_fd_, &byte, 1) == 1) return;
    if (errno == EINTR) continue;
    // A full pipe already holds a wake-up.
    if (errno == EAGAIN) return;
    logging::error(kSpawnLogTarget, "Failed to signal spawn queue pipe: {}",
                   errors::system_error("write", errno).to_string());
    return;
  }
}

bool SpawnQueue::run() {
  std::optional<std::pair<executor::Runnable, Clock::time_point>> next;
  bool low_priority = false;
  {
    std::lock_guard lock(mutex_);
    if (!normal_.empty()) {
      next.emplace(std::move(normal_.front()));
      normal_.pop_front();
    } else if (!low_.empty()) {
      next.emplace(std::move(low_.front()));
      low_.pop_front();
      low_priority = true;
    }
  }
  if (next) {
    const std::chrono::duration<double> delay = Clock::now() - next->second;
    record_histogram(low_priority ? "executor.spawn_delay.low_pri" : "executor.spawn_delay",
                     delay.count());
    next->first.run();
  }
  char buffer[256];
  while (::read(read_fd_, buffer, sizeof(buffer)) > 0) {
  }
  std::lock_guard lock(mutex_);
  return !normal_.empty() || !low_.empty();
}

void install_spawn_schedulers(std::shared_ptr<SpawnQueue> queue) {
  executor::set_schedulers([queue](executor::Runnable r) { queue->spawn(std::move(r), true); },
                           [queue](executor::Runnable r) { queue->spawn(std::move(r), false); });
}

}  // namespace window
