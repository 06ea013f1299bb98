// The pane as one box-model element.

#include "gui/pane-paint/pane-element.h"

#include "gui/box-model/element-quads.h"
#include "gui/box-model/render-element.h"
#include "gui/cell-colors/linear-color.h"
#include "mux/pane/pane.h"

namespace gui::pane_paint {

// Builds a childless box for a pane and paints it as layer 0 quads. `paint_pane_element` gathers
// geometry and colour from the same inputs as `paint_pane`, has `pane_element` lay out the box,
// then records and applies its quads. The outer boxes coincide, so the element has no border or
// margin of its own, while the content box lies on the cells. With padding 10, left column 40 and
// 8-pixel cells, the content starts at 10 + 320 = 330 and the background half a cell earlier, at
// 326.
box_model::ComputedElement pane_element(const PaneElementInputs& in) {
  const PaneBackgroundInputs& g = in.geometry;
  const PixelRect bg = pane_background_rect(g);
  const box_model::RectF outer{bg.x, bg.y, bg.width, bg.height};
  box_model::ComputedElement e;
  e.kind = box_model::ElementContent::Kind::Children;
  // An all-zero colour draws nothing.
  e.colors.bg = box_model::InheritableColor::plain(in.background.value_or(color::LinearRgba{0, 0, 0, 0}));
  e.bounds = outer;
  e.border_rect = outer;
  e.padding = outer;
  e.content_rect = {g.padding_left + static_cast<float>(g.pane.left) * g.cell_width,
                    g.origin_y + static_cast<float>(g.pane.top) * g.cell_height,
                    static_cast<float>(g.pane.width) * g.cell_width,
                    static_cast<float>(g.pane.height) * g.cell_height};
  e.zindex = 0;
  return e;
}

render::RenderResult<void> paint_pane_element(PanePaintWindow& w, const PaneView& view,
                                              const PanePlacement& place, render::QuadAllocator& layer0,
                                              render_state::RenderState& state) {
  screen_line::LineWindow& lw = w.lines;
  const config::Config& config = lw.clusters.config;
  const mux::PositionedPane& pos = view.pane;
  const render::RenderMetrics& metrics = lw.clusters.shaping.metrics;
  PaneElementInputs in;
  in.geometry = {{pos.left, pos.top, pos.width, pos.height},
                 static_cast<float>(metrics.cell_size.width),
                 static_cast<float>(metrics.cell_size.height),
                 place.padding_left,
                 place.padding_top,
                 place.origin_y,
                 place.terminal_cols,
                 place.terminal_rows,
                 lw.frame.width,
                 lw.frame.height};
  // Same rule as in the line painter: the palette's background scaled by the window opacity, or no
  // colour at all when background layers must stay visible.
  if (!w.has_background_layers) {
    color::LinearRgba c = cell_colors::to_linear(pos.pane->palette().background);
    c.a *= config.window_background_opacity;
    in.background = c;
  }
  const box_model::ComputedElement element = pane_element(in);
  // Appended, so items already collected for the window are kept.
  if (w.ui_items) {
    const auto items = element.ui_items();
    w.ui_items->insert(w.ui_items->end(), items.begin(), items.end());
  }
  box_model::ElementRenderWindow window{state,   lw.frame,          lw.clusters.shaping.glyphs,
                                        metrics, std::nullopt,      false,
                                        *lw.colors.next_frame, lw.colors.now, config.animation_fps};
  box_model::ElementQuads quads;
  // Recording goes into a separate list first, so an error at this step leaves `layer0` untouched.
  // The quads are added only once the whole element has been recorded.
  if (auto ok = box_model::record_element(window, element, nullptr, quads); !ok) return ok;
  return quads.apply_to(state, layer0);
}

}  // namespace gui::pane_paint
