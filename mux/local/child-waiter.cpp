// The child-waiter thread and its exit channel.

#include "mux/local/child-waiter.h"

#include <system_error>
#include <thread>

#include "errors/panic.h"
#include "executor/schedule/spawn.h"
#include "mux/registry/mux.h"

namespace mux {
namespace {

// A detached thread blocks until the child ends, leaves the result in the one-slot channel, and
// then queues a prune of dead windows. A mutex guards the slot and the closed flag, and a waiting
// status is delivered before Closed is reported.
executor::Task<void> prune_after_exit() {
  if (auto mux = Mux::try_get()) mux->prune_dead_windows();
  co_return;
}

}  // namespace

void ExitChannel::offer(errors::Result<pty::ExitStatus> status) {
  std::lock_guard lock(mutex_);
  if (slot_ || sender_closed_) return;
  slot_ = std::move(status);
}

void ExitChannel::close_sender() {
  std::lock_guard lock(mutex_);
  sender_closed_ = true;
}

ExitChannel::Poll ExitChannel::try_receive() {
  std::lock_guard lock(mutex_);
  if (slot_) {
    Poll poll{Poll::Kind::Received, std::move(slot_)};
    // A moved-from optional still counts as holding a value, so without the reset the status would
    // be received twice.
    slot_.reset();
    return poll;
  }
  return {sender_closed_ ? Poll::Kind::Closed : Poll::Kind::Empty, std::nullopt};
}

void start_child_waiter(std::unique_ptr<pty::Child> child, std::shared_ptr<ExitChannel> channel) {
  try {
    std::thread([child = std::move(child), channel = std::move(channel)]() mutable {
      channel->offer(child->wait());
      // Closing first would make offer() drop the status.
      channel->close_sender();
      child.reset();
      executor::spawn(prune_after_exit()).detach();
    }).detach();
  } catch (const std::system_error&) {
    errors::panic("failed to spawn thread");
  }
}

}  // namespace mux
