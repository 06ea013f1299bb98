// Starting and reaping the GUI program in tests.

#include "gui/app/tests/gui-process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "test-support/private-runtime.h"

namespace gui::app::testing {

// Prepares a private home, starts the GUI in a process group of its own with its output in files,
// and finds its windows through xdotool. The process id is the state that ties start, wait and
// destruction together: while it is positive, the object still has a child to kill and reap.
// Output is read back from the files, so it can be looked at both during the run and after the
// exit.
test_support::EnvOverrides private_home(const test_support::TempDir& home, test_support::EnvOverrides base) {
  const std::string h = home.path().string();
  for (const char* dir : {"config", "cache", "data", "runtime"}) {
    std::filesystem::create_directories(home.path() / dir);
  }
  std::filesystem::permissions(home.path() / "runtime", std::filesystem::perms::owner_all);
  base.push_back({"HOME", h});
  base.push_back({"XDG_CONFIG_HOME", h + "/config"});
  base.push_back({"XDG_CACHE_HOME", h + "/cache"});
  base.push_back({"XDG_DATA_HOME", h + "/data"});
  base.push_back({"XDG_RUNTIME_DIR", h + "/runtime"});
  base.push_back({"SHELL", "/bin/sh"});
  return base;
}

std::string gui_program() { return TONDREL_GUI_PROGRAM; }

std::optional<GuiProcess> GuiProcess::start(const std::vector<std::string>& args,
                                            const test_support::EnvOverrides& env,
                                            const std::filesystem::path& err_file) {
  return start_under({}, args, env, err_file);
}

std::optional<GuiProcess> GuiProcess::start_under(const std::vector<std::string>& launcher,
                                                  const std::vector<std::string>& args,
                                                  const test_support::EnvOverrides& env) {
  return start_under(launcher, args, env, {});
}

std::optional<GuiProcess> GuiProcess::start_under(const std::vector<std::string>& launcher,
                                                  const std::vector<std::string>& args,
                                                  const test_support::EnvOverrides& env,
                                                  const std::filesystem::path& err_file) {
  GuiProcess process;
  test_support::EnvOverrides all = {{"LIBGL_ALWAYS_SOFTWARE", "1"},
                                    {"ASAN_OPTIONS", "detect_leaks=0"}};
  all.insert(all.end(), env.begin(), env.end());
  std::vector<std::string> environment = test_support::child_environment(all);

  // With a launcher, its program becomes argv[0] and the GUI's path one of its arguments. execve
  // searches no PATH, so that first word must be a path.
  std::vector<std::string> argv = launcher;
  argv.push_back(gui_program());
  argv.insert(argv.end(), args.begin(), args.end());
  const std::string out_path = (process.dir_->path() / "out").string();
  process.err_path_ = err_file.empty() ? process.dir_->path() / "err" : err_file;
  const std::string err_path = process.err_path_.string();

  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  // Child and parent both set the group, so it exists whichever of them runs first, and a later
  // kill of the group finds it.
  if (pid == 0) {
    ::setpgid(0, 0);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failure from here on shows as the child's exit status, 126 for the files and 127 for
    // execve, since start has already succeeded in the parent. _exit keeps the child from flushing
    // the test's buffers a second time.
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // These pointers lead into the strings of `argv` and `environment`, which must stay unchanged
    // until execve.
    std::vector<char*> c_argv;
    for (auto& word : argv) c_argv.push_back(word.data());
    c_argv.push_back(nullptr);
    std::vector<char*> c_env;
    for (auto& entry : environment) c_env.push_back(entry.data());
    c_env.push_back(nullptr);
    ::execve(c_argv[0], c_argv.data(), c_env.data());
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  process.pid_ = pid;
  return process;
}

// The source is left with -1, so that its destructor does not kill the GUI when start hands its
// local object out. Its directory is gone too, so its output can no longer be read.
GuiProcess::GuiProcess(GuiProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), dir_(std::move(other.dir_)), err_path_(std::move(other.err_path_)) {}

GuiProcess::~GuiProcess() {
  // Without this check a pid_ of -1 would make the kill below aim at process 1.
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

std::optional<int> GuiProcess::wait_exit(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return std::nullopt;
  const auto until = std::chrono::steady_clock::now() + limit;
  while (true) {
    int status = 0;
    // WNOHANG gives 0 while the child runs, which leads on to the deadline check; even a limit of
    // zero polls once.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // Children of the program (a pane's shell) go with it.
      ::kill(-pid_, SIGKILL);
      // The child is reaped and its id may be used again, so the destructor must not signal it. A
      // second wait gives none.
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // pid_ stays set here, so the caller can wait again or leave the kill to the destructor.
    if (std::chrono::steady_clock::now() > until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string GuiProcess::out() const { return test_support::read_file(dir_->path() / "out"); }
std::string GuiProcess::err() const { return test_support::read_file(err_path_); }

std::vector<std::string> find_windows(const test_support::EnvOverrides& env,
                                      const std::string& window_class) {
  auto found = test_support::run_child({"xdotool", "search", "--class", window_class}, env);
  std::vector<std::string> ids;
  // A search that could not be run gives the same empty list as one without matches.
  if (!found) return ids;
  std::istringstream lines(found->out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) ids.push_back(line);
  }
  return ids;
}

}  // namespace gui::app::testing
