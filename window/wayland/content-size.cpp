#include "window/wayland/content-size.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace window::wayland {

namespace {

// Rounded up, saturated to the 32-bit signed range, NaN as 0.
std::int64_t ceil_saturated(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::ceil(value);
  return static_cast<std::int64_t>(
      std::clamp(r, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                 static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

// The base plus whole steps, at least the base plus one step (computed as
// 16-bit values, as the increments are).
std::int64_t fitted(std::int64_t pixels, std::uint16_t step, std::uint16_t base) {
  const auto smallest = static_cast<std::uint16_t>(base + step);
  return std::max<std::int64_t>(smallest, pixels - (pixels - base) % step);
}

}  // namespace

std::int32_t surface_units(std::size_t pixels, std::int32_t scale) {
  const auto factor = static_cast<double>(std::max(scale, 1));
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(ceil_saturated(static_cast<double>(pixels) / factor), 1, 65535));
}

ContentSize content_size_at(std::int32_t width, std::int32_t height, std::int32_t scale,
                            std::optional<double> configured_dpi,
                            std::optional<SizeIncrements> increments) {
  const std::int64_t s = std::max(scale, 1);
  const double dpi = configured_dpi.value_or(96.0 * static_cast<double>(s));
  // The compositor draws the buffer at its scale, whatever the dpi: a dpi
  // of its own only sizes the font.
  const auto factor = static_cast<double>(s);
  const std::int64_t w = std::max(width, 1), h = std::max(height, 1);
  std::int64_t pw = ceil_saturated(static_cast<double>(w) * factor);
  std::int64_t ph = ceil_saturated(static_cast<double>(h) * factor);
  // The fitted pixels stand: taken back from whole surface units they
  // could fall between the steps again.
  if (increments && increments->width != 0 && increments->height != 0) {
    pw = fitted(pw, increments->width, increments->base_width);
    ph = fitted(ph, increments->height, increments->base_height);
  }
  pw = std::max<std::int64_t>(pw - pw % s, s);
  ph = std::max<std::int64_t>(ph - ph % s, s);
  ContentSize size;
  size.dimensions = {static_cast<std::size_t>(pw), static_cast<std::size_t>(ph),
                     static_cast<std::size_t>(std::clamp(dpi, 0.0, 1e9))};
  size.width = static_cast<std::int32_t>(std::max<std::int64_t>(ceil_saturated(static_cast<double>(pw) / factor), 1));
  size.height = static_cast<std::int32_t>(std::max<std::int64_t>(ceil_saturated(static_cast<double>(ph) / factor), 1));
  return size;
}

}  // namespace window::wayland
