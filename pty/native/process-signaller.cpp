#include "pty/native/process-signaller.h"

#include <signal.h>

#include <cerrno>

#include <fmt/format.h>

#include "pty/descriptors/descriptor-error.h"

namespace pty {

errors::Result<void> send_signal(const SignalCalls& calls, pid_t pid, const FileDescriptor* pidfd,
                                 int signal) {
  const int rc = pidfd ? calls.send_to_pidfd(pidfd->raw(), signal) : calls.kill_pid(pid, signal);
  if (rc != 0) return std::unexpected(os_error(errno));
  return {};
}

ProcessSignaller::ProcessSignaller(std::optional<std::uint32_t> pid,
                                   std::shared_ptr<const FileDescriptor> pidfd,
                                   const SignalCalls& calls)
    : pid_(pid), pidfd_(std::move(pidfd)), calls_(&calls) {}

std::string ProcessSignaller::debug_string() const {
  if (!pid_) return "ProcessSignaller { pid: None }";
  return fmt::format("ProcessSignaller {{ pid: Some({}) }}", *pid_);
}

errors::Result<void> ProcessSignaller::kill() {
  if (!pid_) return {};
  return send_signal(*calls_, static_cast<pid_t>(*pid_), pidfd_.get(), SIGHUP);
}

std::unique_ptr<ChildKiller> ProcessSignaller::clone_killer() const {
  return std::make_unique<ProcessSignaller>(*this);
}

}  // namespace pty
