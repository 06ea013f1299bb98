// Start-up of the GUI terminal, from exec to the first frame on the screen
// that shows the shell's output, beside the peer terminals started the same
// way in the same run: each runs `sh -c` that prints a bar of spaces on a
// true-colour magenta background, on Xvfb without a window manager, with
// Mesa's software renderer. The time is taken from just before the fork to
// the first grab of the screen (polled with GetImage) that holds the bar:
// the change on the screen, not a timestamp of the program. The terminals
// take turns, one start each per round, so load on the machine reaches all
// of them alike. A peer that is not installed is skipped with a note saying
// so. Every row but xterm's adds first_frame_of_xterm_%, its mean over
// xterm's from the same rounds. The rounds are measured once per run, before
// the first figure, so repetitions would print the same mean again: for
// another figure, run the program again. Each start's time also goes to
// stderr as "round N <terminal>: first_frame_ms=...".
//
//   build/release/bench/gui-startup

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/peer-terminals.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"
#include "test-support/xvfb-server.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
// The rows searched for the bar: the first lines of a window at the origin.
constexpr int kSearchHeight = 300;
constexpr int kBarPixels = 400;
constexpr auto kLimit = 60s;
constexpr const char* kCommand =
    "printf '\\033[48;2;255;0;255m%40s\\033[0m' ''; exec sleep 600";

std::vector<bench_common::PeerTerminal> terminals() {
  return bench_common::peer_terminals(TONDREL_GUI_PROGRAM);
}

// One display for the whole run.
struct Display {
  std::optional<test_support::XvfbServer> server = test_support::XvfbServer::start(kWidth, kHeight);
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  std::unique_ptr<test_support::TempDir> home = std::make_unique<test_support::TempDir>();

  Display() {
    if (!server) return;
    xcb_connection_t* c = xcb_connect(server->display().c_str(), nullptr);
    if (xcb_connection_has_error(c)) return;
    connection = c;
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  }

  static Display& get() {
    static Display display;
    return display;
  }

  // Pixels of the bar's colour in the searched rows.
  int bar_pixels() const {
    auto* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0, kWidth, kSearchHeight, ~0u),
        nullptr);
    if (reply == nullptr) return 0;
    const std::uint8_t* data = xcb_get_image_data(reply);
    const int length = xcb_get_image_data_length(reply);
    int count = 0;
    for (int at = 0; at + 3 < length; at += 4) {
      // Z-pixmap at depth 24: blue, green, red, unused.
      if (data[at] == 255 && data[at + 1] == 0 && data[at + 2] == 255) ++count;
    }
    std::free(reply);
    return count;
  }
};

pid_t launch(const std::vector<std::string>& argv, const Display& display) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
  for (const auto& [name, value] :
       bench_common::terminal_env(display.server->display(), display.home->path().string())) {
    env.push_back(name + "=" + value);
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> c_argv;
    for (const auto& word : argv) c_argv.push_back(const_cast<char*>(word.c_str()));
    c_argv.push_back(nullptr);
    std::vector<char*> c_env;
    for (const auto& entry : env) c_env.push_back(const_cast<char*>(entry.c_str()));
    c_env.push_back(nullptr);
    ::execvpe(c_argv[0], c_argv.data(), c_env.data());
    ::_exit(127);
  }
  if (pid > 0) ::setpgid(pid, pid);
  return pid;
}

void stop(pid_t pid, const Display& display) {
  ::kill(-pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  // The next start begins on a screen without the bar.
  const auto until = Clock::now() + kLimit;
  while (display.bar_pixels() > 0 && Clock::now() < until) std::this_thread::sleep_for(5ms);
}

constexpr int kRounds = 5;

// One start of `terminal`: the time to its bar, or none.
std::optional<double> measure(const bench_common::PeerTerminal& terminal, const Display& display) {
  const auto start = Clock::now();
  const pid_t pid = launch(terminal.command({"sh", "-c", kCommand}), display);
  std::optional<double> seconds;
  while (Clock::now() - start < kLimit) {
    if (display.bar_pixels() >= kBarPixels) {
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
      break;
    }
    std::this_thread::sleep_for(1ms);
  }
  stop(pid, display);
  return seconds;
}

// Every installed terminal once per round, in turn, measured on first use.
const std::vector<std::vector<std::optional<double>>>& all_times() {
  static const auto times = [] {
    const auto list = terminals();
    std::vector<std::vector<std::optional<double>>> out(list.size());
    Display& display = Display::get();
    if (!display.connection) return out;
    for (int round = 0; round < kRounds; ++round) {
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (bench_common::installed(list[i])) {
          out[i].push_back(measure(list[i], display));
          if (const auto& time = out[i].back()) {
            std::fprintf(stderr, "round %d %s: first_frame_ms=%.1f\n", round + 1,
                         list[i].name.c_str(), *time * 1000);
          }
        }
      }
    }
    return out;
  }();
  return times;
}

// The mean of a terminal's starts; none if one of them never showed.
std::optional<double> mean_time(const std::vector<std::optional<double>>& times) {
  if (times.empty()) return std::nullopt;
  double total = 0;
  for (const auto& time : times) {
    if (!time) return std::nullopt;
    total += *time;
  }
  return total / static_cast<double>(times.size());
}

void BM_GuiStartup(benchmark::State& state, std::size_t index,
                   const bench_common::PeerTerminal& terminal) {
  if (!Display::get().connection) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  if (!bench_common::installed(terminal)) {
    state.SkipWithError((terminal.name + " is not installed").c_str());
    return;
  }
  const auto& times = all_times()[index];
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& time = times.at(next++);
    if (!time) {
      state.SkipWithError((terminal.name + " never showed its output").c_str());
      return;
    }
    state.SetIterationTime(*time);
  }
  const auto list = terminals();
  const auto xterm = std::find_if(list.begin(), list.end(), [](const auto& t) { return t.name == "xterm"; });
  if (xterm == list.end() || terminal.name == "xterm") return;
  const auto ours = mean_time(times);
  const auto theirs = mean_time(all_times()[static_cast<std::size_t>(xterm - list.begin())]);
  if (ours && theirs) state.counters["first_frame_of_xterm_%"] = *ours / *theirs * 100;
}

const bool registered = [] {
  const auto list = terminals();
  for (std::size_t i = 0; i < list.size(); ++i) {
    benchmark::RegisterBenchmark(("gui-startup/" + list[i].name).c_str(),
                                 [i, terminal = list[i]](benchmark::State& state) {
                                   BM_GuiStartup(state, i, terminal);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kRounds);
  }
  return true;
}();

}  // namespace
