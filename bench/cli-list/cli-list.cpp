// One `tondrel-tty cli list` call (start, connect, list 20 panes, print,
// exit) against the multiplexer server, beside one `tmux list-panes -a`
// against a tmux server holding 20 panes, in the same run: 200 calls each,
// taking turns. The counters ours_ms and tmux_ms are the wall time per call.
// Both servers run in a private directory and are ended afterwards.
//
//   build/release/bench/cli-list

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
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

// The rows of the last listing: a header and one row per pane.
std::size_t count_rows(const std::string& out) {
  std::size_t rows = 0;
  for (char c : out) rows += c == '\n' ? 1 : 0;
  return rows;
}

// The two programs take turns call by call, the first of each pair
// alternating, so that a swing of the machine's load reaches both alike.
void BM_CliListBesideTmux(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::vector<std::string> ours{TONDREL_TTY_PROGRAM, "-n", "cli", "--prefer-mux",
                                      "--no-auto-start", "list"};
  const std::vector<std::string> tmux{"tmux", "-S", tmux_socket(), "list-panes", "-a"};
  Clock::duration ours_time{}, tmux_time{};
  std::string ours_out, tmux_out;
  bool ours_first = true;
  auto timed = [](const std::vector<std::string>& argv, Clock::duration& total,
                  std::string& out) {
    const auto start = Clock::now();
    auto listed = run(argv);
    total += Clock::now() - start;
    if (!listed || listed->exit_status != 0) return false;
    out = listed->out;
    return true;
  };
  for (auto _ : state) {
    const bool ok = ours_first ? timed(ours, ours_time, ours_out) && timed(tmux, tmux_time, tmux_out)
                               : timed(tmux, tmux_time, tmux_out) && timed(ours, ours_time, ours_out);
    if (!ok) {
      state.SkipWithError("a listing failed");
      return;
    }
    ours_first = !ours_first;
  }
  const auto per_call_ms = [&](Clock::duration total) {
    return std::chrono::duration<double, std::milli>(total).count() /
           static_cast<double>(state.iterations());
  };
  state.counters["ours_ms"] = per_call_ms(ours_time);
  state.counters["tmux_ms"] = per_call_ms(tmux_time);
  state.counters["ours_rows"] = static_cast<double>(count_rows(ours_out));
  state.counters["tmux_rows"] = static_cast<double>(count_rows(tmux_out));
}

BENCHMARK(BM_CliListBesideTmux)->Iterations(kCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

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
