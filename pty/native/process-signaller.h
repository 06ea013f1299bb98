#pragma once

// ProcessSignaller: a ChildKiller detached from its child, for threads that
// must end a pane's program while another thread waits for it. It sends
// SIGHUP only. When it holds the child's pid descriptor it signals through
// that, so once the child has been reaped the kill fails with ESRCH instead
// of reaching whatever process got the pid next.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "pty/descriptors/file-descriptor.h"
#include "pty/native/signal-calls.h"
#include "pty/system/pty-system.h"

namespace pty {

class ProcessSignaller : public ChildKiller {
 public:
  ProcessSignaller(std::optional<std::uint32_t> pid, std::shared_ptr<const FileDescriptor> pidfd,
                   const SignalCalls& calls = system_signal_calls());

  // ProcessSignaller { pid: Some(42) }
  std::string debug_string() const override;
  // SIGHUP to the child; without a pid nothing happens.
  errors::Result<void> kill() override;
  std::unique_ptr<ChildKiller> clone_killer() const override;

  std::optional<std::uint32_t> pid() const { return pid_; }

 private:
  std::optional<std::uint32_t> pid_;
  std::shared_ptr<const FileDescriptor> pidfd_;
  const SignalCalls* calls_;
};

// Sends `signal` through `pidfd` when there is one, else to `pid`. The OS
// error on failure.
errors::Result<void> send_signal(const SignalCalls& calls, pid_t pid, const FileDescriptor* pidfd,
                                 int signal);

}  // namespace pty
