// Copy mode and quick select on a real desktop with bash in the pane:
// xdotool presses the default keys, xclip (run by that bash) reads what
// was copied. The scrollback test prints 50,000 rows so that the search
// has to go up through fifty batches: nothing smaller shows that the view
// follows a match that far back.

#include <fstream>
#include <sstream>

#include "gui/copy-mode/copy-overlay-pane.h"
#include "gui/quick-select/quick-select-pane.h"
#include "gui/term-window/tests/desktop-window-fixture.h"
#include "mux/term-config/term-config.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace gui::term_window::testing {
namespace {

// Drives a real window from outside: xdotool sends the key presses, and the tests turn the event
// loop until the overlay or its state shows the effect. Text meant for bash goes straight to
// pane_, past any overlay, which is also how the clipboard is read back through xclip. Each step
// waits for the result of the one before, because keys sent too early would reach the wrong mode
// or no window at all. Overlay state is read through the window's views, where a missing overlay
// means that the mode has been left.
class CopyModeDesktopTest : public DesktopWindowTest {
 protected:
  std::string config_script() const override {
    return "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 0, automatically_reload_config = false,\n"
           "  scrollback_lines = 60000 }\n";
  }

  // xdotool types into whichever window has the focus, so no key may be sent before the prompt is
  // there and the window is both active and focused.
  void open_focused_window() {
    open_window();
    ASSERT_TRUE(screen_shows(*pane_, kPromptText)) << screen_text(*pane_);
    ASSERT_TRUE(desktop_->wait_until_active(xid()).has_value());
    ASSERT_TRUE(turn_until([&] { return window()->focused(); })) << "the window never got focus";
  }

  // Needs at least one name, since the failure message reads the first. The names are pressed in
  // order, 40 ms apart.
  void keys(std::vector<std::string> names) {
    std::vector<std::string> args{"xdotool", "key", "--delay", "40"};
    args.insert(args.end(), names.begin(), names.end());
    auto done = test_support::run_child(args, desktop_->env());
    ASSERT_TRUE(done && done->exit_status == 0) << "xdotool failed on " << names.front();
  }

  std::shared_ptr<mux::Pane> overlay() {
    const PaneState* state = window()->views().find_pane(pane_->pane_id());
    return state && state->overlay ? state->overlay->pane : nullptr;
  }
  // Null when there is no overlay or it is of another type. The pointer does not own the pane, so
  // fetch it again after turning the loop instead of keeping it.
  const copy_mode::CopyOverlayPane* copy_overlay() {
    return dynamic_cast<const copy_mode::CopyOverlayPane*>(overlay().get());
  }

