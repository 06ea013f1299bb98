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
#include <initializer_list>
#include <thread>

#include "startup-env/environment.h"

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

// The result points into `strings`, which must stay alive and unchanged until the program has been
// started. The closing null pointer is what the exec family expects.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (auto& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

void close_all(std::initializer_list<int> fds) {
  for (const int fd : fds) {
    // Skipping negative numbers lets callers pass a descriptor that was not opened.
    if (fd >= 0) ::close(fd);
  }
}

// Reads both descriptors (`second` may be -1) to their end; false when
// neither had anything for `quiet_timeout`. A pseudo-terminal master reports
// the end as EIO once the child's side is closed.
bool read_to_end(int first, std::string& first_text, int second, std::string& second_text,
                 std::optional<std::chrono::milliseconds> quiet_timeout) {
  // poll ignores entries with a negative descriptor. That covers a missing `second` and, further
  // down, a stream that has ended.
  pollfd fds[2] = {{first, POLLIN, 0}, {second, POLLIN, 0}};
  std::string* sinks[2] = {&first_text, &second_text};
  int open_count = second >= 0 ? 2 : 1;
  const int timeout = quiet_timeout ? static_cast<int>(quiet_timeout->count()) : -1;
  // Both streams are served in one loop, because a child blocked on a full error pipe would never
  // finish its standard output.
  while (open_count > 0) {
    // The wait starts afresh each time, so it limits silence and not the whole run: with 500 ms, a
    // child that writes every 400 ms can go on for as long as it likes.
    const int ready = ::poll(fds, 2, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    for (int i = 0; i < 2; ++i) {
      // Any event counts, not just POLLIN: a hangup may come alone, and the read below then
      // reports the end.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // End of file and errors such as EIO both finish this stream, while an interrupted read is
        // tried again on the next turn.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  return true;
}

// Sends `signal` to `target` (a pid, or a negated group id), then kills it if
// `pid` has not ended two seconds later; reaps `pid` either way.
void stop_and_reap(pid_t pid, pid_t target, int signal) {
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  int status = 0;
  ::kill(target, signal);
  // The call gives 0 while the process is still running, and any other result ends the loop.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(target, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

int wait_status(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A process ended by a signal has no exit code and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::vector<std::string> child_environment(const EnvOverrides& overrides,
                                           const std::vector<std::string>& unset) {
  const auto overridden = [&](const std::string& name) {
    return std::any_of(overrides.begin(), overrides.end(),
                       [&](const auto& o) { return o.first == name; });
  };
  std::vector<std::string> entries;
  for (auto& [name, value] : startup_env::env_snapshot()) {
    const bool removed = std::find(unset.begin(), unset.end(), name) != unset.end();
    // `unset` applies to inherited variables alone, so a name that is in both lists still reaches
    // the child with its override.
    if (!overridden(name) && !removed) entries.push_back(name + "=" + value);
  }
  // A name given twice takes its last value: the child would read the first.
  for (auto o = overrides.begin(); o != overrides.end(); ++o) {
    // Looks for the same name further on: A=1, B=2, A=3 yields B=2, A=3.
    const bool given_again = std::any_of(std::next(o), overrides.end(),
                                         [&](const auto& later) { return later.first == o->first; });
    if (!given_again) entries.push_back(o->first + "=" + o->second);
  }
  return entries;
}

std::optional<ChildOutput> run_child(const RunOptions& options) {
  if (options.argv.empty()) return std::nullopt;
  int out_fds[2];
  // run_children starts several programs at once. Without close-on-exec a sibling could inherit
  // this write end, and the reader would not see the end of the output until the sibling was gone
  // too.
  if (::pipe2(out_fds, O_CLOEXEC) != 0) return std::nullopt;
  // Both stay -1 for ErrorStream::Null, which later selects /dev/null and makes read_to_end skip
  // the second stream.
  int err_read = -1;
  int err_write = -1;
  if (options.error == ErrorStream::Pipe) {
    int err_fds[2];
    if (::pipe2(err_fds, O_CLOEXEC) != 0) {
      close_all({out_fds[0], out_fds[1]});
      return std::nullopt;
    }
    err_read = err_fds[0];
    err_write = err_fds[1];
  } else if (options.error == ErrorStream::Terminal) {
    termios raw{};
    ::cfmakeraw(&raw);  // no newline translation
    if (::openpty(&err_read, &err_write, nullptr, &raw, nullptr) != 0) {
      close_all({out_fds[0], out_fds[1]});
      return std::nullopt;
    }
    ::fcntl(err_read, F_SETFD, FD_CLOEXEC);
    ::fcntl(err_write, F_SETFD, FD_CLOEXEC);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The copy on descriptor 1 survives the exec, while the original closes by its flag.
  posix_spawn_file_actions_adddup2(&actions, out_fds[1], 1);
  if (err_write >= 0) {
    posix_spawn_file_actions_adddup2(&actions, err_write, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  if (!options.working_directory.empty()) {
    // The directory changes before the exec, so a relative argv[0] with a slash is resolved from
    // the working directory.
    posix_spawn_file_actions_addchdir_np(&actions, options.working_directory.c_str());
  }

  // A copy, because the argument array needs writable character pointers and the options are
  // const.
  std::vector<std::string> args = options.argv;
  std::vector<std::string> environment =
      options.environment ? *options.environment : child_environment(options.env);
  std::vector<char*> arg_pointers = pointers(args);
  std::vector<char*> env_pointers = pointers(environment);
  pid_t pid = -1;
  // With no spawn attributes the child stays in the test's process group, which is why a timeout
  // below kills the pid and not a group.
  const int rc = ::posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, arg_pointers.data(),
                                env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's own write ends must go before reading starts, or the streams would never report
  // their end.
  close_all({out_fds[1], err_write});
  if (rc != 0) {
    close_all({out_fds[0], err_read});
    return std::nullopt;
  }

  ChildOutput result;
  result.pid = pid;
  // Reading comes before waiting for the exit: a child with more output than the pipe holds would
  // block, and both sides would wait for each other. The end comes once every holder of the write
  // end has closed it, including processes the child left running.
  const bool finished = read_to_end(out_fds[0], result.out, err_read, result.err,
                                    options.quiet_timeout);
  close_all({out_fds[0], err_read});
  // Output read before the timeout is dropped. The killed child is still waited for, so that no
  // zombie remains.
  if (!finished) {
    ::kill(pid, SIGKILL);
    wait_status(pid);
    return std::nullopt;
  }
  result.exit_status = wait_status(pid);
  return result;
}

std::optional<ChildOutput> run_child(const std::vector<std::string>& argv,
                                     const EnvOverrides& env) {
  RunOptions options;
  options.argv = argv;
  options.env = env;
  return run_child(options);
}

std::vector<std::optional<ChildOutput>> run_children(
    const std::vector<std::vector<std::string>>& commands, const EnvOverrides& env) {
  // Sized in advance, so each thread fills its own elements without a lock and nothing is moved
  // meanwhile.
  std::vector<std::optional<ChildOutput>> results(commands.size());
  std::atomic<std::size_t> next{0};
  // hardware_concurrency may return 0 when the number is unknown, which becomes 2 workers; 64
  // becomes 16.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 16u);
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      // The atomic counter hands each index to one worker. With three commands 0, 1 and 2 are run,
      // and a worker that draws 3 or more stops.
      for (std::size_t i = next++; i < commands.size(); i = next++) {
        results[i] = run_child(commands[i], env);
      }
    });
  }
  // The threads refer to local variables, so all of them must end before the function returns.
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
  // With no pipe to read to its end, this waits for the program itself and not for processes it
  // leaves behind.
  return wait_status(pid);
}

std::string find_program(const std::string& name) {
  // A name with a slash is returned without checking that the file exists, so a wrong path shows
  // up when the program is started.
  if (name.find('/') != std::string::npos) return name;
  const std::optional<std::string> path = startup_env::env_get("PATH");
  // The fallback applies when PATH is unset; a PATH that is set but empty finds nothing. `dirs`
  // views the string in `path`, which has to stay alive through the loop.
  std::string_view dirs = path ? std::string_view(*path) : std::string_view("/usr/bin:/bin");
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    // Without a colon the position is npos, and substr takes all that is left.
    const std::string dir(dirs.substr(0, colon));
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    // An empty entry between colons means the current directory: "/a::/b" tries /a, then ".", then
    // /b.
    const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

bool program_available(const std::string& program) {
  // Names with a slash are turned down first, because find_program would return them unchecked and
  // they would seem available.
  return program.find('/') == std::string::npos && !find_program(program).empty();
}

errors::Result<std::unique_ptr<BackgroundChild>> BackgroundChild::start(
    const BackgroundChildOptions& options) {
  if (options.argv.empty()) return errors::fail("no program to start");
  // `program` changes just the file that is run; the child still sees argv[0] as its name.
  const std::string path =
      find_program(options.program.empty() ? options.argv[0] : options.program);
  if (path.empty()) return errors::failf("program {} not found", options.argv[0]);

  int input[2];
  // Close-on-exec also keeps the write end out of this child. If the child held a copy, closing
  // ours in the destructor would not bring it to the end of its input.
  if (::pipe2(input, O_CLOEXEC) != 0) return errors::failf("pipe: {}", std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!options.working_directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options.working_directory.c_str());
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // A group numbered like the child's pid lets the destructor reach its descendants through the
  // negated pid.
  posix_spawnattr_setpgroup(&attributes, 0);

  std::vector<std::string> args = options.argv;
  std::vector<std::string> environment = child_environment(options.env);
  std::vector<char*> arg_pointers = pointers(args);
  std::vector<char*> env_pointers = pointers(environment);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, arg_pointers.data(),
                               env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(input[0]);
  if (rc != 0) {
    ::close(input[1]);
    // posix_spawn returns the error number, so the message uses `rc` and not errno.
    return errors::failf("starting {}: {}", path, std::strerror(rc));
  }
  return std::unique_ptr<BackgroundChild>(new BackgroundChild(pid, input[1]));
}

// The pipe is closed first, so a program that waits for input sees its end and may leave by itself
// before the signal.
BackgroundChild::~BackgroundChild() {
  ::close(input_);
  stop_and_reap(pid_, -pid_, SIGTERM);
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

  // The size is handed to forkpty, so the program finds it in place when it first asks.
  struct winsize ws {};
  ws.ws_row = options.rows;
  ws.ws_col = options.cols;
  ws.ws_xpixel = options.pixel_width;
  ws.ws_ypixel = options.pixel_height;

  int master = -1;
  // In the child this returns 0, with the slave side as its standard streams and controlling
  // terminal; the parent gets the pid and the master.
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return errors::failf("forkpty: {}", std::strerror(errno));
  if (pid == 0) {
    // Done in the child before the exec, so the program starts with echo already off.
    if (!echo) {
      termios t{};
      if (::tcgetattr(STDIN_FILENO, &t) == 0) {
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
      }
    }
    // start() has succeeded in the parent by now, so failures here show as exit statuses: 126 for
    // the directory, 127 for the exec. _exit leaves out the exit handlers and buffered output
    // copied from the parent.
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execve(path.c_str(), args.data(), envp.data());
    ::_exit(127);
  }
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  return std::unique_ptr<PtyChild>(new PtyChild(pid, master));
}

PtyChild::~PtyChild() {
  if (master_ >= 0) ::close(master_);
  // Once wait_exit has reaped the program its pid may belong to another process, so nothing is
  // signalled.
  if (pid_ <= 0 || reaped_) return;
  stop_and_reap(pid_, pid_, SIGHUP);
}

bool PtyChild::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // The terminal may take part of the bytes, and the loop goes on with the rest. Empty input
    // succeeds without a write.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::optional<std::string> PtyChild::read_until(std::string_view needle,
                                                std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (true) {
    // The buffer is searched before anything is read, so text left from an earlier read can answer
    // at once. Searching again from consumed_ also finds a needle split across two reads.
    if (auto at = output_.find(needle, consumed_); at != std::string::npos) {
      // With output "ab$ cd$ " and needle "$ ", the first call returns "ab$ " and sets consumed_
      // to 4. The next finds the needle at 6 and returns 6+2-4=4 characters, "cd$ ".
      std::string piece = output_.substr(consumed_, at + needle.size() - consumed_);
      consumed_ = at + needle.size();
      return piece;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= std::chrono::milliseconds(0)) return std::nullopt;
    pollfd p{master_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the deadline decides.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;  // the child is gone
    output_.append(buffer, static_cast<std::size_t>(n));
  }
}

// The terminal is not read here, so a program blocked on writing stays blocked until the timeout.
std::optional<int> PtyChild::wait_exit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // Tells the destructor that the pid is no longer ours. The status can be collected once; a
      // later call runs into its timeout.
      reaped_ = true;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

}  // namespace test_support
