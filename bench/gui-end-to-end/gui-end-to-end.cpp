// The whole road through the window, tondrel-tty-gui beside alacritty, kitty
// and xterm started the same way in the same run, on an Xvfb desktop with
// openbox and Mesa's software renderer. Each terminal runs key-painter
// (beside this program) in a window of 80×24 cells and is measured for:
//   - idle cost: CPU time of the terminal's processes in 10 s with a blinking
//     cursor and nothing else happening, in per cent of one core;
//   - memory: resident size of the terminal's processes when idle, and after
//     the 32 MiB of scrolling ASCII; and their anonymous resident memory when
//     idle (the heap and stacks: what the program itself holds, without the
//     shared libraries' pages, Mesa's included);
//   - key-to-screen latency: a key sent with XTEST, until the marker cell's new
//     colour is on the screen (read back with GetImage), median and 95th
//     percentile over 50 keys; and its two halves as key-painter times them:
//     from XTEST until the program has read the key (key_to_program_p50_ms:
//     the terminal's key handling and the pseudo-terminal) and from the
//     program's write of the new marker until it is on the screen
//     (echo_to_screen_p50_ms: the pseudo-terminal, the terminal's parse,
//     paint and present); then the same over 50 keys whose echo also writes
//     the count of keys beside the marker (typed_key_p50_ms and the rest
//     prefixed typed_): as with a typed character, the echo is text no frame
//     showed before, where the marker alone takes one of two looks again;
//   - throughput: `cat` of 32 MiB of scrolling ASCII, of CJK and emoji, and of
//     true-colour cells, timed inside the terminal up to its answer to a
//     device-attributes request behind the data (MB are 10^6 bytes).
// Beside them, the headless pane: pane-output's `cat` of the same ASCII file
// in a pane with no window (pseudo-terminal, reader thread, parser thread,
// terminal) until its terminal has applied the whole file's text. Our GUI's
// ASCII throughput is judged against it, and the pty's own rate swings with
// the machine's load, so it is taken in the same rounds, not in a run of its
// own.
// The terminals take turns, one start each per round, so that load on the
// machine reaches all of them alike; each figure is the median of the
// rounds. The headless pane takes its turn twice per round, just before and
// just after our GUI: the pty's rate swings between back-to-back runs (a bare
// read loop has gone from 37 to 92 MB/s from one run to the next), so a
// single run beside the GUI's measures the moment as much as the GUI, and
// the mean of the runs on either side of it is the fairer baseline for that
// round. Both runs count alike in the headless row's median. The table has a
// row per terminal and a row "headless-pane" (ascii_MB/s); our GUI's row adds
// ascii_of_headless_%, its ASCII median over the headless one, and
// ascii_of_headless_min_%, the lowest over the rounds of the GUI's ASCII
// figure over the mean of the same round's two headless ones (a round is
// judged as a whole); and, when xterm and alacritty run too, its key
// latency's median and 95th percentile as a share of xterm's
// (key_p50_of_xterm_%, key_p95_of_xterm_%, and typed_ the same of the typed
// keys) and its CJK and true-colour
// rates as multiples of alacritty's (cjk_of_alacritty_x,
// colour_of_alacritty_x). A peer that is not installed is skipped with a note
// saying so; a failed headless run is an error on its own row and leaves the
// others be.
//
//   build/release/bench/gui-end-to-end
//   GUI_END_TO_END_ROUNDS=3 for more rounds, GUI_END_TO_END_TERMINALS=xterm,kitty for some
//   (the headless pane runs with tondrel-tty-gui, or alone when named itself)
//   GUI_END_TO_END_FIGURES=keys for the key latency alone: no idle figures,
//   no cat and no headless pane, a start of a few seconds per terminal
//   GUI_END_TO_END_FIGURES=idle for the idle figures alone, over 30 s, with
//   the CPU time read in nanoseconds from the scheduler (idle_cpu_% to three
//   places; the clock ticks of the full run count steps of 0.1 % in 10 s)
//   GUI_END_TO_END_BASELINE=<tondrel-tty-gui> adds a row "baseline" for
//   another build of ours, started right after this one in every round: an
//   A/B of two builds under the same load, peers beside them
//   GUI_END_TO_END_FIGURES=flood for the key latency in a quiet pane beside
//   eight that flood (bench/gui-end-to-end/flood-layout.h): ours and kitty
//   only, each in a grid of nine panes; ours adds its frame time in the same
//   run (frame_p50_ms, frame_p95_ms: the paint's duration), and beside kitty
//   its key's median and 95th percentile as a share of kitty's
//   (key_p50_of_kitty_%, key_p95_of_kitty_%) and its key's median in frames
//   (key_p50_in_frames)
// Each run's figures also go to stderr as "round N <row>: name=value ...".

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/common/peer-terminals.h"
#include "bench/gui-end-to-end/flood-layout.h"
#include "bench/gui-end-to-end/headless-pane.h"
#include "bench/gui-end-to-end/workloads.h"
#include "errors/error.h"
#include "startup-env/environment.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"
#include "test-support/x11-desktop.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr std::size_t kOutputBytes = std::size_t{32} << 20;
constexpr int kKeys = 50;
constexpr auto kIdleTime = 10s;
constexpr auto kIdleOnlyTime = 30s;
constexpr auto kLimit = 120s;
constexpr const char* kGui = "tondrel-tty-gui";
constexpr const char* kHeadless = "headless-pane";
constexpr const char* kBaseline = "baseline";

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};
constexpr Rgb kMarker{255, 0, 255};
constexpr Rgb kFlipped{0, 255, 255};

