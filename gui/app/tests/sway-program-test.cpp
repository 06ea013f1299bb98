// The built tondrel-tty-gui on a headless sway with enable_wayland set and
// no X display to fall back to. The screen is read with grim; keys come from
// wtype's virtual keyboard (test-support/sway-server.h says how the window
// is given the keyboard), the pointer from a virtual pointer of our own
// (test-support/wayland/virtual-pointer.h), the clipboard and the primary
// selection from wl-copy and wl-paste. A program in the window's pane records the bytes its terminal
// sends, so that each key is checked as the program sees it.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>
#include <tuple>

#include "gui/app/tests/gui-process.h"
#include "test-support/child-process.h"
#include "test-support/private-runtime.h"
#include "test-support/sway-server.h"
#include "test-support/temp-dir.h"
#include "test-support/wayland/drag-source.h"
#include "test-support/wayland/virtual-pointer.h"

namespace gui::app::testing {
namespace {

using namespace std::chrono_literals;

// The window paints its first frame in well under a second (2 s on a loaded
// machine); past this it never will.
constexpr auto kFrameLimit = 20s;
constexpr auto kSwayLimit = 60s;
// The compositor's one output, which the window fills.
constexpr std::uint32_t kOutputWidth = 640, kOutputHeight = 400;

// Prints a red block at the top left, then keeps the pane open.
constexpr const char* kRedBlock = "printf '\\033[48;2;255;0;0m      \\033[0m\\n'; sleep 60";

class GuiOnSway : public ::testing::Test {
 protected:
  void SetUp() override {
    auto missing = test_support::SwayServer::missing_programs({"grim", "wtype", "wl-copy"});
    if (!missing.empty()) GTEST_SKIP() << missing.front() << " is not installed";
    auto sway = test_support::SwayServer::start(
        {.width = static_cast<int>(kOutputWidth), .height = static_cast<int>(kOutputHeight)});
    ASSERT_TRUE(sway) << sway.error().to_string();
    sway_ = std::move(*sway);
    for (const char* dir : {"config", "cache", "data"}) {
      std::filesystem::create_directories(home_.path() / dir);
    }
  }

  test_support::EnvOverrides env() const {
    const std::string h = home_.path().string();
    test_support::EnvOverrides env = sway_->client_env();
    env.insert(env.end(), {{"HOME", h},
                           {"XDG_CONFIG_HOME", h + "/config"},
                           {"XDG_CACHE_HOME", h + "/cache"},
                           {"XDG_DATA_HOME", h + "/data"},
                           {"SHELL", "/bin/sh"},
                           // The window's events, and its drags.
                           {"CORVANE_LOG", "info,tondrel_tty_gui::termwindow=trace,"
                                           "tondrel_tty_gui::termwindow::=info,"
                                           "window::os::wayland::window=trace"}});
    return env;
  }

  std::optional<GuiProcess> start_gui(const std::string& script) const {
    return GuiProcess::start({"-n", "--config", "enable_wayland=true", "--config",
                              "enable_kitty_keyboard=true", "start", "--", "sh", "-c", script},
                             env());
  }

  // Whether the top-left corner of the screen (the tab bar and the first
  // rows) shows the red block.
  bool shows_red() const {
    auto shot = test_support::run_child({"grim", "-g", "0,0 160x100", "-t", "ppm", "-"},
                                        sway_->client_env());
    if (!shot || shot->exit_status != 0) return false;
    // "P6\n160 100\n255\n" and then the pixels.
    std::istringstream header(shot->out);
    std::string magic;
    int width = 0, height = 0, max = 0;
    header >> magic >> width >> height >> max;
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    for (std::size_t i = start; i + 2 < shot->out.size(); i += 3) {
      const auto r = static_cast<unsigned char>(shot->out[i]);
      const auto g = static_cast<unsigned char>(shot->out[i + 1]);
      const auto b = static_cast<unsigned char>(shot->out[i + 2]);
      if (r > 200 && g < 60 && b < 60) return true;
    }
    return false;
  }

