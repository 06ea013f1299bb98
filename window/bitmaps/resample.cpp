// Image::resize: a separable convolution over the four 8-bit channels, first
// along rows, then along columns.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "window/bitmaps/image.h"

namespace window::bitmaps {
namespace {

double sinc(double x) {
  // The limit at 0, where the division would be 0 / 0.
  if (x == 0.0) return 1.0;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

// Sinc windowed by a sinc three times as wide. It is negative for distances between 1 and 2, so
// results can fall outside 0 to 255 until resize clamps them.
double lanczos3(double x) {
  x = std::abs(x);
  return x < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
}

// Mitchell-Netravali with B = C = 1/3.
double mitchell(double x) {
  constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
  x = std::abs(x);
  if (x < 1.0) {
    return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6;
  }
  if (x < 2.0) {
    return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x +
            (8 * B + 24 * C)) /
           6;
  }
  return 0.0;
}

struct Filter {
  double (*kernel)(double);
  double radius;
};

// Weights of the source samples for each destination sample of one axis.
struct Contributions {
  std::vector<std::size_t> first;
  std::vector<std::vector<float>> weights;
};

// Both sizes must be above 0; resize returns early otherwise. Each axis gets its own scale, so one
// may shrink while the other grows under the same kernel.
Contributions contributions(std::size_t src, std::size_t dst, Filter filter) {
  Contributions c;
  c.first.resize(dst);
  c.weights.resize(dst);
  const double ratio = static_cast<double>(src) / static_cast<double>(dst);
  const double scale = std::max(1.0, ratio);  // widen the filter when shrinking
  const double support = filter.radius * scale;
  for (std::size_t i = 0; i < dst; ++i) {
    // Sample centres lie at half positions. Going from 40 to 20 samples, i = 0 has its centre at
    // 1.0 and a support of 6, so the range -5 to 7 is cut to 0 to 7.
    const double center = (static_cast<double>(i) + 0.5) * ratio;
    const auto lo = static_cast<std::int64_t>(std::floor(center - support));
    const auto hi = static_cast<std::int64_t>(std::ceil(center + support));
    const std::int64_t first = std::max<std::int64_t>(lo, 0);
    const std::int64_t last = std::min<std::int64_t>(hi, static_cast<std::int64_t>(src) - 1);
    std::vector<float> w;
    double sum = 0;
    for (std::int64_t j = first; j <= last; ++j) {
      const double v = filter.kernel((static_cast<double>(j) + 0.5 - center) / scale);
      w.push_back(static_cast<float>(v));
      sum += v;
    }
    // Dividing by the sum makes the weights add up to 1, which keeps a flat colour flat, also at
    // the borders where part of the window was cut off.
    if (sum != 0) {
      for (float& v : w) v = static_cast<float>(v / sum);
    }
    c.first[i] = static_cast<std::size_t>(first);
    c.weights[i] = std::move(w);
  }
  return c;
}

}  // namespace

Image Image::resize(std::size_t width, std::size_t height) const {
  Image out(width, height);
  if (width == 0 || height == 0 || width_ == 0 || height_ == 0) return out;
  const Filter filter =
      resample_filter_for(width_, height_, width, height) == ResampleFilter::Lanczos3
          ? Filter{lanczos3, 3.0}
          : Filter{mitchell, 2.0};
  const Contributions horizontal = contributions(width_, width, filter);
  const Contributions vertical = contributions(height_, height, filter);
  const auto* src = reinterpret_cast<const std::uint8_t*>(pixel_data());

  // Rows first, into floats.
  std::vector<float> tmp(width * height_ * 4);
  for (std::size_t y = 0; y < height_; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      const auto& w = horizontal.weights[x];
      for (std::size_t k = 0; k < w.size(); ++k) {
        // first + k stays inside the row because contributions cut the window at the last source
        // sample.
        const std::uint8_t* p = src + ((y * width_) + horizontal.first[x] + k) * 4;
        for (int ch = 0; ch < 4; ++ch) acc[ch] += w[k] * p[ch];
      }
      std::memcpy(&tmp[(y * width + x) * 4], acc, sizeof(acc));
    }
  }
  auto* dst = reinterpret_cast<std::uint8_t*>(out.pixel_data_mut());
  for (std::size_t y = 0; y < height; ++y) {
    const auto& w = vertical.weights[y];
    for (std::size_t x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < w.size(); ++k) {
        // Steps by whole rows of tmp, which are already `width` pixels long, not width_.
        const float* p = &tmp[((vertical.first[y] + k) * width + x) * 4];
        for (int ch = 0; ch < 4; ++ch) acc[ch] += w[k] * p[ch];
      }
      for (int ch = 0; ch < 4; ++ch) {
        dst[(y * width + x) * 4 + ch] =
            static_cast<std::uint8_t>(std::clamp(std::lround(acc[ch]), 0L, 255L));
      }
    }
  }
  return out;
}

}  // namespace window::bitmaps
