// The request channel of one connection.

#include "mux-client/client/request-queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

#include "mux-client/client/client-errors.h"

namespace mux_client {

errors::Result<std::shared_ptr<RequestQueue>> RequestQueue::create() {
  // Non-blocking, so `drain_wakeups` returns at once when nothing is pending instead of stalling
  // its thread.
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return std::unexpected(errors::system_error("eventfd", errno));
  return std::shared_ptr<RequestQueue>(new RequestQueue(pty::FileDescriptor::adopt(fd)));
}

void RequestQueue::wake() const {
  // An eventfd adds up what is written: three pushes before one drain read as 3 and reset it to 0.
  // One wake-up may thus stand for several requests.
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(wake_.raw(), &one, sizeof one);
}

void RequestQueue::drain_wakeups() const {
  std::uint64_t count;
  [[maybe_unused]] ssize_t n = ::read(wake_.raw(), &count, sizeof count);
}

bool RequestQueue::push(SendPdu request) {
  {
    std::lock_guard lock(mutex_);
    // Checked under the lock that `close_receiver` sets it under, so a request is either refused
    // here or found in the queue there, and none is left unanswered.
    if (receiver_closed_) return false;
    queue_.push_back(std::move(request));
  }
  wake();
  return true;
}

std::optional<SendPdu> RequestQueue::try_pop() {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) return std::nullopt;
  SendPdu front = std::move(queue_.front());
  queue_.pop_front();
  return front;
}

void RequestQueue::close_senders() {
  {
    std::lock_guard lock(mutex_);
    senders_closed_ = true;
  }
  wake();
}

bool RequestQueue::senders_closed() const {
  std::lock_guard lock(mutex_);
  return senders_closed_;
}

void RequestQueue::close_receiver() {
  std::deque<SendPdu> left;
  {
    std::lock_guard lock(mutex_);
    receiver_closed_ = true;
    // Swapped out so that the promises are completed without `mutex_` held. A request whose caller
    // has stopped waiting has no slot and is skipped.
    left.swap(queue_);
  }
  for (auto& request : left) {
    if (auto slot = request.reply.lock()) slot->promise.result(std::unexpected(client_was_destroyed()));
  }
}

}  // namespace mux_client