// What one start of a terminal gave; an error stops the measurements after it.
struct Figures {
  std::map<std::string, double> values;
  std::string error;
};

class Screen {
 public:
  explicit Screen(const std::string& display) {
    c_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c_) != 0) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    key_ = keycode_of('a');
  }
  ~Screen() { xcb_disconnect(c_); }
  bool ok() const { return xcb_connection_has_error(c_) == 0 && key_ != 0; }

  // The box of the marker's pixels, once there are enough of them.
  std::optional<std::pair<int, int>> find_marker() const {
    auto* reply = image(0, 0, kWidth, kHeight);
    if (reply == nullptr) return std::nullopt;
    const std::uint8_t* data = xcb_get_image_data(reply);
    const int length = xcb_get_image_data_length(reply);
    int count = 0;
    long sum_x = 0;
    long sum_y = 0;
    for (int at = 0; at + 3 < length; at += 4) {
      if (Rgb{data[at + 2], data[at + 1], data[at]} == kMarker) {
        ++count;
        sum_x += (at / 4) % kWidth;
        sum_y += (at / 4) / kWidth;
      }
    }
    std::free(reply);
    if (count < 200) return std::nullopt;
    return std::pair<int, int>{static_cast<int>(sum_x / count), static_cast<int>(sum_y / count)};
  }

  std::optional<Rgb> pixel(int x, int y) const {
    auto* reply = image(x, y, 1, 1);
    if (reply == nullptr) return std::nullopt;
    const std::uint8_t* data = xcb_get_image_data(reply);
    const Rgb out{data[2], data[1], data[0]};
    std::free(reply);
    return out;
  }

  void press_key() const {
    xcb_test_fake_input(c_, XCB_KEY_PRESS, key_, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_KEY_RELEASE, key_, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_flush(c_);
  }

 private:
  xcb_get_image_reply_t* image(int x, int y, int w, int h) const {
    return xcb_get_image_reply(
        c_,
        xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(w),
                      static_cast<std::uint16_t>(h), ~0u),
        nullptr);
  }

  xcb_keycode_t keycode_of(xcb_keysym_t keysym) const {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* reply = xcb_get_keyboard_mapping_reply(
        c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr);
    if (reply == nullptr) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    xcb_keycode_t found = 0;
    for (int i = 0; i < count * reply->keysyms_per_keycode && found == 0; ++i) {
      if (syms[i] == keysym) found = static_cast<xcb_keycode_t>(setup->min_keycode + i / reply->keysyms_per_keycode);
    }
    std::free(reply);
    return found;
  }

  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_keycode_t key_ = 0;
};

// The processes of a terminal: its process group (the program it runs has a
// session of its own).
struct Usage {
  double cpu_seconds = 0;
  double rss_mib = 0;
  double anon_mib = 0;
};

// RssAnon of /proc/<pid>/status, in MiB; 0 when the process is gone.
double anonymous_mib(const std::filesystem::path& process) {
  std::ifstream status(process / "status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("RssAnon:", 0) == 0) return std::atof(line.c_str() + 8) / 1024;
  }
  return 0;
}

