// A tmux session in control mode started in the window's pane: the tab of
// the mirrored tmux window and the window's title name the same program.

#include <fstream>

#include "gui/term-window/tests/desktop-window-fixture.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace gui::term_window::testing {
namespace {

class TmuxTitleTest : public DesktopWindowTest {
 protected:
  void SetUp() override {
    if (!test_support::program_available("tmux")) GTEST_SKIP() << "no tmux";
    DesktopWindowTest::SetUp();
    std::ofstream(dir_.path() / "tmux.conf") << "set -g default-command 'bash --norc --noprofile'\n";
  }
  void TearDown() override {
    if (!dir_.path().empty()) (void)test_support::run_quiet({"sh", "-c", prefix() + "kill-server"});
    DesktopWindowTest::TearDown();
  }
  std::string prefix() const {
    return "cd '" + dir_.path().string() + "' && TMUX_TMPDIR='" + dir_.path().string() + "' tmux -f '" +
           (dir_.path() / "tmux.conf").string() + "' ";
  }

  test_support::TempDir dir_;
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

}  // namespace
}  // namespace gui::term_window::testing
