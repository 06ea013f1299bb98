// The pid file, the double fork and the standard streams of the daemon.

#include "mux-server/daemon/daemonize.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/frontend/version-info.h"
#include "logging/log.h"
#include "mux-server/app/log-targets.h"
#include "mux-server/daemon/readiness.h"
#include "startup-env/directories.h"
#include "startup-env/environment.h"
#include "startup-env/user-only-files.h"

namespace mux_server {
namespace {

errors::Error os_error(int err, std::string context) {
  return errors::Error(std::strerror(err)).add_context(std::move(context));
}

[[noreturn]] void leave(int status) {
  std::fflush(nullptr);
  ::_exit(status);
}

// The pid that the holder of the lock wrote, for the refusal's text.
std::string holder_of(int fd) {
  char line[32] = {};
  const ssize_t read = ::pread(fd, line, sizeof line - 1, 0);
  if (read <= 0) return {};
  std::string pid(line, static_cast<std::size_t>(read));
  if (const auto end = pid.find_first_of("\r\n"); end != std::string::npos) pid.resize(end);
  return pid;
}

// Never a link; never waits, as the open of a FIFO would; an existing file
// is opened without O_CREAT, so that what is there is judged by its type
// and owner before anything changes it, and a missing one is made anew.
int open_pid_file(const std::filesystem::path& path) {
  constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int existing = ::open(path.c_str(), kFlags);
    if (existing >= 0 || errno != ENOENT) return existing;
    const int made = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    if (made >= 0 || errno != EEXIST) return made;
  }
  return -1;
}

errors::Result<void> write_pid(int fd, const std::filesystem::path& path) {
  const std::string text = std::to_string(::getpid()) + "\n";
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t wrote = ::write(fd, rest.data(), rest.size());
    if (wrote < 0 && errno == EINTR) continue;
    // A short write (no space) is retried and then meets the error.
    if (wrote < 0) return std::unexpected(os_error(errno, fmt::format("writing pid file {}", path.string())));
    rest.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return {};
}

// The pid file's path. One in the runtime directory is the first file the
// server opens there: a runtime directory that others can write to, or
// that is not the user's, is refused before anything in it is opened, as
// the socket there would be later.
errors::Result<std::filesystem::path> pid_file_path(const config::DaemonOptions& options,
                                                    const std::filesystem::path& runtime_dir) {
  std::filesystem::path path = options.resolved_pid_file(runtime_dir);
  if (path.parent_path() != runtime_dir) return path;
  if (auto made = startup_env::create_user_only_dirs(runtime_dir); !made) {
    return std::unexpected(std::move(made.error())
                               .add_context(fmt::format("while creating directory structure: {}",
                                                        runtime_dir.string())));
  }
  if (auto checked = startup_env::check_user_only_directory(runtime_dir); !checked) {
    return std::unexpected(
        std::move(checked.error()).add_context(fmt::format("opening pid file {}", path.string())));
  }
  return path;
}

// Where the daemon's standard output or error goes. A stream left to its
// log in the runtime directory goes nowhere when other users can write to
// that directory or it is not the user's, as the logger keeps no file there:
// they could read what the log tells, or have planted the file.
class DaemonStreams {
 public:
  DaemonStreams(const config::DaemonOptions& options, const std::filesystem::path& runtime_dir)
      : options_(options), runtime_dir_(runtime_dir) {
    if (options.stdout_path && options.stderr_path) return;
    if (!startup_env::create_user_only_dirs(runtime_dir)) return;  // the open tells why
    if (auto checked = startup_env::check_user_only_directory(runtime_dir); !checked) {
      const auto log = options.stdout_path ? options.resolved_stderr(runtime_dir)
                                           : options.resolved_stdout(runtime_dir);
      logging::warn(kServerLogTarget, "not keeping the daemon's log {}: {}", log.string(),
                    checked.error());
      unsafe_ = true;
    }
  }

  errors::Result<pty::FileDescriptor> open_stdout() const {
    return unsafe_ && !options_.stdout_path ? open_nowhere() : options_.open_stdout(runtime_dir_);
  }
  errors::Result<pty::FileDescriptor> open_stderr() const {
    return unsafe_ && !options_.stderr_path ? open_nowhere() : options_.open_stderr(runtime_dir_);
  }

 private:
  static errors::Result<pty::FileDescriptor> open_nowhere() {
    const int raw = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (raw < 0) return std::unexpected(os_error(errno, "opening /dev/null for write"));
    return pty::FileDescriptor::adopt(raw);
  }

  const config::DaemonOptions& options_;
  const std::filesystem::path& runtime_dir_;
  bool unsafe_ = false;
};

}  // namespace

