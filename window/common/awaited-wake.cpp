/*
 * Holds one deadline per thread and, while it stands, spins on zero-timeout polls instead of
 * sleeping.
 */
#include "window/common/awaited-wake.h"

#include <cerrno>

namespace window {

AwaitedWake& AwaitedWake::this_thread() {
  thread_local AwaitedWake wake;
  return wake;
}

void AwaitedWake::expect_within(Clock::duration wait) {
  const Clock::time_point until = Clock::now() + wait;
  // A shorter wait never pulls in a later deadline already set.
  if (!until_ || *until_ < until) until_ = until;
}

int AwaitedWake::poll_until_due(pollfd* fds, nfds_t count) {
  while (until_) {
    const int ready = ::poll(fds, count, 0);
    if (ready > 0 || (ready < 0 && errno != EINTR)) return ready;
    // Tested after the poll, so an expired deadline still gets one last look.
    if (Clock::now() >= *until_) until_.reset();
  }
  return 0;
}

}  // namespace window
