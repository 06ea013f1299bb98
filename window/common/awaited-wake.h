#pragma once

// The GUI thread that has just sent a key to a program expects its answer
// (the echo) a fraction of a millisecond later. Asleep in poll, its CPU
// goes idle, and the answer's wake-up then waits for that CPU to be
// brought back: some 100 to 200 us under a hypervisor, tens on bare metal,
// added to every keystroke. Until the answer has come or the deadline set
// here has passed, the event loop polls without sleeping, so that the task
// bringing the answer runs at once; whatever else is ready meanwhile (the
// key's release) is handled as usual. A key costs at most that much CPU.
//
//   AwaitedWake::this_thread().expect_within(AwaitedWake::kAnswerWait);  // a key went out
//   ... in the event loop, before the poll that sleeps:
//   int ready = AwaitedWake::this_thread().poll_until_due(fds, count);
//   if (ready == 0) ready = ::poll(fds, count, timeout);
//   ... where the program's output is taken in:
//   AwaitedWake::this_thread().answered();

#include <poll.h>

#include <chrono>
#include <optional>

namespace window {

class AwaitedWake {
 public:
  using Clock = std::chrono::steady_clock;

  // How long a key's answer is waited for awake: a local program's echo
  // comes within it; a remote one's is late anyway.
  static constexpr Clock::duration kAnswerWait = std::chrono::milliseconds(1);

  // The calling thread's.
  static AwaitedWake& this_thread();

  // Keeps the loop awake until `wait` from now, or later if it already was.
  void expect_within(Clock::duration wait);
  bool expecting() const { return until_.has_value(); }

  // The answer came: the loop may sleep again.
  void answered() { until_.reset(); }

  // While an answer is awaited, polls `fds` without sleeping until one of
  // them is ready or the deadline has passed (which ends the wait): poll's
  // answer, 0 when nothing was ready or nothing is awaited, -1 on a
  // failure (errno set).
  int poll_until_due(pollfd* fds, nfds_t count);

 private:
  std::optional<Clock::time_point> until_;
};

}  // namespace window
