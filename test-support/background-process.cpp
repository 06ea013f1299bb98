// Peer servers started with posix_spawn and stopped by the destructor.

#include "test-support/background-process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "startup-env/environment.h"

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

// An inherited variable that is also overridden is left out, since a lookup in the child would
// otherwise find the old value first.
std::vector<std::string> environment_with(const EnvOverrides& overrides) {
  std::vector<std::string> entries;
  for (auto& [name, value] : startup_env::env_snapshot()) {
    bool replaced = false;
    for (const auto& o : overrides) replaced |= o.first == name;
    if (!replaced) entries.push_back(name + "=" + value);
  }
  for (const auto& [name, value] : overrides) entries.push_back(name + "=" + value);
  return entries;
}

void stop_process(pid_t pid) {
  // Stopped and moved-from objects hold -1 here. Negated below, -1 would signal process 1, and 0
  // would signal the caller's own group.
  if (pid <= 0) return;
  // The whole group: a wrapper such as dbus-run-session leaves children behind.
  ::kill(-pid, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < deadline) {
    // WNOHANG gives 0 while the process runs, so the loop polls every 10 ms and returns as soon as
    // the process is reaped.
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace

std::optional<BackgroundProcess> BackgroundProcess::start(const std::vector<std::string>& argv,
                                                          std::chrono::milliseconds timeout,
                                                          const EnvOverrides& env) {
  // at() throws on an empty argv.
  const std::string path = find_program(argv.at(0));
  if (path.empty()) return std::nullopt;
  int out[2];
  // Close-on-exec keeps both ends out of the child under their own numbers. The copy that adddup2
  // makes as descriptor 1 does not carry the flag.
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // envp points into these strings, so they have to outlive the spawn call.
  const std::vector<std::string> entries = environment_with(env);
  std::vector<char*> envp;
  for (const std::string& e : entries) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group numbered like the child's pid, which is what lets stop_process
  // signal -pid.
  posix_spawnattr_setpgroup(&attr, 0);

  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(out[1]);
  // With the parent's write end closed, a child that exits without a full line gives end of file
  // at once instead of using up the timeout.
  if (rc != 0) {
    ::close(out[0]);
    return std::nullopt;
  }

  std::string line;
  const auto deadline = Clock::now() + timeout;
  while (true) {
    // The time left is worked out anew for each byte, so `timeout` limits the whole line and not
    // each wait.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{out[0], POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char c;
    // Reading single bytes leaves whatever follows the line feed in the pipe.
    if (::read(out[0], &c, 1) != 1) break;
    // The read end stays open in the object, so later output of the child does not hit a pipe
    // without a reader.
    if (c == '\n') return BackgroundProcess(pid, out[0], std::move(line));
    line += c;
  }
  ::close(out[0]);
  stop_process(pid);
  return std::nullopt;
}

BackgroundProcess::BackgroundProcess(BackgroundProcess&& other) noexcept
    : pid_(other.pid_), out_fd_(other.out_fd_), first_line_(std::move(other.first_line_)) {
  // start() moves a temporary into the optional. If the temporary kept its pid, its destructor
  // would stop the process that was just started.
  other.pid_ = -1;
  other.out_fd_ = -1;
}

BackgroundProcess::~BackgroundProcess() { stop(); }

// Resetting both members makes a second call do nothing.
void BackgroundProcess::stop() {
  stop_process(pid_);
  pid_ = -1;
  if (out_fd_ >= 0) ::close(out_fd_);
  out_fd_ = -1;
}

}  // namespace test_support