  // Polls `done` until it holds, the program ends or `limit` passes.
  bool wait_for(GuiProcess& gui, const std::function<bool()>& done,
                std::chrono::milliseconds limit = kSwayLimit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (gui.wait_exit(0ms).has_value() || std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

  // The window with the keyboard: a virtual keyboard held, and the focus
  // moved away and back until the GUI says it has it.
  void give_keyboard(GuiProcess& gui) {
    auto held = sway_->hold_keyboard();
    ASSERT_TRUE(held) << held.error().to_string();
    held_keyboard_ = std::move(*held);
    const auto until = std::chrono::steady_clock::now() + kSwayLimit;
    while (gui.err().find("Setting focus to true") == std::string::npos) {
      ASSERT_LT(std::chrono::steady_clock::now(), until)
          << "the window never had the keyboard; stderr:\n" << gui.err();
      ASSERT_FALSE(gui.wait_exit(0ms).has_value()) << "the GUI ended:\n" << gui.err();
      ASSERT_TRUE(sway_->refocus());
      wait_for(gui, [&] { return gui.err().find("Setting focus to true") != std::string::npos; },
               500ms);
    }
  }

  // The virtual pointer over the window at (x, y) of the output, once the
  // window (whose left edge is at `left`) has seen it there: the first
  // motion may come before the window is mapped.
  void point_at(GuiProcess& gui, std::uint32_t x, std::uint32_t y, std::uint32_t left = 0) {
    if (!pointer_) {
      auto made = test_support::VirtualPointer::create(sway_->socket_path(), kOutputWidth,
                                                       kOutputHeight);
      ASSERT_TRUE(made) << made.error().to_string();
      pointer_ = std::move(*made);
    }
    const std::string there = fmt::format("kind: Move, coords: ({}, {})", x - left, y);
    const std::size_t seen = count_in_err(gui, there);
    const auto until = std::chrono::steady_clock::now() + kSwayLimit;
    while (count_in_err(gui, there) == seen) {
      ASSERT_LT(std::chrono::steady_clock::now(), until)
          << "the window never saw the pointer at (" << x << ", " << y << "); stderr:\n"
          << gui.err();
      ASSERT_FALSE(gui.wait_exit(0ms).has_value()) << "the GUI ended:\n" << gui.err();
      ASSERT_TRUE(pointer_->move_to(x + 1, y));
      ASSERT_TRUE(pointer_->move_to(x, y));
      wait_for(gui, [&] { return count_in_err(gui, there) != seen; }, 500ms);
    }
  }

  // The left edge of the window of `app_id` on the output, as sway tiles it.
  std::optional<std::uint32_t> left_edge(const std::string& app_id) const {
    auto tree = sway_->swaymsg({"-t", "get_tree"});
    if (!tree) return std::nullopt;
    const std::size_t at = tree->find("\"app_id\": \"" + app_id + "\"");
    if (at == std::string::npos) return std::nullopt;
    // The node's own rectangle comes first of its rectangles.
    const std::size_t rect = tree->rfind("\"rect\": {", at);
    const std::size_t x = rect == std::string::npos ? rect : tree->find("\"x\": ", rect);
    if (x == std::string::npos) return std::nullopt;
    return static_cast<std::uint32_t>(std::atoi(tree->c_str() + x + 5));
  }

  static std::size_t count_in_err(GuiProcess& gui, const std::string& text) {
    const std::string err = gui.err();
    std::size_t n = 0;
    for (std::size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + 1)) ++n;
    return n;
  }

  // Pressed at (from_x, y), moved in steps to (to_x, y), released there.
  void drag_along_row(GuiProcess& gui, std::uint32_t from_x, std::uint32_t to_x, std::uint32_t y) {
    point_at(gui, from_x, y);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pointer_->press());
    for (int i = 1; i <= 4; ++i) ASSERT_TRUE(pointer_->move_to(from_x + (to_x - from_x) * i / 4, y));
    ASSERT_TRUE(pointer_->release());
  }

