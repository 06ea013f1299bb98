/*
 * Turns the daemon's optional paths into real ones and opens its log files. Each open_* call
 * resolves its path, falling back to a name in the runtime directory, and passes it to
 * open_log_file. The overloads without a directory fetch the process's own and forward to the
 * others.
 */
#include "config/domains/daemon-options.h"

#include "startup-env/directories.h"
#include "startup-env/user-only-files.h"

namespace config {

namespace {

// A configured path is returned as it stands: a relative one is not joined to `runtime_dir`.
std::filesystem::path or_in(const std::optional<std::filesystem::path>& configured,
                            const std::filesystem::path& runtime_dir, const char* name) {
  return configured ? *configured : runtime_dir / name;
}

}  // namespace

std::filesystem::path DaemonOptions::resolved_pid_file(
    const std::filesystem::path& runtime_dir) const {
  return or_in(pid_file, runtime_dir, "pid");
}
std::filesystem::path DaemonOptions::resolved_stdout(
    const std::filesystem::path& runtime_dir) const {
  return or_in(stdout_path, runtime_dir, "log");
}
std::filesystem::path DaemonOptions::resolved_stderr(
    const std::filesystem::path& runtime_dir) const {
  // The same default name as for stdout, so by default both streams are opened separately on one
  // file and rely on append mode not to overwrite each other.
  return or_in(stderr_path, runtime_dir, "log");
}
std::filesystem::path DaemonOptions::resolved_pid_file() const {
  return resolved_pid_file(startup_env::runtime_dir());
}

errors::Result<pty::FileDescriptor> DaemonOptions::open_stdout(
    const std::filesystem::path& runtime_dir) const {
  return open_log_file(resolved_stdout(runtime_dir));
}
errors::Result<pty::FileDescriptor> DaemonOptions::open_stderr(
    const std::filesystem::path& runtime_dir) const {
  return open_log_file(resolved_stderr(runtime_dir));
}
errors::Result<pty::FileDescriptor> DaemonOptions::open_stdout() const {
  return open_stdout(startup_env::runtime_dir());
}
errors::Result<pty::FileDescriptor> DaemonOptions::open_stderr() const {
  return open_stderr(startup_env::runtime_dir());
}

errors::Result<pty::FileDescriptor> open_log_file(const std::filesystem::path& path) {
  // A bare file name such as "log" has an empty parent, so there is no directory to create.
  if (std::filesystem::path parent = path.parent_path(); !parent.empty()) {
    auto made = startup_env::create_user_only_dirs(parent);
    if (!made) return std::unexpected(std::move(made.error()));
  }
  auto fd = startup_env::open_own_file_for_append(path);
  if (!fd) {
    return std::unexpected(std::move(fd.error()).add_context("opening log file"));
  }
  return pty::FileDescriptor::adopt(*fd);
}

}  // namespace config
