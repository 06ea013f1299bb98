// The resident size of the multiplexer server beside a tmux server, in the
// same run, over four rounds: each round opens 50 panes that print 20,000
// lines each, waits until every line is in, and closes those panes again,
// leaving the first pane. The counters ours_mb_N and tmux_mb_N are each
// server's resident size after round N (two seconds after the panes
// closed); ours_growth is round 4 over round 1 (goal: at most 2).
//
//   build/release/bench/server-memory

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/bench-servers.h"
#include "test-support/child-process.h"
#include "test-support/eventually.h"
#include "test-support/process-memory.h"

namespace {

constexpr int kRounds = 4;
constexpr int kPanes = 50;
constexpr int kLines = 20000;
constexpr auto kSettle = std::chrono::seconds(2);

std::filesystem::path marks() { return bench_common::root() / "marks"; }

using bench_common::run;
using bench_common::tmux;

std::vector<std::string> cli(std::vector<std::string> args) {
  return bench_common::cli(TONDREL_TTY_PROGRAM, std::move(args));
}

// Prints the lines, then leaves a mark and stays.
std::string printer(const std::string& who, int pane) {
  const std::string mark = (marks() / (who + "-" + std::to_string(pane))).string();
  return "seq 1 " + std::to_string(kLines) + "; touch " + mark + "; exec sleep 600";
}

double resident_mb(pid_t pid) {
  const auto memory = test_support::resident_memory(pid);
  return memory ? static_cast<double>(memory->now) / (1 << 20) : -1;
}

bool all_marked(const std::string& who) {
  for (int pane = 0; pane < kPanes; ++pane) {
    if (!std::filesystem::exists(marks() / (who + "-" + std::to_string(pane)))) return false;
  }
  return true;
}

// Opens the panes, waits for their lines, closes them.
bool our_round() {
  std::vector<std::string> panes;
  for (int pane = 0; pane < kPanes; ++pane) {
    auto spawned = run(cli({"spawn", "--new-window", "--", "sh", "-c", printer("ours", pane)}));
    if (!spawned || spawned->exit_status != 0) return false;
    panes.push_back(spawned->out.substr(0, spawned->out.find('\n')));
  }
  if (!test_support::eventually([] { return all_marked("ours"); }, std::chrono::seconds(120))) return false;
  // The last line reached the terminal of each pane.
  for (const auto& pane : panes) {
    const auto has_last = [&] {
      auto text = run(cli({"get-text", "--pane-id", pane}));
      return text && text->out.find(std::to_string(kLines) + "\n") != std::string::npos;
    };
    if (!test_support::eventually(has_last, std::chrono::seconds(120))) return false;
  }
  for (const auto& pane : panes) {
    auto killed = run(cli({"kill-pane", "--pane-id", pane}));
    if (!killed || killed->exit_status != 0) return false;
  }
  return true;
}

bool tmux_round() {
  std::vector<std::string> panes;
  for (int pane = 0; pane < kPanes; ++pane) {
    auto made = run(tmux({"new-window", "-d", "-P", "-F", "#{pane_id}", printer("tmux", pane)}));
    if (!made || made->exit_status != 0) return false;
    panes.push_back(made->out.substr(0, made->out.find('\n')));
  }
  if (!test_support::eventually([] { return all_marked("tmux"); }, std::chrono::seconds(120))) return false;
  for (const auto& pane : panes) {
    const auto has_last = [&] {
      auto text = run(tmux({"capture-pane", "-p", "-t", pane}));
      return text && text->out.find(std::to_string(kLines) + "\n") != std::string::npos;
    };
    if (!test_support::eventually(has_last, std::chrono::seconds(120))) return false;
  }
  for (const auto& pane : panes) {
    if (test_support::run_quiet(tmux({"kill-pane", "-t", pane})) != 0) return false;
  }
  return true;
}

void clear_marks() {
  std::filesystem::remove_all(marks());
  std::filesystem::create_directories(marks());
}

void BM_ServerMemoryBesideTmux(benchmark::State& state) {
  for (auto _ : state) {
    const auto ours = bench_common::our_pid();
    const auto theirs = bench_common::tmux_pid();
    if (!ours || !theirs) {
      state.SkipWithError("a server is not running");
      return;
    }
    state.counters["ours_mb_0"] = resident_mb(*ours);
    state.counters["tmux_mb_0"] = resident_mb(*theirs);
    double first = 0;
    for (int round = 1; round <= kRounds; ++round) {
      clear_marks();
      // Taking turns, the first of each round alternating.
      const bool ok = round % 2 == 1 ? our_round() && tmux_round() : tmux_round() && our_round();
      if (!ok) {
        state.SkipWithError("a round failed");
        return;
      }
      std::this_thread::sleep_for(kSettle);
      const double mb = resident_mb(*ours);
      if (round == 1) first = mb;
      state.counters["ours_mb_" + std::to_string(round)] = mb;
      state.counters["tmux_mb_" + std::to_string(round)] = resident_mb(*theirs);
      if (round == kRounds) state.counters["ours_growth"] = first > 0 ? mb / first : -1;
    }
  }
}

BENCHMARK(BM_ServerMemoryBesideTmux)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench_common::run_beside_servers(argc, argv, [] {
    std::filesystem::create_directories(marks());
    return bench_common::start_servers(TONDREL_MUX_SERVER_PROGRAM, TONDREL_TTY_PROGRAM, {"sleep", "6000"});
  });
}
