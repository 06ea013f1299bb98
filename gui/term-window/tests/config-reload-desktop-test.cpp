// Overrides laid over the configuration of one window reach what the
// window drives: the terminals of its panes (here a shorter scrollback) and
// its glyph cache (the image cache's capacity).

#include "dynamic-value/value.h"
#include "gui/term-window/tests/desktop-window-fixture.h"

namespace gui::term_window::testing {
namespace {

using dynamic_value::Object;
using dynamic_value::Value;

TEST_F(DesktopWindowTest, WindowOverridesReachThePanesTerminalsAndTheImageCache) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText)) << screen_text(*pane_);
  ASSERT_NE(window()->render_state(), nullptr);
  EXPECT_EQ(window()->render_state()->glyph_cache().image_cache().capacity(), 256u);

  window()->set_config_overrides(Value(Object{{"scrollback_lines", 50}, {"glyph_cache_image_cache_size", 3}}));
  EXPECT_EQ(window()->render_state()->glyph_cache().image_cache().capacity(), 3u);

  ASSERT_TRUE(pane_->write_input("seq 1 400; echo DONE\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "DONE\n" + std::string(kPromptText))) << screen_text(*pane_);
  const auto dims = pane_->get_dimensions();
  EXPECT_LE(dims.physical_top - dims.scrollback_top, 50) << "rows kept above the screen";
  EXPECT_GE(dims.physical_top - dims.scrollback_top, 40) << "rows kept above the screen";
}

}  // namespace
}  // namespace gui::term_window::testing