// The fields of a process's /proc stat after its name, from the state
// (field 3) on; none when the process is gone or the text is cut.
std::vector<std::string> stat_fields(const std::filesystem::path& process) {
  std::ifstream stat(process / "stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos || close + 2 > text.size()) return {};
  std::istringstream fields(text.substr(close + 2));
  return {std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
}

// The /proc folders of the processes in `group`, with their stat fields.
std::vector<std::pair<std::filesystem::path, std::vector<std::string>>> group_processes(pid_t group) {
  std::vector<std::pair<std::filesystem::path, std::vector<std::string>>> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::vector<std::string> f = stat_fields(entry.path());
    // Counted from the state (field 3): pgrp is field 5.
    if (f.size() < 22 || std::stol(f[2]) != group) continue;
    found.emplace_back(entry.path(), std::move(f));
  }
  return found;
}

Usage group_usage(pid_t group) {
  Usage usage;
  const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
  const double page_mib = static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
  for (const auto& [process, f] : group_processes(group)) {
    // utime 14, stime 15, rss 24.
    usage.cpu_seconds += (std::stod(f[11]) + std::stod(f[12])) / ticks;
    usage.rss_mib += std::stod(f[21]) * page_mib;
    usage.anon_mib += anonymous_mib(process);
  }
  return usage;
}

// The CPU time of the group's threads that run now, in seconds, from the
// scheduler's nanosecond count (/proc/<pid>/task/<tid>/schedstat): a thread
// that ends meanwhile takes its time with it, which an idle window's do not.
double group_cpu_seconds_fine(pid_t group) {
  double total = 0;
  for (const auto& [process, fields] : group_processes(group)) {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(process / "task", error)) {
      std::ifstream schedstat(task.path() / "schedstat");
      double running_ns = 0;
      if (schedstat >> running_ns) total += running_ns / 1e9;
    }
  }
  return total;
}

std::optional<std::string> read_line(int fd, Clock::duration limit) {
  const auto until = Clock::now() + limit;
  std::string line;
  while (Clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (::poll(&p, 1, static_cast<int>(std::max<long>(left.count(), 1))) <= 0) continue;
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n == 1) {
      if (c == '\n') return line;
      line += c;
    } else if (n == 0) {
      std::this_thread::sleep_for(10ms);
    }
  }
  return std::nullopt;
}

// When key-painter read a key and when its write of the new marker
// returned: its "key <read> <written>" line, in nanoseconds of the monotonic
// clock, which is the steady clock here as there.
struct KeyRoad {
  Clock::time_point read;
  Clock::time_point written;
};

std::optional<KeyRoad> parse_key_road(const std::string& line) {
  long long read = 0;
  long long written = 0;
  if (std::sscanf(line.c_str(), "key %lld %lld", &read, &written) != 2) return std::nullopt;
  return KeyRoad{Clock::time_point(std::chrono::nanoseconds(read)),
                 Clock::time_point(std::chrono::nanoseconds(written))};
}

bool is_key_road(const std::string& line) { return line.rfind("key ", 0) == 0; }

// The road of the key sent at `sent`: the first line of a key read after it
// (a line of an earlier key that came late, or of input the program had
// before the first key, is passed over), waited for a
// second at most; none when the program told nothing.
std::optional<KeyRoad> key_road_after(int fd, Clock::time_point sent) {
  const auto until = Clock::now() + 1s;
  while (Clock::now() < until) {
    const auto line = read_line(fd, until - Clock::now());
    if (!line) return std::nullopt;
    if (const auto road = parse_key_road(*line); road && road->read >= sent) return road;
  }
  return std::nullopt;
}

// The next line that is not a key's road: an answer to a command.
std::optional<std::string> read_answer(int fd, Clock::duration limit) {
  const auto until = Clock::now() + limit;
  for (;;) {
    auto line = read_line(fd, until - Clock::now());
    if (!line || !is_key_road(*line)) return line;
  }
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const std::size_t at = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
  return v[at];
}

struct Run {
  std::unique_ptr<test_support::X11Desktop> desktop;
  std::optional<Screen> screen;
  test_support::TempDir dir;
  std::vector<gui_end_to_end::Workload> workloads;
  std::string error;
};

