/*
 * Draws, clears and copies on top of the three virtual accessors, so a subclass only has to keep
 * the pixel pointer and the dimensions consistent with each other. The span and single-pixel
 * accessors compute y * width + x and check nothing; clear_rect, draw_line and draw_image clip
 * first and then go through them. Far edges of rectangles are summed with sat_add, so one beyond
 * the 64-bit range stops at the limit. draw_rect reaches the pixels through draw_line, which sets
 * alpha with with_coverage.
 */
#include "window/bitmaps/bitmap-image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace window::bitmaps {
namespace {

// Overflow needs both operands on the same side of zero, so the sign of b alone tells which limit
// was passed. With x = 10 and width = INT64_MAX, a wrapped sum would be a negative edge and the
// rectangle would look empty.
std::int64_t sat_add(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_add_overflow(a, b, &r)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
  }
  return r;
}

// The sRGB curve has a straight segment near black: bytes up to 10 (10 / 255 = 0.0392) take the
// division, 11 and above the power.
float srgb_to_linear(std::uint8_t v) {
  const float c = static_cast<float>(v) / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

std::uint8_t linear_to_srgb(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  const float s = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
  return static_cast<std::uint8_t>(std::lround(s * 255.0f));
}

// The colour with its alpha scaled by `coverage`, weighted in linear light.
std::uint32_t with_coverage(std::uint32_t color, float coverage) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &color, 4);
  for (int i = 0; i < 3; ++i) bytes[i] = linear_to_srgb(srgb_to_linear(bytes[i]));
  // Only alpha depends on the coverage: alpha 255 at coverage 0.25 is 63.75 and is stored as 64.
  const float alpha = static_cast<float>(bytes[3]) / 255.0f * coverage;
  bytes[3] = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
  std::uint32_t out;
  std::memcpy(&out, bytes, 4);
  return out;
}

}  // namespace

std::span<const std::uint8_t> BitmapImage::pixel_bytes() const {
  auto [w, h] = image_dimensions();
  return {reinterpret_cast<const std::uint8_t*>(pixel_data()), w * h * 4};
}
std::span<std::uint8_t> BitmapImage::pixel_bytes_mut() {
  auto [w, h] = image_dimensions();
  return {reinterpret_cast<std::uint8_t*>(pixel_data_mut()), w * h * 4};
}
std::span<const std::uint32_t> BitmapImage::pixels() const {
  auto [w, h] = image_dimensions();
  return {pixel_data(), w * h};
}
std::span<std::uint32_t> BitmapImage::pixels_mut() {
  auto [w, h] = image_dimensions();
  return {pixel_data_mut(), w * h};
}
std::uint32_t& BitmapImage::pixel_mut(std::size_t x, std::size_t y) {
  return pixel_data_mut()[y * image_dimensions().first + x];
}
// The length is an unsigned difference, so x1 must not exceed x2; equal values give an empty span.
std::span<const std::uint32_t> BitmapImage::horizontal_pixel_range(std::size_t x1, std::size_t x2,
                                                                   std::size_t y) const {
  return {pixel_data() + y * image_dimensions().first + x1, x2 - x1};
}

void BitmapImage::clear(std::uint32_t color) { std::ranges::fill(pixels_mut(), color); }

void BitmapImage::clear_rect(PixelRect rect, std::uint32_t color) {
  auto [w, h] = image_dimensions();
  const std::int64_t x0 = std::clamp<std::int64_t>(rect.x, 0, static_cast<std::int64_t>(w));
  const std::int64_t y0 = std::clamp<std::int64_t>(rect.y, 0, static_cast<std::int64_t>(h));
  const std::int64_t x1 =
      std::clamp<std::int64_t>(sat_add(rect.x, rect.width), 0, static_cast<std::int64_t>(w));
  const std::int64_t y1 =
      std::clamp<std::int64_t>(sat_add(rect.y, rect.height), 0, static_cast<std::int64_t>(h));
  // A rectangle wholly outside the bitmap, or one with a negative size, has its end edge at or
  // before its start by now, so nothing is written.
  for (std::int64_t y = y0; y < y1; ++y) {
    for (std::int64_t x = x0; x < x1; ++x) {
      pixel_mut(static_cast<std::size_t>(x), static_cast<std::size_t>(y)) = color;
    }
  }
}

