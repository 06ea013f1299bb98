// A pane whose program never reads, beside tmux and kitty in the same run.
//
// BM_RoundTripsBesideAStalledPane: each server holds a pane that echoes
// (cat) and one whose program turned off the terminal's buffering and
// sleeps. 10 MiB go to the sleeping pane (ours: `cli send-text`, with and
// without --no-paste; tmux: load-buffer and paste-buffer) in the
// background, while `cli list` against `tmux list-panes -a` and a round
// trip through the echoing pane (send-text, then get-text until the marker
// is back, against send-keys and capture-pane) are timed, taking turns. The
// counters are the median and the worst of each, in milliseconds; goal: no
// call of ours past 100 ms.
//
// BM_AnswersNeverReadBesideTmux and BM_AnswersNeverReadBesideKitty: a
// program prints a million each of the cursor position, attributes and
// status requests and never reads the answers. The counters are the
// resident size of each server, or of each terminal, before and at its
// peak, and the growth in MB; goal: ours grows by less than 64 MB.
//
//   build/release/bench/unread-input

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/bench-servers.h"
#include "bench/common/peer-terminals.h"
#include "test-support/child-process.h"
#include "test-support/eventually.h"
#include "test-support/process-memory.h"
#include "test-support/temp-dir.h"
#include "test-support/x11-desktop.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLimit = std::chrono::seconds(120);
constexpr int kRounds = 20;
constexpr std::size_t kTextBytes = std::size_t{10} << 20;
const std::string kStalled = "stty raw -echo; exec sleep 6000";

using bench_common::run;
using bench_common::succeeds;
using bench_common::tmux;

std::vector<std::string> cli(std::vector<std::string> args) {
  return bench_common::cli(TONDREL_TTY_PROGRAM, std::move(args));
}

// The same, reading standard input from `file`.
std::vector<std::string> cli_reading(const std::filesystem::path& file,
                                     std::vector<std::string> args) {
  std::vector<std::string> argv{"sh", "-c", "file=$1; shift; exec \"$@\" < \"$file\"", "sh",
                                file.string()};
  for (auto& word : cli(std::move(args))) argv.push_back(std::move(word));
  return argv;
}

// The first line of a command's output: the pane a spawn printed.
std::string first_line(const std::optional<test_support::ChildOutput>& out) {
  return out && out->exit_status == 0 ? out->out.substr(0, out->out.find('\n')) : std::string();
}

double ms(Clock::duration elapsed) {
  return std::chrono::duration<double, std::milli>(elapsed).count();
}

struct Times {
  std::vector<double> list, round_trip;
};

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                   values.end());
  return values[values.size() / 2];
}

double worst(const std::vector<double>& values) {
  return values.empty() ? -1 : *std::max_element(values.begin(), values.end());
}

// One list and one round trip through the echoing pane, timed.
bool time_calls(const std::vector<std::string>& list, const std::vector<std::string>& send,
                const std::vector<std::string>& read, const std::string& marker, Times& times) {
  auto start = Clock::now();
  if (!succeeds(list)) return false;
  times.list.push_back(ms(Clock::now() - start));
  start = Clock::now();
  if (!succeeds(send)) return false;
  const bool back = test_support::eventually(
      [&] {
        auto out = run(read);
        return out && out->out.find(marker) != std::string::npos;
      },
      kLimit);
  times.round_trip.push_back(ms(Clock::now() - start));
  return back;
}