Run& run() {
  static Run out;
  static const bool started = [] {
    test_support::X11DesktopOptions options;
    options.width = kWidth;
    options.height = kHeight;
    auto desktop = test_support::X11Desktop::start(options);
    if (!desktop) {
      out.error = desktop.error().to_string();
      return false;
    }
    out.desktop = std::move(*desktop);
    out.screen.emplace(out.desktop->display());
    if (!out.screen->ok()) out.error = "no connection to the display, or no key for 'a'";
    out.workloads = gui_end_to_end::write_workloads(out.dir.path(), kOutputBytes);
    if (out.workloads.empty()) out.error = "the workload files could not be written";
    return true;
  }();
  (void)started;
  return out;
}

// GUI_END_TO_END_FIGURES=keys measures the key latency only, =idle the idle figures only.
bool keys_only() { return startup_env::env_get("GUI_END_TO_END_FIGURES") == "keys"; }
bool idle_only() { return startup_env::env_get("GUI_END_TO_END_FIGURES") == "idle"; }
// GUI_END_TO_END_FIGURES=flood: keys in a quiet pane while eight others flood.
bool flood_only() { return startup_env::env_get("GUI_END_TO_END_FIGURES") == "flood"; }

Figures measure(const bench_common::PeerTerminal& terminal, int launch) {
  Run& r = run();
  Figures out;

  const std::string control = (r.dir.path() / fmt::format("control-{}", launch)).string();
  const std::string result = (r.dir.path() / fmt::format("result-{}", launch)).string();
  ::mkfifo(control.c_str(), 0600);
  ::mkfifo(result.c_str(), 0600);
  const int results = ::open(result.c_str(), O_RDONLY | O_NONBLOCK);
  const int commands = ::open(control.c_str(), O_RDWR);
  const Screen& screen = *r.screen;
  {
    test_support::BackgroundChildOptions options;
    const std::vector<std::string> painter = {TONDREL_KEY_PAINTER, control, result};
    const auto flood_dir = r.dir.path() / fmt::format("flood-{}", launch);
    if (flood_only()) {
      std::filesystem::create_directories(flood_dir);
      auto argv = gui_end_to_end::flood_command(terminal, flood_dir, painter);
      if (!argv) {
        out.error = terminal.name + ": has no panes of its own to flood beside the typed one";
        return out;
      }
      options.argv = std::move(*argv);
    } else {
      options.argv = terminal.command(painter);
    }
    const std::string home = (r.desktop->home().path() / terminal.name).string();
    std::filesystem::create_directories(home + "/config");
    options.env = bench_common::terminal_env(r.desktop->display(), home);
    auto child = test_support::BackgroundChild::start(options);
    auto fail = [&](std::string why) {
      out.error = terminal.name + ": " + why;
      return out;
    };
    if (!child) return fail(child.error().to_string());
    const pid_t group = (*child)->pid();
    if (read_line(results, kLimit) != "ready") return fail("key-painter did not start");
    std::optional<std::pair<int, int>> at;
    for (const auto until = Clock::now() + kLimit; !at && Clock::now() < until;
         std::this_thread::sleep_for(20ms)) {
      at = screen.find_marker();
    }
    if (!at) return fail("the marker never showed");
    // Start-up work (fonts, caches) settles before the idle figures.
    std::this_thread::sleep_for(2s);
    if (idle_only()) {
      const Usage before = group_usage(group);
      out.values["rss_idle_MiB"] = before.rss_mib;
      out.values["anon_idle_MiB"] = before.anon_mib;
      const double cpu_before = group_cpu_seconds_fine(group);
      const auto start = Clock::now();
      std::this_thread::sleep_for(kIdleOnlyTime);
      out.values["idle_cpu_%"] =
          100 * (group_cpu_seconds_fine(group) - cpu_before) / seconds(Clock::now() - start);
    } else if (!keys_only() && !flood_only()) {
      const Usage before = group_usage(group);
      out.values["rss_idle_MiB"] = before.rss_mib;
      out.values["anon_idle_MiB"] = before.anon_mib;
      std::this_thread::sleep_for(kIdleTime);
      out.values["idle_cpu_%"] =
          100 * (group_usage(group).cpu_seconds - before.cpu_seconds) / seconds(kIdleTime);
    }

    bool flipped = false;
    std::mt19937 random(static_cast<unsigned>(launch));
    // One series of keys, its figures named with `prefix`; false when a key
    // never showed.
    const auto time_keys = [&](const std::string& prefix) {
      std::vector<double> latencies;
      std::vector<double> to_program;
      std::vector<double> to_screen;
      for (int i = 0; i < kKeys; ++i) {
        flipped = !flipped;
        const Rgb want = flipped ? kFlipped : kMarker;
        const auto start = Clock::now();
        screen.press_key();
        bool seen = false;
        while (!seen && Clock::now() - start < 10s) {
          seen = screen.pixel(at->first, at->second) == want;
          if (!seen) std::this_thread::sleep_for(50us);
        }
        if (!seen) {
          fail(fmt::format("{}key {} never reached the screen", prefix, i + 1));
          return false;
        }
        const auto seen_at = Clock::now();
        latencies.push_back(seconds(seen_at - start) * 1000);
        // The program writes its line right after the marker; a key it did
        // not report leaves the halves one key short.
        if (const auto road = key_road_after(results, start)) {
          to_program.push_back(seconds(road->read - start) * 1000);
          to_screen.push_back(seconds(seen_at - road->written) * 1000);
        }
        // Keys come at no fixed phase of a terminal's frame clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 30));
      }
      out.values[prefix + "key_p50_ms"] = percentile(latencies, 0.5);
      out.values[prefix + "key_p95_ms"] = percentile(latencies, 0.95);
      if (!to_program.empty()) {
        out.values[prefix + "key_to_program_p50_ms"] = percentile(to_program, 0.5);
        out.values[prefix + "echo_to_screen_p50_ms"] = percentile(to_screen, 0.5);
      }
      return true;
    };
    if (flood_only()) {
      if (!time_keys("")) return out;
      if (const auto frames = gui_end_to_end::read_frame_times(gui_end_to_end::frames_file(flood_dir))) {
        out.values["frame_p50_ms"] = frames->p50_ms;
        out.values["frame_p95_ms"] = frames->p95_ms;
        if (frames->p50_ms > 0) out.values["key_p50_in_frames"] = out.values["key_p50_ms"] / frames->p50_ms;
      }
    } else if (!idle_only()) {
      if (!time_keys("")) return out;
      // Then keys whose echo writes new text too, as typing does: nothing
      // the terminal drew before can stand for it.
      (void)!::write(commands, "typing\n", 7);
      if (read_answer(results, kLimit) != "typing") return fail("key-painter did not start typing");
      if (!time_keys("typed_")) return out;
    }

    const bool cats = !keys_only() && !idle_only() && !flood_only();
    for (const auto& workload : cats ? r.workloads : std::vector<gui_end_to_end::Workload>{}) {
      const std::string command = "cat " + workload.file.string() + "\n";
      (void)!::write(commands, command.data(), command.size());
      const auto answer = read_answer(results, 600s);
      const double took = answer ? std::atof(answer->c_str()) : -1;
      if (took <= 0) return fail("cat of " + workload.name + " did not finish");
      out.values[workload.name + "_MB/s"] = static_cast<double>(workload.bytes) / 1e6 / took;
      if (workload.name == "ascii") out.values["rss_32MiB_MiB"] = group_usage(group).rss_mib;
    }
    (void)!::write(commands, "quit\n", 5);
  }
  ::close(results);
  ::close(commands);
  ::unlink(control.c_str());
  ::unlink(result.c_str());
  return out;
}

