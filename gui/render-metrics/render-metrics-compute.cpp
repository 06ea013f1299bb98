// The cell size is ceil(font cell × stretch), at least one pixel; the
// underline sits at the font's underline position measured from the
// descender, moved up by half the added line height; the strike-through line
// sits halfway between the top of the cell and the underline.

#include "gui/render-metrics/render-metrics-compute.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "config/schema/config.h"
#include "gui/render/saturating-cast.h"

namespace gui::render_metrics {

// Turns a font's fractional metrics and the configured stretch into a whole-pixel cell size and
// line rows. The overload that takes a font configuration fetches the default font's metrics and
// dpi, copies the options out of the Config and passes them to the arithmetic overload, which
// keeps no state and reports no errors. There the cell height is settled first, because the
// default line rows are counted from it.
std::string debug_string(const render::RenderMetrics& m) {
  return fmt::format(
      "RenderMetrics {{ descender: {}, descender_row: {}, descender_plus_two: {}, "
      "underline_height: {}, strike_row: {}, cell_size: Size {{ width: {}, height: {} }} }}",
      m.descender, m.descender_row, m.descender_plus_two, m.underline_height, m.strike_row,
      m.cell_size.width, m.cell_size.height);
}

}  // namespace gui::render_metrics

namespace gui::render_metrics {

namespace {

// Floors toward minus infinity, so a configured position of -1.5 becomes -2, not -1.
double dimension_pixels(const config::Dimension& dimension, std::uint32_t dpi, double percent_base,
                        double cell_height) {
  config::DimensionContext context;
  context.dpi = static_cast<float>(dpi);
  context.pixel_max = static_cast<float>(percent_base);
  context.pixel_cell = static_cast<float>(cell_height);
  return std::floor(static_cast<double>(dimension.evaluate_as_pixels(context)));
}

}  // namespace

// An option left empty stays empty here, which tells the computation to fall back on a value taken
// from the font's metrics.
RenderMetricsOptions RenderMetricsOptions::from_config(const config::Config& config) {
  RenderMetricsOptions options;
  options.line_height = config.line_height;
  options.cell_width = config.cell_width;
  options.underline_thickness = config.underline_thickness;
  options.underline_position = config.underline_position;
  options.strikethrough_position = config.strikethrough_position;
  return options;
}

render::RenderMetrics compute_render_metrics(const font::shape::FontMetrics& font,
                                             const RenderMetricsOptions& options,
                                             std::uint32_t dpi) {
  // The cast comes before the max, so the lower bound is applied to an integer even when the
  // product is negative or not-a-number.
  const auto height =
      std::max<std::uint64_t>(1, render::saturating_cast<std::uint64_t>(
                                     std::ceil(options.line_height * font.cell_height)));
  const auto width =
      std::max<std::uint64_t>(1, render::saturating_cast<std::uint64_t>(
                                     std::ceil(font.cell_width * options.cell_width)));
  const double cell_height = static_cast<double>(height);
  // The font's height is rounded up as well, so a stretch of 1 gives exactly 0. Below 1 the result
  // is negative: at 0.8 a height of 17.3 gives 14 rows and (14 − 18) / 2 = −2.
  const double extra = (cell_height - std::ceil(font.cell_height)) * 0.5;

  std::int64_t underline_height;
  if (options.underline_thickness) {
    const double px =
        dimension_pixels(*options.underline_thickness, dpi, font.underline_thickness, cell_height);
    underline_height = render::saturating_cast<std::int64_t>(std::max(px, 1.0));
  } else {
    // The font's thickness is rounded to nearest, where a configured one is floored: 1.5 gives 2
    // here but 1 above.
    underline_height =
        render::saturating_cast<std::int64_t>(std::max(std::round(font.underline_thickness), 1.0));
  }

  // The font's own position keeps its fraction until the row is cast.
  const double underline = options.underline_position
                               ? dimension_pixels(*options.underline_position, dpi,
                                                  font.underline_position, cell_height)
                               : font.underline_position;

  render::RenderMetrics m;
  m.underline_height = underline_height;
  m.descender = font.descender - extra;
  m.descender_row =
      render::saturating_cast<std::int64_t>(cell_height + font.descender - underline - extra);
  // Held back so that a line of this thickness still ends at the cell's bottom edge.
  m.descender_plus_two = std::min(m.descender_row + 2 * underline_height,
                                  static_cast<std::int64_t>(height) - underline_height);
  // The base passed here is half of descender_row, so that row must be set first.
  if (options.strikethrough_position) {
    m.strike_row = render::saturating_cast<std::int64_t>(
        dimension_pixels(*options.strikethrough_position, dpi,
                         static_cast<double>(m.descender_row) / 2.0, cell_height));
  } else {
    // Leaves out extra, unlike descender_row.
    m.strike_row = render::saturating_cast<std::int64_t>((cell_height + font.descender - underline) * 0.5);
  }
  m.cell_size = {render::saturating_cast<std::int64_t>(static_cast<double>(width)),
                 render::saturating_cast<std::int64_t>(cell_height)};
  return m;
}

errors::Result<render::RenderMetrics> compute_render_metrics(
    font::loaded::FontConfiguration& fonts, const config::Config& config) {
  auto metrics = fonts.default_font_metrics();
  if (!metrics) {
    return std::unexpected(std::move(metrics.error()).add_context("failed to get font metrics!?"));
  }
  return compute_render_metrics(*metrics, RenderMetricsOptions::from_config(config),
                                fonts.get_dpi());
}

}  // namespace gui::render_metrics
