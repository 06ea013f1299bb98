#pragma once

// Starting a process on a pseudo-terminal as a session leader with a clean
// process state. Everything the child needs is prepared before vfork; until
// exec the child makes only async-signal-safe calls, since it runs in the
// memory of a multi-threaded process whose other threads may hold locks.
//
// In the child, after its standard streams are installed and its directory
// changed: every signal back to its default action, an empty signal mask,
// setsid, the terminal on descriptor 0 made the controlling terminal when
// asked, every descriptor above 2 closed, then the umask. A failure of any
// step, or of exec itself, comes back to the parent as an error.

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>

#include "errors/error.h"
#include "pty/command/command-builder.h"
#include "pty/descriptors/file-descriptor.h"

namespace pty {

// What the child sets up for itself before exec.
struct ChildSetup {
  bool controlling_tty = true;
  // The child's file-creation mask; absent keeps the parent's.
  std::optional<std::uint32_t> umask;
};

struct SpawnedProcess {
  pid_t pid;
  // A descriptor for the child that signals cannot outlive; absent on
  // kernels without pidfd_open.
  std::optional<FileDescriptor> pidfd;
};

// Starts `description` with `stdio` installed as descriptors 0, 1 and 2; the
// parent's copies are closed when this returns.
errors::Result<SpawnedProcess> spawn_process(const ProcessDescription& description,
                                             std::array<FileDescriptor, 3> stdio,
                                             const ChildSetup& setup);

}  // namespace pty
