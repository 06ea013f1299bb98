// Decoration bitmaps, pixel by pixel: the lines are axis-aligned, and the
// curly one is its own small rasterizer.

#include "gui/custom-glyph/decoration-drawing.h"

#include "gui/custom-glyph/glyph-drawing.h"
#include "gui/custom-glyph/log-targets.h"
#include "logging/log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gui::custom_glyph {
namespace {

using window::bitmaps::Image;

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

std::int64_t width_of(const Image& image) { return static_cast<std::int64_t>(image.width()); }
std::int64_t height_of(const Image& image) { return static_cast<std::int64_t>(image.height()); }

// Rows first .. first + count - 1 inside the bitmap, every pixel for which
// `on(x)` holds.
template <typename On>
void fill_rows(Image& image, std::int64_t first, std::int64_t count, On on) {
  for (std::int64_t y = std::max<std::int64_t>(first, 0);
       y < std::min(first + count, height_of(image)); ++y) {
    for (std::int64_t x = 0; x < width_of(image); ++x) {
      if (on(x)) image.pixel_mut(static_cast<std::size_t>(x), static_cast<std::size_t>(y)) = kWhite;
    }
  }
}

void full_rows(Image& image, std::int64_t first, std::int64_t count) {
  fill_rows(image, first, count, [](std::int64_t) { return true; });
}

// Runs of `run` pixels on, then off, starting on; every pixel when run is 0.
void broken_rows(Image& image, std::int64_t first, std::int64_t count, std::int64_t run) {
  fill_rows(image, first, count, [run](std::int64_t x) { return run == 0 || (x / run) % 2 == 0; });
}

void add_coverage(Image& image, std::int64_t row, std::size_t x, std::uint8_t amount) {
  if (amount == 0 || height_of(image) == 0 || row < 0) return;
  row = std::min(row, height_of(image) - 1);
  std::uint32_t& pixel = image.pixel_mut(x, static_cast<std::size_t>(row));
  const unsigned value = std::min(255u, (pixel & 0xFF) + amount);
  pixel = value * 0x01010101u;
}

void curly(Image& image, const render::RenderMetrics& m) {
  const std::int64_t w = width_of(image);
  const double d = static_cast<double>(m.descender_row);
  const double amplitude = std::max((static_cast<double>(m.cell_size.height) - d) * 0.25, 1.0);
  const std::int64_t base =
      std::max<std::int64_t>(m.descender_row - static_cast<std::int64_t>(std::trunc(amplitude)), 0);
  for (std::int64_t x = 0; x < w; ++x) {
    const double v = amplitude - amplitude * std::sin(static_cast<double>(x) * 2 *
                                                      std::numbers::pi / static_cast<double>(w));
    const double share = std::min(255.0, std::max(0.0, std::abs(v - std::floor(v)) * 255));
    const auto upper = static_cast<std::uint8_t>(255 - static_cast<int>(share));
    const auto lower = static_cast<std::uint8_t>(share);
    for (std::int64_t k = 0; k < m.underline_height; ++k) {
      add_coverage(image, base + static_cast<std::int64_t>(std::floor(v)) + k,
                   static_cast<std::size_t>(x), upper);
      add_coverage(image, base + static_cast<std::int64_t>(std::ceil(v)) + k,
                   static_cast<std::size_t>(x), lower);
    }
  }
}

}  // namespace

cell::Underline effective_underline(bool highlighted_hyperlink, cell::Underline underline) {
  if (!highlighted_hyperlink) return underline;
  return underline == cell::Underline::Single ? cell::Underline::Double : cell::Underline::Single;
}

Image draw_decoration(const render::RenderMetrics& m, cell::Underline underline, bool strikethrough,
                      bool overline) {
  if (!drawable_size(m.cell_size.width, m.cell_size.height)) {
    if (m.cell_size.width > 0 && m.cell_size.height > 0) {
      logging::error(kCustomGlyphTarget, "cell decorations of {}x{} cannot be drawn",
                     m.cell_size.width, m.cell_size.height);
    }
    return Image(1, 1);
  }
  Image image(static_cast<std::size_t>(m.cell_size.width),
              static_cast<std::size_t>(m.cell_size.height));
  const std::int64_t u = m.underline_height;
  const std::int64_t d = m.descender_row;
  const std::int64_t w = m.cell_size.width;
  if (overline) full_rows(image, 0, u);
  switch (underline) {
    case cell::Underline::None:
      break;
    case cell::Underline::Single:
      full_rows(image, d, u);
      break;
    case cell::Underline::Double: {
      const std::int64_t p = m.descender_plus_two;
      full_rows(image, p, u);
      full_rows(image, std::min(d, p - 2 * u), u);
      break;
    }
    case cell::Underline::Curly:
      curly(image, m);
      break;
    case cell::Underline::Dotted:
      broken_rows(image, d, u, w / 4);
      break;
    case cell::Underline::Dashed:
      broken_rows(image, d, u, w / 3 + 1);
      break;
  }
  if (strikethrough) full_rows(image, m.strike_row, u);
  return image;
}

}  // namespace gui::custom_glyph
