// Scrolling and tab keys bound to the extreme amounts a configuration can
// give them, pressed with xdotool in a window on a real desktop: the view
// lands at the end of the scrollback or back at the output, the first tab
// is chosen, and prompt jumps count prompts from where the view is.

#include "gui/term-window/tests/desktop-input-fixture.h"

namespace gui::term_window::testing {
namespace {

class ViewScrollDesktopTest : public DesktopInputTest {
 protected:
  std::string config_script() const override {
    return "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 0, automatically_reload_config = false,\n"
           "  keys = {\n"
           "    { key = 'F1', action = { ScrollByLine = -50 } },\n"
           "    { key = 'F2', action = { ScrollByLine = math.maxinteger } },\n"
           "    { key = 'F3', action = { ScrollByPage = -1e300 } },\n"
           "    { key = 'F4', action = { ScrollByPage = 1e300 } },\n"
           "    { key = 'F5', action = { ActivateTab = math.mininteger } },\n"
           "    { key = 'F6', action = { ScrollToPrompt = -1 } },\n"
           "    { key = 'F7', action = { ScrollToPrompt = 1 } },\n"
           "    { key = 'F8', action = { ScrollByLine = math.mininteger } },\n"
           "  },\n"
           "}\n";
  }

  std::optional<mux::StableRowIndex> viewport() { return window()->views().get_viewport(pane_->pane_id()); }

  // Presses `key` and waits for the view to show `want`.
  bool key_moves_view_to(const std::string& key, std::optional<mux::StableRowIndex> want) {
    xdotool({"key", key});
    return turn_until([&] { return viewport() == want; }, 20s);
  }

  static std::string text(std::optional<mux::StableRowIndex> row) {
    return row ? std::to_string(*row) : std::string("following the output");
  }
};

TEST_F(ViewScrollDesktopTest, LineAndPageAmountsAtTheirLimitsEndAtTheEdgesOfTheScrollback) {
  open_focused_window();
  ASSERT_TRUE(pane_->write_input("seq 1 300\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "300\n" + std::string(kPromptText))) << screen_text(*pane_);
  const auto dims = pane_->get_dimensions();
  ASSERT_GT(dims.physical_top, dims.scrollback_top + 100);

  EXPECT_TRUE(key_moves_view_to("F1", dims.physical_top - 50)) << text(viewport());
  EXPECT_TRUE(key_moves_view_to("F2", std::nullopt)) << "ScrollByLine(maxinteger): " << text(viewport());
  EXPECT_TRUE(key_moves_view_to("F8", dims.scrollback_top)) << "ScrollByLine(mininteger): " << text(viewport());
  EXPECT_TRUE(key_moves_view_to("F2", std::nullopt)) << text(viewport());
  EXPECT_TRUE(key_moves_view_to("F3", dims.scrollback_top)) << "ScrollByPage(-1e300): " << text(viewport());
  EXPECT_TRUE(key_moves_view_to("F4", std::nullopt)) << "ScrollByPage(1e300): " << text(viewport());
}

TEST_F(ViewScrollDesktopTest, APromptJumpCountsPromptsFromTheTopOfTheView) {
  open_focused_window();
  // Four prompts marked as a shell integration marks them, 40 lines apart.
  ASSERT_TRUE(pane_->write_input("for i in 0 1 2 3; do printf '\\033]133;A\\033\\\\prompt %d\\033]133;C\\033\\\\\\n' "
                                 "$i; seq 1 40; done; echo DONE\r")
                  .has_value());
  ASSERT_TRUE(screen_shows(*pane_, "DONE\n" + std::string(kPromptText))) << screen_text(*pane_);
  std::vector<mux::StableRowIndex> prompts;
  auto zones = pane_->get_semantic_zones();
  ASSERT_TRUE(zones.has_value());
  for (const auto& zone : *zones) {
    if (zone.semantic_type == cell::SemanticType::Prompt) prompts.push_back(zone.start_y);
  }
  ASSERT_GE(prompts.size(), 4u);
  const auto dims = pane_->get_dimensions();
  ASSERT_LT(prompts[3], dims.physical_top);

  // Between prompts 0 and 1: +1 skips to the second prompt below.
  window()->views().set_viewport(pane_->pane_id(), prompts[0] + 5, dims);
  EXPECT_TRUE(key_moves_view_to("F7", prompts[2])) << text(viewport());
  // On prompt 2: -1 shows the one above.
  EXPECT_TRUE(key_moves_view_to("F6", prompts[1])) << text(viewport());
  // Between prompts 1 and 2: -1 shows prompt 1 again.
  window()->views().set_viewport(pane_->pane_id(), prompts[1] + 5, dims);
  EXPECT_TRUE(key_moves_view_to("F6", prompts[1])) << text(viewport());
}

TEST_F(ViewScrollDesktopTest, TheMostNegativeTabIndexChoosesTheFirstTab) {
  open_focused_window();
  auto command = pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"});
  auto tab = run(local_->spawn(mux::TerminalSize{24, 80, 0, 0, 96}, std::move(command), std::nullopt,
                               mux_window_));
  ASSERT_TRUE(tab.has_value()) << tab.error().to_string();
  ASSERT_TRUE(window()->activate_tab(1).has_value());
  const auto active = [&] { return (*mux_->get_window(mux_window_))->get_active_idx(); };
  ASSERT_EQ(active(), 1u);
  xdotool({"key", "F5"});
  EXPECT_TRUE(turn_until([&] { return active() == 0; }, 20s)) << "active tab " << active();
}

}  // namespace
}  // namespace gui::term_window::testing
