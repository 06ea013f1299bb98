// One event loop on a thread of its own watches every child a script
// started: the pipes of a run until their end, and the child's pid
// descriptor until it can be reaped.

#include "lua-api/spawn-funcs/child-watcher.h"

#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>

#include <cerrno>
#include <functional>
#include <system_error>
#include <thread>

#include "executor/event-loop/event-loop.h"

namespace lua_api::spawn_funcs {

namespace {

using executor::EventLoop;

// How often a child is looked at when the kernel gives no pid descriptor.
constexpr auto kReapPollInterval = std::chrono::milliseconds(20);
constexpr std::size_t kReadChunk = 64 * 1024;
// Reads of one pipe per turn, so that a chatty child cannot hold up the others.
constexpr int kChunksPerTurn = 16;

class Watcher {
 public:
  static errors::Result<Watcher*> instance();

  // Any thread: runs `step` on the I/O thread.
  void post(std::function<void(EventLoop&)> step) {
    loop_->call_after(EventLoop::Clock::duration::zero(),
                      [this, step = std::move(step)] { step(*loop_); });
  }

 private:
  explicit Watcher(std::unique_ptr<EventLoop> loop) : loop_(std::move(loop)) {}
  std::unique_ptr<EventLoop> loop_;
};

errors::Result<Watcher*> Watcher::instance() {
  static const errors::Result<Watcher*> watcher = []() -> errors::Result<Watcher*> {
    auto loop = EventLoop::create();
    if (!loop) return std::unexpected(std::move(loop.error()).add_context("starting the child watcher"));
    auto* made = new Watcher(std::move(*loop));  // lives until exit, as does its thread
    try {
      std::thread thread([made] {
        for (;;) made->loop_->turn();
      });
      ::pthread_setname_np(thread.native_handle(), "child-watcher");
      thread.detach();
    } catch (const std::system_error& error) {
      return errors::failf("starting the child watcher: {}", error.what());
    }
    return made;
  }();
  return watcher;
}

// Everything below runs on the I/O thread.

struct Stream {
  std::optional<pty::FileDescriptor> fd;
  EventLoop::WatchId watch = 0;
  std::string bytes;
};

struct Watched {
  pid_t pid = -1;
  std::optional<pty::FileDescriptor> pidfd;
  EventLoop::WatchId exit_watch = 0;
  bool exited = false;
  bool success = false;
  Stream out;
  Stream err;
  std::optional<errors::Error> read_error;
  // Null for a background child.
  std::shared_ptr<ChildRun> run;
};

using WatchedPtr = std::shared_ptr<Watched>;

// The watch goes at the end of this turn, with the descriptor: closing it
// while poll still lists it would report a stranger's descriptor.
void drop_watch(EventLoop& loop, EventLoop::WatchId id, pty::FileDescriptor fd) {
  auto kept = std::make_shared<pty::FileDescriptor>(std::move(fd));
  loop.call_after(EventLoop::Clock::duration::zero(), [&loop, id, kept] { loop.unwatch_fd(id); });
}

void finish_if_done(const WatchedPtr& child) {
  if (!child->run || child->out.fd || child->err.fd || !child->exited) return;
  if (child->read_error) {
    child->run->result = std::unexpected(*child->read_error);
  } else {
    child->run->result = ChildResult{child->success, std::move(child->out.bytes),
                                     std::move(child->err.bytes)};
  }
  auto done = child->run->done;
  child->run.reset();
  done->complete();
}

void close_stream(EventLoop& loop, const WatchedPtr& child, Stream& stream) {
  drop_watch(loop, stream.watch, std::move(*stream.fd));
  stream.fd.reset();
  finish_if_done(child);
}

void drain(EventLoop& loop, const WatchedPtr& child, Stream& stream) {
  char buffer[kReadChunk];
  for (int chunk = 0; chunk < kChunksPerTurn && stream.fd; ++chunk) {
    auto got = stream.fd->read(buffer);
    if (got && *got > 0) {
      stream.bytes.append(buffer, *got);
      continue;
    }
    if (!got && got.error().os_error == EINTR) continue;
    if (!got && got.error().os_error == EAGAIN) return;
    if (!got && !child->read_error) child->read_error = os_error(got.error().os_error);
    close_stream(loop, child, stream);
  }
}

void child_exited(EventLoop& loop, const WatchedPtr& child, bool success) {
  child->exited = true;
  child->success = success;
  if (child->pidfd) {
    drop_watch(loop, child->exit_watch, std::move(*child->pidfd));
    child->pidfd.reset();
  }
  finish_if_done(child);
}

// Whether the child has been reaped (by us, or already by someone else).
std::optional<bool> try_reap(const Watched& child) {
  if (child.pidfd) {
    siginfo_t info{};
    if (::waitid(P_PIDFD, static_cast<id_t>(child.pidfd->raw()), &info, WEXITED | WNOHANG) == 0) {
      if (info.si_pid == 0) return std::nullopt;
      return info.si_code == CLD_EXITED && info.si_status == 0;
    }
    if (errno == EINTR) return std::nullopt;
    // EINVAL: a kernel with pid descriptors that cannot wait on them; then by
    // pid, which the unreaped child still holds. Anything else: reaped elsewhere.
    if (errno != EINVAL) return false;
  }
  int status = 0;
  const pid_t reaped = ::waitpid(child.pid, &status, WNOHANG);
  if (reaped == 0) return std::nullopt;
  if (reaped > 0) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (errno == EINTR) return std::nullopt;
  // Reaped elsewhere (SIGCHLD ignored): the status is gone.
  return false;
}

void poll_exit(EventLoop& loop, const WatchedPtr& child) {
  if (auto success = try_reap(*child)) {
    child_exited(loop, child, *success);
  } else if (!child->pidfd) {
    loop.call_after(kReapPollInterval, [&loop, child] { poll_exit(loop, child); });
  }
}

void start_watching(EventLoop& loop, const WatchedPtr& child) {
  for (Stream* stream : {&child->out, &child->err}) {
    if (!stream->fd) continue;
    stream->watch = loop.watch_fd(stream->fd->raw(), POLLIN, [&loop, child, stream](short) {
      if (stream->fd) drain(loop, child, *stream);
    });
  }
  if (child->pidfd) {
    child->exit_watch = loop.watch_fd(child->pidfd->raw(), POLLIN, [&loop, child](short) {
      if (!child->exited) poll_exit(loop, child);
    });
  } else {
    poll_exit(loop, child);
  }
}

void watch(StartedChild started, std::shared_ptr<ChildRun> run) {
  auto child = std::make_shared<Watched>();
  child->pid = started.pid;
  child->pidfd = std::move(started.pidfd);
  child->out.fd = std::move(started.stdout_pipe);
  child->err.fd = std::move(started.stderr_pipe);
  child->run = std::move(run);
  // ensure_child_watcher succeeded before the child was started.
  (*Watcher::instance())->post([child](EventLoop& loop) { start_watching(loop, child); });
}

}  // namespace

errors::Result<void> ensure_child_watcher() {
  auto watcher = Watcher::instance();
  if (!watcher) return std::unexpected(watcher.error());
  return {};
}

std::shared_ptr<ChildRun> watch_child_run(StartedChild child) {
  auto run = std::make_shared<ChildRun>();
  watch(std::move(child), run);
  return run;
}

void reap_in_background(StartedChild child) {
  child.stdout_pipe.reset();
  child.stderr_pipe.reset();
  watch(std::move(child), nullptr);
}

}  // namespace lua_api::spawn_funcs