// The rows' terminals in the order of a round: the peers, and the baseline
// build right after ours when GUI_END_TO_END_BASELINE names one.
std::vector<bench_common::PeerTerminal> terminals() {
  auto list = bench_common::peer_terminals(TONDREL_GUI_PROGRAM);
  if (const auto baseline = startup_env::env_get("GUI_END_TO_END_BASELINE"); baseline && !baseline->empty()) {
    const auto ours = std::find_if(list.begin(), list.end(), [](const auto& t) { return t.name == kGui; });
    list.insert(ours == list.end() ? ours : std::next(ours),
                bench_common::PeerTerminal{kBaseline, {*baseline, "start", "--"}});
  }
  return list;
}

// GUI_END_TO_END_TERMINALS=kitty,xterm measures only those; the baseline
// runs whenever it is named.
bool chosen(const std::string& name) {
  if (name == kBaseline) return true;
  const char* list = std::getenv("GUI_END_TO_END_TERMINALS");
  if (list == nullptr) return true;
  return ("," + std::string(list) + ",").find("," + name + ",") != std::string::npos;
}

// The headless pane is what our GUI's ASCII figure is read against.
bool headless_chosen() {
  return !keys_only() && !idle_only() && !flood_only() && (chosen(kHeadless) || chosen(kGui));
}

