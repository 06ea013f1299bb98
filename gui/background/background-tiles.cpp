/*
 * Sizes a layer's image, places its first tile, then walks the window row by row and hands each
 * tile's rectangle to a callback. One origin (x0, y0) is built up in steps: the window's top left
 * corner, alignment, offsets, then the scroll shift. Later tiles are computed from that origin and
 * the repeat steps, and a row counter that includes rows scrolled past decides vertical mirroring.
 */
#include "gui/background/background-tiles.h"

#include <cmath>

#include "gui/render/saturating-cast.h"

namespace gui::background {
namespace {

using config::BackgroundRepeat;
using config::BackgroundSize;

float floor_pixels(const config::Dimension& d, float dpi, float reference, float cell) {
  return std::floor(d.evaluate_as_pixels({dpi, reference, cell}));
}

// Contain and Cover scale by the smaller and the larger window-to-image ratio: a 4x4 image in a
// 64x48 window has ratios 16 and 12, so Contain gives 48 and Cover 64. These sizes are not
// floored, unlike lengths.
float size_along(const BackgroundSize& size, float image, float min_scale, float max_scale, float dpi,
                 float reference, float cell) {
  switch (size.kind()) {
    case BackgroundSize::Kind::Contain: return image * min_scale;
    case BackgroundSize::Kind::Cover: return image * max_scale;
    case BackgroundSize::Kind::Dimension: break;
  }
  return floor_pixels(size.dimension(), dpi, reference, cell);
}

}  // namespace

bool for_each_tile(const config::BackgroundLayer& layer, const TileInputs& in,
                   const std::function<void(const Tile&)>& tile) {
  const float pw = in.window_width;
  const float ph = in.window_height;
  const float w = in.image_width;
  const float h = in.image_height;
  // Written as negated comparisons so that a NaN size is refused too, before anything is divided
  // by it.
  if (!(w > 0) || !(h > 0)) return false;

  const float sx = pw / w;
  float sy = ph / h;
  if (std::isnan(sy)) sy = sx;
  const float min_scale = std::min(sx, sy);
  const float max_scale = std::max(sx, sy);
  const float width = size_along(layer.width, w, min_scale, max_scale, in.dpi, pw, in.cell_width);
  const float height = size_along(layer.height, h, min_scale, max_scale, in.dpi, ph, in.cell_height);

  float y0 = -ph / 2;
  switch (layer.vertical_align) {
    case config::BackgroundVerticalAlignment::Top: break;
    case config::BackgroundVerticalAlignment::Middle: y0 += (ph - height) * 0.5f; break;
    case config::BackgroundVerticalAlignment::Bottom: y0 += ph - height; break;
  }
  float x0 = -pw / 2;
  switch (layer.horizontal_align) {
    case config::BackgroundHorizontalAlignment::Left: break;
    case config::BackgroundHorizontalAlignment::Center: x0 += (pw - width) * 0.5f; break;
    case config::BackgroundHorizontalAlignment::Right: x0 += pw - width; break;
  }
  if (layer.vertical_offset) y0 += floor_pixels(*layer.vertical_offset, in.dpi, ph, in.cell_height);
  if (layer.horizontal_offset) x0 += floor_pixels(*layer.horizontal_offset, in.dpi, pw, in.cell_width);

  const float repeat_x =
      layer.repeat_x_size ? floor_pixels(*layer.repeat_x_size, in.dpi, pw, in.cell_width) : width;
  const float repeat_y =
      layer.repeat_y_size ? floor_pixels(*layer.repeat_y_size, in.dpi, ph, in.cell_height) : height;
  // A step of zero or less (or NaN) would never leave its loop.
  const bool tile_x = layer.repeat_x != BackgroundRepeat::NoRepeat && repeat_x > 0;
  const bool tile_y = layer.repeat_y != BackgroundRepeat::NoRepeat && repeat_y > 0;

  std::uint64_t start = 0;
  using Kind = config::BackgroundAttachment::Kind;
  const Kind attachment = layer.attachment.kind();
  // n is the scroll distance in repeat steps. Its fraction moves the origin up and its whole part
  // becomes the first row number. With 12 px cells, top 5, factor 0.5 and a 24 px step, n is 1.25:
  // y0 moves up 6 px and start is 1, so Mirror flips that row.
  if (attachment != Kind::Fixed && repeat_y > 0) {
    const float factor = attachment == Kind::Scroll ? 1.0f : layer.attachment.parallax_factor();
    const double n = static_cast<double>(in.cell_height) * in.top * factor / repeat_y;
    if (std::isfinite(n)) {
      y0 -= static_cast<float>(std::floor((n - std::trunc(n)) * repeat_y));
      start = render::saturating_cast<std::uint64_t>(std::floor(n));
    }
  }

  const float bottom = ph / 2;
  if (!(y0 < bottom) || !(pw > 0)) return false;

  // Rows wholly above the window are skipped, keeping their parity for Mirror.
  std::uint64_t k = start;
  float y = y0;
  // With y0 at -100, tiles and steps of 16 px and a window 48 px high, (-24 + 84) / 16 = 3.75
  // skips 3 rows, so y begins at -52.
  if (tile_y && y0 + height < -ph / 2) {
    const double skip = std::floor((static_cast<double>(-ph / 2) - (y0 + height)) / repeat_y);
    if (skip > 0) {
      const auto rows = render::saturating_cast<std::uint64_t>(skip);
      k += rows;
      y = static_cast<float>(static_cast<double>(y0) + static_cast<double>(rows) * repeat_y);
    }
  }
  for (; y < bottom; ++k) {
    for (std::uint64_t i = 0;; ++i) {
      const double offset = static_cast<double>(i) * repeat_x;
      // Column 0 is drawn even without repetition; a 20 px step across 64 px gives offsets 0, 20,
      // 40 and 60.
      if (i != 0 && (!tile_x || offset >= pw)) break;
      const float x = x0 + static_cast<float>(offset);
      Tile t{x, y, x + width, y + height, false, false};
      t.flip_x = layer.repeat_x == BackgroundRepeat::Mirror && i % 2 == 1;
      t.flip_y = layer.repeat_y == BackgroundRepeat::Mirror && k % 2 == 1;
      tile(t);
    }
    if (!tile_y) break;
    // Computed afresh from y0, so rounding errors do not add up from row to row.
    y = static_cast<float>(static_cast<double>(y0) + static_cast<double>(k + 1 - start) * repeat_y);
  }
  return true;
}

}  // namespace gui::background
