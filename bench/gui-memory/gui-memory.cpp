// The resident size of the GUI over five rounds of busy panes opened and
// closed, on an Xvfb display with Mesa's software renderer: each round splits
// the window beside its first pane into 8 panes that each print 20 MB of text, waits
// until all of it is in, and closes those panes again. The counters gui_mb_N
// are the GUI's resident size after round N (three seconds after the panes
// closed), gui_mb_0 before the first; growth is round 5 over round 1 (goal:
// at most 1.05, the cycles stay flat) and per_round_mb the mean growth of
// rounds 2 to 5.
//
//   build/release/bench/gui-memory

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "startup-env/environment.h"
#include "test-support/background-process.h"
#include "test-support/child-process.h"
#include "test-support/eventually.h"
#include "test-support/temp-dir.h"
#include "test-support/xvfb-server.h"

namespace {

constexpr int kRounds = 5;
constexpr int kPanes = 8;
constexpr long kBytesPerPane = 20'000'000;
constexpr auto kSettle = std::chrono::seconds(3);
constexpr auto kLimit = std::chrono::seconds(180);

test_support::TempDir& root() {
  static test_support::TempDir dir;
  return dir;
}

std::filesystem::path home() { return root().path() / "home"; }
std::filesystem::path marks() { return root().path() / "marks"; }

test_support::EnvOverrides gui_env(const std::string& display) {
  return {{"DISPLAY", display},          {"LIBGL_ALWAYS_SOFTWARE", "1"},
          {"HOME", home().string()},     {"XDG_CONFIG_HOME", (home() / "config").string()},
          {"XDG_RUNTIME_DIR", home().string()}, {"SHELL", "/bin/sh"},
          {"CORVANE_LOG", "error"}};
}

// The socket the GUI publishes for its own mux.
std::optional<std::filesystem::path> gui_socket() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(home() / "tondrel-tty", error)) {
    if (entry.path().filename().string().starts_with("gui-sock-")) return entry.path();
  }
  return std::nullopt;
}

std::optional<test_support::ChildOutput> cli(const std::filesystem::path& socket,
                                             std::vector<std::string> args) {
  test_support::RunOptions options;
  options.argv = {TONDREL_TTY_PROGRAM, "-n", "cli", "--no-auto-start"};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.environment = {"XDG_RUNTIME_DIR=" + home().string(), "HOME=" + home().string(),
                         "TONDREL_TTY_UNIX_SOCKET=" + socket.string(),
                         "PATH=" + startup_env::env_get("PATH").value_or("/usr/bin:/bin")};
  return test_support::run_child(options);
}

double resident_mb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return -1;
}

// Prints its share of scrolling text, then leaves a mark and stays.
std::string printer(int pane) {
  const std::string mark = (marks() / std::to_string(pane)).string();
  return "yes 'the quick brown fox jumps over the lazy dog 0123456789' | head -c " +
         std::to_string(kBytesPerPane) + "; touch " + mark + "; exec sleep 600";
}

bool all_marked() {
  for (int pane = 0; pane < kPanes; ++pane) {
    if (!std::filesystem::exists(marks() / std::to_string(pane))) return false;
  }
  return true;
}

// Splits the window into the busy panes beside the first one, each split
// halving the oldest pane in turn (across, then down), waits for their
// text, closes them.
bool round(const std::filesystem::path& socket, const std::string& first_pane) {
  std::filesystem::remove_all(marks());
  std::filesystem::create_directories(marks());
  std::vector<std::string> panes;
  std::deque<std::pair<std::string, int>> halved{{first_pane, 0}};
  for (int pane = 0; pane < kPanes; ++pane) {
    const auto [target, depth] = halved.front();
    halved.pop_front();
    auto split = cli(socket, {"split-pane", "--pane-id", target, depth % 2 == 0 ? "--right" : "--bottom",
                              "--", "sh", "-c", printer(pane)});
    if (!split || split->exit_status != 0) {
      std::fprintf(stderr, "split-pane of %s failed: %s\n", target.c_str(), split ? split->err.c_str() : "");
      return false;
    }
    panes.push_back(split->out.substr(0, split->out.find('\n')));
    halved.push_back({target, depth + 1});
    halved.push_back({panes.back(), depth + 1});
  }
  if (!test_support::eventually(all_marked, kLimit)) {
    std::fputs("the panes' text did not all arrive\n", stderr);
    return false;
  }
  for (const auto& pane : panes) {
    auto killed = cli(socket, {"kill-pane", "--pane-id", pane});
    if (!killed || killed->exit_status != 0) {
      std::fprintf(stderr, "kill-pane of %s failed: %s\n", pane.c_str(), killed ? killed->err.c_str() : "");
      return false;
    }
  }
  return true;
}

void BM_GuiMemoryOverBusyPaneRounds(benchmark::State& state) {
  for (auto _ : state) {
    auto display = test_support::XvfbServer::start(1280, 800);
    if (!display) {
      state.SkipWithError("Xvfb did not start");
      return;
    }
    std::filesystem::create_directories(home() / "config");
    ::chmod(home().c_str(), 0700);
    auto gui = test_support::BackgroundProcess::start(
        {"sh", "-c", std::string("echo started; exec ") + TONDREL_GUI_PROGRAM + " -n start -- sleep 6000"},
        std::chrono::seconds(30), gui_env(display->display()));
    if (!gui) {
      state.SkipWithError("the GUI did not start");
      return;
    }
    std::optional<std::filesystem::path> socket;
    test_support::eventually([&] { return (socket = gui_socket()).has_value(); }, std::chrono::seconds(60));
    std::optional<test_support::ChildOutput> listed;
    const bool listening = socket && test_support::eventually([&] {
      listed = cli(*socket, {"list", "--format", "json"});
      return listed && listed->exit_status == 0 && listed->out.find("pane_id") != std::string::npos;
    }, std::chrono::seconds(60));
    if (!listening) {
      state.SkipWithError("the GUI's socket did not answer");
      return;
    }
    const auto at = listed->out.find("\"pane_id\":");
    const std::string first_pane =
        std::to_string(std::stol(listed->out.substr(at + std::string("\"pane_id\":").size())));
    std::this_thread::sleep_for(kSettle);
    state.counters["gui_mb_0"] = resident_mb(gui->pid());
    double first = 0;
    double second = 0;
    for (int n = 1; n <= kRounds; ++n) {
      if (!round(*socket, first_pane)) {
        state.SkipWithError("a round failed");
        return;
      }
      std::this_thread::sleep_for(kSettle);
      const double mb = resident_mb(gui->pid());
      state.counters["gui_mb_" + std::to_string(n)] = mb;
      if (n == 1) first = mb;
      if (n == 2) second = mb;
      if (n == kRounds) {
        state.counters["growth"] = first > 0 ? mb / first : -1;
        state.counters["per_round_mb"] = (mb - second) / (kRounds - 2);
      }
    }
  }
}

BENCHMARK(BM_GuiMemoryOverBusyPaneRounds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