void BM_RoundTripsBesideAStalledPane(benchmark::State& state) {
  for (auto _ : state) {
    test_support::TempDir dir;
    const std::filesystem::path text = dir.file("text", std::string(kTextBytes, 'a'));
    const std::string ours_stalled =
        first_line(run(cli({"spawn", "--new-window", "--", "sh", "-c", kStalled})));
    const std::string tmux_stalled =
        first_line(run(tmux({"new-window", "-d", "-P", "-F", "#{pane_id}", "sh", "-c", kStalled})));
    const std::string ours_echo = "1";
    if (ours_stalled.empty() || tmux_stalled.empty() ||
        !succeeds(tmux({"load-buffer", text.string()}))) {
      state.SkipWithError("the stalled panes were not made");
      return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Both of ours and tmux's paste go at once; none is waited for here.
    auto ours_raw = std::async(std::launch::async, [&] {
      return run(cli_reading(text, {"send-text", "--no-paste", "--pane-id", ours_stalled}));
    });
    auto ours_paste = std::async(std::launch::async, [&] {
      return run(cli_reading(text, {"send-text", "--pane-id", ours_stalled}));
    });
    auto tmux_paste = std::async(std::launch::async, [&] {
      return run(tmux({"paste-buffer", "-t", tmux_stalled}));
    });
    Times ours, theirs;
    bool ok = true;
    for (int round = 0; ok && round < kRounds; ++round) {
      const std::string marker = "m" + std::to_string(round) + "k";
      const auto ours_calls = [&] {
        return time_calls(cli({"list"}),
                          cli({"send-text", "--no-paste", "--pane-id", ours_echo, marker + "\r"}),
                          cli({"get-text", "--pane-id", ours_echo}), marker, ours);
      };
      const auto tmux_calls = [&] {
        return time_calls(tmux({"list-panes", "-a"}),
                          tmux({"send-keys", "-t", "%0", marker, "Enter"}),
                          tmux({"capture-pane", "-p", "-t", "%0"}), marker, theirs);
      };
      ok = round % 2 == 0 ? ours_calls() && tmux_calls() : tmux_calls() && ours_calls();
    }
    (void)ours_raw.get();
    (void)ours_paste.get();
    (void)tmux_paste.get();
    if (!ok) {
      state.SkipWithError("a call failed");
      return;
    }
    state.counters["ours_list_median_ms"] = median(ours.list);
    state.counters["ours_list_worst_ms"] = worst(ours.list);
    state.counters["tmux_list_median_ms"] = median(theirs.list);
    state.counters["tmux_list_worst_ms"] = worst(theirs.list);
    state.counters["ours_round_trip_median_ms"] = median(ours.round_trip);
    state.counters["ours_round_trip_worst_ms"] = worst(ours.round_trip);
    state.counters["tmux_round_trip_median_ms"] = median(theirs.round_trip);
    state.counters["tmux_round_trip_worst_ms"] = worst(theirs.round_trip);
    (void)run(cli({"kill-pane", "--pane-id", ours_stalled}));
    (void)run(tmux({"kill-pane", "-t", tmux_stalled}));
  }
}

BENCHMARK(BM_RoundTripsBesideAStalledPane)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A million each of the cursor position, attributes and status requests.
std::filesystem::path requests_file(const test_support::TempDir& dir) {
  std::string requests;
  for (int i = 0; i < 1'000'000; ++i) requests += "\x1b[6n\x1b[c\x1b[5n";
  return dir.file("requests", requests);
}

// Waits for `go`, prints the requests, leaves `printed`, never reads.
std::string asking_script(const std::filesystem::path& requests, const std::filesystem::path& go,
                          const std::filesystem::path& printed) {
  return "stty raw -echo; while [ ! -e " + go.string() + " ]; do sleep 0.1; done; cat " +
         requests.string() + "; touch " + printed.string() + "; exec sleep 600";
}

// The resident size once it has moved by less than half a megabyte over a
// second (at most a minute on).
std::size_t settled(pid_t pid) {
  std::size_t last =
      test_support::resident_memory(pid).value_or(test_support::ResidentMemory{}).now;
  const auto until = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::size_t now =
        test_support::resident_memory(pid).value_or(test_support::ResidentMemory{}).now;
    if ((now > last ? now - last : last - now) < (std::size_t{1} << 19)) return now;
    last = now;
  }
  return last;
}

struct Growth {
  double before_mb = -1;
  double peak_mb = -1;
};