  // What wl-paste reads of the clipboard, without the line's end.
  std::string clipboard() const {
    auto out = test_support::run_child(
        {"env", "XDG_RUNTIME_DIR=" + sway_->runtime_dir().string(),
         "WAYLAND_DISPLAY=" + sway_->socket_path(), "wl-paste", "-n"});
    std::string text = out && out->exit_status == 0 ? out->out : std::string();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  void type(const std::vector<std::string>& args) {
    auto typed = sway_->type(args);
    ASSERT_TRUE(typed) << typed.error().to_string();
  }

  // Waits until the file holds `wanted`.
  void expect_file(GuiProcess& gui, const std::filesystem::path& path, const std::string& wanted) {
    EXPECT_TRUE(wait_for(gui, [&] { return test_support::read_file(path) == wanted; }))
        << "wanted \"" << escaped(wanted) << "\", the file holds \""
        << escaped(test_support::read_file(path)) << "\"; stderr:\n" << gui.err();
  }

  static std::string escaped(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
      if (c == '\x1b') {
        out += "\\e";
      } else if (static_cast<unsigned char>(c) < 0x20) {
        out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
      } else {
        out += c;
      }
    }
    return out;
  }

  std::unique_ptr<test_support::SwayServer> sway_;
  std::unique_ptr<test_support::BackgroundChild> held_keyboard_;
  std::unique_ptr<test_support::VirtualPointer> pointer_;
  test_support::TempDir home_;
};

// The first frame was drawn and sent, but a frame that changed nothing left
// the frame target bound, and the frame after the compositor's first resize
// went there: the window stayed transparent in most starts.
TEST_F(GuiOnSway, EveryFreshStartShowsItsFirstFrame) {
  constexpr int kStarts = 20;
  std::vector<double> seconds;
  for (int i = 0; i < kStarts; ++i) {
    const auto started = std::chrono::steady_clock::now();
    auto gui = start_gui(kRedBlock);
    ASSERT_TRUE(gui) << "tondrel-tty-gui did not start";
    ASSERT_TRUE(wait_for(*gui, [&] { return shows_red(); }, kFrameLimit))
        << "start " << i + 1 << " of " << kStarts << " never showed its first frame; stderr:\n"
        << gui->err() << "\nsway:\n" << sway_->log();
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                          .count());
    gui.reset();
    // Gone from the screen before the next one starts.
    const auto until = std::chrono::steady_clock::now() + kFrameLimit;
    while (shows_red()) {
      ASSERT_LT(std::chrono::steady_clock::now(), until) << "the window stayed on the screen";
      std::this_thread::sleep_for(20ms);
    }
  }
  std::sort(seconds.begin(), seconds.end());
  std::cout << fmt::format("{} starts showed their first frame in {:.2f} s at most, {:.2f} s for half\n",
                           kStarts, seconds.back(), seconds[kStarts / 2]);
}

// Text, control and alt, the clipboard's and the primary selection's paste
// bindings and a held key, first as a legacy program sees them, then with
// the kitty keyboard protocol's disambiguation asked for.
TEST_F(GuiOnSway, KeysReachTheProgramAsTheTerminalEncodesThem) {
  const auto legacy = home_.path() / "legacy";
  const auto kitty = home_.path() / "kitty";
  const auto ready = home_.path() / "ready";
  // Raw mode: every byte the terminal sends goes to the files as it came.
  // The protocol's query answers once the terminal has taken the request.
  const std::string script = fmt::format(
      "stty raw -echo; head -c 5 > {}; printf '\\033[>1u\\033[?u'; head -c 5 > /dev/null;"
      " : > {}; cat > {}",
      legacy.string(), ready.string(), kitty.string());
  auto gui = start_gui(script);
  ASSERT_TRUE(gui) << "tondrel-tty-gui did not start";
  give_keyboard(*gui);
  if (HasFatalFailure()) return;

  type({"hi"});
  type({"-M", "ctrl", "a", "-m", "ctrl"});
  type({"-M", "alt", "x", "-m", "alt"});
  expect_file(*gui, legacy, "hi\x01\x1bx");
  ASSERT_TRUE(wait_for(*gui, [&] { return std::filesystem::exists(ready); }))
      << "the terminal never answered the keyboard protocol's query; stderr:\n" << gui->err();

  type({"-M", "ctrl", "a", "-m", "ctrl"});
  type({"-k", "Escape"});
  expect_file(*gui, kitty, "\x1b[97;5u\x1b[27u");
  ASSERT_EQ(test_support::run_quiet({"env", "XDG_RUNTIME_DIR=" + sway_->runtime_dir().string(),
                                     "WAYLAND_DISPLAY=" + sway_->socket_path(), "wl-copy",
                                     "clip"}),
            0);
  type({"-M", "ctrl", "-M", "shift", "v", "-m", "shift", "-m", "ctrl"});
  expect_file(*gui, kitty, "\x1b[97;5u\x1b[27uclip");
  ASSERT_EQ(test_support::run_quiet({"env", "XDG_RUNTIME_DIR=" + sway_->runtime_dir().string(),
                                     "WAYLAND_DISPLAY=" + sway_->socket_path(), "wl-copy", "-p",
                                     "prim"}),
            0);
  type({"-M", "shift", "-k", "Insert", "-m", "shift"});
  expect_file(*gui, kitty, "\x1b[97;5u\x1b[27uclipprim");

  // Held past the compositor's repeat delay (600 ms), the key repeats.
  type({"-P", "r", "-s", "1500", "-p", "r"});
  const std::string before = "\x1b[97;5u\x1b[27uclipprim";
  EXPECT_TRUE(wait_for(*gui, [&] {
    const std::string text = test_support::read_file(kitty);
    return text.size() >= before.size() + 3 && text.starts_with(before) &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(before.size()), text.end(),
                       [](char c) { return c == 'r'; });
  })) << "the held key did not repeat: \"" << escaped(test_support::read_file(kitty)) << "\"";
}

