// Pane background and scroll thumb geometry.

#include "gui/pane-paint/pane-rects.h"

#include <algorithm>
#include <cmath>

#include "gui/render/saturating-cast.h"

namespace gui::pane_paint {

using render::saturating_cast;

// Pure geometry, in window pixels, for a pane's background and for its scroll thumb. A background
// reaches half a cell into the divider beside it, and out to the window's edge where the pane has
// no neighbour, so adjoining panes meet without a gap. With 10-pixel cells and left padding 6, a
// pane of 40 columns at column 0 spans 0 to 400 + 6 + 5 = 411, and its neighbour at column 41
// starts at 6 - 5 + 410 = 411. The thumb is sized by the visible share of the rows and placed by
// how far the view is scrolled back.
PixelRect pane_background_rect(const PaneBackgroundInputs& in) {
  const float cw = in.cell_width;
  const float ch = in.cell_height;
  const PaneCells& p = in.pane;
  PixelRect r;
  float extra_width = cw;
  float extra_height = ch;
  if (p.left == 0) {
    r.x = 0;
    extra_width = in.padding_left + cw / 2;
  } else {
    r.x = in.padding_left - cw / 2 + static_cast<float>(p.left) * cw;
  }
  if (p.top == 0) {
    // Starts at the padding, not at 0, so that a top bar or border above it stays uncovered.
    r.y = in.origin_y - in.padding_top;
    extra_height = in.padding_top + ch / 2;
  } else {
    r.y = in.origin_y + static_cast<float>(p.top) * ch - ch / 2;
  }
  r.width = p.left + p.width >= in.terminal_cols ? in.window_width - r.x
                                                 : static_cast<float>(p.width) * cw + extra_width;
  r.height = p.top + p.height >= in.terminal_rows
                 ? in.window_height - r.y
                 : static_cast<float>(p.height) * ch + extra_height;
  return r;
}

PixelRect ScrollThumb::thumb_rect() const {
  return {static_cast<float>(x), static_cast<float>(y_offset + top), static_cast<float>(width),
          static_cast<float>(size)};
}

ScrollThumb scroll_thumb(const ScrollThumbInputs& in, const config::Config& config) {
  ScrollThumb t;
  t.y_offset = saturating_cast<std::int64_t>(in.top_bar_height) + in.border_top;

  const config::DimensionContext v{in.dpi, in.terminal_pixel_height,
                                   static_cast<float>(in.cell_height)};
  const auto min_height = saturating_cast<std::int64_t>(
      std::floor(config.min_scroll_bar_height.evaluate_as_pixels(v)));

  // Track height between the bars and borders, held at 0 when the window is too small for them.
  const double max_thumb = std::max(
      0.0, static_cast<double>(in.window_height) -
               static_cast<double>(t.y_offset + in.border_bottom +
                                   saturating_cast<std::int64_t>(in.bottom_bar_height)));

  const mux::RenderableDimensions& d = in.dims;
  // Rows scrolled back from the live screen; without a viewport the view is at the bottom.
  const std::int64_t scroll_top =
      in.viewport ? std::max<std::int64_t>(0, d.physical_top - *in.viewport) : 0;
  const double raw_size = static_cast<double>(d.viewport_rows) /
                          static_cast<double>(d.scrollback_rows) * max_thumb;
  t.size = raw_size < static_cast<double>(min_height) ? min_height
                                                      : saturating_cast<std::int64_t>(std::ceil(raw_size));
  // 0 / 0 without scrollback: NaN, which the conversion turns into 0.
  const double percent = static_cast<double>(scroll_top) /
                         static_cast<double>(d.physical_top - d.scrollback_top);
  const double room = std::max(0.0, max_thumb - static_cast<double>(t.size));
  // Scrolling back raises the thumb. With 32 of 128 rows visible and a 400-pixel track, the size
  // is 100 and the room 300. Scrolled back 24 of 96 rows, `top` is 0.75 * 300 = 225.
  t.top = saturating_cast<std::int64_t>(std::ceil((1.0 - percent) * room));

  // With no right padding to sit in, an enabled bar would be 0 pixels wide, so it takes one cell's
  // width.
  if (config.enable_scroll_bar && config.window_padding.right.amount == 0.0f) {
    t.width = in.cell_width;
  } else {
    const config::DimensionContext h{in.dpi, in.window_width, static_cast<float>(in.cell_width)};
    t.width = saturating_cast<std::int64_t>(
        std::floor(config.window_padding.right.evaluate_as_pixels(h)));
  }
  t.x = saturating_cast<std::int64_t>(in.window_width) - (in.border_right + t.width);
  t.below_height = std::max<std::int64_t>(
      0, saturating_cast<std::int64_t>(in.window_height) - (t.y_offset + t.top + t.size));
  return t;
}

}  // namespace gui::pane_paint
