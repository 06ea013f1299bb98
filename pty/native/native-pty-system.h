#pragma once

// The local PtySystem: pseudo-terminals from openpty(3), programs started on
// their slave side as session leaders.

#include <memory>
#include <optional>
#include <string>

#include "pty/native/signal-calls.h"
#include "pty/system/pty-system.h"

namespace pty {

struct LocalPtyOptions {
  KillEscalation kill_escalation;
  const SignalCalls* signal_calls = &system_signal_calls();
};

std::unique_ptr<PtySystem> local_pty_system(LocalPtyOptions options = {});

namespace detail {
// The device path of the terminal `fd`, found with `ttyname` (ttyname_r's
// shape): the buffer starts at 128 bytes and doubles on ERANGE up to 64 KiB.
// Absent when it cannot be found.
std::optional<std::string> slave_name(int fd,
                                      int (*ttyname)(int fd, char* buffer, std::size_t size));
}  // namespace detail

}  // namespace pty
