// One `tondrel-tty cli list` call (start, connect, list 20 panes, print,
// exit) against the multiplexer server, beside one `tmux list-panes -a`
// against a tmux server holding 20 panes, in the same run: 200 calls each,
// taking turns. The counters ours_ms and tmux_ms are the wall time per call.
// Both servers run in a private directory and are ended afterwards.
//
// Beside it, the same way: send-text against send-keys, get-text against
// capture-pane -p, spawn --new-window against new-window, split-pane
// against split-window, `cli list` without -n (which evaluates the built-in
// configuration) against list-panes (BM_CommandBesideTmux, one row per
// command), and the first `cli list` with no server running, which starts
// it, against tmux's new-session -d and list-panes (BM_AutoStartBesideTmux).
//
//   build/release/bench/cli-list

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/bench-servers.h"
#include "startup-env/environment.h"
#include "test-support/child-process.h"
#include "test-support/eventually.h"
#include "test-support/temp-dir.h"

namespace {

constexpr int kPanes = 20;
constexpr int kCalls = 200;

using bench_common::run;
using bench_common::tmux_socket;

// The servers with 20 panes each (the first with each server).
bool start_servers() {
  if (!bench_common::start_servers(TONDREL_MUX_SERVER_PROGRAM, TONDREL_TTY_PROGRAM,
                                   {"sleep", "600"})) {
    return false;
  }
  for (int i = 1; i < kPanes; ++i) {
    if (!bench_common::succeeds(bench_common::cli(
            TONDREL_TTY_PROGRAM, {"spawn", "--new-window", "--", "sleep", "600"}))) {
      return false;
    }
    if (test_support::run_quiet(bench_common::tmux({"new-window", "-d", "sleep", "600"})) != 0)
      return false;
  }
  return true;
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

// `target` in a command is replaced by the pane its `prepare` made (untimed).
struct CommandPair {
  const char* name;
  std::vector<std::string> ours;
  std::vector<std::string> tmux;
  std::vector<std::string> ours_prepare;
  std::vector<std::string> tmux_prepare;
};

constexpr std::string_view kTarget = "target";

std::vector<std::string> our_cli(std::vector<std::string> args) {
  return bench_common::cli(TONDREL_TTY_PROGRAM, std::move(args));
}

std::vector<std::string> tmux_command(std::vector<std::string> args) {
  return bench_common::tmux(std::move(args));
}

const std::vector<CommandPair>& command_pairs() {
  static const std::vector<CommandPair> pairs{
      {"send-text",
       our_cli({"send-text", "--pane-id", "0", "--no-paste", "x"}),
       tmux_command({"send-keys", "-t", "%0", "x"}),
       {},
       {}},
      {"get-text",
       our_cli({"get-text", "--pane-id", "0"}),
       tmux_command({"capture-pane", "-p", "-t", "%0"}),
       {},
       {}},
      // As a person without -n runs it: no configuration file in $HOME, so
      // the built-in configuration is evaluated. Before the rows that add
      // panes, so that both list the same 20 as BM_CliListBesideTmux.
      {"list-reading-config",
       {TONDREL_TTY_PROGRAM, "cli", "--prefer-mux", "--no-auto-start", "list"},
       tmux_command({"list-panes", "-a"}),
       {},
       {}},
      {"spawn",
       our_cli({"spawn", "--new-window", "--", "sleep", "600"}),
       tmux_command({"new-window", "-d", "sleep", "600"}),
       {},
       {}},
      // Each split in a window of its own: a window holds only so many.
      {"split", our_cli({"split-pane", "--pane-id", std::string(kTarget), "--", "sleep", "600"}),
       tmux_command({"split-window", "-d", "-t", std::string(kTarget), "sleep", "600"}),
       our_cli({"spawn", "--new-window", "--", "sleep", "600"}),
       tmux_command({"new-window", "-d", "-P", "-F", "#{pane_id}", "sleep", "600"})},
  };
  return pairs;
}

// The middle one of the call times, in milliseconds.
double median_ms(std::vector<std::chrono::steady_clock::duration> times) {
  if (times.empty()) return 0;
  const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
  std::nth_element(times.begin(), middle, times.end());
  return std::chrono::duration<double, std::milli>(*middle).count();
}

void BM_CommandBesideTmux(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const CommandPair& pair = command_pairs()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(pair.name);
  std::vector<Clock::duration> ours_times, tmux_times;
  bool ours_first = true;
  auto timed = [](std::vector<std::string> argv, const std::vector<std::string>& prepare,
                  std::vector<Clock::duration>& times) {
    if (!prepare.empty()) {
      auto made = run(prepare);
      if (!made || made->exit_status != 0) return false;
      const std::string target = made->out.substr(0, made->out.find('\n'));
      for (auto& word : argv) {
        if (word == kTarget) word = target;
      }
    }
    const auto start = Clock::now();
    auto done = run(argv);
    times.push_back(Clock::now() - start);
    return done && done->exit_status == 0;
  };
  for (auto _ : state) {
    const bool ok = ours_first ? timed(pair.ours, pair.ours_prepare, ours_times) &&
                                     timed(pair.tmux, pair.tmux_prepare, tmux_times)
                               : timed(pair.tmux, pair.tmux_prepare, tmux_times) &&
                                     timed(pair.ours, pair.ours_prepare, ours_times);
    if (!ok) {
      state.SkipWithError("a command failed");
      return;
    }
    ours_first = !ours_first;
  }
  const auto per_call_ms = [&](const std::vector<Clock::duration>& times) {
    Clock::duration total{};
    for (auto time : times) total += time;
    return std::chrono::duration<double, std::milli>(total).count() /
           static_cast<double>(state.iterations());
  };
  state.counters["ours_ms"] = per_call_ms(ours_times);
  state.counters["tmux_ms"] = per_call_ms(tmux_times);
  state.counters["ours_median_ms"] = median_ms(ours_times);
  state.counters["tmux_median_ms"] = median_ms(tmux_times);
}

// A private directory of its own per start, so that each finds no server.
std::vector<std::string> fresh_environment(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir / "run");
  std::filesystem::create_directories(dir / "home");
  ::chmod((dir / "run").c_str(), 0700);
  return {"XDG_RUNTIME_DIR=" + (dir / "run").string(), "HOME=" + (dir / "home").string(),
          "PATH=" + startup_env::env_get("PATH").value_or("/usr/bin:/bin"), "CORVANE_LOG=error",
          "SHELL=/bin/sh"};
}

void BM_AutoStartBesideTmux(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Clock::duration ours_time{}, tmux_time{};
  int round = 0;
  for (auto _ : state) {
    const auto dir = bench_common::root() / ("start-" + std::to_string(round++));
    test_support::RunOptions ours;
    ours.argv = {TONDREL_TTY_PROGRAM, "-n", "cli", "--prefer-mux", "list"};
    ours.environment = fresh_environment(dir);
    const std::string socket = (dir / "tmux.sock").string();
    test_support::RunOptions tmux_list;
    tmux_list.argv = {"tmux", "-S", socket, "list-panes", "-a"};
    tmux_list.environment = ours.environment;

    auto start = Clock::now();
    auto listed = test_support::run_child(ours);
    ours_time += Clock::now() - start;
    start = Clock::now();
    const bool made = test_support::run_quiet({"tmux", "-S", socket, "-f", "/dev/null", "new-session", "-d"}) == 0;
    auto panes = test_support::run_child(tmux_list);
    tmux_time += Clock::now() - start;

    std::ifstream pid_file(dir / "run" / "tondrel-tty" / "pid");
    pid_t pid = 0;
    if (pid_file >> pid && pid > 1) ::kill(pid, SIGTERM);
    (void)test_support::run_quiet({"tmux", "-S", socket, "kill-server"});
    if (!listed || listed->exit_status != 0 || !made || !panes || panes->exit_status != 0) {
      state.SkipWithError("a start failed");
      return;
    }
  }
  const auto per_call_ms = [&](Clock::duration total) {
    return std::chrono::duration<double, std::milli>(total).count() /
           static_cast<double>(state.iterations());
  };
  state.counters["ours_ms"] = per_call_ms(ours_time);
  state.counters["tmux_ms"] = per_call_ms(tmux_time);
}

BENCHMARK(BM_CommandBesideTmux)->DenseRange(0, 4)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AutoStartBesideTmux)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench_common::run_beside_servers(argc, argv, start_servers); }
