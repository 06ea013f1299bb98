#include "pty/native/signal-calls.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pty {
namespace {

int send_to_pidfd(int pidfd, int signal) {
  return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

}  // namespace

const SignalCalls& system_signal_calls() {
  static const SignalCalls calls{::kill, send_to_pidfd};
  return calls;
}

}  // namespace pty
