// Quick select in a real window, driven with xdotool: the chosen match
// becomes the window's selection, which the configured action reads; a
// search that finds nothing clears the selection; the mouse still reaches
// the program in the pane.

#include "gui/quick-select/quick-select-pane.h"
#include "gui/term-window/tests/desktop-input-fixture.h"

namespace gui::term_window::testing {
namespace {

// Drives quick select through real key presses and clicks and checks what the window and the
// pane's program end up with. The script binds F5 to a search whose action writes the selected
// text to a file, and F6 to a search that finds nothing. Since input, search and action all take
// effect later, each step waits with `turn_until` before the next relies on it.
class QuickSelectDesktopTest : public DesktopInputTest {
 protected:
  std::string config_script() const override {
    // The backslashes pass through two languages: four here are two in the script, which become
    // one in the pattern `WORD\d+`. The callback writes a ".part" file and renames it, so a test
    // waiting for the final name cannot read a half-written file.
    return "local corvane = require 'corvane'\n"
           "local act = corvane.action\n"
           "local out = os.getenv('QUICK_SELECT_TEST_OUT')\n"
           "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 0, automatically_reload_config = false,\n"
           "  keys = {\n"
           "    { key = 'F5', action = act.QuickSelectArgs { patterns = { 'WORD\\\\d+' },\n"
           "        action = corvane.action_callback(function(window, pane)\n"
           "          local text = window:get_selection_text_for_pane(pane)\n"
           "          local f = io.open(out .. '.part', 'w'); f:write(text); f:close()\n"
           "          os.rename(out .. '.part', out)\n"
           "        end) } },\n"
           "    { key = 'F6', action = act.QuickSelectArgs { patterns = { 'NOTHING_MATCHES_THIS' } } },\n"
           "  },\n"
           "}\n";
  }

  void SetUp() override {
    // The script reads this variable when it is evaluated, so it is set before the base `SetUp`
    // runs.
    setenv("QUICK_SELECT_TEST_OUT", (dir_.path() / "read").c_str(), 1);
    DesktopInputTest::SetUp();
  }

  // Null when the pane has no state, no overlay or an overlay of another kind. The pointer is
  // borrowed from the window's state, so the tests look it up afresh for each use.
  const quick_select::QuickSelectPane* quick_select() {
    const PaneState* state = window()->views().find_pane(pane_->pane_id());
    return state && state->overlay ? dynamic_cast<const quick_select::QuickSelectPane*>(state->overlay->pane.get())
                                   : nullptr;
  }
  // A pane whose state is gone altogether counts as having no overlay.
  bool overlay_gone() {
    const PaneState* state = window()->views().find_pane(pane_->pane_id());
    return state == nullptr || !state->overlay;
  }
  std::optional<selection::SelectionRange> window_selection() { return window()->selection(pane_->pane_id()).range; }
};

TEST_F(QuickSelectDesktopTest, TheChosenMatchIsTheSelectionTheActionReads) {
  open_focused_window();
  // The word is passed as an argument of `printf`, so the echoed command line does not contain
  // "take WORD42 here" and cannot satisfy the wait below.
  ASSERT_TRUE(pane_->write_input("clear; printf 'take %s here\\n' WORD42\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "take WORD42 here\n")) << screen_text(*pane_);
  xdotool({"key", "F5"});
  // A label typed before the results arrive would match nothing, so the test waits until there is
  // one.
  ASSERT_TRUE(turn_until([&] { return quick_select() && quick_select()->mode_state().by_label.size() == 1; }))
      << "quick select labelled no match\n" << recent_logs();
  const std::string label = quick_select()->mode_state().by_label.begin()->first;
  xdotool({"type", label});
  const auto read = dir_.path() / "read";
  ASSERT_TRUE(turn_until([&] { return std::filesystem::exists(read); })) << "the action never ran\n" << recent_logs();
  EXPECT_EQ(read_file(read.string()), "WORD42");
  EXPECT_TRUE(turn_until([&] { return overlay_gone(); }));
  // Checked after the overlay has gone: the selection has to outlive it.
  ASSERT_TRUE(window_selection().has_value()) << "the match did not stay selected";
  EXPECT_EQ(window()->selection_text(*pane_), "WORD42");
}

TEST_F(QuickSelectDesktopTest, NoMatchClearsTheSelection) {
  open_focused_window();
  ASSERT_TRUE(pane_->write_input("clear; echo selectable words\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "selectable words\n")) << screen_text(*pane_);
  // A double click selects the word under the pointer.
  mouse_to(2, 0);
  xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
  ASSERT_TRUE(turn_until([&] { return window()->selection_text(*pane_) == "selectable"; }))
      << "the double click selected \"" << window()->selection_text(*pane_) << "\"";
  xdotool({"key", "F6"});
  // Waiting for the overlay first shows that F6 was taken, so the cleared selection can be put
  // down to the empty search.
  ASSERT_TRUE(turn_until([&] { return quick_select() != nullptr; })) << recent_logs();
  EXPECT_TRUE(turn_until([&] { return !window_selection().has_value(); })) << "the selection stayed";
  xdotool({"key", "Escape"});
  EXPECT_TRUE(turn_until([&] { return overlay_gone(); }));
}

TEST_F(QuickSelectDesktopTest, AClickReachesTheProgramThatReportsTheMouse) {
  open_focused_window();
  // Mouse reporting on, then every byte the program reads goes to a file.
  const std::string path = start_raw_reader("printf '\\033[?1000h'; ");
  // The script binds no such key, so a default binding opens the overlay.
  xdotool({"key", "ctrl+shift+space"});
  ASSERT_TRUE(turn_until([&] { return quick_select() != nullptr; })) << recent_logs();
  mouse_to(4, 2);
  // No binding takes a right click: the pane's program is told of it.
  xdotool({"click", "3"});
  std::string got;
  EXPECT_TRUE(turn_until([&] {
    got = read_file(path);
    // A mouse report in the classic encoding is ESC [ M followed by the button plus 32. The right
    // button is 2, which gives 34, the double quote.
    return got.find("\x1b[M\"") != std::string::npos;
  }, 30s)) << "the program read " << escaped(got);
  EXPECT_NE(quick_select(), nullptr) << "the click closed quick select";
}

}  // namespace
}  // namespace gui::term_window::testing
