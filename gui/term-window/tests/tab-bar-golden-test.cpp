// Goldens of the tab bar in both styles, drawn by the tab bar pass through
// OpenGL on Mesa's software renderer (surfaceless EGL) into a small frame
// of the window background: one, three and thirty tabs (the width limit),
// an active and a hovered tab, progress marks, a right status of styled
// text, and the bar at the bottom. The frames go to the build's goldens/
// folder; TONDREL_UPDATE_GOLDENS=1 rewrites the kept PNGs.

#include <gtest/gtest.h>

#include <filesystem>

#include "gui/pane-paint/line-caches.h"
#include "gui/render-state/gl-draw.h"
#include "gui/render/gl-render-context.h"
#include "gui/render/tests/golden-png.h"
#include "gui/shaping/glyph-cache-source.h"
#include "gui/tab-bar/tab-bar-state.h"
#include "gui/layer-options/layer-options.h"
#include "gui/term-window/paint-pass.h"
#include "gui/render-metrics/render-metrics-compute.h"
#include "test-support/gl/offscreen-gl.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace gui::term_window {
namespace {

namespace fs = std::filesystem;
using tab_bar::PaneInformation;
using tab_bar::TabInformation;


// One row of the parameter list at the end of the file, which fills these fields by position: a
// field added anywhere but at the end shifts the values of every row. The name serves twice, as
// part of the golden's name and, with its dashes replaced, as the test's name.
struct Scene {
  std::string name;
  bool fancy = false;
  bool bottom = false;
  std::size_t tabs = 1;
  // Counts from zero, like hover_tab: 4 among thirty tabs marks the fifth.
  std::size_t active = 0;
  // Retro: the column under the pointer; fancy: the centre of this tab.
  std::optional<std::size_t> hover_tab;
  bool progress = false;
  std::string right_status;
  // Thirty tabs get a wider frame, so that each keeps a little room.
  int width = 480;
};

// Ids count from one and indexes from zero, so the two can't be swapped unnoticed. Titles
// alternate: "zsh" on even indexes, "vim" on odd ones.
std::vector<TabInformation> make_tabs(const Scene& s) {
  std::vector<TabInformation> tabs;
  for (std::size_t i = 0; i < s.tabs; ++i) {
    TabInformation t;
    t.tab_id = i + 1;
    t.tab_index = i;
    t.is_active = i == s.active;
    PaneInformation p{i + 1, i % 2 ? "vim" : "zsh", term::Progress::none()};
    // Index 1 shows 50 percent and index 2 an error at 30, so a scene needs three tabs to show
    // both marks. The progress scenes make tab 1 active, which puts the percentage on the active
    // tab and the error on an inactive one.
    if (s.progress && i == 1) p.progress = term::Progress::percentage(50);
    if (s.progress && i == 2) p.progress = term::Progress::error(30);
    t.active_pane = p;
    tabs.push_back(t);
  }
  return tabs;
}

class TabBarGolden : public ::testing::TestWithParam<Scene> {
 protected:
  // Runs before the test body, and so before any GL context is created. The last argument replaces
  // a value already in the environment.
  void SetUp() override { setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1); }
};

