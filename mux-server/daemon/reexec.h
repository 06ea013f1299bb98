#pragma once

// The daemon's last step: replaces its process image with the server
// program again, passing the pid file's descriptor and the options that
// matter (reexec_args), with the file-creation mask the server was started
// with. Returns only on failure: "failed to re-exec: {}".

#include <optional>
#include <sys/types.h>

#include "errors/error.h"
#include "mux-server/app/command-line.h"

namespace mux_server {

errors::Error reexec(const Opt& opt, std::optional<int> pid_file_fd, std::optional<mode_t> umask_before);

}  // namespace mux_server
