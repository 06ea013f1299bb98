/*
 * Runs a multiplexer server and a tmux server under one temporary directory, with helpers that
 * start child processes against them. The runtime directory, home, tmux socket and pid file all
 * hang off root(), so commands sent through run() meet the servers started for this process.
 * run_beside_servers is the frame around it: flags, start, benchmarks, stop.
 */
#include "bench/common/bench-servers.h"

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "startup-env/environment.h"
#include "test-support/eventually.h"
#include "test-support/temp-dir.h"

namespace bench_common {

const std::filesystem::path& root() {
  // Created on the first call and kept until the process exits, so the paths stay valid after the
  // servers are stopped.
  static test_support::TempDir dir;
  return dir.path();
}

std::vector<std::string> environment() {
  const auto runtime = root() / "run";
  std::filesystem::create_directories(runtime);
  std::filesystem::create_directories(root() / "home");
  ::chmod(runtime.c_str(), 0700);
  return {"XDG_RUNTIME_DIR=" + runtime.string(), "HOME=" + (root() / "home").string(),
          "PATH=" + startup_env::env_get("PATH").value_or("/usr/bin:/bin"), "CORVANE_LOG=error",
          "SHELL=/bin/sh"};
}

std::optional<test_support::ChildOutput> run(std::vector<std::string> argv) {
  test_support::RunOptions options;
  options.argv = std::move(argv);
  options.environment = environment();
  return test_support::run_child(options);
}

bool succeeds(std::vector<std::string> argv) {
  auto out = run(std::move(argv));
  return out && out->exit_status == 0;
}

std::vector<std::string> cli(const std::string& tty_program, std::vector<std::string> args) {
  std::vector<std::string> argv{tty_program, "-n", "cli", "--prefer-mux", "--no-auto-start"};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

std::string tmux_socket() { return (root() / "tmux.sock").string(); }

std::vector<std::string> tmux(std::vector<std::string> args) {
  std::vector<std::string> argv{"tmux", "-S", tmux_socket()};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

std::optional<pid_t> our_pid() {
  std::ifstream file(root() / "run" / "tondrel-tty" / "pid");
  pid_t pid = 0;
  // A missing or unreadable file fails the extraction. Values of 1 and below are refused because
  // the result goes to kill, where 0 and negative numbers address process groups.
  if (file >> pid && pid > 1) return pid;
  return std::nullopt;
}

std::optional<pid_t> tmux_pid() {
  auto out = run(tmux({"display-message", "-p", "#{pid}"}));
  if (!out || out->exit_status != 0) return std::nullopt;
  // stol stops at the line feed that follows the number, so "4321\n" gives 4321.
  return static_cast<pid_t>(std::stol(out->out));
}

bool start_servers(const std::string& server_program, const std::string& tty_program,
                   const std::vector<std::string>& tmux_first) {
  if (!succeeds({server_program, "--daemonize", "-n"})) return false;
  // The launch command's success does not show that the server answers yet, so `list` is tried
  // until it succeeds, for up to 60 seconds.
  if (!test_support::eventually([&] { return succeeds(cli(tty_program, {"list"})); },
                                std::chrono::seconds(60))) {
    return false;
  }
  // With /dev/null as its configuration file, tmux ignores the user's own settings.
  std::vector<std::string> session{"tmux", "-S", tmux_socket(), "-f", "/dev/null", "new-session",
                                   "-d",   "-x", "80",          "-y", "24"};
  session.insert(session.end(), tmux_first.begin(), tmux_first.end());
  return test_support::run_quiet(session) == 0;
}

void stop_servers() {
  (void)test_support::run_quiet(tmux({"kill-server"}));
  if (auto pid = our_pid()) ::kill(*pid, SIGTERM);
}

int run_beside_servers(int argc, char** argv, const std::function<bool()>& start) {
  benchmark::Initialize(&argc, argv);
  if (!start()) {
    std::fputs("the servers did not start\n", stderr);
    // The start may fail with one server already up, so this path stops them too.
    stop_servers();
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  stop_servers();
  return 0;
}

}  // namespace bench_common
