// A tmux session in control mode started in the window's pane: the tab of
// the mirrored tmux window and the window's title name the same program, and
// closing that tab closes the tmux window; tmux takes the window's size.

#include <algorithm>
#include <fstream>

#include "gui/term-window/tests/desktop-input-fixture.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace gui::term_window::testing {
namespace {

class TmuxTitleTest : public DesktopInputTest {
 protected:
  void SetUp() override {
    if (!test_support::program_available("tmux")) GTEST_SKIP() << "no tmux";
    DesktopInputTest::SetUp();
    std::ofstream(dir_.path() / "tmux.conf") << "set -g default-command 'bash --norc --noprofile'\n";
  }
  void TearDown() override {
    if (!dir_.path().empty()) (void)test_support::run_quiet({"sh", "-c", prefix() + "kill-server"});
    DesktopInputTest::TearDown();
  }
  std::string prefix() const {
    return "cd '" + dir_.path().string() + "' && TMUX_TMPDIR='" + dir_.path().string() + "' tmux -f '" +
           (dir_.path() / "tmux.conf").string() + "' ";
  }
  // What `tmux <command>` printed, one entry a line.
  std::vector<std::string> tmux_lines(const std::string& command) {
    auto done = test_support::run_child({"sh", "-c", prefix() + command});
    EXPECT_TRUE(done && done->exit_status == 0) << "tmux " << command;
    std::vector<std::string> lines;
    std::istringstream in(done ? done->out : "");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The X window's width and height in pixels.
  std::pair<std::size_t, std::size_t> x_window_size() {
    auto* g = xcb_get_geometry_reply(peer_, xcb_get_geometry(peer_, xid()), nullptr);
    const std::pair<std::size_t, std::size_t> size{g ? g->width : 0, g ? g->height : 0};
    std::free(g);
    return size;
  }
  // Whether tmux has every window of `session` at `cols` by `rows`.
  bool tmux_windows_are(const std::string& session, std::size_t cols, std::size_t rows) {
    const auto sizes =
        tmux_lines("list-windows -t " + session + " -F '#{window_width}x#{window_height}'");
    const std::string want = std::to_string(cols) + "x" + std::to_string(rows);
    return !sizes.empty() &&
           std::ranges::all_of(sizes, [&](const std::string& s) { return s == want; });
  }
  std::size_t tab_count() {
    auto window = mux_->get_window(mux_window_);
    return window ? (*window)->tabs().size() : 0;
  }
};

TEST_F(TmuxTitleTest, TheMirroredTabAndTheWindowTitleAgree) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText)) << screen_text(*pane_);
  ASSERT_TRUE(pane_->write_input(prefix() + "-CC new-session\r").has_value());
  std::shared_ptr<mux::Tab> mirrored;
  ASSERT_TRUE(turn_until([&] {
    auto window = mux_->get_window(mux_window_);
    if (!window || (*window)->tabs().size() != 2) return false;
    mirrored = (*window)->tabs()[1];
    return !mirrored->get_title().empty();
  })) << "no mirrored tab\n" << recent_logs();
  {
    auto window = mux_->get_window_mut(mux_window_);
    ASSERT_TRUE(window);
    (*window)->save_and_then_set_active(1);
  }
  // The mirrored tab's title follows its foreground program, so it may still
  // change while the window catches up: the two must agree, whatever it becomes.
  EXPECT_TRUE(turn_until([&] { return window()->window_title() == "[2/2] " + mirrored->get_title(); }, 30s))
      << "the window is titled \"" << window()->window_title() << "\", its tab \"" << mirrored->get_title()
      << "\"";
}