// Every row shows the same words; pressed near the left edge and dragged
// across the row, the pointer selects them, and the release copies them.
// (Clicks act only in a window with the keyboard's focus.)
TEST_F(GuiOnSway, APointerDraggedAcrossARowCopiesItsTextToTheClipboard) {
  auto gui = start_gui("for i in $(seq 60); do echo alpha beta gamma; done; sleep 60");
  ASSERT_TRUE(gui) << "tondrel-tty-gui did not start";
  give_keyboard(*gui);
  if (HasFatalFailure()) return;
  drag_along_row(*gui, 2, kOutputWidth - 10, kOutputHeight / 2);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(wait_for(*gui, [&] { return clipboard() == "alpha beta gamma"; }))
      << "the clipboard holds \"" << clipboard() << "\"; stderr:\n" << gui->err();
}

// The row in the middle of the window, copied by dragging across it, names
// its line: the wheel turned up shows older lines there.
TEST_F(GuiOnSway, TheWheelScrollsTheScrollback) {
  auto gui = start_gui("for i in $(seq 300); do echo row $i; done; sleep 60");
  ASSERT_TRUE(gui) << "tondrel-tty-gui did not start";
  give_keyboard(*gui);
  if (HasFatalFailure()) return;
  const auto row_number = [&](const std::string& text) {
    return text.starts_with("row ") ? std::atoi(text.c_str() + 4) : 0;
  };
  const auto middle_row = [&] {
    drag_along_row(*gui, 2, kOutputWidth - 10, kOutputHeight / 2);
    return clipboard();
  };
  ASSERT_TRUE(wait_for(*gui, [&] { return row_number(clipboard()) > 0 || row_number(middle_row()) > 0; }))
      << "the middle row was never copied: \"" << clipboard() << "\"; stderr:\n" << gui->err();
  if (HasFatalFailure()) return;
  const int live = row_number(clipboard());
  ASSERT_TRUE(pointer_->scroll(-2));
  int scrolled = 0;
  EXPECT_TRUE(wait_for(*gui, [&] {
    scrolled = row_number(middle_row());
    return scrolled > 0 && scrolled < live;
  })) << "the middle row was row " << live << " on the live screen and row " << scrolled
      << " after the wheel turned up; stderr:\n" << gui->err();
}

