// Overrides laid over the configuration of one window reach what the
// window drives: the terminals of its panes (here a shorter scrollback), its
// glyph cache (the image cache's capacity) and an open modal, laid out
// again for the reloaded fonts.

#include <set>

#include "dynamic-value/value.h"
#include "gui/term-window/tests/desktop-window-fixture.h"

namespace gui::term_window::testing {
namespace {

using dynamic_value::Object;
using dynamic_value::Value;

// The first capacity check gives a baseline of 256, so the later 3 can only come from the
// override. The scrollback has no such baseline, but the fixture's script sets no
// scrollback_lines, so its limit of 50 comes from the override too.
TEST_F(DesktopWindowTest, WindowOverridesReachThePanesTerminalsAndTheImageCache) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText)) << screen_text(*pane_);
  ASSERT_NE(window()->render_state(), nullptr);
  EXPECT_EQ(window()->render_state()->glyph_cache().image_cache().capacity(), 256u);

  window()->set_config_overrides(Value(Object{{"scrollback_lines", 50}, {"glyph_cache_image_cache_size", 3}}));
  // Read without turning the loop in between, so set_config_overrides must resize the cache before
  // it returns.
  EXPECT_EQ(window()->render_state()->glyph_cache().image_cache().capacity(), 3u);

  // The echoed command line also ends in DONE, but output follows it; only the finished command
  // puts the prompt on the next row. With 24 rows, some 379 lines scroll off, far more than 50.
  ASSERT_TRUE(pane_->write_input("seq 1 400; echo DONE\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "DONE\n" + std::string(kPromptText))) << screen_text(*pane_);
  const auto dims = pane_->get_dimensions();
  EXPECT_LE(dims.physical_top - dims.scrollback_top, 50) << "rows kept above the screen";
  // The lower bound rules out a terminal that keeps no scrollback at all, which would pass the
  // upper one.
  EXPECT_GE(dims.physical_top - dims.scrollback_top, 40) << "rows kept above the screen";
}

// Panes that the window starts after its overrides were set have the
// window's configuration from their first line, not the process's until
// the next reload.
TEST_F(DesktopWindowTest, PanesSpawnedAfterWindowOverridesTakeThem) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText)) << screen_text(*pane_);
  window()->set_config_overrides(Value(Object{{"scrollback_lines", 50}}));

  config::SpawnCommand bash;
  bash.args = std::vector<std::string>{"bash", "--norc", "--noprofile"};
  // The waits below look for kPromptText, which bash would not print with its default prompt.
  bash.set_environment_variables["PS1"] = std::string(kPrompt);
  using Kind = config::KeyAssignment::Kind;
  for (const Kind kind : {Kind::SpawnCommandInNewTab, Kind::SplitHorizontal}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // Taken anew in each round, so that the tab's pane from the first round is not mistaken for
    // the split's.
    std::set<mux::PaneId> before;
    for (const auto& pane : mux_->iter_panes()) before.insert(pane->pane_id());
    {
      // The scope ends the borrow before turn_until runs the loop, whose work may need the window
      // itself.
      auto w = window();
      (void)w->perform_key_assignment(w->get_active_pane_or_overlay(), config::KeyAssignment(kind, bash));
    }
    std::shared_ptr<mux::Pane> spawned;
    ASSERT_TRUE(turn_until([&] {
      for (const auto& pane : mux_->iter_panes()) {
        if (!before.contains(pane->pane_id())) spawned = pane;
      }
      return spawned != nullptr;
    })) << "no pane was spawned";
    ASSERT_TRUE(screen_shows(*spawned, kPromptText)) << screen_text(*spawned);
    ASSERT_TRUE(spawned->write_input("seq 1 400; echo DONE\r").has_value());
    ASSERT_TRUE(screen_shows(*spawned, "DONE\n" + std::string(kPromptText))) << screen_text(*spawned);
    const auto dims = spawned->get_dimensions();
    EXPECT_LE(dims.physical_top - dims.scrollback_top, 50) << "rows kept above the screen";
  }
}

class ModalReloadTest : public DesktopWindowTest {
 protected:
  // Replaces the fixture's script entirely, so its settings are repeated here. The pure blue is
  // what label_pixels() counts.
  std::string config_script() const override {
    return "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 0, automatically_reload_config = false,\n"
           "  pane_select_font_size = 16, pane_select_bg_color = '#0000ff' }\n";
  }
  // The pixels of the pane selector's label boxes.
  std::size_t label_pixels() {
    const auto& g = window()->geometry();
    // A failed grab is an empty image and counts as 0, so callers that poll simply try again.
    const Pixels p = grab(0, 0, g.dimensions.pixel_width, g.dimensions.pixel_height);
    std::size_t n = 0;
    for (std::size_t i = 0; i < p.width * p.height; ++i) {
      // Tolerates small rounding of #0000ff: (0, 0, 255) counts, a half-blended (128, 128, 255) at
      // a glyph's edge does not.
      n += (p.rgb[i * 3] < 40 && p.rgb[i * 3 + 1] < 40 && p.rgb[i * 3 + 2] > 215) ? 1 : 0;
    }
    return n;
  }
};

TEST_F(ModalReloadTest, AnOpenPaneSelectorIsLaidOutAgainForTheReloadedFont) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText)) << screen_text(*pane_);
  (void)window()->perform_key_assignment(
      pane_, config::KeyAssignment(config::KeyAssignment::Kind::PaneSelect, config::PaneSelectArguments{}));
  ASSERT_NE(window()->modal(), nullptr);
  std::size_t before = 0;
  ASSERT_TRUE(turn_until([&] { return (before = label_pixels()) > 0; }, 30s)) << "no label drawn";

  window()->set_config_overrides(Value(Object{{"pane_select_font_size", 48}}));
  ASSERT_NE(window()->modal(), nullptr) << "the reload closed the selector";
  std::size_t after = 0;
  // Going from 16 to 48 triples the font size, so a box scaling both ways covers about nine times
  // the area: 1000 pixels would become about 9000. Asking for over 4000 leaves room for parts that
  // don't scale.
  EXPECT_TRUE(turn_until([&] { return (after = label_pixels()) > 4 * before; }, 30s))
      << "the label covers " << after << " pixels, " << before << " before the reload";
}

}  // namespace
}  // namespace gui::term_window::testing
