#pragma once

// The cell-sized bitmap of a cell's lines: underline (single, double,
// curly, dotted, dashed), strike-through and overline, opaque white on
// transparent at the rows the render metrics give.
//
//   auto underline = effective_underline(hovered_link, cell_underline);
//   auto image = draw_decoration(metrics, underline, strike, overline);

#include "cell/attribute-enums.h"
#include "gui/render/render-metrics.h"
#include "window/bitmaps/image.h"

namespace gui::custom_glyph {

// A hovered link stands out: a single underline doubles, any other (or none)
// becomes single.
cell::Underline effective_underline(bool highlighted_hyperlink, cell::Underline underline);

// Lines that would fall outside the cell are left out. A cell that is empty
// or too large to draw (logged) gives one transparent pixel.
window::bitmaps::Image draw_decoration(const render::RenderMetrics& metrics,
                                       cell::Underline underline, bool strikethrough,
                                       bool overline);

}  // namespace gui::custom_glyph