// A program that asked for mouse reports (SGR encoding) gets the wheel as
// button 64 at the pointer's cell, and the view stays on the live screen.
TEST_F(GuiOnSway, TheWheelReachesAProgramThatAskedForMouseReports) {
  const auto reports = home_.path() / "reports";
  const auto ready = home_.path() / "ready";
  auto gui = start_gui(fmt::format(
      "stty raw -echo; printf '\\033[?1000h\\033[?1006h'; : > {}; cat > {}", ready.string(),
      reports.string()));
  ASSERT_TRUE(gui) << "tondrel-tty-gui did not start";
  ASSERT_TRUE(wait_for(*gui, [&] { return std::filesystem::exists(ready); }))
      << "the program never started; stderr:\n" << gui->err();
  point_at(*gui, kOutputWidth / 2, kOutputHeight / 2);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(pointer_->scroll(-1));
  EXPECT_TRUE(wait_for(*gui, [&] {
    const std::string text = test_support::read_file(reports);
    return text.starts_with("\x1b[<64;") && text.ends_with("M");
  })) << "the program read \"" << escaped(test_support::read_file(reports)) << "\"; stderr:\n"
      << gui->err();
}

// A file dragged from another window (the tests' own, beside ours) and
// dropped on ours: its name reaches the program as typed text.
TEST_F(GuiOnSway, AFileDraggedFromAnotherWindowIsDroppedAsItsName) {
  const auto received = home_.path() / "received";
  const auto ready = home_.path() / "ready";
  auto gui = start_gui(
      fmt::format("stty raw -echo; : > {}; cat > {}", ready.string(), received.string()));
  ASSERT_TRUE(gui) << "tondrel-tty-gui did not start";
  ASSERT_TRUE(wait_for(*gui, [&] { return std::filesystem::exists(ready); }))
      << "the program never started; stderr:\n" << gui->err();
  const std::string file = (home_.path() / "dropped-name.txt").string();
  auto source = test_support::DragSource::create(sway_->socket_path(), "file://" + file + "\r\n");
  ASSERT_TRUE(source) << source.error().to_string();
  // sway tiles the two side by side, each 320 wide.
  std::optional<std::uint32_t> ours, theirs;
  ASSERT_TRUE(wait_for(*gui, [&] {
    ours = left_edge("org.tondrel.tty");
    theirs = left_edge("org.tondrel.drag-source");
    return (*source)->shown() && ours && theirs && *ours != *theirs &&
           gui->err().find("pixel_width: 320,") != std::string::npos;
  })) << "the dragging window never showed beside ours; stderr:\n" << gui->err();
  point_at(*gui, *ours + 160, 200, *ours);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(pointer_->move_to(*theirs + 160, 200));
  ASSERT_TRUE(pointer_->press());
  ASSERT_TRUE(wait_for(*gui, [&] { return (*source)->drag_started(); }))
      << "the press did not start the drag";
  // Over ours until it takes the drag: the compositor may have the start
  // of the drag only after some of the motions.
  const auto taken = [&] { return gui->err().find("DnD: session started") != std::string::npos; };
  for (int step = 1; step <= 4; ++step) {
    const auto x = static_cast<std::int64_t>(*theirs + 160) +
                   (static_cast<std::int64_t>(*ours) - static_cast<std::int64_t>(*theirs)) * step / 4;
    ASSERT_TRUE(pointer_->move_to(static_cast<std::uint32_t>(x), 200));
  }
  bool jiggle = false;
  ASSERT_TRUE(wait_for(*gui, [&] {
    jiggle = !jiggle;
    if (!taken()) {
      EXPECT_TRUE(pointer_->move_to(*ours + 160 + (jiggle ? 1 : 0), 200));
    }
    return taken();
  })) << "the drag never reached our window; stderr:\n" << gui->err();
  // A release before the compositor has our window's answer cancels the drag.
  ASSERT_TRUE(wait_for(*gui, [&] { return (*source)->accepted(); }))
      << "our window never took the dragged file list; stderr:\n" << gui->err();
  ASSERT_TRUE(pointer_->release());
  expect_file(*gui, received, file + " ");
  EXPECT_TRUE((*source)->sent());
}

