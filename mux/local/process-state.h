#pragma once

// Where a local pane's program stands: running (with the channel on which
// its exit status arrives and the handle that asks it to end), ended with
// the pane still open to show the exit message, or ended for good, when the
// registry removes the pane. An exit is noticed only when the pane is asked
// whether it is dead.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "mux/local/child-waiter.h"
#include "process-info/local-process-info.h"
#include "pty/system/pty-system.h"

namespace mux {

struct ProcessRunning {
  std::shared_ptr<ExitChannel> child_waiter;
  std::optional<std::uint32_t> pid;
  std::unique_ptr<pty::ChildKiller> signaller;
  bool killed = false;
};

struct ProcessDeadPendingClose {
  bool killed = false;
};

struct ProcessDead {};

using ProcessState = std::variant<ProcessRunning, ProcessDeadPendingClose, ProcessDead>;

// "Running { pid: Some(42), killed: false }", "DeadPendingClose { killed: true }", "Dead".
std::string debug_string(const ProcessState& state);

// The process tree under a pane's program, kept for 300 ms.
struct CachedProcInfo {
  process_info::LocalProcessInfo root;
  // The youngest process of the tree, without its children.
  process_info::LocalProcessInfo foreground;
  std::chrono::steady_clock::time_point updated;
};

// The process that started last, walking depth first from the root; a later
// one with the same start time wins. Returned without its children.
process_info::LocalProcessInfo youngest_process(const process_info::LocalProcessInfo& root);

}  // namespace mux
