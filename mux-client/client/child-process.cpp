// Starting and waiting for the client's own child processes.

#include "mux-client/client/child-process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "logging/debug-quote.h"
#include "pty/command/umask-saver.h"
#include "startup-env/environment.h"

namespace mux_client {

std::string command_debug(const std::vector<std::string>& argv) {
  std::string out;
  for (const auto& arg : argv) {
    if (!out.empty()) out += ' ';
    out += logging::quoted_for_debug(arg);
  }
  return out;
}

namespace {

// Everything the child needs, made before the fork: between fork and exec
// in a process with other threads only async-signal-safe calls may run, so
// the search of PATH and the fallback to /bin/sh for a file without "#!"
// are done here over prepared arrays, and the child only calls execve.
struct ExecPlan {
  std::vector<std::string> candidates;  // the paths to try, in order
  std::vector<char*> args;
  startup_env::EnvBlock env;  // through the environment's lock: another thread may set a variable
  std::vector<char*> shell_args;  // "/bin/sh", the candidate (filled in the child), args...
};

ExecPlan plan_exec(const std::vector<std::string>& argv) {
  ExecPlan plan;
  const std::string& program = argv.front();
  if (program.find('/') != std::string::npos) {
    plan.candidates.push_back(program);
  } else {
    const std::string path = startup_env::env_get("PATH").value_or("/bin:/usr/bin");
    const std::string_view dirs = path;
    std::size_t start = 0;
    for (;;) {
      const std::size_t colon = dirs.find(':', start);
      const std::string_view dir = dirs.substr(start, colon == std::string_view::npos ? colon : colon - start);
      // An empty entry is the current directory.
      plan.candidates.push_back(dir.empty() ? program : std::string(dir) + "/" + program);
      if (colon == std::string_view::npos) break;
      start = colon + 1;
    }
  }
  for (const auto& arg : argv) plan.args.push_back(const_cast<char*>(arg.c_str()));
  plan.args.push_back(nullptr);
  static char shell[] = "/bin/sh";
  plan.shell_args.push_back(shell);
  plan.shell_args.push_back(nullptr);
  for (std::size_t i = 1; i < argv.size(); ++i) plan.shell_args.push_back(plan.args[i]);
  plan.shell_args.push_back(nullptr);
  return plan;
}

// In the child: the errno to report when no candidate could be run.
int exec_plan(ExecPlan& plan) {
  bool denied = false;
  int last = ENOENT;
  for (auto& candidate : plan.candidates) {
    ::execve(candidate.c_str(), plan.args.data(), plan.env.data());
    last = errno;
    if (last == ENOEXEC) {
      plan.shell_args[1] = candidate.data();
      ::execve(plan.shell_args[0], plan.shell_args.data(), plan.env.data());
      return errno;
    }
    if (last == EACCES) {
      denied = true;
    } else if (last != ENOENT && last != ENOTDIR && last != ESTALE && last != ENODEV && last != ETIMEDOUT) {
      return last;
    }
  }
  return denied ? EACCES : last;
}

}  // namespace

errors::Result<StartedChild> start_child(const std::vector<std::string>& argv, int stdin_fd,
                                         int stdout_fd) {
  if (argv.empty()) return errors::fail("the command names no program to run");
  ExecPlan plan = plan_exec(argv);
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
    const int err = exec_plan(plan);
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