// A red mark in the first and the last cell of a floating window's 80x24
// screen, on an output of twice the default density either way: by its
// scale, or by a configured dpi on a scale-1 output. The pane keeps the
// configured rows and columns, and both marks are drawn inside the window,
// also when the output's scale changes under the open window, and once the
// focus has gone to another workspace and back: sway then configures the
// window again, with the size it was first committed at.
TEST_F(GuiOnSway, TheWindowOpensAtTheConfiguredCellsAndDrawsInsideItAtEveryDensity) {
  struct Case {
    const char* what;
    int scale;
    std::vector<std::string> config;
    bool refocused = false;
    // The output's scale once the window shows both marks; 0: kept.
    int scale_once_shown = 0;
  };
  const Case cases[] = {
      {"a scale-2 output", 2, {}},
      {"a scale-2 output, the focus gone and back", 2, {}, true},
      {"a scale-1 output set to scale 2, the focus gone and back", 1, {}, true, 2},
      {"dpi 192 on a scale-1 output", 1, {"--config", "dpi=192"}},
  };
  constexpr int kWidth = 2000, kHeight = 1400;
  const std::string marks = "printf '\033[H\033[48;2;255;0;0m \033[24;80H \033[0m'; sleep 60";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sway_.reset();
    auto sway = test_support::SwayServer::start(
        {.width = kWidth, .height = kHeight, .scale = c.scale, .floating = true});
    ASSERT_TRUE(sway) << sway.error().to_string();
    sway_ = std::move(*sway);
    std::vector<std::string> args{"-n", "--config", "enable_wayland=true"};
    args.insert(args.end(), c.config.begin(), c.config.end());
    args.insert(args.end(), {"start", "--", "sh", "-c", marks});
    auto gui = GuiProcess::start(args, env());
    ASSERT_TRUE(gui) << "tondrel-tty-gui did not start";

    const auto socket =
        sway_->runtime_dir() / "tondrel-tty" / ("gui-sock-" + std::to_string(gui->pid()));
    const auto listed = [&] {
      test_support::RunOptions run;
      run.argv = {TONDREL_TTY_PROGRAM, "-n", "cli", "--no-auto-start", "list", "--format", "json"};
      run.env = env();
      run.env.push_back({"TONDREL_TTY_UNIX_SOCKET", socket.string()});
      run.error = test_support::ErrorStream::Pipe;
      run.quiet_timeout = kFrameLimit;
      auto out = test_support::run_child(run);
      return out && out->exit_status == 0 ? out->out : std::string();
    };
    // A rectangle of the window's node in surface units: its "rect" on the
    // screen, or its "geometry", the size sway took from the window's first
    // frame and gives a floating window back; and the red pixels' extent on
    // the screen in the same units.
    struct Box {
      int left = 0, top = 0, right = 0, bottom = 0;
      bool operator==(const Box&) const = default;
    };
    const auto window_box = [&](const char* which = "rect") -> std::optional<Box> {
      auto tree = sway_->swaymsg({"-t", "get_tree"});
      if (!tree) return std::nullopt;
      const std::size_t at = tree->find("\"app_id\": \"org.tondrel.tty\"");
      if (at == std::string::npos) return std::nullopt;
      const std::size_t rect = tree->rfind(fmt::format("\"{}\": {{", which), at);
      if (rect == std::string::npos) return std::nullopt;
      const auto field = [&](const char* name) {
        const std::size_t f = tree->find(fmt::format("\"{}\": ", name), rect);
        return f == std::string::npos ? 0 : std::atoi(tree->c_str() + f + std::strlen(name) + 4);
      };
      const int x = field("x"), y = field("y");
      return Box{x, y, x + field("width"), y + field("height")};
    };
    int scale = c.scale;
    const auto red_box = [&]() -> std::optional<Box> {
      auto shot = test_support::run_child({"grim", "-t", "ppm", "-"}, sway_->client_env());
      if (!shot || shot->exit_status != 0) return std::nullopt;
      std::istringstream header(shot->out);
      std::string magic;
      int width = 0, height = 0, max = 0;
      header >> magic >> width >> height >> max;
      if (width <= 0) return std::nullopt;
      const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
      std::optional<Box> box;
      for (std::size_t i = start; i + 2 < shot->out.size(); i += 3) {
        const auto r = static_cast<unsigned char>(shot->out[i]);
        const auto g = static_cast<unsigned char>(shot->out[i + 1]);
        const auto b = static_cast<unsigned char>(shot->out[i + 2]);
        if (r < 200 || g > 60 || b > 60) continue;
        const auto pixel = static_cast<int>((i - start) / 3);
        const int x = pixel % width / scale, y = pixel / width / scale;
        if (!box) box = Box{x, y, x + 1, y + 1};
        box->left = std::min(box->left, x);
        box->top = std::min(box->top, y);
        box->right = std::max(box->right, x + 1);
        box->bottom = std::max(box->bottom, y + 1);
      }
      return box;
    };
    // Both marks drawn (the extent spans most of the window) and the pane
    // at its final size: the same for a second in a row.
    std::string panes;
    std::optional<Box> window, red;
    const auto settled = [&] {
      panes = listed();
      window = window_box();
      red = red_box();
      return window && red && panes.find("file://") != std::string::npos &&
             red->right - red->left > (window->right - window->left) / 2 &&
             red->bottom - red->top > (window->bottom - window->top) / 2;
    };
    const auto describe = [&] {
      return fmt::format("window {},{} to {},{}; red {},{} to {},{}; cli list:\n{}\nstderr:\n{}",
                         window ? window->left : -1, window ? window->top : -1,
                         window ? window->right : -1, window ? window->bottom : -1,
                         red ? red->left : -1, red ? red->top : -1, red ? red->right : -1,
                         red ? red->bottom : -1, panes, gui->err());
    };
    const auto stays_settled = [&] {
      if (!settled()) return false;
      const auto before = std::tuple(panes, window, red);
      std::this_thread::sleep_for(1s);
      return settled() && std::tuple(panes, window, red) == before;
    };
    ASSERT_TRUE(wait_for(*gui, stays_settled))
        << "the window never showed both marks: " << describe();
    if (c.scale_once_shown != 0) {
      scale = c.scale_once_shown;
      ASSERT_TRUE(sway_->swaymsg({"output", "HEADLESS-1", "scale", std::to_string(scale)}));
      // sway leaves a floating window where it was, off the smaller output.
      ASSERT_TRUE(sway_->swaymsg({"[app_id=\"org.tondrel.tty\"]", "move", "position", "0", "0"}));
      ASSERT_TRUE(wait_for(*gui, stays_settled))
          << "the window lost its marks at the new scale: " << describe();
    }
    if (c.refocused) {
      ASSERT_TRUE(sway_->refocus());
      ASSERT_TRUE(wait_for(*gui, stays_settled))
          << "the window lost its marks when the focus came back: " << describe();
    }
    EXPECT_NE(panes.find("\"rows\": 24,"), std::string::npos) << describe();
    EXPECT_NE(panes.find("\"cols\": 80,"), std::string::npos) << describe();
    // Drawn at the output's density, not scaled up by the compositor.
    EXPECT_NE(panes.find("\"dpi\": 192"), std::string::npos) << describe();
    // Its first frame had that size already, at the scale it was opened at.
    const auto first = window_box("geometry");
    ASSERT_TRUE(first) << describe();
    if (c.scale_once_shown == 0) {
      EXPECT_EQ(first->right - first->left, window->right - window->left) << describe();
      EXPECT_EQ(first->bottom - first->top, window->bottom - window->top) << describe();
    }
    EXPECT_GE(red->left, window->left) << describe();
    EXPECT_GE(red->top, window->top) << describe();
    EXPECT_LE(red->right, window->right) << describe();
    EXPECT_LE(red->bottom, window->bottom) << describe();
  }
}