// Lays the bar out, paints it into quads, draws those offscreen and compares the pixels with the
// scene's golden. It returns void because the ASSERT macros and GTEST_SKIP leave the function with
// a plain return.
void match_golden(const Scene& scene) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  const int kWidth = scene.width;
  auto config = std::make_shared<config::Config>();
  config->use_fancy_tab_bar = scene.fancy;
  config->tab_bar_at_bottom = scene.bottom;
  // With blinking off, the pixels don't depend on the moment the frame is painted.
  config->cursor_blink_rate = 0;
  config->text_blink_rate = 0;
  config->text_blink_rate_rapid = 0;

  auto fonts_made = font::loaded::FontConfiguration::create(layer_options::font_stack_config_from(*config, 1), 96);
  ASSERT_TRUE(fonts_made) << fonts_made.error().to_string();
  auto fonts = std::make_shared<font::loaded::FontConfiguration>(std::move(*fonts_made));
  auto metrics = render_metrics::compute_render_metrics(*fonts, *config);
  ASSERT_TRUE(metrics) << metrics.error().to_string();
  auto bar_height = geometry::tab_bar_pixel_height(*config, geometry::title_cell_height_of(*fonts),
                                                   static_cast<std::int32_t>(metrics->cell_size.height));
  ASSERT_TRUE(bar_height) << bar_height.error().to_string();
  // A top bar fills the whole frame. A bottom bar gets a frame twice its height, so a bar of 20
  // pixels starts at y 20 in a frame of 40 and one drawn at the top by mistake would show.
  const int height = static_cast<int>(*bar_height) * (scene.bottom ? 2 : 1);

  auto gl = test_support::OffscreenGl::create(test_support::OffscreenGl::Api::OpenGl, kWidth, height);
  if (!gl) GTEST_SKIP() << "no surfaceless OpenGL: " << gl.error().to_string();
  auto state_made = render_state::RenderState::create(std::make_shared<render::GlRenderContext>((*gl)->context()),
                                                fonts, config, *metrics, 1024);
  ASSERT_TRUE(state_made) << state_made.error().to_string();
  // Only a reference: state_made owns the render state and has to outlive every use below.
  render_state::RenderState& state = **state_made;
  shaping::GlyphCacheSource glyphs(state.glyph_cache(), state.util_sprites(), config);
  pane_paint::LineCaches caches(*config);

  const std::vector<TabInformation> tabs = make_tabs(scene);
  // Whole columns only: 480 pixels at a cell width of 7 give 68 columns and leave 4 pixels over.
  const std::size_t cols = static_cast<std::size_t>(kWidth) / static_cast<std::size_t>(metrics->cell_size.width);
  TabBarView view;
  // Replaces the view's whole state. The first call has no pointer, because the hovered column can
  // only be found in a finished layout; a retro hover scene then builds again with that column.
  auto build = [&](std::optional<std::size_t> mouse_x) {
    const std::optional<config::TabBarColors> colors;
    const tab_bar::FormatTabTitle no_hook;
    tab_bar::TabBarInputs inputs{cols,   mouse_x, tabs, {}, colors, *config, "", scene.right_status,
                                 no_hook, repaint::Clock::now()};
    view.set_state(tab_bar::TabBarState::build(inputs));
  };
  build(std::nullopt);
  // The retro bar hovers by column: the middle of the tab's columns.
  if (scene.hover_tab && !scene.fancy) {
    std::optional<std::size_t> column;
    for (const auto& e : view.state().items) {
      if (e.item.kind == ui_items::TabBarItem::Kind::Tab && e.item.tab_idx == *scene.hover_tab) {
        // An entry at column 10 that is 9 wide gives column 14.
        column = e.x + e.width / 2;
      }
    }
    ASSERT_TRUE(column) << "no entry for the hovered tab";
    build(column);
  }
  // Fallback fonts (the progress glyphs) are resolved before painting.
  auto font = fonts->default_font();
  ASSERT_TRUE(font);
  const std::string text(view.state().line.as_str().view());
  ASSERT_TRUE((*font)->blocking_shape(text, std::nullopt, bidi::Direction::LeftToRight, std::nullopt, nullptr));

  PaintInputs in;
  in.pixel_width = kWidth;
  in.pixel_height = static_cast<std::uint32_t>(height);
  in.metrics = *metrics;
  in.palette = term::ColorPalette::default_palette();
  in.tab_bar.shown = true;
  in.tab_bar.height = *bar_height;

  color_ease::ColorEase blink, rapid, cursor;
  repaint::NextFrameDeadline next_frame;
  // One complete pass over layer 0. The quads are reset first, so that a repeated pass doesn't add
  // to those of the attempt before. The blink state and the frame deadline live outside and carry
  // over from pass to pass.
  auto paint_once = [&]() -> render::RenderResult<void> {
    state.layers().reset_quads();
    auto layer = state.layer_for_zindex(0);
    if (!layer) return std::unexpected(render::RenderError(layer.error()));
    render::MappedLayer mapped = (*layer)->map_quads();
    const auto now = repaint::Clock::now();
    shaping::ShapeContext shaping{*caches.shapes, *fonts, glyphs, *metrics, config->custom_block_glyphs, {}};
    line_clusters::ClusterWindow clusters{*caches.line_shapes, shaping, *config, blink, rapid, next_frame,
                                          nullptr, now};
    cell_colors::ColorWindowState colors;
    colors.focused = true;
    colors.cursor_blink = &cursor;
    colors.next_frame = &next_frame;
    colors.now = now;
    const screen_line::WindowFrame frame{static_cast<float>(kWidth), static_cast<float>(height),
                                         state.util_sprites().white_block.texture_coords(), {}};
    screen_line::LineWindow lines{clusters, colors, frame, std::nullopt};
    pane_paint::PanePaintWindow panes{lines, caches, 1, in.palette.cursor_fg, in.palette.cursor_bg};
    TabBarTargets tab_bar{view, state, glyphs, *fonts, *config, next_frame, now, false, {}};
    PassTargets targets{mapped, frame, panes, &tab_bar};
    return paint_pass(in, targets);
  };
  // Layers that ran out of room grow and the pass runs again, as in a window.
  auto paint = [&]() -> render::RenderResult<void> {
    // A pass that fails, or that fits, is returned at once; only an overflow leads to another try.
    // The limit turns layers that never fit into an error instead of an endless loop.
    for (int attempt = 0; attempt < 8; ++attempt) {
      auto done = paint_once();
      if (!done || !state.layers().any_overflowed()) return done;
      auto grown = state.grow_sub_layers();
      if (!grown) return std::unexpected(render::RenderError(grown.error()));
    }
    return std::unexpected(render::RenderError(errors::Error("the layers kept overflowing")));
  };
  auto painted = paint();
  ASSERT_TRUE(painted) << painted.error().to_string();
  // The fancy bar's pixel boxes are read from the items of the paint just done, so hovering takes
  // a second paint with the pointer set. The search asks for an inactive tab: a scene that hovers
  // its active tab would find no item and fail.
  if (scene.hover_tab && scene.fancy) {
    for (const auto& item : view.ui_items()) {
      if (item.item_type == ui_items::UIItemType::tab_bar_item(ui_items::TabBarItem::tab(*scene.hover_tab, false))) {
        view.mouse = std::make_pair(static_cast<std::int32_t>(item.x + item.width / 2),
                                    static_cast<std::int32_t>(item.y + item.height / 2));
      }
    }
    ASSERT_TRUE(view.mouse) << "no UI item for the hovered tab";
    painted = paint();
    ASSERT_TRUE(painted) << painted.error().to_string();
  }
  // Every entry of the retro bar is a UI item over its columns, on the bar's row.
  if (!scene.fancy) {
    const auto& items = view.ui_items();
    // Fatal on purpose, since the loop uses one index for both lists.
    ASSERT_EQ(items.size(), view.state().items.size());
    const auto cw = static_cast<std::uint32_t>(metrics->cell_size.width);
    // With cells 7 wide, an entry at column 10 spanning 9 columns must give an item at x 70 that
    // is 63 wide. Its y is 0, or the frame's height less the bar's when the bar is at the bottom.
    const std::uint32_t y = scene.bottom ? static_cast<std::uint32_t>(height) - static_cast<std::uint32_t>(*bar_height) : 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto& entry = view.state().items[i];
      EXPECT_EQ(items[i], (ui_items::UIItem{static_cast<std::uint32_t>(entry.x) * cw, y,
                                            static_cast<std::uint32_t>(entry.width) * cw,
                                            static_cast<std::uint32_t>(metrics->cell_size.height),
                                            ui_items::UIItemType::tab_bar_item(entry.item)}))
          << i;
    }
  }
  render_state::FrameUniforms uniforms;
  uniforms.pixel_width = static_cast<float>(kWidth);
  uniforms.pixel_height = static_cast<float>(height);
  // Draws the quads left by the last paint, which for a fancy hover scene is the one with the
  // pointer set.
  ASSERT_TRUE(render_state::draw_opengl(state, uniforms));
  const std::vector<std::uint32_t> pixels = (*gl)->read_pixels();
  // An empty string means the frame matches; otherwise it holds the reason. Renaming a scene also
  // changes which golden it is compared with.
  const std::string why =
      render::testing::check_frame_golden(pixels, kWidth, height, "term-window/tests/golden", "tab-bar-" + scene.name);
  EXPECT_TRUE(why.empty()) << why;
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
}

