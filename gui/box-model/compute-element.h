#pragma once

// The layout of an element tree, single pass and top-down: an element's
// size comes from its content, its minimum and maximum sizes and the room
// its parent offers; children sit in lines from left to right, a block
// child starts a new line, right-floated children stack leftwards from the
// right edge, and vertical alignment is against the parent's content
// height. Text is shaped and its glyphs loaded here, never wrapped: it ends
// before the first glyph that does not fit. The result is in window pixels.
//
//   LayoutContext ctx{horizontal, vertical, {0, 0, width, height}, metrics, glyphs, 10, {}};
//   auto computed = compute_element(ctx, element);

#include <functional>

#include "gui/box-model/element.h"
#include "gui/render/render-error.h"
#include "gui/render/render-metrics.h"
#include "gui/shaping/glyph-source.h"

namespace gui::box_model {

struct LayoutContext {
  DimensionContext width;   // horizontal
  DimensionContext height;  // vertical
  // The room offered; the element's margin box starts at its origin.
  RectF bounds;
  render::RenderMetrics metrics;
  shaping::GlyphSource& glyphs;
  std::int8_t zindex = 0;
  // Told when fallback fonts for shaped text have arrived (the window
  // lays out again). Empty: shaping waits for them.
  std::function<void()> fallback_done;
};

// The metrics and vertical context of a subtree with `line_height` ℓ: the
// cell ℓ times as tall, the lines below the baseline moved up by half the
// extra height of the descender row.
render::RenderMetrics metrics_for_line_height(const render::RenderMetrics& metrics, double line_height);

render::RenderResult<ComputedElement> compute_element(const LayoutContext& context,
                                                      const Element& element);

}  // namespace gui::box_model
