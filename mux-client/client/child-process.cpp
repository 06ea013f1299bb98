// Starting and waiting for the client's own child processes.

#include "mux-client/client/child-process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "logging/debug-quote.h"
#include "pty/command/umask-saver.h"

namespace mux_client {

std::string command_debug(const std::vector<std::string>& argv) {
  std::string out;
  for (const auto& arg : argv) {
    if (!out.empty()) out += ' ';
    out += logging::quoted_for_debug(arg);
  }
  return out;
}

errors::Result<StartedChild> start_child(const std::vector<std::string>& argv, int stdin_fd,
                                         int stdout_fd) {
  if (argv.empty()) return errors::fail("the command names no program to run");
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const std::optional<std::uint32_t> mask = pty::saved_umask();
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return std::unexpected(errors::system_error("pipe", errno));
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    return std::unexpected(errors::system_error("fork", err));
  }
  if (pid == 0) {
    // Only async-signal-safe calls from here on.
    if (stdin_fd >= 0 && ::dup2(stdin_fd, 0) < 0) ::_exit(127);
    if (stdout_fd >= 0 && ::dup2(stdout_fd, 1) < 0) ::_exit(127);
    if (mask) ::umask(static_cast<mode_t>(*mask));
    ::execvp(args[0], args.data());
    const int err = errno;
    [[maybe_unused]] ssize_t n = ::write(report[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(report[1]);
  int child_errno = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &child_errno, sizeof child_errno);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n == sizeof child_errno) {
    ::waitpid(pid, nullptr, 0);
    return std::unexpected(errors::system_error(fmt::format("exec {}", argv[0]), child_errno));
  }
  return StartedChild{pid};
}

errors::Result<std::optional<pty::ExitStatus>> try_wait_child(pid_t pid) {
  int status = 0;
  const pid_t got = ::waitpid(pid, &status, WNOHANG);
  if (got < 0) return std::unexpected(errors::system_error("waitpid", errno));
  if (got == 0) return std::optional<pty::ExitStatus>();
  return std::optional<pty::ExitStatus>(pty::ExitStatus::from_wait_status(status));
}

errors::Result<pty::ExitStatus> wait_child(pid_t pid) {
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return std::unexpected(errors::system_error("waitpid", errno));
  return pty::ExitStatus::from_wait_status(status);
}

}  // namespace mux_client