// The GL work runs on a thread that ends before the test does: the leak
// checker misreads the driver's thread-local storage of a thread still alive
// at exit.
TEST_P(TabBarGolden, MatchesItsGolden) {
  test_support::GlThread thread;
  thread.run([&] { match_golden(GetParam()); });
}

// Bold yellow text, a plain space, then bright white on blue. Each styled run ends with a reset,
// so its style doesn't reach what follows.
const std::string kStatus = "\x1b[1;33mload 0.42\x1b[0m \x1b[44;97m 12:00 \x1b[0m";

// Each retro scene has a fancy twin with the same values. An empty hover_tab means no pointer,
// while 1 hovers the second tab. Rows that leave out the width keep 480.
INSTANTIATE_TEST_SUITE_P(
    Styles, TabBarGolden,
    ::testing::Values(Scene{"retro-1", false, false, 1, 0, {}, false, ""},
                      Scene{"retro-3-hover", false, false, 3, 0, 1, false, ""},
                      Scene{"retro-30", false, false, 30, 4, {}, false, "", 720},
                      Scene{"retro-progress-status", false, false, 3, 1, {}, true, kStatus},
                      Scene{"retro-bottom", false, true, 3, 2, {}, false, ""},
                      Scene{"fancy-1", true, false, 1, 0, {}, false, ""},
                      Scene{"fancy-3-hover", true, false, 3, 0, 1, false, ""},
                      Scene{"fancy-30", true, false, 30, 4, {}, false, "", 720},
                      Scene{"fancy-progress-status", true, false, 3, 1, {}, true, kStatus},
                      Scene{"fancy-bottom", true, true, 3, 2, {}, false, ""}),
    [](const ::testing::TestParamInfo<Scene>& info) {
      // GoogleTest takes only letters, digits and underscores here, so "retro-3-hover" runs as
      // retro_3_hover while its golden keeps the dashes. The results must stay unique: names
      // differing only in "-" and "_" would clash.
      std::string n = info.param.name;
      std::replace(n.begin(), n.end(), '-', '_');
      return n;
    });

}  // namespace
}  // namespace gui::term_window
