// The tab bar, at the top or the bottom of the window inside its border:
// the retro bar is the tab bar state's line drawn as one terminal line on
// layer 0; the fancy bar is laid out once from the state (kept in the
// window's tab bar part until the state changes) and rendered as
// box-model elements from z-index 10 on, replayed on the frames after as
// long as the pointer, the window's size and the atlas leave it alone.
// Either way its UI items join the frame's list.

#include "gui/box-model/render-element.h"
#include "gui/cell-colors/linear-color.h"
#include "gui/render/saturating-cast.h"
#include "gui/screen-line/render-screen-line.h"
#include "gui/tab-bar/fancy-tab-bar.h"
#include "gui/term-window/paint-pass.h"
#include "metrics/recorder.h"

namespace gui::term_window {

namespace {

// Builds the bar only when the view holds none, draws it through the bar's own `drawing`, then
// adds its UI items. `targets.tab_bar` must not be null, which `paint_tab_bar` checks first.
render::RenderResult<void> paint_fancy(const PaintInputs& inputs, PassTargets& targets) {
  TabBarTargets& tb = *targets.tab_bar;
  // Palette, focus, window state, border and title font reach the builder only in this branch;
  // while a bar is held, they are not handed to it again.
  if (!tb.view.fancy()) {
    auto font = tb.fonts.title_font();
    if (!font) return std::unexpected(render::RenderError(std::move(font.error())));
    tab_bar::FancyTabBarInputs build{tb.view.state(),
                                     *font,
                                     inputs.palette,
                                     tb.config,
                                     inputs.tab_bar.window_state,
                                     inputs.tab_bar.focused,
                                     static_cast<float>(inputs.pixel_width),
                                     static_cast<float>(inputs.pixel_height),
                                     inputs.tab_bar.dpi,
                                     inputs.tab_bar.height,
                                     inputs.tab_bar.border,
                                     tb.glyphs,
                                     tb.fallback_done};
    auto built = tab_bar::build_fancy_tab_bar(build);
    // Nothing has been stored at this point, so after a failure the view still holds no bar and
    // the next frame tries to build it again.
    if (!built) return std::unexpected(std::move(built.error()));
    tb.view.fancy().emplace(std::move(*built));
  }
  FancyTabBar& bar = *tb.view.fancy();
  auto font = tb.fonts.title_font();
  // A missing title font ends the pass while building, but not here: a bar already built is still
  // drawn, with the window's cell metrics in place of the title's.
  const render::RenderMetrics bar_metrics =
      font ? tab_bar::title_metrics((*font)->metrics()) : inputs.metrics;
  box_model::ElementRenderWindow window{tb.state,
                                        targets.frame,
                                        tb.glyphs,
                                        bar_metrics,
                                        tb.view.mouse,
                                        tb.pane_captures_mouse,
                                        tb.next_frame,
                                        tb.now,
                                        tb.config.animation_fps};
  auto drawn = bar.drawing.render(window, bar.element);
  if (!drawn) return std::unexpected(std::move(drawn.error()));
  // Counts only the frames that recorded the bar anew; a replayed one leaves the counter alone.
  if (*drawn == box_model::ElementReplay::Drawn::Recorded) {
    metrics::increment_counter("render.tab_bar_rendered");
  }
  auto& items = tb.view.ui_items();
  // Copied rather than moved, since the held bar must supply the same items again on later frames.
  items.insert(items.end(), bar.ui_items.begin(), bar.ui_items.end());
  return {};
}

// Adds a UI item for each entry of the state, then paints the state's whole line as a single row
// at `tab_bar_y`, with the line painter the panes use.
render::RenderResult<void> paint_retro(const PaintInputs& inputs, PassTargets& targets) {
  TabBarTargets& tb = *targets.tab_bar;
  const tab_bar::TabBarState& state = tb.view.state();
  const float h = inputs.tab_bar.height;
  const auto& border = inputs.tab_bar.border;
  const float height = static_cast<float>(inputs.pixel_height);
  // With a window 600 pixels high, a bar of 20 and a bottom border of 4, the bar starts at 576. A
  // window too short for both gives 0 instead of a negative position.
  const float tab_bar_y = tb.config.tab_bar_at_bottom
                              ? std::max(height - (h + static_cast<float>(border.bottom)), 0.0f)
                              : static_cast<float>(border.top);
  const auto cw = inputs.metrics.cell_size.width;
  const auto ch = inputs.metrics.cell_size.height;
  auto& items = tb.view.ui_items();
  for (const tab_bar::TabBarEntry& entry : state.items) {
    // Entries count in columns: at 8 pixels a cell, x 10 and width 12 become 80 and 96. No left
    // offset is added because the line itself is drawn from `origin_x` 0, and the two must agree
    // for clicks to land on what is shown. A negative cell height becomes 0 instead of wrapping to
    // a huge unsigned value.
    items.push_back({render::saturating_cast<std::uint32_t>(static_cast<double>(entry.x) * static_cast<double>(cw)),
                     render::saturating_cast<std::uint32_t>(tab_bar_y),
                     render::saturating_cast<std::uint32_t>(static_cast<double>(entry.width) * static_cast<double>(cw)),
                     static_cast<std::uint32_t>(std::max<std::int64_t>(ch, 0)),
                     ui_items::UIItemType::tab_bar_item(entry.item)});
  }
  const term::ColorPalette& palette = inputs.palette;
  const bool transparent = inputs.window_background_opacity != 1.0f;
  color::LinearRgba background = cell_colors::to_linear(palette.background);
  // Scales the palette's own alpha. Any window opacity other than exactly 1 makes the bar's
  // default background fully clear, whatever the text background opacity is; in an opaque window,
  // a setting of 0.5 halves the alpha.
  background.a *= transparent ? 0.0f : tb.config.text_background_opacity;
  // The bar's line belongs to no pane, so it has no stable row, selection or bell. `cols` drops a
  // partial last column: 1000 pixels at 9 a cell give 111. A cell width of 0 gives 0 columns and
  // avoids dividing by zero.
  screen_line::LineRenderParams params{.stable_row = std::nullopt,
                                       .shape_key = std::nullopt,
                                       .line = state.line,
                                       .cursor = {},
                                       .palette = palette,
                                       .reverse_video = false,
                                       .cols = cw > 0 ? inputs.pixel_width / static_cast<std::size_t>(cw) : 0,
                                       .selection = {},
                                       .bell_start = nullptr,
                                       .colors = {},
                                       .font = nullptr,
                                       .metrics = inputs.metrics,
                                       .origin_x = 0,
                                       .origin_y = tab_bar_y,
                                       .width_px = static_cast<float>(inputs.pixel_width),
                                       .is_active = true,
                                       .default_cursor_colors = true,
                                       .transparent_window = transparent,
                                       .use_pixel_positioning = tb.config.experimental_pixel_positioning,
                                       .password_input = false};
  // The initialiser above leaves `colors` at its defaults, so both must be set before the line is
  // rendered.
  params.colors.foreground = cell_colors::to_linear(palette.foreground);
  params.colors.default_background = background;
  auto drawn = screen_line::render_screen_line(targets.panes.lines, params, targets.layer0);
  if (!drawn) return std::unexpected(std::move(drawn.error()));
  return {};
}

}  // namespace

// Chooses between the two kinds of bar. A hidden bar, or a window without a tab bar part, counts
// as success and adds no items.
render::RenderResult<void> paint_tab_bar(const PaintInputs& inputs, PassTargets& targets) {
  // Both painters dereference `targets.tab_bar` unchecked, so this test has to stay ahead of them.
  if (!inputs.tab_bar.shown || !targets.tab_bar) return {};
  // An animated title (a progress spinner) wants the bar built again at its next step.
  targets.tab_bar->next_frame.lower_to(targets.tab_bar->view.state().next_update);
  if (targets.tab_bar->config.use_fancy_tab_bar) return paint_fancy(inputs, targets);
  return paint_retro(inputs, targets);
}

}  // namespace gui::term_window