// The window of a multiplexer server's pane: when the compositor goes, the
// GUI ends saying why, and the pane goes on in the server.
TEST_F(GuiOnSway, ACompositorThatGoesAwayEndsTheGuiAndLeavesTheServersPanes) {
  test_support::PrivateRuntime dirs;
  test_support::EnvOverrides server_env = dirs.env();
  server_env.emplace_back("SHELL", "/bin/sh");
  auto daemon = test_support::run_child(
      {TONDREL_MUX_SERVER_PROGRAM, "-n", "--daemonize"}, server_env);
  ASSERT_TRUE(daemon && daemon->exit_status == 0) << "the server did not start";
  struct StopServer {
    std::filesystem::path pid_file;
    ~StopServer() {
      if (auto pid = test_support::read_pid_file(pid_file)) ::kill(*pid, SIGKILL);
    }
  } stop{dirs.runtime() / "pid"};
  const auto panes = [&] {
    auto listed = test_support::run_child({TONDREL_TTY_PROGRAM, "cli", "list"}, server_env);
    return listed && listed->exit_status == 0 ? listed->out : std::string();
  };

  test_support::EnvOverrides gui_env = env();
  gui_env.insert(gui_env.end(), server_env.begin(), server_env.end());
  auto gui = GuiProcess::start({"-n", "--config", "enable_wayland=true", "connect", "unix"},
                               gui_env);
  ASSERT_TRUE(gui) << "tondrel-tty-gui did not start";
  ASSERT_TRUE(wait_for(*gui, [&] {
    auto tree = sway_->swaymsg({"-t", "get_tree"});
    return tree && tree->find("org.tondrel.tty") != std::string::npos;
  })) << "the window never appeared; stderr:\n" << gui->err();
  // The pane starts at the server's 80x24; the output here holds fewer
  // cells, so another size in the listing is the GUI's resize arrived.
  ASSERT_TRUE(wait_for(*gui, [&] {
    const std::string listed = panes();
    return listed.find("file://") != std::string::npos && listed.find(" 80x24 ") == std::string::npos;
  })) << "the server never listed the pane at the window's size: " << panes();
  const std::string before = panes();

  sway_.reset();
  const auto status = gui->wait_exit(kSwayLimit);
  ASSERT_TRUE(status.has_value()) << "the GUI outlived its compositor; stderr:\n" << gui->err();
  EXPECT_EQ(*status, 1);
  EXPECT_NE(gui->err().find("running message loop: the Wayland compositor closed the connection"),
            std::string::npos)
      << gui->err();
  EXPECT_EQ(panes(), before);
}

}  // namespace
}  // namespace gui::app::testing
