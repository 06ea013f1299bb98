#pragma once

// A pane painted as one box-model element (the `use_box_model_render`
// option): the pane's background over the rectangle the line painter would
// fill, its content box on the pane's cells, no children. Nothing of the
// pane's text, cursor, bell or scroll bar is drawn.
//
// The element goes to z-index 0, which the paint pass holds mapped: its
// quads join the pass's layer 0 allocator.

#include "gui/box-model/element.h"
#include "gui/pane-paint/paint-pane.h"
#include "gui/render-state/render-state.h"

namespace gui::pane_paint {

struct PaneElementInputs {
  PaneBackgroundInputs geometry;
  // The pane palette's background, linear; none leaves the element
  // transparent (the window's background layers show through).
  std::optional<color::LinearRgba> background;
};

box_model::ComputedElement pane_element(const PaneElementInputs& in);

render::RenderResult<void> paint_pane_element(PanePaintWindow& window, const PaneView& view,
                                              const PanePlacement& place, render::QuadAllocator& layer0,
                                              render_state::RenderState& state);

}  // namespace gui::pane_paint
