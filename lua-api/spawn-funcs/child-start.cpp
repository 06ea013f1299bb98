// posix_spawn with the program looked up here, so that the search and the
// environment both come from the guarded process environment.

#include "lua-api/spawn-funcs/child-start.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "pty/native/exec-arguments.h"
#include "startup-env/environment.h"

namespace lua_api::spawn_funcs {

namespace {

constexpr std::string_view kDefaultSearchPath = "/bin:/usr/bin";
constexpr int kPipeSize = 1 << 20;

// Owns the spawn attributes and file actions for one start.
class SpawnPlan {
 public:
  SpawnPlan() {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attributes_);
    // Nothing the program ignores or blocks (SIGPIPE above all) reaches the child.
    sigset_t none;
    sigset_t all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes_, &none);
    ::posix_spawnattr_setsigdefault(&attributes_, &all);
    ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnPlan() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }
  SpawnPlan(const SpawnPlan&) = delete;
  SpawnPlan& operator=(const SpawnPlan&) = delete;

  posix_spawn_file_actions_t* actions() { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// A copy numbered 3 or above, so that installing one standard stream cannot
// overwrite the source of another.
errors::Result<pty::FileDescriptor> above_stderr(pty::FileDescriptor fd) {
  if (fd.raw() > 2) return fd;
  const int copy = ::fcntl(fd.raw(), F_DUPFD_CLOEXEC, 3);
  if (copy < 0) return std::unexpected(os_error(errno));
  return pty::FileDescriptor::adopt(copy);
}

struct OutputPipe {
  pty::FileDescriptor read;
  pty::FileDescriptor write;
};

errors::Result<OutputPipe> output_pipe() {
  int ends[2];
  // Only the read end is ours to keep, and only ours is non-blocking.
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::unexpected(os_error(errno));
  auto read = pty::FileDescriptor::adopt(ends[0]);
  auto write = above_stderr(pty::FileDescriptor::adopt(ends[1]));
  if (!write) return std::unexpected(std::move(write.error()));
  // A larger pipe means fewer wake-ups of the watcher for a chatty child;
  // the system may refuse, which only costs speed.
  ::fcntl(read.raw(), F_SETPIPE_SZ, kPipeSize);
  const int flags = ::fcntl(read.raw(), F_GETFL);
  if (flags < 0 || ::fcntl(read.raw(), F_SETFL, flags | O_NONBLOCK) < 0) {
    return std::unexpected(os_error(errno));
  }
  return OutputPipe{std::move(read), std::move(*write)};
}

bool is_executable_file(const std::string& path, int& denied) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == EACCES) denied = EACCES;
    return false;
  }
  if (!S_ISREG(st.st_mode) || ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) != 0) {
    denied = EACCES;
    return false;
  }
  return true;
}

}  // namespace

errors::Error os_error(int errnum) {
  return errors::Error(fmt::format("{} (os error {})", std::strerror(errnum), errnum));
}

std::expected<std::string, int> find_program(std::string_view program,
                                             std::optional<std::string_view> search_path) {
  if (program.find('/') != std::string_view::npos) return std::string(program);
  if (program.empty()) return std::unexpected(ENOENT);
  int failure = ENOENT;
  std::string_view rest = search_path.value_or(kDefaultSearchPath);
  while (true) {
    const std::size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    const std::string candidate =
        fmt::format("{}/{}", dir.empty() ? std::string_view(".") : dir, program);
    if (is_executable_file(candidate, failure)) return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return std::unexpected(failure);
}

errors::Result<StartedChild> start_child(const std::vector<std::string>& argv, ChildInput input,
                                         ChildOutput output) {
  if (argv.empty()) return errors::fail("no program given: the argument list is empty");
  for (std::size_t i = 0; i < argv.size(); ++i) {
    if (argv[i].find('\0') != std::string::npos) {
      return errors::failf("element {} of the argument list contains a zero byte", i + 1);
    }
  }

  std::vector<std::string> environment;
  std::optional<std::string> search_path;
  for (auto& [name, value] : startup_env::env_snapshot()) {
    if (name == "PATH") search_path = value;
    environment.push_back(name + "=" + value);
  }
  auto program = find_program(argv.front(), search_path);
  if (!program) return std::unexpected(os_error(program.error()));

  SpawnPlan plan;
  if (input == ChildInput::Null) {
    ::posix_spawn_file_actions_addopen(plan.actions(), 0, "/dev/null", O_RDONLY, 0);
  }
  std::optional<OutputPipe> out;
  std::optional<OutputPipe> err;
  if (output == ChildOutput::Pipes) {
    auto made_out = output_pipe();
    if (!made_out) return std::unexpected(std::move(made_out.error()));
    auto made_err = output_pipe();
    if (!made_err) return std::unexpected(std::move(made_err.error()));
    out = std::move(*made_out);
    err = std::move(*made_err);
    ::posix_spawn_file_actions_adddup2(plan.actions(), out->write.raw(), 1);
    ::posix_spawn_file_actions_adddup2(plan.actions(), err->write.raw(), 2);
  }
  // Descriptors that another library opened without close-on-exec stay here.
  ::posix_spawn_file_actions_addclosefrom_np(plan.actions(), 3);

  const std::vector<char*> args = pty::exec_pointers(argv);
  const std::vector<char*> envp = pty::exec_pointers(environment);
  pid_t pid = -1;
  const int failed =
      ::posix_spawn(&pid, program->c_str(), plan.actions(), plan.attributes(), args.data(),
                    envp.data());
  if (failed != 0) return std::unexpected(os_error(failed));

  StartedChild child;
  child.pid = pid;
  // Taken before anyone can reap the child, so it names this child.
  child.pidfd = pty::open_pidfd(pid);
  if (out) child.stdout_pipe = std::move(out->read);
  if (err) child.stderr_pipe = std::move(err->read);
  return child;
}

}  // namespace lua_api::spawn_funcs
