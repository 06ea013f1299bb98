#include "pty/native/native-child.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include <fmt/format.h>

#include "pty/descriptors/descriptor-error.h"
#include "pty/native/process-signaller.h"

namespace pty {

NativeChild::NativeChild(pid_t pid, std::shared_ptr<const FileDescriptor> pidfd,
                         KillEscalation escalation, const SignalCalls& calls)
    : pid_(pid), pidfd_(std::move(pidfd)), escalation_(escalation), calls_(&calls) {}

std::string NativeChild::debug_string() const {
  return fmt::format("NativeChild {{ pid: {}, status: {} }}", pid_,
                     status_ ? "Some(" + status_->debug_string() + ")" : std::string("None"));
}

errors::Result<void> NativeChild::kill() {
  // Without a pid descriptor a reaped child's pid may belong to another
  // process by now.
  if (status_ && !pidfd_) return std::unexpected(os_error(ESRCH));
  if (auto sent = send_signal(*calls_, pid_, pidfd_.get(), SIGHUP); !sent) return sent;
  for (int check = 0; check < escalation_.checks; ++check) {
    if (check > 0) std::this_thread::sleep_for(escalation_.interval);
    if (auto ended = try_wait(); ended && *ended) return {};
  }
  return send_signal(*calls_, pid_, pidfd_.get(), SIGKILL);
}

std::unique_ptr<ChildKiller> NativeChild::clone_killer() const {
  return std::make_unique<ProcessSignaller>(static_cast<std::uint32_t>(pid_), pidfd_, *calls_);
}

errors::Result<std::optional<ExitStatus>> NativeChild::try_wait() {
  if (status_) return status_;
  int status = 0;
  const pid_t reaped = ::waitpid(pid_, &status, WNOHANG);
  if (reaped < 0) return std::unexpected(os_error(errno).add_context("waitpid failed"));
  if (reaped == 0) return std::nullopt;
  status_ = ExitStatus::from_wait_status(status);
  return status_;
}

errors::Result<ExitStatus> NativeChild::wait() {
  if (status_) return *status_;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) return std::unexpected(os_error(errno).add_context("waitpid failed"));
  }
  status_ = ExitStatus::from_wait_status(status);
  return *status_;
}

}  // namespace pty
