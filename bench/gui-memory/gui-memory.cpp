// The resident size of the GUI over five rounds of busy panes opened and
// closed, on an Xvfb display with Mesa's software renderer: each round splits
// the window beside its first pane into 8 panes that each print 20 MB of text, waits
// until all of it is in, and closes those panes again. The counters gui_mb_N
// are the GUI's resident size after round N (three seconds after the panes
// closed), gui_mb_0 before the first; growth is round 5 over round 1 (goal:
// at most 1.05, the cycles stay flat) and per_round_mb the mean growth of
// rounds 2 to 5.
//
// The random-bytes case prints 100 MB of random bytes (as `head -c 100M
// /dev/urandom` does) and, in another window, 100 MB of base64 text, each
// into a terminal of its own on a desktop of its own, ours and kitty in the
// same run, and clears the screen and scrollback with Ctrl+Shift+K (kitty
// told to do the same on that key), with the scrollback of 3,500 lines both
// keep. The counters <terminal>_<bytes>_mb_idle, _printed and _cleared are
// the resident size before, once the output settled, and after the clear;
// _grown is printed over idle in MB. Goal: random bytes grow ours by no more
// than text does plus the glyphs and fonts of the scripts they touch (about
// kitty's growth), and the clear gives back what the scrollback held. Set
// GUI_MEMORY_RANDOM_MB for another size.
//
//   build/release/bench/gui-memory

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/peer-terminals.h"
#include "bench/common/random-output.h"
#include "startup-env/environment.h"
#include "test-support/background-process.h"
#include "test-support/child-process.h"
#include "test-support/eventually.h"
#include "test-support/temp-dir.h"
#include "test-support/x11-desktop.h"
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

std::size_t random_bytes_size() {
  const auto mb = startup_env::env_get("GUI_MEMORY_RANDOM_MB");
  return static_cast<std::size_t>(mb ? std::max(1, std::atoi(mb->c_str())) : 100) << 20;
}

// The resident size once it has moved by less than half a megabyte over two
// seconds (at most a minute on).
double settled_mb(pid_t pid) {
  double last = resident_mb(pid);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double now = resident_mb(pid);
    if (std::abs(now - last) < 0.5) return now;
    last = now;
  }
  return last;
}

struct Footprint {
  double idle = -1;
  double printed = -1;
  double cleared = -1;
};

// One terminal on a desktop of its own prints `file` once told to, then
// gets Ctrl+Shift+K; nothing when a step did not happen.
std::optional<Footprint> footprint(const bench_common::PeerTerminal& terminal,
                                   const std::filesystem::path& file, std::string& error) {
  test_support::X11DesktopOptions options;
  options.width = 1280;
  options.height = 800;
  auto desktop = test_support::X11Desktop::start(options);
  if (!desktop) {
    error = desktop.error().to_string();
    return std::nullopt;
  }
  test_support::TempDir dir;
  const auto go = dir.path() / "go";
  const auto printed = dir.path() / "printed";
  const std::string script = "while [ ! -e " + go.string() + " ]; do sleep 0.1; done; cat " + file.string() +
                             "; touch " + printed.string() + "; exec sleep 600";
  test_support::BackgroundChildOptions child;
  child.argv = terminal.command({"sh", "-c", script});
  child.env = bench_common::terminal_env((*desktop)->display(), dir.path().string());
  child.env.push_back({"CORVANE_LOG", "error"});
  std::filesystem::create_directories(dir.path() / "config");
  ::chmod(dir.path().c_str(), 0700);
  auto started = test_support::BackgroundChild::start(child);
  if (!started) {
    error = terminal.name + " did not start: " + started.error().to_string();
    return std::nullopt;
  }
  const pid_t pid = (*started)->pid();
  std::string window;
  const bool shown = test_support::eventually([&] {
    auto found = test_support::run_child({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)},
                                         (*desktop)->env());
    if (!found || found->exit_status != 0) return false;
    window = found->out.substr(0, found->out.find('\n'));
    return !window.empty();
  }, std::chrono::seconds(60));
  if (!shown || !(*desktop)->wait_until_active(static_cast<std::uint32_t>(std::stoul(window)))) {
    error = terminal.name + "'s window did not show";
    return std::nullopt;
  }
  Footprint out;
  out.idle = settled_mb(pid);
  std::ofstream{go};
  if (!test_support::eventually([&] { return std::filesystem::exists(printed); }, std::chrono::seconds(600))) {
    error = terminal.name + " did not print everything";
    return std::nullopt;
  }
  out.printed = settled_mb(pid);
  auto key = test_support::run_child({"xdotool", "key", "--clearmodifiers", "ctrl+shift+k"}, (*desktop)->env());
  if (!key || key->exit_status != 0) {
    error = "xdotool did not type";
    return std::nullopt;
  }
  out.cleared = settled_mb(pid);
  return out;
}

void BM_RandomBytesAgainstText(benchmark::State& state) {
  for (auto _ : state) {
    test_support::TempDir dir;
    const std::string random = bench::random_bytes(random_bytes_size());
    const std::filesystem::path random_file = dir.file("random", random);
    const std::filesystem::path text_file = dir.file("text", bench::base64_lines(random, random.size()));
    bench_common::PeerTerminal ours{"ours", {TONDREL_GUI_PROGRAM, "-n", "start", "--"}};
    bench_common::PeerTerminal kitty{"kitty", {}};
    for (const auto& peer : bench_common::peer_terminals(TONDREL_GUI_PROGRAM)) {
      if (peer.name == "kitty") kitty = peer;
    }
    // kitty with our scrollback, and the clear on the same key.
    kitty.prefix.insert(kitty.prefix.begin() + 1, {"--config", "NONE", "-o", "scrollback_lines=3500", "-o",
                                                   "map ctrl+shift+k clear_terminal scrollback active"});
    std::vector<bench_common::PeerTerminal> terminals{ours};
    if (bench_common::installed(kitty)) {
      terminals.push_back(kitty);
    } else {
      std::fputs("kitty is not installed: its figures are -1\n", stderr);
    }
    for (const auto& terminal : terminals) {
      for (const auto& [name, file] : {std::pair{"random", random_file}, std::pair{"text", text_file}}) {
        std::string error;
        const auto seen = footprint(terminal, file, error);
        if (!seen) {
          state.SkipWithError(error.c_str());
          return;
        }
        const std::string prefix = terminal.name + "_" + name + "_mb_";
        state.counters[prefix + "idle"] = seen->idle;
        state.counters[prefix + "printed"] = seen->printed;
        state.counters[prefix + "cleared"] = seen->cleared;
        state.counters[prefix + "grown"] = seen->printed - seen->idle;
      }
    }
  }
}

BENCHMARK(BM_RandomBytesAgainstText)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
