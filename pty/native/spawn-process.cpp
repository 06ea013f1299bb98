#include "pty/native/spawn-process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <fmt/format.h>

#include "pty/descriptors/close-descriptors.h"
#include "pty/descriptors/descriptor-error.h"
#include "pty/descriptors/pipe.h"
#include "pty/native/exec-arguments.h"

namespace pty {
namespace {

// The child step that failed, sent to the parent with its errno through a
// close-on-exec pipe: when the program starts, the pipe closes unwritten.
// (A pipe rather than the memory vfork shares: some sanitizers turn vfork
// into fork.)
enum class ChildStep : int { Stdio = 1, ChangeDir, Setsid, ControllingTty, Exec };

struct ChildFailure {
  ChildStep step;
  int errnum;
};

// Everything the child reads, laid out before vfork so that it needs no
// allocation afterwards.
struct ChildPlan {
  const char* program;
  char* const* argv;
  char* const* envp;
  const char* cwd;
  int stdio[3];
  bool controlling_tty;
  bool set_umask;
  mode_t umask;
  int report_fd;
};

// The job-control and termination signals come first: a shell started from a
// parent that ignores them would otherwise inherit the ignoring. The rest
// follow so that nothing the parent ignores (SIGPIPE above all) reaches the
// program.
constexpr int kResetFirst[] = {SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM};

[[noreturn]] void child_failed(const ChildPlan& plan, ChildStep step) noexcept {
  const ChildFailure failure{step, errno};
  // Nothing to do if the report cannot be written; the parent then sees the
  // child exit.
  [[maybe_unused]] ssize_t n = ::write(plan.report_fd, &failure, sizeof failure);
  ::_exit(127);
}

void reset_signals() noexcept {
  // Straight to the kernel: the C library's sigaction refuses its own
  // internal signals, which a parent started through posix_spawn may have
  // left ignored. A zeroed kernel record is SIG_DFL with no flags and an
  // empty mask on every architecture.
  alignas(8) const unsigned char default_action[64] = {};
  constexpr unsigned long kKernelSigsetSize = (NSIG - 1) / 8;
  auto reset = [&](int signal) {
    ::syscall(SYS_rt_sigaction, signal, default_action, nullptr, kKernelSigsetSize);
  };
  for (int signal : kResetFirst) reset(signal);
  // SIGKILL and SIGSTOP are refused; that is fine.
  for (int signal = 1; signal < NSIG; ++signal) reset(signal);
  sigset_t empty;
  ::sigemptyset(&empty);
  ::sigprocmask(SIG_SETMASK, &empty, nullptr);
}

[[noreturn]] void run_child(const ChildPlan& plan) noexcept {
  for (int target = 0; target < 3; ++target) {
    if (::dup2(plan.stdio[target], target) < 0) child_failed(plan, ChildStep::Stdio);
  }
  if (::chdir(plan.cwd) != 0) child_failed(plan, ChildStep::ChangeDir);
  reset_signals();
  if (::setsid() < 0) child_failed(plan, ChildStep::Setsid);
  if (plan.controlling_tty && ::ioctl(0, TIOCSCTTY, 0) < 0) {
    child_failed(plan, ChildStep::ControllingTty);
  }
  close_fds_above_stderr_except(plan.report_fd);
  if (plan.set_umask) ::umask(plan.umask);
  ::execve(plan.program, plan.argv, plan.envp);
  child_failed(plan, ChildStep::Exec);
}

// vfork rather than fork: the child borrows the parent's memory until it
// executes its program, so no page tables are copied (a large GUI process
// would pay for every mapping) and no fork handlers take the allocator's
// locks. The parent is suspended meanwhile; signals are blocked around it so
// that no handler of this program runs in the child.
pid_t start_child(const ChildPlan& plan) {
  sigset_t all;
  sigset_t previous;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  const pid_t pid = ::vfork();
  if (pid == 0) run_child(plan);
  const int saved_errno = errno;
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = saved_errno;
  return pid;
}

errors::Error child_error(ChildStep step, int errnum, const ProcessDescription& description) {
  errors::Error error = os_error(errnum);
  switch (step) {
    case ChildStep::Stdio:
      return std::move(error).add_context("failed to install the standard streams of the child");
    case ChildStep::ChangeDir:
      return std::move(error).add_context(
          fmt::format("failed to change the child's directory to {:?}", description.cwd));
    case ChildStep::Setsid:
      return std::move(error).add_context("setsid failed in the child");
    case ChildStep::ControllingTty:
      return std::move(error).add_context("ioctl(TIOCSCTTY) failed in the child");
    case ChildStep::Exec:
      break;
  }
  return std::move(error).add_context(fmt::format("failed to execute {:?}", description.program));
}

// A copy of `fd` numbered 3 or above, so that installing one standard stream
// cannot overwrite the source of another.
errors::Result<FileDescriptor> above_stderr(FileDescriptor fd) {
  if (fd.raw() > 2) return fd;
  const int copy = ::fcntl(fd.raw(), F_DUPFD_CLOEXEC, 3);
  if (copy < 0) {
    return std::unexpected(descriptor_error(fmt::format("dup of fd {} failed", fd.raw()), errno));
  }
  return FileDescriptor::adopt(copy);
}

// The child's report: nothing when its program started.
std::optional<ChildFailure> read_report(const FileDescriptor& fd) {
  ChildFailure failure{};
  while (true) {
    const ssize_t n = ::read(fd.raw(), &failure, sizeof failure);
    if (n < 0 && errno == EINTR) continue;
    if (n == static_cast<ssize_t>(sizeof failure)) return failure;
    return std::nullopt;
  }
}

}  // namespace

errors::Result<SpawnedProcess> spawn_process(const ProcessDescription& description,
                                             std::array<FileDescriptor, 3> stdio,
                                             const ChildSetup& setup) {
  std::vector<FileDescriptor> streams;
  for (auto& fd : stdio) {
    auto moved = above_stderr(std::move(fd));
    if (!moved) return std::unexpected(std::move(moved.error()));
    streams.push_back(std::move(*moved));
  }

  auto report = Pipe::create();
  if (!report) return std::unexpected(std::move(report.error()));

  const std::vector<char*> argv = exec_pointers(description.argv);
  const std::vector<char*> envp = exec_pointers(description.env);
  const ChildPlan plan{
      .program = description.program.c_str(),
      .argv = argv.data(),
      .envp = envp.data(),
      .cwd = description.cwd.c_str(),
      .stdio = {streams[0].raw(), streams[1].raw(), streams[2].raw()},
      .controlling_tty = setup.controlling_tty,
      .set_umask = setup.umask.has_value(),
      .umask = static_cast<mode_t>(setup.umask.value_or(0)),
      .report_fd = report->write.raw(),
  };

  const pid_t pid = start_child(plan);
  if (pid < 0) {
    return std::unexpected(
        os_error(errno).add_context(fmt::format("failed to start {:?}", description.program)));
  }
  // Taken before anyone can reap the child, so it names this child.
  std::optional<FileDescriptor> pidfd = open_pidfd(pid);
  { FileDescriptor write_end = std::move(report->write); }
  if (auto failure = read_report(report->read)) {
    int ignored = 0;
    while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
    return std::unexpected(child_error(failure->step, failure->errnum, description));
  }
  return SpawnedProcess{pid, std::move(pidfd)};
}

}  // namespace pty
