/*
 * Blocks SIGPIPE for the calling thread at construction; the destructor consumes one that arrived
 * since, then restores the saved mask.
 */
#include "startup-env/sigpipe-blocked.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace startup_env {

SigpipeBlocked::SigpipeBlocked() {
  sigemptyset(&pipe_only_);
  sigaddset(&pipe_only_, SIGPIPE);
  blocked_ = pthread_sigmask(SIG_BLOCK, &pipe_only_, &previous_) == 0;
  sigset_t pending;
  sigemptyset(&pending);
  was_pending_ = blocked_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

SigpipeBlocked::~SigpipeBlocked() {
  if (!blocked_) return;
  sigset_t pending;
  sigemptyset(&pending);
  // A SIGPIPE already pending at construction is left for its owner.
  if (!was_pending_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
    // The zero timeout polls, so an empty queue can't hang us.
    timespec no_wait{};
    while (sigtimedwait(&pipe_only_, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace startup_env
