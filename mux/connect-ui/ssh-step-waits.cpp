// Waking an SSH session's thread.

#include "mux/connect-ui/ssh-step-waits.h"

#include <cerrno>

namespace mux::detail {

// Loops only while signals interrupt the write; a written byte and a full pipe both end it as
// success, and other errors return with their text.
errors::Result<void> wake_session_thread(const pty::FileDescriptor& wake_pipe) {
  while (true) {
    auto written = wake_pipe.write("x");
    if (written) return {};
    const int error = written.error().os_error;
    if (error == EINTR) continue;
    if (error == EAGAIN || error == EWOULDBLOCK) return {};
    return errors::failf("waking the session thread: {}", written.error().to_string());
  }
}

}  // namespace mux::detail
