#pragma once

// The desktop window fixture with what tests of keys and the mouse share:
// a focused window, xdotool on the test's desktop, and `cat` in raw mode
// writing every byte the pane's program reads to a file.

#include <fmt/format.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/term-window/tests/desktop-window-fixture.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace gui::term_window::testing {

// openbox without mouse bindings of its own, so that every press and drag
// (with Alt too) reaches the window.
inline constexpr std::string_view kQuietWindowManager =
    "<?xml version=\"1.0\"?>\n"
    "<openbox_config xmlns=\"http://openbox.org/3.4/rc\"><mouse></mouse></openbox_config>\n";

class DesktopInputTest : public DesktopWindowTest {
 protected:
  void open_focused_window() {
    open_window();
    ASSERT_TRUE(screen_shows(*pane_, kPromptText)) << screen_text(*pane_);
    ASSERT_TRUE(desktop_->wait_until_active(xid()).has_value());
    ASSERT_TRUE(turn_until([&] { return window()->focused(); })) << "the window never got focus";
  }

  void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    auto done = test_support::run_child(args, desktop_->env());
    ASSERT_TRUE(done && done->exit_status == 0) << "xdotool failed: " << args[1];
  }

  // Starts `cat` in raw mode writing what it reads to a file, and waits
  // until it runs.
  std::string start_raw_reader(const std::string& prefix = "") {
    const std::string path = (dir_.path() / "typed").string();
    std::ofstream(path).close();
    EXPECT_TRUE(pane_->write_input(prefix + "stty raw -echo; echo READY; exec cat > " + path + "\r")
                    .has_value());
    EXPECT_TRUE(screen_shows(*pane_, "READY\n")) << screen_text(*pane_);
    return path;
  }

  static std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Waits until the file holds exactly `want`; the last contents as
  // escaped text otherwise.
  bool file_becomes(const std::string& path, const std::string& want, std::string& got) {
    return turn_until([&] {
      got = read_file(path);
      return got.size() >= want.size();
    }, 30s) && got == want;
  }

  static std::string escaped(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
      if (c >= 0x20 && c < 0x7f) {
        out += static_cast<char>(c);
      } else {
        out += fmt::format("\\x{:02x}", c);
      }
    }
    return out;
  }

  // Moves the pointer to a third into cell (col, row) of the window's text
  // area, 0-based.
  void mouse_to(int col, int row) {
    const auto& g = window()->geometry();
    const int cw = static_cast<int>(g.metrics.cell_size.width);
    const int ch = static_cast<int>(g.metrics.cell_size.height);
    const int top = static_cast<int>(g.padding.top) + static_cast<int>(g.tab_bar_height);
    xdotool({"mousemove", "--window", std::to_string(xid()),
             std::to_string(static_cast<int>(g.padding.left) + col * cw + cw / 3),
             std::to_string(top + row * ch + ch / 2)});
  }

  // Runs a program on the desktop while the window's loop turns, so that
  // the window can answer it (a clipboard read, for one).
  std::optional<test_support::ChildOutput> run_beside(const std::vector<std::string>& argv) {
    std::optional<test_support::ChildOutput> out;
    std::atomic<bool> done = false;
    std::thread runner([&] {
      out = test_support::run_child(argv, desktop_->env());
      done = true;
    });
    const bool finished = turn_until([&] { return done.load(); }, 60s);
    runner.join();
    EXPECT_TRUE(finished) << argv.front() << " did not end";
    return out;
  }

  test_support::TempDir dir_;
};

}  // namespace gui::term_window::testing
