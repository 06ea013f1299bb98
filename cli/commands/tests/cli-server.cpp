// Starting the server for the front end's tests and running the front end.

#include "cli/commands/tests/cli-server.h"

#include <signal.h>

#include <fstream>
#include <sstream>

#include "startup-env/environment.h"
#include "test-support/eventually.h"

namespace cli::testing {

// Runs a daemon in a private directory and starts the front end against it as child processes,
// each given an environment built by environment(). start() has to return true before cli(),
// cli_reading() or jq() can expect answers. The pid file ties the parts together: start() polls
// it, children() takes it as the parent to look for, and the destructor kills the process it
// names.
CliServer::CliServer() = default;

// The pid is read once, before the kill, because the wait needs the same number. Signal 0 delivers
// nothing and fails once the process is gone. Waiting here matters because dirs_ is destroyed
// after this body.
CliServer::~CliServer() {
  auto pid = daemon_pid();
  if (!pid) return;
  ::kill(*pid, SIGKILL);
  test_support::eventually([&] { return ::kill(*pid, 0) != 0; }, kDeadline);
}

test_support::EnvOverrides CliServer::env() const {
  auto env = dirs_.env();
  env.insert(env.end(), {{"PS1", "$ "},
                         {"PATH", startup_env::env_get("PATH").value_or("/usr/bin:/bin")},
                         {"LANG", "C.UTF-8"}});
  return env;
}

std::vector<std::string> CliServer::environment(const test_support::EnvOverrides& extra) const {
  // Nothing of the test's own environment (a TONDREL_TTY_PANE, a TMUX)
  // reaches the programs.
  std::vector<std::string> out;
  for (const auto& [name, value] : env()) out.push_back(name + "=" + value);
  for (const auto& [name, value] : extra) out.push_back(name + "=" + value);
  return out;
}

bool CliServer::start(const test_support::EnvOverrides& extra,
                      const std::vector<std::string>& launcher) {
  test_support::RunOptions options;
  options.argv = launcher;
  // The launcher's words come first, so the server becomes its trailing arguments: {"prlimit",
  // "--nofile=64"} gives prlimit --nofile=64 followed by the server and its flags. An empty
  // launcher leaves the server as the program itself.
  options.argv.insert(options.argv.end(), {TONDREL_MUX_SERVER_PROGRAM, "--daemonize", "-n"});
  options.environment = environment(extra);
  auto started = test_support::run_child(options);
  if (!started || started->exit_status != 0) return false;
  // A zero exit status of the launch is not taken as readiness. The pid is tested first, so no
  // client is run until the pid file can be read.
  return test_support::eventually(
      [&] { return daemon_pid().has_value() && cli({"list"}).exit_status == 0; }, kDeadline);
}

test_support::ChildOutput CliServer::run(const std::vector<std::string>& args,
                                         const test_support::EnvOverrides& extra) const {
  test_support::RunOptions options;
  options.argv = {TONDREL_TTY_PROGRAM};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.environment = environment(extra);
  options.error = test_support::ErrorStream::Pipe;
  options.quiet_timeout = quiet_timeout;
  auto output = test_support::run_child(options);
  return output ? *output : test_support::ChildOutput{};
}

test_support::ChildOutput CliServer::cli(const std::vector<std::string>& args) const {
  std::vector<std::string> all{"-n", "cli", "--prefer-mux"};
  all.insert(all.end(), args.begin(), args.end());
  return run(all);
}

test_support::ChildOutput CliServer::cli_reading(const std::filesystem::path& input,
                                                 const std::vector<std::string>& args) const {
  test_support::RunOptions options;
  // The word after the script is $0 and the input path is $1. After the shift, "$@" is the front
  // end with its arguments, and exec makes the exit status its own. Passing the path as an
  // argument avoids quoting it inside the script.
  options.argv = {"sh", "-c",           "input=$1; shift; exec \"$@\" < \"$input\"",
                  "sh", input.string(), TONDREL_TTY_PROGRAM,
                  "-n", "cli",          "--prefer-mux"};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.environment = environment({});
  options.error = test_support::ErrorStream::Pipe;
  options.quiet_timeout = quiet_timeout;
  auto output = test_support::run_child(options);
  return output ? *output : test_support::ChildOutput{};
}

std::string CliServer::jq(const std::vector<std::string>& args, const std::string& filter) const {
  const auto file = root() / "listing.json";
  // The temporary stream is closed at the end of this statement, so the listing is fully written
  // before jq opens it.
  std::ofstream(file, std::ios::trunc) << cli(args).out;
  auto read = test_support::run_child({"jq", "-r", filter, file.string()});
  return read ? read->out : std::string();
}

std::string CliServer::log() const { return test_support::read_file(runtime() / "log"); }

std::optional<pid_t> CliServer::daemon_pid() const {
  return test_support::read_pid_file(runtime() / "pid");
}

std::vector<pid_t> CliServer::children() const {
  std::vector<pid_t> out;
  const auto parent = daemon_pid();
  if (!parent) return out;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // A process can exit between the directory scan and this read; it is then skipped.
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid: comm may hold blanks and parentheses.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    // Starting after the last parenthesis, "42 (a) b) S 7" leaves "S 7", so the parent is 7. Only
    // direct children match.
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    pid_t ppid = 0;
    if (rest >> state >> ppid && ppid == *parent) out.push_back(std::stoi(name));
  }
  return out;
}

}  // namespace cli::testing