int rounds() {
  const char* text = std::getenv("GUI_END_TO_END_ROUNDS");
  return text != nullptr ? std::max(1, std::atoi(text)) : 1;
}

Figures measure_headless() {
  Figures out;
  const auto& workloads = run().workloads;
  const auto ascii = std::find_if(workloads.begin(), workloads.end(),
                                  [](const auto& w) { return w.name == "ascii"; });
  auto rate = gui_end_to_end::headless_pane_rate(TONDREL_PANE_OUTPUT, ascii->file);
  if (rate) {
    out.values["ascii_MB/s"] = *rate;
  } else {
    out.error = std::string(kHeadless) + ": " + rate.error().to_string();
  }
  return out;
}

// Each run's figures on stderr as it ends, so that a round far from the
// medians can be seen for what it was.
const Figures& logged(int round, const std::string& row, const Figures& figures) {
  std::string line = fmt::format("round {} {}:", round + 1, row);
  for (const auto& [name, value] : figures.values) line += fmt::format(" {}={:.4g}", name, value);
  if (!figures.error.empty()) line += " error: " + figures.error;
  fmt::print(stderr, "{}\n", line);
  return figures;
}

// Every row's figures by its name: each installed terminal once per round,
// in turn, and the headless pane just before and just after our GUI (two
// entries per round); measured on first use.
const std::map<std::string, std::vector<Figures>>& all_figures() {
  static const auto figures = [] {
    std::map<std::string, std::vector<Figures>> out;
    if (!run().error.empty()) return out;
    const auto list = terminals();
    int launch = 0;
    for (int round = 0; round < rounds(); ++round) {
      for (const auto& terminal : list) {
        const bool gui_here = terminal.name == kGui && headless_chosen();
        if (gui_here) out[kHeadless].push_back(logged(round, kHeadless, measure_headless()));
        if (bench_common::installed(terminal) && chosen(terminal.name)) {
          out[terminal.name].push_back(logged(round, terminal.name, measure(terminal, launch++)));
        }
        if (gui_here) out[kHeadless].push_back(logged(round, kHeadless, measure_headless()));
      }
    }
    return out;
  }();
  return figures;
}

// Each figure's median over a row's rounds, or the first round's error.
std::expected<std::map<std::string, double>, std::string> medians(const std::string& row) {
  const auto& all = all_figures();
  const auto found = all.find(row);
  if (found == all.end()) return {};
  std::map<std::string, std::vector<double>> values;
  for (const Figures& f : found->second) {
    if (!f.error.empty()) return std::unexpected(f.error);
    for (const auto& [name, value] : f.values) values[name].push_back(value);
  }
  std::map<std::string, double> out;
  for (const auto& [name, list] : values) out[name] = percentile(list, 0.5);
  return out;
}

// The lowest over the rounds of our GUI's figure over the mean of the
// headless pane's two in the same round (before and after it), in per cent;
// nothing when a round lacks any of the three.
std::optional<double> lowest_round_ratio(const std::string& figure) {
  const auto& all = all_figures();
  const auto gui = all.find(kGui);
  const auto headless = all.find(kHeadless);
  if (gui == all.end() || headless == all.end() || gui->second.empty() ||
      2 * gui->second.size() != headless->second.size()) {
    return std::nullopt;
  }
  std::optional<double> lowest;
  for (std::size_t round = 0; round < gui->second.size(); ++round) {
    const auto& ours = gui->second[round].values;
    const auto& before = headless->second[2 * round].values;
    const auto& after = headless->second[2 * round + 1].values;
    if (!ours.contains(figure) || !before.contains(figure) || !after.contains(figure)) {
      return std::nullopt;
    }
    const double base = (before.at(figure) + after.at(figure)) / 2;
    const double ratio = 100 * ours.at(figure) / base;
    lowest = lowest ? std::min(*lowest, ratio) : ratio;
  }
  return lowest;
}

