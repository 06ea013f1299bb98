// Starting the server for the front end's tests and running the front end.

#include "cli/commands/tests/cli-server.h"

#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "startup-env/environment.h"
#include "test-support/eventually.h"

namespace cli::testing {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

CliServer::CliServer() {
  std::filesystem::create_directories(root_.path() / "run");
  std::filesystem::create_directories(root_.path() / "home");
  ::chmod((root_.path() / "run").c_str(), 0700);
}

CliServer::~CliServer() {
  auto pid = daemon_pid();
  if (!pid) return;
  ::kill(*pid, SIGKILL);
  test_support::eventually([&] { return ::kill(*pid, 0) != 0; }, kDeadline);
}

test_support::EnvOverrides CliServer::env() const {
  return {{"XDG_RUNTIME_DIR", (root_.path() / "run").string()},
          {"HOME", (root_.path() / "home").string()},
          {"XDG_CONFIG_HOME", (root_.path() / "home" / ".config").string()},
          {"XDG_CACHE_HOME", (root_.path() / "home" / ".cache").string()},
          {"XDG_DATA_HOME", (root_.path() / "home" / ".local" / "share").string()},
          {"PS1", "$ "},
          {"PATH", startup_env::env_get("PATH").value_or("/usr/bin:/bin")},
          {"LANG", "C.UTF-8"}};
}

std::vector<std::string> CliServer::environment(const test_support::EnvOverrides& extra) const {
  // Nothing of the test's own environment (a TONDREL_TTY_PANE, a TMUX)
  // reaches the programs.
  std::vector<std::string> out;
  for (const auto& [name, value] : env()) out.push_back(name + "=" + value);
  for (const auto& [name, value] : extra) out.push_back(name + "=" + value);
  return out;
}

bool CliServer::start() {
  test_support::RunOptions options;
  options.argv = {TONDREL_MUX_SERVER_PROGRAM, "--daemonize", "-n"};
  options.environment = environment({});
  auto started = test_support::run_child(options);
  if (!started || started->exit_status != 0) return false;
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
  auto output = test_support::run_child(options);
  return output ? *output : test_support::ChildOutput{};
}

test_support::ChildOutput CliServer::cli(const std::vector<std::string>& args) const {
  std::vector<std::string> all{"-n", "cli", "--prefer-mux"};
  all.insert(all.end(), args.begin(), args.end());
  return run(all);
}

std::string CliServer::log() const { return read_file(runtime() / "log"); }

std::optional<pid_t> CliServer::daemon_pid() const {
  const std::string text = read_file(runtime() / "pid");
  if (text.size() < 2 || text.back() != '\n') return std::nullopt;
  try {
    return static_cast<pid_t>(std::stol(text));
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace cli::testing
