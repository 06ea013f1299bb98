/*
 * Converts between the size of a terminal in cells and the size of its window in pixels.
 * for_terminal works outwards from the cells through the padding and tab bar to the border, and
 * keeps each part in the WindowGeometry it returns. terminal_size_for goes the other way on a
 * resize, taking those kept parts off the new window size and counting the whole cells that
 * remain. The metrics, padding and border are therefore as they were when the geometry was made.
 */
#include "gui/geometry/window-geometry.h"

#include <cmath>

#include "config/schema/config.h"
#include "gui/render/saturating-cast.h"

namespace gui::geometry {

std::uint64_t dpi_from(double dpi) { return render::saturating_cast<std::uint64_t>(dpi); }

Padding compute_padding(const config::Config& config, const render::RenderMetrics& metrics,
                        std::uint32_t dpi, const mux::TerminalSize& terminal) {
  const auto& p = config.window_padding;
  // The result is unsigned, so a negative padding becomes 0 here, while padding_left_top keeps its
  // sign. `base` is what a percent length is taken of, the terminal's pixels.
  auto px = [&](const config::Dimension& d, std::size_t base, std::int64_t cell) {
    config::DimensionContext context;
    context.dpi = static_cast<float>(dpi);
    context.pixel_max = static_cast<float>(base);
    context.pixel_cell = static_cast<float>(cell);
    return render::saturating_cast<std::uint64_t>(std::floor(d.evaluate_as_pixels(context)));
  };
  Padding out;
  out.left = px(p.left, terminal.pixel_width, metrics.cell_size.width);
  out.right = px(p.right, terminal.pixel_width, metrics.cell_size.width);
  out.top = px(p.top, terminal.pixel_height, metrics.cell_size.height);
  out.bottom = px(p.bottom, terminal.pixel_height, metrics.cell_size.height);
  // Tests the configured amount, not the pixels it came to: half a cell of 8 px stays 4, and half
  // a pixel floors to 0 without being replaced by a cell.
  if (config.enable_scroll_bar && p.right.amount == 0) {
    out.right = static_cast<std::uint64_t>(metrics.cell_size.width);
  }
  return out;
}

WindowBorder configured_border(const config::Config& config,
                                         const render::RenderMetrics& metrics, std::uint32_t dpi,
                                         std::uint64_t pixel_width, std::uint64_t pixel_height) {
  return compute_os_border(std::nullopt, config, static_cast<float>(pixel_width),
                                     static_cast<float>(pixel_height), static_cast<float>(dpi),
                                     static_cast<std::int32_t>(metrics.cell_size.width),
                                     static_cast<std::int32_t>(metrics.cell_size.height));
}

WindowGeometry WindowGeometry::for_terminal(const config::Config& config,
                                            const render::RenderMetrics& metrics,
                                            std::uint32_t dpi, mux::TerminalSize size,
                                            std::uint64_t tab_bar_height) {
  WindowGeometry g;
  g.dpi = dpi;
  g.metrics = metrics;
  g.tab_bar_height = tab_bar_height;
  const auto cw = static_cast<std::size_t>(metrics.cell_size.width);
  const auto ch = static_cast<std::size_t>(metrics.cell_size.height);
  // The pixel sizes and dpi that came in with `size` are overwritten; only its rows and columns
  // count, so callers may leave the rest 0.
  size.pixel_width = cw * size.cols;
  size.pixel_height = ch * size.rows;
  size.dpi = dpi;
  g.terminal_size = size;
  // Needs the pixel sizes set just above, since percent paddings are taken of them.
  g.padding = compute_padding(config, metrics, dpi, size);
  g.dimensions.pixel_width = g.padding.left + size.pixel_width + g.padding.right;
  g.dimensions.pixel_height =
      g.padding.top + g.padding.bottom + ch * size.rows + tab_bar_height;
  g.dimensions.dpi = dpi;
  // Worked out from the size without the border, because percent widths would otherwise depend on
  // themselves. At 656 px a width of 1% is 6.56, so 6 px a side and 668 px in all.
  g.border = configured_border(config, metrics, dpi, g.dimensions.pixel_width, g.dimensions.pixel_height);
  // Widened to 64 bits before the sum, so two 32-bit widths cannot wrap around.
  g.dimensions.pixel_width += std::uint64_t{g.border.left} + g.border.right;
  g.dimensions.pixel_height += std::uint64_t{g.border.top} + g.border.bottom;
  return g;
}

std::optional<mux::TerminalSize> WindowGeometry::terminal_size_for(
    const window::Dimensions& dims) const {
  const auto cw = static_cast<std::uint64_t>(metrics.cell_size.width);
  const auto ch = static_cast<std::uint64_t>(metrics.cell_size.height);
  const std::uint64_t across = padding.left + padding.right + border.left + border.right;
  const std::uint64_t down = padding.top + padding.bottom + tab_bar_height + border.top + border.bottom;
  // Has to come before the subtractions, which are unsigned and would wrap to a huge size for a
  // window smaller than its surroundings. A zero cell size would divide by zero.
  if (cw == 0 || ch == 0 || dims.pixel_width <= across || dims.pixel_height <= down) {
    return std::nullopt;
  }
  mux::TerminalSize size;
  // Partial cells are dropped: with 16 px around the cells, a height of 500 leaves 484, which is
  // 30 rows of 16 and 4 px unused.
  size.cols = (dims.pixel_width - across) / cw;
  size.rows = (dims.pixel_height - down) / ch;
  // Reached when some pixels are left but less than a cell: a 20 px width less 16 leaves 4, and no
  // column of 8.
  if (size.cols == 0 || size.rows == 0) return std::nullopt;
  size.pixel_width = size.cols * cw;
  size.pixel_height = size.rows * ch;
  // The dpi is that of the new dimensions, not the one stored here, so it may differ from what the
  // cell size was measured at.
  size.dpi = static_cast<std::uint32_t>(dims.dpi);
  return size;
}

}  // namespace gui::geometry
