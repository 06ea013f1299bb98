// Peer programs started with posix_spawn, and programs on a pseudo-terminal
// started with forkpty.

#include "test-support/child-process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "startup-env/environment.h"

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

// The inherited environment without `unset` and the names of `overrides`,
// then `overrides`.
std::vector<std::string> child_environment(const EnvOverrides& overrides,
                                           const std::vector<std::string>& unset = {}) {
  std::vector<std::string> entries;
  for (auto& [name, value] : startup_env::env_snapshot()) {
    const bool replaced = std::any_of(overrides.begin(), overrides.end(),
                                      [&](const auto& o) { return o.first == name; });
    const bool removed = std::find(unset.begin(), unset.end(), name) != unset.end();
    if (!replaced && !removed) entries.push_back(name + "=" + value);
  }
  for (const auto& [name, value] : overrides) entries.push_back(name + "=" + value);
  return entries;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (auto& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

int wait_status(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::optional<ChildOutput> run_child(const std::vector<std::string>& argv,
                                     const EnvOverrides& env) {
  if (argv.empty()) return std::nullopt;
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  std::vector<std::string> args = argv;
  std::vector<std::string> environment = child_environment(env);
  std::vector<char*> arg_pointers = pointers(args);
  std::vector<char*> env_pointers = pointers(environment);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, arg_pointers.data(),
                                env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (rc != 0) {
    ::close(pipe_fds[0]);
    return std::nullopt;
  }
  ChildOutput result;
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    result.out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  result.exit_status = wait_status(pid);
  return result;
}

std::vector<std::optional<ChildOutput>> run_children(
    const std::vector<std::vector<std::string>>& commands, const EnvOverrides& env) {
  std::vector<std::optional<ChildOutput>> results(commands.size());
  std::atomic<std::size_t> next{0};
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 16u);
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      for (std::size_t i = next++; i < commands.size(); i = next++) {
        results[i] = run_child(commands[i], env);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  return results;
}

int run_quiet(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = argv;
  std::vector<std::string> environment = child_environment({});
  std::vector<char*> arg_pointers = pointers(args);
  std::vector<char*> env_pointers = pointers(environment);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, arg_pointers.data(),
                                env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  return wait_status(pid);
}

std::string find_program(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const std::optional<std::string> path = startup_env::env_get("PATH");
  std::string_view dirs = path ? std::string_view(*path) : std::string_view("/usr/bin:/bin");
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const std::string dir(dirs.substr(0, colon));
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

bool program_available(const std::string& program) {
  return program.find('/') == std::string::npos && !find_program(program).empty();
}

errors::Result<std::unique_ptr<PtyChild>> PtyChild::start(const PtyChildOptions& options) {
  if (options.argv.empty()) return errors::fail("no program to start");
  const std::string path = find_program(options.argv[0]);
  if (path.empty()) return errors::failf("program {} not found", options.argv[0]);

  // Everything the child needs is built before the fork: it only execs.
  std::vector<std::string> env_strings = child_environment(options.set_env, options.unset_env);
  std::vector<char*> envp = pointers(env_strings);
  std::vector<std::string> arg_strings = options.argv;
  std::vector<char*> args = pointers(arg_strings);
  const std::string cwd = options.working_directory;
  const bool echo = options.echo;

  struct winsize ws {};
  ws.ws_row = options.rows;
  ws.ws_col = options.cols;
  ws.ws_xpixel = options.pixel_width;
  ws.ws_ypixel = options.pixel_height;

  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return errors::failf("forkpty: {}", std::strerror(errno));
  if (pid == 0) {
    if (!echo) {
      termios t{};
      if (::tcgetattr(STDIN_FILENO, &t) == 0) {
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
      }
    }
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execve(path.c_str(), args.data(), envp.data());
    ::_exit(127);
  }
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  return std::unique_ptr<PtyChild>(new PtyChild(pid, master));
}

PtyChild::~PtyChild() {
  if (master_ >= 0) ::close(master_);
  if (pid_ <= 0 || reaped_) return;
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  int status = 0;
  ::kill(pid_, SIGHUP);
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool PtyChild::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::optional<std::string> PtyChild::read_until(std::string_view needle,
                                                std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (true) {
    if (auto at = output_.find(needle, consumed_); at != std::string::npos) {
      std::string piece = output_.substr(consumed_, at + needle.size() - consumed_);
      consumed_ = at + needle.size();
      return piece;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= std::chrono::milliseconds(0)) return std::nullopt;
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;  // the child is gone
    output_.append(buffer, static_cast<std::size_t>(n));
  }
}

std::optional<int> PtyChild::wait_exit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped_ = true;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

}  // namespace test_support