void BitmapImage::draw_line(PixelPoint start, PixelPoint end, std::uint32_t color) {
  auto [w, h] = image_dimensions();
  double x0 = static_cast<double>(start.x), y0 = static_cast<double>(start.y);
  double x1 = static_cast<double>(end.x), y1 = static_cast<double>(end.y);
  // A steep line swaps its axes so that the loop follows the longer one. The minor coordinate then
  // moves by at most 1 a step and the line has no gaps.
  const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
  if (steep) {
    std::swap(x0, y0);
    std::swap(x1, y1);
  }
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const double dx = x1 - x0;
  // After the steep swap dx is at least as large as the change in y, so dx is 0 only when both
  // ends are the same point. The loop then runs once and the value 1.0 just avoids dividing by
  // zero.
  const double gradient = dx == 0.0 ? 1.0 : (y1 - y0) / dx;

  auto plot = [&](double major, double minor, double coverage) {
    const double px = steep ? minor : major;
    const double py = steep ? major : minor;
    // Tested while still floating point, because converting a negative double to an unsigned type
    // is undefined.
    if (px < 0 || py < 0 || px >= static_cast<double>(w) || py >= static_cast<double>(h)) return;
    pixel_mut(static_cast<std::size_t>(px), static_cast<std::size_t>(py)) =
        with_coverage(color, static_cast<float>(coverage));
  };

  const double first = std::round(x0);
  const double last = std::round(x1);
  double intery = y0 + gradient * (first - x0);
  for (double x = first; x <= last; x += 1.0) {
    // floor, not truncation, keeps frac in [0, 1) above the bitmap too: -0.25 gives base -1 and
    // frac 0.75. For a line from (0, 0) to (9, 4), x = 5 gives y = 2.22, so row 2 gets coverage
    // 0.78 and row 3 gets 0.22.
    const double base = std::floor(intery);
    const double frac = intery - base;
    plot(x, base, 1.0 - frac);
    plot(x, base + 1.0, frac);
    intery += gradient;
  }
}

void BitmapImage::draw_rect(PixelRect r, std::uint32_t color) {
  // The far edges lie at x + width and y + height themselves: {1, 1, 3, 3} has its right edge in
  // column 4, while clear_rect would stop after column 3.
  const std::int64_t right = sat_add(r.x, r.width), bottom = sat_add(r.y, r.height);
  draw_line({r.x, r.y}, {r.x, bottom}, color);
  draw_line({right, r.y}, {right, bottom}, color);
  draw_line({r.x, r.y}, {right, r.y}, color);
  draw_line({r.x, bottom}, {right, bottom}, color);
}

void BitmapImage::draw_image(PixelPoint dest, std::optional<PixelRect> source_rect,
                             const BitmapImage& source) {
  const auto [sw, sh] = source.image_dimensions();
  const auto [dw, dh] = image_dimensions();
  PixelRect src = source_rect.value_or(
      PixelRect{0, 0, static_cast<std::int64_t>(sw), static_cast<std::int64_t>(sh)});

  // Clip to the source.
  std::int64_t sx0 = std::max<std::int64_t>(src.x, 0);
  std::int64_t sy0 = std::max<std::int64_t>(src.y, 0);
  std::int64_t sx1 =
      std::min<std::int64_t>(sat_add(src.x, src.width), static_cast<std::int64_t>(sw));
  std::int64_t sy1 =
      std::min<std::int64_t>(sat_add(src.y, src.height), static_cast<std::int64_t>(sh));
  // The destination of source column sx is dest.x + (sx - src.x).
  std::int64_t dx0 = sat_add(dest.x, sx0 - src.x);
  std::int64_t dy0 = sat_add(dest.y, sy0 - src.y);
  // Skip what would land above or left of the destination.
  if (dx0 < 0) {
    // The source start moves by as much as the destination start: with dest.x = -5 column 0 of the
    // destination shows source column 5.
    sx0 = sat_add(sx0, -dx0);
    dx0 = 0;
  }
  if (dy0 < 0) {
    sy0 = sat_add(sy0, -dy0);
    dy0 = 0;
  }
  // And what would land right of or below it.
  sx1 = std::min(sx1, sat_add(sx0, static_cast<std::int64_t>(dw) - dx0));
  sy1 = std::min(sy1, sat_add(sy0, static_cast<std::int64_t>(dh) - dy0));
  // Has to come before the casts to size_t. A destination at x = 100 in a bitmap 8 wide makes sx1
  // = -92 here, which would become a huge unsigned column.
  if (sx1 <= sx0 || sy1 <= sy0) return;

  const auto cols = static_cast<std::size_t>(sx1 - sx0);
  for (std::int64_t sy = sy0; sy < sy1; ++sy) {
    const auto row = source.horizontal_pixel_range(
        static_cast<std::size_t>(sx0), static_cast<std::size_t>(sx1), static_cast<std::size_t>(sy));
    std::uint32_t* out =
        &pixel_mut(static_cast<std::size_t>(dx0), static_cast<std::size_t>(dy0 + (sy - sy0)));
    std::memcpy(out, row.data(), cols * sizeof(std::uint32_t));
  }
}

}  // namespace window::bitmaps
