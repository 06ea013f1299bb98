#pragma once

// Turns the server into a daemon: takes an exclusive lock on the pid file
// (one server per pid file), opens the log files (none in a runtime
// directory that others can write to) and /dev/null, forks, starts a new
// session, forks again, and in the grandchild writes its pid to the pid
// file and makes those files its standard streams. The
// intermediate process exits with status 0; the invoking one waits for the
// daemon's word on its start-up (readiness.h) and exits 0 once it serves, or
// 1 with its error. Only the grandchild returns, with the pid file's
// descriptor (locked, not close-on-exec), so that the program it executes
// next keeps the lock.
//
//   auto pid_fd = mux_server::daemonize(config::state::current_config());
//   if (!pid_fd) return fail(pid_fd.error());   // nothing forked before a failure here
//   ... re-execute the program with --pid-file-fd *pid_fd ...

#include <filesystem>
#include <optional>

#include "config/domains/daemon-options.h"
#include "errors/error.h"
#include "pty/descriptors/file-descriptor.h"

namespace mux_server {

// Opens the pid file (missing directories are made private), adds the
// sticky bit, locks it without waiting and truncates it. A symbolic link, a
// FIFO or a file of another user found there fails the open and is left as
// it is. "unable to lock pid file {}: {}" while another process holds the
// lock.
errors::Result<pty::FileDescriptor> lock_pid_file(const std::filesystem::path& path);

// Writes "<pid>\n" and clears close-on-exec. A pid file that cannot be
// written (a full file system) fails the start: "writing pid file {}: {}".
errors::Result<int> write_pid_file(int fd, const std::filesystem::path& path);

// A server in the foreground: the pid file locked as a daemon would lock it
// (the same refusal while another server holds it), with this process's
// pid, close-on-exec. Kept open for the life of the process. Empty under
// WSL.
errors::Result<std::optional<pty::FileDescriptor>> hold_pid_file(
    const config::DaemonOptions& options, const std::filesystem::path& runtime_dir);

// See the top of this file. Under WSL no pid file is used and the result is
// empty. hold_pid_file and daemonize refuse a pid file in a runtime
// directory that others can write to, or that is not the user's, before
// they open anything there.
errors::Result<std::optional<int>> daemonize(const config::DaemonOptions& options,
                                             const std::filesystem::path& runtime_dir);

}  // namespace mux_server
