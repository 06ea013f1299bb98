// The default search key (Ctrl+Shift+F, a search for the current selection)
// on a real desktop: with text selected by the mouse the search begins with
// the selection's first line; with nothing selected, with the pattern the
// tab searched for last.

#include "gui/copy-mode/copy-overlay-pane.h"
#include "gui/copy-mode/saved-patterns.h"
#include "gui/term-window/tests/desktop-input-fixture.h"
#include "mux/registry/mux.h"

namespace gui::term_window::testing {
namespace {

class SearchSelectionDesktopTest : public DesktopInputTest {
 protected:
  void adjust_desktop(test_support::X11DesktopOptions& options) const override {
    options.window_manager_config = std::string(kQuietWindowManager);
  }

  std::shared_ptr<mux::Pane> overlay() {
    const PaneState* state = window()->views().find_pane(pane_->pane_id());
    return state && state->overlay ? state->overlay->pane : nullptr;
  }
  const copy_mode::CopyOverlayPane* copy_overlay() {
    return dynamic_cast<const copy_mode::CopyOverlayPane*>(overlay().get());
  }
  mux::TabId tab() { return mux_->resolve_pane_id(pane_->pane_id()).value().tab_id; }

  // Opens the search with the default key and returns its pattern once
  // the search has run; leaves copy mode again.
  std::string search_pattern_after_ctrl_shift_f(std::size_t& matches) {
    xdotool({"key", "ctrl+shift+f"});
    EXPECT_TRUE(turn_until([&] {
      auto* o = copy_overlay();
      return o && o->get_params().editing_search && !o->line_state().rows_left_to_search;
    })) << "the search did not open\n"
        << recent_logs();
    auto* o = copy_overlay();
    if (!o) return "<no copy mode>";
    const std::string pattern = o->get_params().pattern.text;
    matches = o->line_state().result_count;
    xdotool({"key", "Escape"});
    EXPECT_TRUE(turn_until([&] { return overlay() == nullptr; }))
        << "Escape did not leave copy mode";
    return pattern;
  }
};

TEST_F(SearchSelectionDesktopTest, SearchBeginsWithTheSelectionElseTheTabsPattern) {
  open_focused_window();
  ASSERT_TRUE(
      pane_->write_input("clear; printf '%s\\n' 'alpha findme beta' 'two lines'\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "two lines\n")) << screen_text(*pane_);
  ASSERT_TRUE(screen_text(*pane_).starts_with("alpha findme beta")) << screen_text(*pane_);
  copy_mode::save_tab_pattern(tab(), {mux::Pattern::Kind::CaseSensitiveString, "alpha"});

  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> select;  // xdotool calls, each after a mouse_to
    std::vector<std::pair<int, int>> cells;
    std::string selected;
    std::string pattern;
    std::size_t matches;
  };
  const Case cases[] = {
      {"a double-clicked word",
       {{"click", "--repeat", "2", "--delay", "80", "1"}},
       {{8, 0}},
       "findme",
       "findme",
       1},
      // The first line of a selection over two lines.
      {"a drag over two lines",
       {{"mousedown", "1"}, {"mouseup", "1"}},
       {{6, 0}, {3, 1}},
       "findme beta\ntwo",
       "findme beta",
       1},
      // A click selects nothing: the tab's pattern, which the last search saved.
      {"nothing selected", {{"click", "1"}}, {{20, 4}}, "", "findme beta", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < c.select.size(); ++i) {
      mouse_to(c.cells[i].first, c.cells[i].second);
      xdotool(c.select[i]);
    }
    std::string selected;
    ASSERT_TRUE(turn_until(
        [&] { return (selected = window()->selection_text(*pane_)) == c.selected; }, 30s))
        << "the selection is \"" << escaped(selected) << "\"";
    std::size_t matches = 0;
    EXPECT_EQ(search_pattern_after_ctrl_shift_f(matches), c.pattern);
    EXPECT_EQ(matches, c.matches);
  }
}

}  // namespace
}  // namespace gui::term_window::testing
