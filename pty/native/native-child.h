#pragma once

// NativeChild: a program started on a local pseudo-terminal. The pane's
// child-waiter thread owns it and blocks in wait(); other threads end the
// program through a ProcessSignaller from clone_killer().

#include <sys/types.h>

#include <memory>
#include <optional>

#include "pty/descriptors/file-descriptor.h"
#include "pty/native/signal-calls.h"
#include "pty/system/pty-system.h"

namespace pty {

class NativeChild : public Child {
 public:
  // `pidfd` may be null on kernels without pid descriptors; signals then go
  // by pid.
  NativeChild(pid_t pid, std::shared_ptr<const FileDescriptor> pidfd, KillEscalation escalation,
              const SignalCalls& calls = system_signal_calls());

  std::string debug_string() const override;
  // SIGHUP; if the child has not ended after the escalation's checks, SIGKILL.
  errors::Result<void> kill() override;
  std::unique_ptr<ChildKiller> clone_killer() const override;
  errors::Result<std::optional<ExitStatus>> try_wait() override;
  errors::Result<ExitStatus> wait() override;
  std::optional<std::uint32_t> process_id() const override {
    return static_cast<std::uint32_t>(pid_);
  }

 private:
  pid_t pid_;
  std::shared_ptr<const FileDescriptor> pidfd_;
  KillEscalation escalation_;
  const SignalCalls* calls_;
  std::optional<ExitStatus> status_;
};

}  // namespace pty
