#pragma once

// Whether a new local pane still fits among the process's file
// descriptors, and the refusal when it does not: one plain line that says
// what failed and what to do, where the descriptor that ran out first (a
// duplicate, a pipe, the child's own) would have made a puzzle of it.
//
//   if (auto room = check_descriptor_room(command); !room) co_return ...;

#include <cstddef>

#include "errors/error.h"
#include "pty/command/command-builder.h"

namespace mux {

// What a pane opens: its pseudo-terminal and the copies its threads hold,
// the reader's socket pair and pipe, the event descriptors and the child's
// process descriptor, and a few that starting the child takes for a moment.
inline constexpr std::size_t kPaneDescriptors = 16;

// "cannot start sleep: too many open files (limit 2048; see ulimit_nofile)",
// of the kind TooManyOpenFiles.
errors::Error too_many_open_files(const pty::CommandBuilder& command);

// The refusal when fewer than kPaneDescriptors descriptors are free.
errors::Result<void> check_descriptor_room(const pty::CommandBuilder& command);

}  // namespace mux
