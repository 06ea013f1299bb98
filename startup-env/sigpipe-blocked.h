#pragma once

// Writing to a pipe or socket whose reader went away must not kill the
// process through SIGPIPE: while a SigpipeBlocked lives, the signal is
// blocked for the calling thread, and one raised by a write in the meantime
// is taken back before the old mask returns. The write then fails with EPIPE.
//
//   { startup_env::SigpipeBlocked blocked; ::write(fd, data, size); }

#include <signal.h>

namespace startup_env {

class SigpipeBlocked {
 public:
  SigpipeBlocked();
  ~SigpipeBlocked();
  SigpipeBlocked(const SigpipeBlocked&) = delete;
  SigpipeBlocked& operator=(const SigpipeBlocked&) = delete;

 private:
  sigset_t pipe_only_;
  sigset_t previous_;
  bool blocked_ = false;
  bool was_pending_ = false;
};

}  // namespace startup_env