double mb(std::size_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

// Lets the program ask, and reads `pid`'s sizes before and at the peak.
std::optional<Growth> growth_of(pid_t pid, const std::filesystem::path& go,
                                const std::filesystem::path& printed) {
  Growth growth;
  growth.before_mb = mb(settled(pid));
  // The peak of what came before (the other benchmarks' texts) is not this one's.
  if (!test_support::reset_resident_peak(pid)) return std::nullopt;
  std::ofstream{go};
  if (!test_support::eventually([&] { return std::filesystem::exists(printed); },
                                std::chrono::seconds(600))) {
    return std::nullopt;
  }
  (void)settled(pid);
  growth.peak_mb =
      mb(test_support::resident_memory(pid).value_or(test_support::ResidentMemory{}).peak);
  return growth;
}

void record(benchmark::State& state, const std::string& who, const Growth& growth) {
  state.counters[who + "_mb_before"] = growth.before_mb;
  state.counters[who + "_mb_peak"] = growth.peak_mb;
  state.counters[who + "_mb_grown"] = growth.peak_mb - growth.before_mb;
}

void BM_AnswersNeverReadBesideTmux(benchmark::State& state) {
  for (auto _ : state) {
    test_support::TempDir dir;
    const auto requests = requests_file(dir);
    const auto ours = bench_common::our_pid();
    const auto theirs = bench_common::tmux_pid();
    if (!ours || !theirs) {
      state.SkipWithError("a server is not running");
      return;
    }
    struct Server {
      std::string name;
      pid_t pid;
      std::function<std::vector<std::string>(const std::string&)> spawn;
    };
    const Server servers[] = {
        {"ours", *ours,
         [](const std::string& script) {
           return cli({"spawn", "--new-window", "--", "sh", "-c", script});
         }},
        {"tmux", *theirs,
         [](const std::string& script) {
           return tmux({"new-window", "-d", "sh", "-c", script});
         }},
    };
    for (const Server& server : servers) {
      const auto go = dir.path() / (server.name + "-go");
      const auto printed = dir.path() / (server.name + "-printed");
      if (!succeeds(server.spawn(asking_script(requests, go, printed)))) {
        state.SkipWithError("the asking pane was not made");
        return;
      }
      auto growth = growth_of(server.pid, go, printed);
      if (!growth) {
        state.SkipWithError("the requests were not all printed");
        return;
      }
      record(state, server.name, *growth);
    }
  }
}

BENCHMARK(BM_AnswersNeverReadBesideTmux)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_AnswersNeverReadBesideKitty(benchmark::State& state) {
  for (auto _ : state) {
    test_support::TempDir dir;
    const auto requests = requests_file(dir);
    std::vector<bench_common::PeerTerminal> terminals;
    for (const auto& peer : bench_common::peer_terminals(TONDREL_GUI_PROGRAM)) {
      if (peer.name == "kitty" && !bench_common::installed(peer)) {
        std::fputs("kitty is not installed: its figures are missing\n", stderr);
        continue;
      }
      if (peer.name == "tondrel-tty-gui" || peer.name == "kitty") terminals.push_back(peer);
    }
    for (const auto& terminal : terminals) {
      test_support::X11DesktopOptions options;
      options.width = 1280;
      options.height = 800;
      auto desktop = test_support::X11Desktop::start(options);
      if (!desktop) {
        state.SkipWithError(desktop.error().to_string().c_str());
        return;
      }
      test_support::TempDir home;
      std::filesystem::create_directories(home.path() / "config");
      ::chmod(home.path().c_str(), 0700);
      const auto go = home.path() / "go";
      const auto printed = home.path() / "printed";
      test_support::BackgroundChildOptions child;
      child.argv = terminal.command({"sh", "-c", asking_script(requests, go, printed)});
      child.env = bench_common::terminal_env((*desktop)->display(), home.path().string());
      child.env.push_back({"CORVANE_LOG", "error"});
      auto started = test_support::BackgroundChild::start(child);
      if (!started) {
        state.SkipWithError((terminal.name + " did not start").c_str());
        return;
      }
      const pid_t pid = (*started)->pid();
      const bool shown = test_support::eventually(
          [&] {
            auto found = test_support::run_child(
                {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)},
                (*desktop)->env());
            return found && found->exit_status == 0 && !found->out.empty();
          },
          kLimit);
      if (!shown) {
        state.SkipWithError((terminal.name + "'s window did not show").c_str());
        return;
      }
      auto growth = growth_of(pid, go, printed);
      if (!growth) {
        state.SkipWithError((terminal.name + " did not print the requests").c_str());
        return;
      }
      record(state, terminal.name == "kitty" ? "kitty" : "ours", *growth);
    }
  }
}

BENCHMARK(BM_AnswersNeverReadBesideKitty)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench_common::run_beside_servers(argc, argv, [] {
    // Each server's first pane echoes what it is sent.
    return bench_common::start_servers(TONDREL_MUX_SERVER_PROGRAM, TONDREL_TTY_PROGRAM, {"cat"}) &&
           succeeds(cli({"spawn", "--new-window", "--", "cat"}));
  });
}