// Our GUI's figures beside the peers' that its goals are set against, for
// each peer measured in the run: the key's latency as a share of xterm's,
// and the CJK and true-colour rates as a multiple of alacritty's.
void add_peer_ratios(std::map<std::string, double>& ours) {
  struct PeerRatio {
    const char* peer;
    const char* figure;
    const char* name;
    double scale;
  };
  static constexpr PeerRatio kRatios[] = {
      {"xterm", "key_p50_ms", "key_p50_of_xterm_%", 100},
      {"xterm", "key_p95_ms", "key_p95_of_xterm_%", 100},
      {"xterm", "typed_key_p50_ms", "typed_key_p50_of_xterm_%", 100},
      {"xterm", "typed_key_p95_ms", "typed_key_p95_of_xterm_%", 100},
      {"kitty", "key_p50_ms", "key_p50_of_kitty_%", 100},
      {"kitty", "key_p95_ms", "key_p95_of_kitty_%", 100},
      {"alacritty", "cjk_MB/s", "cjk_of_alacritty_x", 1},
      {"alacritty", "colour_MB/s", "colour_of_alacritty_x", 1},
  };
  for (const PeerRatio& ratio : kRatios) {
    if (!chosen(ratio.peer)) continue;
    const auto peer = medians(ratio.peer);
    if (!peer || !peer->contains(ratio.figure) || !ours.contains(ratio.figure)) continue;
    const double theirs = peer->at(ratio.figure);
    if (theirs > 0) ours[ratio.name] = ratio.scale * ours.at(ratio.figure) / theirs;
  }
}

void report(benchmark::State& state, const std::map<std::string, double>& figures) {
  for (auto _ : state) state.SetIterationTime(1);
  for (const auto& [name, value] : figures) state.counters[name] = value;
}

void BM_GuiEndToEnd(benchmark::State& state, const bench_common::PeerTerminal& terminal) {
  if (!run().error.empty()) {
    state.SkipWithError(run().error.c_str());
    return;
  }
  if (!bench_common::installed(terminal)) {
    state.SkipWithError((terminal.name + " is not installed").c_str());
    return;
  }
  if (!chosen(terminal.name)) {
    state.SkipWithError((terminal.name + " is not in GUI_END_TO_END_TERMINALS").c_str());
    return;
  }
  auto figures = medians(terminal.name);
  if (!figures) {
    state.SkipWithError(figures.error().c_str());
    return;
  }
  // Without a headless figure the headless row says why.
  const auto headless = medians(kHeadless);
  if (terminal.name == kGui && headless && headless->contains("ascii_MB/s") &&
      figures->contains("ascii_MB/s")) {
    (*figures)["ascii_of_headless_%"] =
        100 * figures->at("ascii_MB/s") / headless->at("ascii_MB/s");
    if (const auto lowest = lowest_round_ratio("ascii_MB/s")) {
      (*figures)["ascii_of_headless_min_%"] = *lowest;
    }
  }
  if (terminal.name == kGui) add_peer_ratios(*figures);
  report(state, *figures);
}

void BM_HeadlessPane(benchmark::State& state) {
  if (!run().error.empty()) {
    state.SkipWithError(run().error.c_str());
    return;
  }
  if (keys_only() || idle_only() || flood_only()) {
    state.SkipWithError((std::string(kHeadless) + " has no key, idle or flood figures").c_str());
    return;
  }
  if (!headless_chosen()) {
    state.SkipWithError((std::string(kHeadless) + " runs with " + kGui +
                         ", and neither is in GUI_END_TO_END_TERMINALS")
                            .c_str());
    return;
  }
  const auto figures = medians(kHeadless);
  if (!figures) {
    state.SkipWithError(figures.error().c_str());
    return;
  }
  report(state, *figures);
}

const bool registered = [] {
  benchmark::RegisterBenchmark((std::string("gui-end-to-end/") + kHeadless).c_str(),
                               BM_HeadlessPane)
      ->UseManualTime()
      ->Iterations(1);
  for (const auto& terminal : terminals()) {
    benchmark::RegisterBenchmark(
        ("gui-end-to-end/" + terminal.name).c_str(),
        [terminal](benchmark::State& state) { BM_GuiEndToEnd(state, terminal); })
        ->UseManualTime()
        ->Iterations(1);
  }
  return true;
}();

}  // namespace
