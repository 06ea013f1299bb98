// One `tondrel-tty cli list` call (start, connect, list 20 panes, print,
// exit) against the multiplexer server, beside one `tmux list-panes -a`
// against a tmux server holding 20 panes, in the same run: 200 calls each.
// Both servers run in a private directory and are ended afterwards.
//
//   build/release/bench/cli-list

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "startup-env/environment.h"
#include "test-support/child-process.h"
#include "test-support/eventually.h"
#include "test-support/temp-dir.h"

namespace {

constexpr int kPanes = 20;
constexpr int kCalls = 200;

test_support::TempDir& root() {
  static test_support::TempDir dir;
  return dir;
}

std::vector<std::string> environment() {
  const auto run = root().path() / "run";
  std::filesystem::create_directories(run);
  std::filesystem::create_directories(root().path() / "home");
  ::chmod(run.c_str(), 0700);
  return {"XDG_RUNTIME_DIR=" + run.string(), "HOME=" + (root().path() / "home").string(),
          "PATH=" + startup_env::env_get("PATH").value_or("/usr/bin:/bin"), "CORVANE_LOG=error"};
}

std::optional<test_support::ChildOutput> run(std::vector<std::string> argv) {
  test_support::RunOptions options;
  options.argv = std::move(argv);
  options.environment = environment();
  return test_support::run_child(options);
}

std::string tmux_socket() { return (root().path() / "tmux.sock").string(); }

bool start_servers() {
  auto started = run({TONDREL_MUX_SERVER_PROGRAM, "--daemonize", "-n"});
  if (!started || started->exit_status != 0) return false;
  const std::vector<std::string> list{TONDREL_TTY_PROGRAM, "-n", "cli", "--prefer-mux", "--no-auto-start", "list"};
  if (!test_support::eventually([&] { auto out = run(list); return out && out->exit_status == 0; },
                                std::chrono::seconds(60))) {
    return false;
  }
  // The server starts with one pane.
  for (int i = 1; i < kPanes; ++i) {
    auto spawned = run({TONDREL_TTY_PROGRAM, "-n", "cli", "--prefer-mux", "spawn", "--new-window",
                        "--", "sleep", "600"});
    if (!spawned || spawned->exit_status != 0) return false;
  }
  if (test_support::run_quiet({"tmux", "-S", tmux_socket(), "-f", "/dev/null", "new-session", "-d",
                               "sleep", "600"}) != 0) {
    return false;
  }
  for (int i = 1; i < kPanes; ++i) {
    if (test_support::run_quiet({"tmux", "-S", tmux_socket(), "new-window", "-d", "sleep", "600"}) != 0) {
      return false;
    }
  }
  return true;
}

void stop_servers() {
  (void)test_support::run_quiet({"tmux", "-S", tmux_socket(), "kill-server"});
  std::ifstream pid_file(root().path() / "run" / "tondrel-tty" / "pid");
  pid_t pid = 0;
  if (pid_file >> pid && pid > 1) ::kill(pid, SIGTERM);
}

void count_rows(benchmark::State& state, const std::string& out) {
  // A header and one row per pane for both programs' listings.
  std::size_t rows = 0;
  for (char c : out) rows += c == '\n' ? 1 : 0;
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_TondrelCliList(benchmark::State& state) {
  const std::vector<std::string> argv{TONDREL_TTY_PROGRAM, "-n", "cli", "--prefer-mux", "--no-auto-start", "list"};
  std::string out;
  for (auto _ : state) {
    auto listed = run(argv);
    if (!listed || listed->exit_status != 0) {
      state.SkipWithError("cli list failed");
      return;
    }
    out = listed->out;
  }
  count_rows(state, out);
}

void BM_TmuxListPanes(benchmark::State& state) {
  const std::vector<std::string> argv{"tmux", "-S", tmux_socket(), "list-panes", "-a"};
  std::string out;
  for (auto _ : state) {
    auto listed = run(argv);
    if (!listed || listed->exit_status != 0) {
      state.SkipWithError("tmux list-panes failed");
      return;
    }
    out = listed->out;
  }
  count_rows(state, out);
}

BENCHMARK(BM_TondrelCliList)->Iterations(kCalls)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TmuxListPanes)->Iterations(kCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!start_servers()) {
    std::fprintf(stderr, "the servers did not start\n");
    stop_servers();
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  stop_servers();
  return 0;
}
