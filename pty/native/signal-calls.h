#pragma once

// The system calls through which children are signalled, gathered in one
// record so that tests can substitute counting versions and see which calls
// a kill makes (by pid, or through a pid descriptor).

#include <sys/types.h>

#include <chrono>

namespace pty {

struct SignalCalls {
  // kill(2); -1 with errno on failure.
  int (*kill_pid)(pid_t pid, int signal);
  // pidfd_send_signal(2); -1 with errno on failure.
  int (*send_to_pidfd)(int pidfd, int signal);
};

const SignalCalls& system_signal_calls();

// How a local child's kill escalates: SIGHUP, then up to `checks` looks at
// whether it ended, `interval` apart, then SIGKILL.
struct KillEscalation {
  int checks = 5;
  std::chrono::milliseconds interval{50};
};

}  // namespace pty
