// Separable resampling: one pass along the rows, then one along the
// columns, each a weighted sum over the source pixels under the triangle
// filter, whose support widens with the reduction so that shrinking
// averages every source pixel.

#include "lua-api/color-funcs/image-scale.h"

#include <algorithm>
#include <cmath>

namespace lua_api::color_funcs {

namespace {

// The weights of one output position over a run of source positions.
struct Taps {
  std::size_t first = 0;
  std::vector<float> weights;
};

std::vector<Taps> taps_for(std::uint32_t source, std::uint32_t target) {
  const double ratio = static_cast<double>(source) / target;
  const double scale = std::max(ratio, 1.0);
  const double support = scale;  // the triangle's radius is one source pixel, widened
  std::vector<Taps> out(target);
  for (std::uint32_t x = 0; x < target; ++x) {
    const double centre = (x + 0.5) * ratio;
    const auto left = static_cast<std::int64_t>(std::floor(centre - support));
    const auto right = static_cast<std::int64_t>(std::ceil(centre + support));
    const std::int64_t first = std::max<std::int64_t>(left, 0);
    const std::int64_t last = std::min<std::int64_t>(right, source);
    Taps& taps = out[x];
    taps.first = static_cast<std::size_t>(first);
    double total = 0;
    for (std::int64_t i = first; i < last; ++i) {
      const double t = std::abs((i + 0.5 - centre) / scale);
      const double w = std::max(0.0, 1.0 - t);
      taps.weights.push_back(static_cast<float>(w));
      total += w;
    }
    if (total > 0) {
      for (float& w : taps.weights) w = static_cast<float>(w / total);
    }
  }
  return out;
}

std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f)); }

}  // namespace

FittedSize fit_within(std::uint32_t width, std::uint32_t height, std::uint32_t max_width,
                      std::uint32_t max_height) {
  const double ratio = std::min(static_cast<double>(max_width) / width,
                                static_cast<double>(max_height) / height);
  auto side = [&](std::uint32_t n) {
    return static_cast<std::uint32_t>(std::max(1.0, std::round(n * ratio)));
  };
  return {side(width), side(height)};
}

RgbaImage resize_triangle(const RgbaImage& image, std::uint32_t width, std::uint32_t height) {
  if (width == image.width && height == image.height) return image;
  // Rows first: source height x target width, in floats.
  const std::vector<Taps> across = taps_for(image.width, width);
  std::vector<float> rows(static_cast<std::size_t>(width) * image.height * 4);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* src = image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4;
    float* dst = rows.data() + static_cast<std::size_t>(y) * width * 4;
    for (std::uint32_t x = 0; x < width; ++x) {
      const Taps& taps = across[x];
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        const std::uint8_t* p = src + (taps.first + k) * 4;
        for (int c = 0; c < 4; ++c) dst[x * 4 + c] += taps.weights[k] * p[c];
      }
    }
  }
  const std::vector<Taps> down = taps_for(image.height, height);
  RgbaImage out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  std::vector<float> sum(static_cast<std::size_t>(width) * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    const Taps& taps = down[y];
    for (std::size_t k = 0; k < taps.weights.size(); ++k) {
      const float* row = rows.data() + (taps.first + k) * width * 4;
      for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += taps.weights[k] * row[i];
    }
    std::uint8_t* dst = out.rgba.data() + static_cast<std::size_t>(y) * width * 4;
    for (std::size_t i = 0; i < sum.size(); ++i) dst[i] = to_byte(sum[i]);
  }
  return out;
}

}  // namespace lua_api::color_funcs
