/*
 * Starts helper programs with posix_spawnp, collects what they write to stdout through a pipe and
 * reports how they ended. A batch is shared out among a few threads, each of which runs one child
 * at a time and stores the result under its command's index. Because several spawns can overlap,
 * the pipe descriptors must not leak into other children.
 */
#include "vantile/tests/child-process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

#include "startup-env/environment.h"

namespace vantile::test_support {
namespace {

std::vector<std::string> child_environment(const EnvOverrides& overrides) {
  std::vector<std::string> entries;
  for (auto& [name, value] : startup_env::env_snapshot()) {
    // An overridden name is dropped from the inherited entries before the new value is added, so
    // the child does not see two entries for it.
    bool replaced = std::any_of(overrides.begin(), overrides.end(),
                                [&](const auto& o) { return o.first == name; });
    if (!replaced) entries.push_back(name + "=" + value);
  }
  for (const auto& [name, value] : overrides) entries.push_back(name + "=" + value);
  return entries;
}

// The result points into `strings`, which must stay alive and unchanged while it is used. The
// closing null pointer marks the end of the list for the spawn call.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (auto& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

std::optional<ChildOutput> run_child(const std::vector<std::string>& argv, const EnvOverrides& env) {
  int pipe_fds[2];
  // Close-on-exec matters because other threads spawn at the same time: a child that inherited
  // this write end would hold the pipe open and delay the end of the output. The copy made on
  // descriptor 1 does not carry the flag.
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
  int rc = ::posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, arg_pointers.data(),
                          env_pointers.data());
  // The write end is closed next, before reading starts; otherwise this process would itself keep
  // the pipe open and the read loop would never see its end.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (rc != 0) {
    ::close(pipe_fds[0]);
    return std::nullopt;
  }
  ChildOutput result;
  char buffer[4096];
  // The output is drained before waiting for the child. In the other order a child with more
  // output than the pipe holds would block, and both sides would wait forever.
  while (true) {
    ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    result.out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::vector<std::optional<ChildOutput>> run_children(const std::vector<std::vector<std::string>>& commands,
                                                     const EnvOverrides& env) {
  std::vector<std::optional<ChildOutput>> results(commands.size());
  std::atomic<std::size_t> next{0};
  // The thread count may be reported as 0 when it is unknown; the clamp then gives 2. A machine
  // with 40 threads gets 16.
  unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 16u);
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      // Each increment hands out a different index, so no two threads write the same slot, and the
      // vector has its full size from the start. That is why the results need no lock.
      for (std::size_t i = next++; i < commands.size(); i = next++) {
        results[i] = run_child(commands[i], env);
      }
    });
  }
  // The threads use local variables by reference, so all must have finished before the function
  // returns.
  for (auto& thread : threads) thread.join();
  return results;
}

bool program_available(const std::string& program) {
  auto path = startup_env::env_get("PATH");
  if (!path) return false;
  std::string_view rest = *path;
  while (true) {
    // For the last item there is no colon, and substr with npos takes the whole rest.
    // "/bin:/usr/bin" is tried as /bin/ first, then as /usr/bin/.
    std::size_t colon = rest.find(':');
    std::string candidate = std::string(rest.substr(0, colon)) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace vantile::test_support
