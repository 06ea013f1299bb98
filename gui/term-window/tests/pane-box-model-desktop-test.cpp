// With `use_box_model_render` the window paints each pane as one box-model
// element: its background, in the pane's own background colour, and
// nothing of its text or cursor. Without the option the same output shows.
// Two panes side by side, the right one with a background of its own set by
// its program; the window's pixels go to the build's goldens/ folder
// (pane-box-model-*.ppm) for a person to look at.

#include <array>

#include "gui/term-window/tests/desktop-input-fixture.h"

namespace gui::term_window::testing {
namespace {

using PaneRgb = std::array<int, 3>;

constexpr PaneRgb kWindowBackground{0x20, 0x30, 0x40};
constexpr PaneRgb kRightBackground{0x80, 0x60, 0x00};

class PaneBoxModelTest : public DesktopInputTest {
 protected:
  void adjust_desktop(test_support::X11DesktopOptions& options) const override {
    options.window_manager_config = std::string(kQuietWindowManager);
  }
  bool terminals_read_the_configuration() const override { return true; }
  std::string config_script() const override {
    return std::string("return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
                       "  cursor_blink_rate = 0, automatically_reload_config = false,\n"
                       "  default_prog = { 'bash', '--norc', '--noprofile' },\n"
                       "  set_environment_variables = { PS1 = 'test$ ' },\n"
                       "  colors = { background = '#203040', foreground = '#ffffff' },\n"
                       "  use_box_model_render = ") +
           (box_model() ? "true" : "false") + " }\n";
  }
  virtual bool box_model() const = 0;

  static bool near_rgb(const std::uint8_t* p, PaneRgb want) {
    return std::abs(p[0] - want[0]) < 16 && std::abs(p[1] - want[1]) < 16 && std::abs(p[2] - want[2]) < 16;
  }
  // Pixels of the reverse-video bar, dimmed or not (an inactive pane is).
  static std::size_t count_lit(const Pixels& p) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < p.width * p.height; ++i) {
      n += (p.rgb[i * 3] > 150 && p.rgb[i * 3 + 1] > 150 && p.rgb[i * 3 + 2] > 150) ? 1 : 0;
    }
    return n;
  }
  static std::size_t count_near(const Pixels& p, PaneRgb want) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < p.width * p.height; ++i) n += near_rgb(&p.rgb[i * 3], want) ? 1 : 0;
    return n;
  }

  // Both panes showing a bar of reverse video (white) under their prompt,
  // the right one over its own background; the panes of the tab.
  std::vector<mux::PositionedPane> two_panes_with_output() {
    open_focused_window();
    auto tab = mux_->get_active_tab_for_window(mux_window_);
    EXPECT_NE(tab, nullptr);
    if (!tab) return {};
    (void)window()->perform_key_assignment(
        pane_, config::KeyAssignment(config::KeyAssignment::Kind::SplitHorizontal, config::SpawnCommand{}));
    EXPECT_TRUE(turn_until([&] { return tab->iter_panes().size() == 2; })) << "no split";
    auto panes = tab->iter_panes();
    if (panes.size() != 2) return {};
    EXPECT_TRUE(screen_shows(*panes[1].pane, kPromptText)) << screen_text(*panes[1].pane);
    const std::string bar = "printf '\\e[7m%20s\\e[0m\\n' ''; echo SHOWN\r";
    EXPECT_TRUE(panes[0].pane->write_input("clear; " + bar).has_value());
    EXPECT_TRUE(panes[1].pane->write_input("printf '\\e]11;#806000\\a'; clear; " + bar).has_value());
    for (const auto& p : panes) EXPECT_TRUE(screen_shows(*p.pane, "SHOWN\n")) << screen_text(*p.pane);
    EXPECT_TRUE(turn_until([&] { return panes[1].pane->palette().background.to_string() == "#806000"; }))
        << "the right pane's background is " << panes[1].pane->palette().background.to_string();
    return panes;
  }

  Pixels grab_pane(const mux::PositionedPane& p) { return grab_cells(p.left, p.top, p.width, p.height); }
};

class BoxModelPanesTest : public PaneBoxModelTest {
  bool box_model() const override { return true; }
};

TEST_F(BoxModelPanesTest, EachPaneIsItsBackgroundAloneInItsOwnColour) {
  const auto panes = two_panes_with_output();
  ASSERT_EQ(panes.size(), 2u);
  const PaneRgb backgrounds[] = {kWindowBackground, kRightBackground};
  for (std::size_t i = 0; i < panes.size(); ++i) {
    Pixels got;
    std::size_t off = 0;
    EXPECT_TRUE(turn_until([&] {
      got = grab_pane(panes[i]);
      off = got.width * got.height - count_near(got, backgrounds[i]);
      return got.width > 0 && off == 0;
    }, 30s)) << "pane " << i << ": " << off << " of " << got.width * got.height
             << " pixels are not its background (text or cursor drawn)";
  }
  keep_window_for_review("pane-box-model-on");
}

class LinePanesTest : public PaneBoxModelTest {
  bool box_model() const override { return false; }
};

TEST_F(LinePanesTest, WithoutTheOptionThePanesShowTheirText) {
  const auto panes = two_panes_with_output();
  ASSERT_EQ(panes.size(), 2u);
  for (std::size_t i = 0; i < panes.size(); ++i) {
    EXPECT_TRUE(turn_until([&] { return count_lit(grab_pane(panes[i])) > 100; }, 30s))
        << "pane " << i << " shows no white bar";
  }
  keep_window_for_review("pane-box-model-off");
}

}  // namespace
}  // namespace gui::term_window::testing
