// The deferred child of an SSH pane.

#include "mux/ssh/deferred-child.h"

#include <fmt/format.h>

#include "executor/schedule/spawn.h"
#include "executor/thread/spawn-into-new-thread.h"
#include "logging/log.h"
#include "mux/log-targets.h"
#include "mux/registry/mux.h"

namespace mux {
namespace {

// Gives the pane a child and a killer before there is a remote process, and joins them to it
// later. There is no callback on arrival: `try_wait` polls for the remote child and `wait` blocks
// for it, and whichever gets it runs `install`. That starts the task whose status comes back
// through a channel and is then kept in `exited_`, from which later calls answer. The code 1 here
// is used wherever no real status can be had.
const pty::ExitStatus kNoStatus = pty::ExitStatus::with_exit_code(1);

// Owns the remote child until it has ended; its blocking wait runs on a
// thread of its own so that the main thread never waits for the server.
executor::Task<void> exit_task(std::shared_ptr<ssh::SshChildProcess> child,
                               ssh::BoundedSender<pty::ExitStatus> status) {
  // Named, not a temporary inside co_await: g++ 12 destroys those twice.
  auto waiting = executor::spawn_into_new_thread(
      [child]() -> errors::Result<pty::ExitStatus> { return child->wait(); });
  auto waited = co_await std::move(waiting);
  (void)status.try_send(waited ? *waited : kNoStatus);
  // Comes after the send, so that a poll made during pruning can already find the status.
  if (auto mux = Mux::try_get()) mux->prune_dead_windows();
}

}  // namespace

std::string KillerInner::debug_string() const {
  return fmt::format("KillerInner {{ killer: {}, pending_kill: {} }}",
                     killer ? "Some(" + killer->debug_string() + ")" : std::string("None"),
                     pending_kill);
}

std::string WrappedSshChildKiller::debug_string() const {
  std::lock_guard lock(*mutex_);
  return fmt::format("WrappedSshChildKiller {{ inner: {} }}", inner_->debug_string());
}

// Before the child arrives this only sets the flag and reports success. The lock shared with
// `install` means a kill either finds the killer or leaves a flag that `install` will see.
errors::Result<void> WrappedSshChildKiller::kill() {
  std::lock_guard lock(*mutex_);
  if (inner_->killer) return inner_->killer->kill();
  inner_->pending_kill = true;
  return {};
}

std::unique_ptr<pty::ChildKiller> WrappedSshChildKiller::clone_killer() const {
  // Clones share the mutex and the state, so one taken while connecting still reaches the child
  // that arrives later.
  return std::make_unique<WrappedSshChildKiller>(mutex_, inner_);
}

WrappedSshChild::WrappedSshChild(HandOffReceiver<std::unique_ptr<ssh::SshChildProcess>> rx)
    : rx_(std::move(rx)),
      killer_(std::make_shared<std::mutex>(), std::make_shared<KillerInner>()) {}

std::string WrappedSshChild::debug_string() const {
  return fmt::format(
      "WrappedSshChild {{ status: {}, rx: .., exited: {}, killer: {} }}",
      status_ ? "Some(..)" : "None",
      exited_ ? "Some(" + exited_->debug_string() + ")" : std::string("None"),
      killer_.debug_string());
}

void WrappedSshChild::install(std::unique_ptr<ssh::SshChildProcess> child) {
  {
    std::lock_guard lock(*killer_.mutex_);
    // The killer is a clone because the child itself goes to the exit task below.
    killer_.inner_->killer = child->clone_killer();
    // The remembered kill was already answered with success, so its result has no caller to go to.
    if (killer_.inner_->pending_kill) (void)child->kill();
  }
  // One place is enough for the single status, and lets the task send without waiting.
  auto [tx, rx] = ssh::bounded_channel<pty::ExitStatus>(1);
  executor::spawn(exit_task(std::shared_ptr<ssh::SshChildProcess>(std::move(child)), std::move(tx)))
      .detach();
  // A filled `status_` marks the child as arrived, which keeps `install` from running twice.
  status_.emplace(std::move(rx));
}

void WrappedSshChild::check_connected() {
  if (status_) return;
  auto next = rx_.try_recv();
  if (auto* child = std::get_if<0>(&next)) {
    install(std::move(*child));
  } else if (std::holds_alternative<ssh::ChannelDisconnected>(next)) {
    logging::debug(kSshLogTarget, "WrappedSshChild::check_connected err: Disconnected");
    exited_ = kNoStatus;
  }
}

errors::Result<std::optional<pty::ExitStatus>> WrappedSshChild::try_wait() {
  if (exited_) return exited_;
  if (!status_) {
    check_connected();
    // A lost hand-off found just above has set `exited_`, but this poll still answers "no status";
    // the next one returns code 1.
    if (!status_) return std::optional<pty::ExitStatus>();
  }
  auto next = status_->try_recv();
  if (auto* status = std::get_if<0>(&next)) {
    exited_ = *status;
    return exited_;
  }
  if (std::holds_alternative<ssh::ChannelEmpty>(next)) return std::optional<pty::ExitStatus>();
  logging::debug(kSshLogTarget, "WrappedSshChild::try_wait err: Closed");
  exited_ = kNoStatus;
  return exited_;
}

errors::Result<pty::ExitStatus> WrappedSshChild::wait() {
  if (exited_) return *exited_;
  // Skipped when an earlier `try_wait` has already taken the child; the hand-off channel carries
  // just one.
  if (!status_) {
    auto child = rx_.recv();
    if (!child) {
      logging::debug(kSshLogTarget, "WrappedSshChild err: RecvError");
      exited_ = kNoStatus;
      return *exited_;
    }
    install(std::move(*child));
  }
  auto status = status_->recv();
  if (!status) {
    logging::error(kSshLogTarget, "WrappedSshChild err: RecvError");
    exited_ = kNoStatus;
    return *exited_;
  }
  exited_ = *status;
  return *exited_;
}

}  // namespace mux