TEST_F(TmuxTitleTest, TheWindowKeepsItsSizeAndTmuxIsToldIt) {
  ASSERT_EQ(
      test_support::run_quiet({"sh", "-c", prefix() + "new-session -d -s sized -x 120 -y 35"}), 0);
  open_focused_window();
  mux::TerminalSize before = window()->geometry().terminal_size;
  ASSERT_NE(before.cols, 120u);
  auto pixels = x_window_size();
  auto kept = [&] {
    const mux::TerminalSize now = window()->geometry().terminal_size;
    return now.rows == before.rows && now.cols == before.cols && x_window_size() == pixels;
  };
  auto shown = [&] {
    const mux::TerminalSize now = window()->geometry().terminal_size;
    return now.debug_string() + ", X window " + std::to_string(x_window_size().first) + "x" +
           std::to_string(x_window_size().second) + ", before " + before.debug_string() + ", " +
           std::to_string(pixels.first) + "x" + std::to_string(pixels.second);
  };

  ASSERT_TRUE(pane_->write_input(prefix() + "-CC attach -t sized\r").has_value());
  ASSERT_TRUE(turn_until([&] { return tab_count() == 2; })) << "no mirrored tab\n" << recent_logs();
  EXPECT_TRUE(turn_until([&] { return tmux_windows_are("sized", before.cols, before.rows); }, 20s))
      << "tmux was not told the window's size";
  EXPECT_TRUE(kept()) << shown();

  // The user looks at the tmux window and makes ours smaller; tmux follows.
  {
    auto window = mux_->get_window_mut(mux_window_);
    ASSERT_TRUE(window);
    (*window)->save_and_then_set_active(1);
  }
  xdotool({"windowsize", std::to_string(xid()), "600", "400"});
  ASSERT_TRUE(
      turn_until([&] { return window()->geometry().terminal_size.cols < before.cols; }, 20s))
      << shown();
  ASSERT_TRUE(turn_until(
      [&] {
        return x_window_size() == std::pair<std::size_t, std::size_t>{600, 400};
      },
      20s))
      << shown();
  before = window()->geometry().terminal_size;
  pixels = x_window_size();
  EXPECT_TRUE(turn_until([&] { return tmux_windows_are("sized", before.cols, before.rows); }, 20s))
      << "tmux did not follow the resize";

  // A window made by another client comes at the session's first size.
  ASSERT_EQ(test_support::run_quiet({"sh", "-c", prefix() + "new-window -t sized"}), 0);
  ASSERT_TRUE(turn_until([&] { return tab_count() == 3; })) << "the new window was not mirrored";
  EXPECT_TRUE(turn_until([&] { return tmux_windows_are("sized", before.cols, before.rows); }, 20s))
      << "tmux was not told the window's size";
  EXPECT_TRUE(kept()) << shown();
}

TEST_F(TmuxTitleTest, ClosingAMirroredTabClosesItsTmuxWindowAfterAsking) {
  ASSERT_EQ(test_support::run_quiet(
                {"sh", "-c", prefix() + "new-session -d -s closing -x 80 -y 24 \\; new-window"}),
            0);
  ASSERT_EQ(tmux_lines("list-windows -t closing").size(), 2u);
  open_focused_window();
  ASSERT_TRUE(pane_->write_input(prefix() + "-CC attach -t closing\r").has_value());
  ASSERT_TRUE(turn_until([&] { return tab_count() == 3; }))
      << "the tmux windows were not mirrored\n"
      << recent_logs();
  {
    auto window = mux_->get_window_mut(mux_window_);
    ASSERT_TRUE(window);
    (*window)->save_and_then_set_active(2);
  }
  auto mirrored = mux_->get_active_tab_for_window(mux_window_);
  ASSERT_NE(mirrored, nullptr);
  ASSERT_TRUE(turn_until([&] { return window()->window_title().starts_with("[3/3]"); }, 10s))
      << window()->window_title();

  // The shells there are out of sight: the user is asked, and until then
  // both sides keep the window.
  xdotool({"key", "--window", std::to_string(xid()), "ctrl+shift+w"});
  ASSERT_TRUE(turn_until(
      [&] {
        const TabState* state = window()->views().find_tab(mirrored->tab_id());
        return state && state->overlay;
      },
      10s))
      << "closing the mirrored tab asked nothing";
  EXPECT_EQ(tab_count(), 3u);
  EXPECT_EQ(tmux_lines("list-windows -t closing").size(), 2u);

  xdotool({"key", "--window", std::to_string(xid()), "y"});
  ASSERT_TRUE(turn_until([&] { return tab_count() == 2; }, 30s)) << "the tab stayed\n"
                                                                 << recent_logs();
  // The tab went only once tmux had closed the window.
  EXPECT_EQ(tmux_lines("list-windows -t closing").size(), 1u);
}

}  // namespace
}  // namespace gui::term_window::testing
