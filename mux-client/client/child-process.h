#pragma once

// Starting the programs the client runs itself: the multiplexer server when
// a unix socket does not answer, and a domain's proxy command. The child
// gets the given descriptors as its standard input and output (its standard
// error is ours), the umask saved at start-up, and nothing else of ours:
// every descriptor of this process is close-on-exec.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "errors/error.h"
#include "pty/system/exit-status.h"

namespace mux_client {

struct StartedChild {
  pid_t pid = -1;
};

// `stdin_fd`/`stdout_fd` of -1 keep ours.
errors::Result<StartedChild> start_child(const std::vector<std::string>& argv, int stdin_fd,
                                         int stdout_fd);
// The debug rendering of a command: "\"prog\" \"arg\"".
std::string command_debug(const std::vector<std::string>& argv);

// waitpid without blocking: the status once the child has ended.
errors::Result<std::optional<pty::ExitStatus>> try_wait_child(pid_t pid);
errors::Result<pty::ExitStatus> wait_child(pid_t pid);

}  // namespace mux_client