errors::Result<pty::FileDescriptor> lock_pid_file(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  if (parent.empty()) return errors::failf("{} has no parent?", path.string());
  if (auto made = startup_env::create_user_only_dirs(parent); !made) {
    return std::unexpected(std::move(made.error())
                               .add_context(fmt::format("while creating directory structure: {}",
                                                        parent.string())));
  }
  const std::string opening = fmt::format("opening pid file {}", path.string());
  const int raw = open_pid_file(path);
  if (raw < 0) return std::unexpected(os_error(errno, opening));
  pty::FileDescriptor fd = pty::FileDescriptor::adopt(raw);
  struct stat status {};
  if (::fstat(raw, &status) != 0) return std::unexpected(os_error(errno, opening));
  // Another user's file, or a FIFO, that someone left there is not ours to
  // change or lock.
  if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
    return std::unexpected(
        errors::Error(fmt::format("{} is not a regular file of the current user", path.string()))
            .add_context(opening));
  }
  (void)::fchmod(raw, (status.st_mode & 07777) | S_ISVTX);
  if (::flock(raw, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    const std::string holder = err == EWOULDBLOCK ? holder_of(raw) : std::string();
    if (holder.empty()) {
      return errors::failf("unable to lock pid file {}: {}", path.string(), std::strerror(err));
    }
    // The running server keeps the listeners it started with: a domain
    // added to the configuration since is reached only by a new server.
    return errors::failf(
        "unable to lock pid file {}: {}: another server (pid {}) is running; it listens only on "
        "the domains configured when it started: stop it (kill {}) to start one with the "
        "current configuration",
        path.string(), std::strerror(err), holder, holder);
  }
  (void)::ftruncate(raw, 0);
  return fd;
}

errors::Result<int> write_pid_file(int fd, const std::filesystem::path& path) {
  if (auto written = write_pid(fd, path); !written) return std::unexpected(std::move(written.error()));
  const int flags = ::fcntl(fd, F_GETFD);
  if (flags >= 0) (void)::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
  return fd;
}

errors::Result<std::optional<pty::FileDescriptor>> hold_pid_file(
    const config::DaemonOptions& options, const std::filesystem::path& runtime_dir) {
  if (config::running_under_wsl()) return std::optional<pty::FileDescriptor>();
  auto path = pid_file_path(options, runtime_dir);
  if (!path) return std::unexpected(std::move(path.error()));
  auto locked = lock_pid_file(*path);
  if (!locked) return std::unexpected(std::move(locked.error()));
  if (auto written = write_pid(locked->raw(), *path); !written) {
    return std::unexpected(std::move(written.error()));
  }
  return std::optional<pty::FileDescriptor>(std::move(*locked));
}

errors::Result<std::optional<int>> daemonize(const config::DaemonOptions& options,
                                             const std::filesystem::path& runtime_dir) {
  std::optional<pty::FileDescriptor> pid_file;
  std::filesystem::path pid_path = options.resolved_pid_file(runtime_dir);
  if (!config::running_under_wsl()) {
    auto checked_path = pid_file_path(options, runtime_dir);
    if (!checked_path) return std::unexpected(std::move(checked_path.error()));
    pid_path = std::move(*checked_path);
    auto locked = lock_pid_file(pid_path);
    if (!locked) return std::unexpected(std::move(locked.error()));
    pid_file = std::move(*locked);
  }
  const DaemonStreams streams(options, runtime_dir);
  auto out = streams.open_stdout();
  if (!out) return std::unexpected(std::move(out.error()));
  auto err = streams.open_stderr();
  if (!err) return std::unexpected(std::move(err.error()));
  const int null_raw = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null_raw < 0) return std::unexpected(os_error(errno, "opening /dev/null for read"));
  pty::FileDescriptor dev_null = pty::FileDescriptor::adopt(null_raw);

  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return std::unexpected(os_error(errno, "pipe"));
  const int ready_read = ready[0];
  const int ready_fd = ready[1];

  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    const int err = errno;
    ::close(ready_read);
    ::close(ready_fd);
    return std::unexpected(os_error(err, "fork"));
  }
  if (child > 0) {
    ::close(ready_fd);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    leave(await_readiness(ready_read, options.resolved_stderr(runtime_dir)));
  }
  ::close(ready_read);
  if (::setsid() < 0) return std::unexpected(os_error(errno, "setsid"));
  const pid_t grandchild = ::fork();
  if (grandchild < 0) return std::unexpected(os_error(errno, "fork"));
  if (grandchild > 0) leave(0);

  // Kept open through the re-execution, which takes it back at once.
  const int ready_flags = ::fcntl(ready_fd, F_GETFD);
  if (ready_flags >= 0) (void)::fcntl(ready_fd, F_SETFD, ready_flags & ~FD_CLOEXEC);
  startup_env::env_set(kReadyFdVariable, std::to_string(ready_fd));

  std::optional<int> result;
  if (pid_file) {
    auto written = write_pid_file(std::move(*pid_file).release(), pid_path);
    if (!written) {
      // Clients would find no server by the pid file: the start has failed.
      report_start_failure_to(ready_fd, written.error().to_string());
      leave(1);
    }
    result = *written;
  }
  std::fflush(nullptr);
  ::dup2(dev_null.raw(), 0);
  ::dup2(out->raw(), 1);
  ::dup2(err->raw(), 2);
  return result;
}

}  // namespace mux_server