  // What xclip reads from `selection`, run by the bash in the pane. The
  // screen is not cleared afterwards: that would drop the scrollback.
  std::string clipboard(const std::string& selection) {
    const int n = ++clip_reads_;
    const std::string path = (dir_.path() / fmt::format("clip-{}", n)).string();
    // The echoed command line shows CLIP-$((1000+1)), while CLIP-1001 appears once bash has run
    // it. Seeing the number therefore means that xclip has finished and the file can be read. The
    // counter gives each read its own file and marker, so an older marker on the screen cannot end
    // the wait.
    const std::string command = "DISPLAY=" + desktop_->display() + " xclip -o -selection " +
                                selection + " > " + path + fmt::format("; echo CLIP-$((1000+{}))\r", n);
    // EXPECT rather than ASSERT, because ASSERT cannot return from a function that has a result. A
    // file that is missing then reads as an empty string.
    EXPECT_TRUE(pane_->write_input(command).has_value());
    EXPECT_TRUE(screen_shows(*pane_, fmt::format("CLIP-{}\n", 1000 + n))) << screen_text(*pane_);
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  int clip_reads_ = 0;
  test_support::TempDir dir_;
};

TEST_F(CopyModeDesktopTest, CopiesAWordAndFindsARegexFiftyThousandRowsUp) {
  open_focused_window();
  // The configuration's scrollback_lines (the fixture's domain leaves it out).
  pane_->set_config(std::make_shared<mux::TermConfig>());
  // The output differs from the command line, so only the output matches.
  ASSERT_TRUE(pane_->write_input("clear; printf 'need%s\\n' le-4242; seq 1 50000; "
                                 "printf 'alpha12 %s omega\\n' copyword\r")
                  .has_value());
  // The prompt after the last line shows that bash is idle again, so the cursor that copy mode
  // starts from no longer moves.
  ASSERT_TRUE(screen_shows(*pane_, "alpha12 copyword omega\n" + std::string(kPromptText)))
      << screen_text(*pane_);

  // Up onto "2" of alpha12, forward to "copyword", select to its end, copy.
  keys({"ctrl+shift+x"});
  ASSERT_TRUE(turn_until([&] { return copy_overlay() != nullptr; })) << "copy mode did not open\n"
                                                                    << recent_logs();
  // "copyword" fills columns 8 to 15 of its row: w lands on 8, v sets the anchor there and e moves
  // to 15, with the cell under the cursor included.
  keys({"k", "w", "v", "e"});
  ASSERT_TRUE(turn_until([&] {
    auto* o = copy_overlay();
    return o && o->selection_text() == "copyword";
  })) << "the selection is " << (copy_overlay() ? copy_overlay()->selection_text() : "gone");
  keys({"y"});
  ASSERT_TRUE(turn_until([&] { return overlay() == nullptr; })) << "y did not leave copy mode";
  EXPECT_EQ(clipboard("clipboard"), "copyword");
  // The X clipboard and the primary selection are separate, and y has to fill both.
  EXPECT_EQ(clipboard("primary"), "copyword");

  // Search mode: a regular expression (Ctrl+R three times), then back to
  // copy mode and out with Escape.
  keys({"ctrl+shift+x", "ctrl+shift+f"});
  // Typing must wait for this: in copy mode the letters of the pattern would be taken as commands,
  // such as e for the word end.
  ASSERT_TRUE(turn_until([&] { return copy_overlay() && copy_overlay()->get_params().editing_search; }));
  auto typed = test_support::run_child({"xdotool", "type", "--delay", "40", "needle-[0-9]+"},
                                       desktop_->env());
  ASSERT_TRUE(typed && typed->exit_status == 0);
  keys({"ctrl+r", "ctrl+r", "ctrl+r"});
  // All three conditions are needed. The kind rules out a search from before the last Ctrl+R, the
  // count asks for exactly one match, and an unset rows_left_to_search means that the top was
  // reached; a value of 0 would mean the last batch is still out.
  ASSERT_TRUE(turn_until([&] {
    auto* o = copy_overlay();
    if (!o) return false;
    const auto s = o->line_state();
    return o->get_params().pattern.kind == mux::Pattern::Kind::Regex && s.result_count == 1 &&
           !s.rows_left_to_search;
  }, 120s)) << "the search did not end with one match: "
              << (copy_overlay() ? copy_overlay()->get_params().pattern.text + " kind " +
                                       std::to_string(int(copy_overlay()->get_params().pattern.kind)) +
                                       " count " +
                                       std::to_string(copy_overlay()->line_state().result_count) +
                                       " left " +
                                       std::to_string(copy_overlay()->line_state().rows_left_to_search.value_or(0)) +
                                       " rows " + std::to_string(pane_->get_dimensions().scrollback_rows) +
                                       " searches " +
                                       std::to_string(copy_overlay()->mode_state().generation)
                                 : "no overlay");
  const mux::SearchResult match = copy_overlay()->mode_state().results.at(0);
  const auto dims = pane_->get_dimensions();
  // Counts from the row below the screen up to the match, which proves that the search had to pass
  // all the printed numbers.
  ASSERT_GE(dims.physical_top + static_cast<mux::StableRowIndex>(dims.viewport_rows) - match.start_y,
            50000)
      << "the match is not 50,000 rows up";
  EXPECT_EQ(copy_overlay()->selection_text(), "needle-4242");
  // The viewport is stored as its top row, so the match is visible when it lies in top..top +
  // viewport_rows, end excluded.
  ASSERT_TRUE(turn_until([&] {
    const auto top = window()->views().get_viewport(pane_->pane_id());
    return top && *top <= match.start_y &&
           match.start_y < *top + static_cast<mux::StableRowIndex>(dims.viewport_rows);
  })) << "the view did not follow the match";

  keys({"ctrl+shift+x"});
  ASSERT_TRUE(turn_until([&] { return copy_overlay() && !copy_overlay()->get_params().editing_search; }));
  keys({"Escape"});
  ASSERT_TRUE(turn_until([&] { return overlay() == nullptr; })) << "Escape did not leave copy mode";
  // A pane without a stored viewport follows the bottom.
  EXPECT_FALSE(window()->views().get_viewport(pane_->pane_id()).has_value())
      << "the view did not return to the bottom";
}

TEST_F(CopyModeDesktopTest, QuickSelectCopiesALabelledUrlHashAndPath) {
  open_focused_window();
  ASSERT_TRUE(pane_->write_input("clear; printf 'url %s\\nhash %s\\npath %s\\n' "
                                 "https://example.org/x?y=1 9fceb02d0ae598e95dc970b74767f19372d61af8 "
                                 "/var/lib/tondrel/state.db\r")
                  .has_value());
  ASSERT_TRUE(screen_shows(*pane_, "path /var/lib/tondrel/state.db\n")) << screen_text(*pane_);
  const char* wanted[] = {"https://example.org/x?y=1", "9fceb02d0ae598e95dc970b74767f19372d61af8",
                          "/var/lib/tondrel/state.db"};
  for (const char* text : wanted) {
    keys({"ctrl+shift+space"});
    // Declared outside the wait so that the overlay found by its last turn can be used below. It
    // is valid until the label closes the overlay.
    const quick_select::QuickSelectPane* qs = nullptr;
    ASSERT_TRUE(turn_until([&] {
      qs = dynamic_cast<const quick_select::QuickSelectPane*>(overlay().get());
      return qs && !qs->mode_state().by_label.empty();
    })) << "quick select did not label anything\n" << recent_logs();
    std::string label;
    const auto m = qs->mode_state();
    // Labels are not known beforehand, so the cells under each match are read from the covered
    // pane and compared with the wanted text. If a text matched twice, the last label would be
    // taken, and it copies the same text.
    for (const auto& [l, index] : m.by_label) {
      const auto& r = m.results[index];
      auto [first, lines] = pane_->get_lines({r.start_y, r.start_y + 1});
      if (!lines.empty() && lines.front().columns_as_str(r.start_x, r.end_x) == text) label = l;
    }
    ASSERT_FALSE(label.empty()) << "no label on " << text;
    std::vector<std::string> typed;
    // Each character of a label is a key press of its own: "ab" becomes the keys a and b.
    for (char c : label) typed.push_back(std::string(1, c));
    keys(typed);
    ASSERT_TRUE(turn_until([&] { return overlay() == nullptr; })) << "the label did not close it";
    EXPECT_EQ(clipboard("clipboard"), text);
    // Reading the clipboard left a command with a path of its own on the screen; printing the
    // three lines afresh gives the next round the same matches to label.
    ASSERT_TRUE(pane_->write_input("clear; printf 'url %s\\nhash %s\\npath %s\\n' "
                                   "https://example.org/x?y=1 9fceb02d0ae598e95dc970b74767f19372d61af8 "
                                   "/var/lib/tondrel/state.db\r")
                    .has_value());
    ASSERT_TRUE(screen_shows(*pane_, "path /var/lib/tondrel/state.db\n")) << screen_text(*pane_);
  }
}

}  // namespace
}  // namespace gui::term_window::testing
