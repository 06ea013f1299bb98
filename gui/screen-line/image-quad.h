#pragma once

// The slice of an attached image that falls into one cell: the frame due
// now comes from the glyph cache (its next due time lowers the window's
// next-frame deadline), the cell's texture fractions cut it out, and the
// placement's padding insets the cell rectangle.

#include <cstddef>

#include "cell/image-cell.h"
#include "gui/render/quad-allocator.h"
#include "gui/render/render-error.h"
#include "gui/render/render-metrics.h"
#include "gui/repaint/next-frame.h"
#include "gui/screen-line/filled-rectangle.h"
#include "gui/shaping/glyph-source.h"

namespace gui::screen_line {

struct ImageCellPlace {
  std::size_t sub_layer = 0;
  std::size_t column = 0;  // cell index within the line
  float line_left = 0;     // window pixels from the left edge
  float line_top = 0;      // window pixels from the top edge
  // A right-to-left line: cell 0 is at the right end of a line this wide
  // (pixels), and each tile is drawn mirrored, so that the picture reads
  // mirrored along with the cells it lies on.
  bool mirrored = false;
  float line_width = 0;
  const render::RenderMetrics* metrics = nullptr;
  std::optional<render::HsvTransform> hsv;
  color::LinearRgba color;
};

render::RenderResult<void> populate_image_quad(const cell::ImageCell& image, shaping::GlyphSource& glyphs,
                                               repaint::NextFrameDeadline& next_frame,
                                               render::QuadAllocator& layers, const WindowFrame& frame,
                                               const ImageCellPlace& place);

}  // namespace gui::screen_line
