// Cursor bitmaps through the polygon painter.

#include "gui/custom-glyph/cursor-drawing.h"

#include <array>
#include <cmath>
#include <limits>

#include "gui/custom-glyph/glyph-drawing.h"
#include "gui/custom-glyph/log-targets.h"
#include "gui/custom-glyph/poly-notation.h"
#include "logging/log.h"

namespace gui::custom_glyph {
namespace {

// Works out how thick the cursor's line is and paints the cursor into a bitmap of whole cells.
// cursor_line_width turns the configured dimension into pixels, and its result is meant to be
// passed to draw_cursor, which sizes the image, then either fills it or strokes one of three
// outlines. Both clamp floating-point values before converting them to integers.
std::size_t saturating_size(double value) {
  // Written as a negation so that NaN, for which every comparison is false, also gives 0.
  if (!(value > 0)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::size_t>(value);
}

std::span<const Poly> heavy_outline(std::string_view path) {
  const Poly poly{
      .path = static_path(path), .intensity = ShadeLevel::Full, .style = PaintStyle::OutlineHeavy};
  return static_polys(std::span(&poly, 1));
}

}  // namespace

std::int64_t cursor_line_width(const std::optional<config::Dimension>& thickness, double dpi,
                               const render::RenderMetrics& metrics) {
  if (!thickness) return metrics.underline_height;
  const float pixels =
      thickness->evaluate_as_pixels({.dpi = static_cast<float>(dpi),
                                     .pixel_max = static_cast<float>(metrics.underline_height),
                                     .pixel_cell = static_cast<float>(metrics.cell_size.height)});
  // Has to come before the comparisons below, which NaN would pass through to reach the integer
  // cast.
  if (std::isnan(pixels)) return metrics.underline_height;
  const float floored = std::floor(pixels);
  if (floored <= 0) return 0;
  // As a float the limit rounds up to 2147483648, so whatever gets past this test fits.
  if (floored >= static_cast<float>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int64_t>(floored);
}

window::bitmaps::Image draw_cursor(surface::CursorShape shape, const render::RenderMetrics& metrics,
                                   std::uint8_t cells, std::int64_t line_width) {
  // Built on the first call and reused for every later cursor.
  static const auto kBlock = heavy_outline("M 0,0 L 1,0 L 1,1 L 0,1 L 0,0");
  static const auto kUnderline = heavy_outline("M 0,1 L 1,1");
  static const auto kBar = heavy_outline("M 0,0 L 0,1");

  // Multiplied as doubles, so a large width cannot overflow an integer before it is capped.
  const std::size_t width =
      saturating_size(static_cast<double>(metrics.cell_size.width) * static_cast<double>(cells));
  const std::size_t height = saturating_size(static_cast<double>(metrics.cell_size.height));
  // Checked before the image is created; zero cells, for instance, give a width of 0.
  if (!drawable_size(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height))) {
    logging::error(kCustomGlyphTarget, "a cursor of {}x{} cannot be drawn", width, height);
    return window::bitmaps::Image(1, 1);
  }
  window::bitmaps::Image image(width, height);
  std::span<const Poly> polys;
  switch (shape) {
    case surface::CursorShape::Default:
      image.clear(0xFFFFFFFFu);
      return image;
    case surface::CursorShape::BlinkingBlock:
    case surface::CursorShape::SteadyBlock:
      polys = kBlock;
      break;
    case surface::CursorShape::BlinkingUnderline:
    case surface::CursorShape::SteadyUnderline:
      polys = kUnderline;
      break;
    case surface::CursorShape::BlinkingBar:
    case surface::CursorShape::SteadyBar:
      polys = kBar;
      break;
  }
  draw_custom_glyph(line_width, polys, image, true, BlendMode::SourceOver);
  return image;
}

}  // namespace gui::custom_glyph
