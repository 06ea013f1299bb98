#pragma once

// The bitmaps of the text cursor: a solid block, or the outline of a block,
// an underline or a bar, white on transparent, one or more cells wide.
//
//   auto width = cursor_line_width(config.cursor_thickness, dpi, metrics);
//   auto image = draw_cursor(surface::CursorShape::SteadyBar, metrics, 1, width);

#include <cstdint>
#include <optional>

#include "config/types/dimension.h"
#include "gui/render/render-metrics.h"
#include "surface/change/change.h"
#include "window/bitmaps/image.h"

namespace gui::custom_glyph {

// The configured thickness in whole pixels (rounded down); the underline's
// thickness when none is configured or the configured one is not a number.
// Never negative.
std::int64_t cursor_line_width(const std::optional<config::Dimension>& thickness, double dpi,
                               const render::RenderMetrics& metrics);

// `cells` cells wide and one cell high. The outlines are stroked a little
// over three line widths wide along the cell's edges, so about half of that
// lies inside the bitmap. A size that is empty or too large to draw (logged)
// gives one transparent pixel.
window::bitmaps::Image draw_cursor(surface::CursorShape shape, const render::RenderMetrics& metrics,
                                   std::uint8_t cells, std::int64_t line_width);

}  // namespace gui::custom_glyph
