/*
 * Scales an image until it covers the target and keeps the centre, in two one-dimensional passes.
 * taps_for gives each output column and line a range of source samples with normalised weights.
 * resize_fill pulls source rows in order, filters each needed row across its width, and blends the
 * kept rows into output lines. This works in one pass because the line ranges never move
 * backwards: a source row that was dropped cannot be read again.
 */
#include "cli/imgcat/image-resize.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

namespace cli::imgcat {

namespace {

// The kernel of a filter and the distance beyond which it is zero.
struct Kernel {
  double support = 0;
  double (*weight)(double) = nullptr;
};

double sinc(double x) {
  // The limit at zero, where the division below would be 0 / 0.
  if (x == 0) return 1;
  const double a = x * std::numbers::pi;
  return std::sin(a) / a;
}

Kernel kernel_of(ImageFilter filter) {
  switch (filter) {
    case ImageFilter::Nearest:
      return {0.5, [](double x) { return std::abs(x) <= 0.5 ? 1.0 : 0.0; }};
    case ImageFilter::Triangle:
      return {1.0, [](double x) { return std::max(0.0, 1.0 - std::abs(x)); }};
    case ImageFilter::CatmullRom:
      return {2.0, [](double x) {
                // The cubic with B = 0, C = 1/2.
                x = std::abs(x);
                // The weight is 1 at distance 0 and 0 at distances 1 and 2, so an image that keeps
                // its size passes through unchanged.
                if (x < 1) return (9 * x * x * x - 15 * x * x + 6) / 6.0;
                if (x < 2) return (-3 * x * x * x + 15 * x * x - 24 * x + 12) / 6.0;
                return 0.0;
              }};
    case ImageFilter::Gaussian:
      // The curve does not reach zero; it is cut at 3, where it is down to about 1.5e-8 of its
      // peak.
      return {3.0, [](double x) { return std::exp(-2 * x * x) * std::sqrt(2 / std::numbers::pi); }};
    case ImageFilter::Lanczos3:
      return {3.0, [](double x) { return std::abs(x) < 3 ? sinc(x) * sinc(x / 3) : 0.0; }};
  }
  return {};
}

// For each output index: the first source index and the weights from it on.
struct Taps {
  std::vector<std::uint32_t> first;
  std::vector<std::uint32_t> count;
  // The weights of all outputs lie end to end, so those of output i start at offset[i] and run for
  // count[i].
  std::vector<std::size_t> offset;  // into weights
  std::vector<float> weights;
};

// Output i of `out` samples covers the scaled positions [i + skip, i + skip + 1)
// of a source of `in` samples scaled to `scaled` samples.
Taps taps_for(std::uint32_t in, std::uint32_t scaled, std::uint32_t out, std::uint32_t skip,
              ImageFilter filter) {
  Taps taps;
  const double ratio = static_cast<double>(in) / scaled;
  const Kernel kernel = kernel_of(filter);
  const double scale = std::max(1.0, ratio);  // widen the kernel when shrinking
  const double support = kernel.support * scale;
  for (std::uint32_t i = 0; i < out; ++i) {
    // The centre of the output sample in source coordinates. Shrinking 8 samples to 4 with
    // Triangle gives ratio 2 and support 2: output 0 has its centre at 1.0, takes samples 0 to 2
    // with weights 0.75, 0.75 and 0.25, and divides them by their total of 1.75.
    const double center = (i + skip + 0.5) * ratio;
    std::uint32_t lo, hi;
    if (filter == ImageFilter::Nearest) {
      // The cast truncates to the sample that contains the centre; the minimum guards the last
      // index against rounding.
      lo = std::min<std::uint32_t>(static_cast<std::uint32_t>(center), in - 1);
      hi = lo + 1;
    } else {
      lo =
          static_cast<std::uint32_t>(std::clamp(std::floor(center - support), 0.0, double(in - 1)));
      // At least one sample is always taken, and lo is at most in - 1, so the clamp bounds stay in
      // order.
      hi = static_cast<std::uint32_t>(
          std::clamp(std::ceil(center + support), double(lo + 1), double(in)));
    }
    taps.first.push_back(lo);
    taps.offset.push_back(taps.weights.size());
    double total = 0;
    const std::size_t start = taps.weights.size();
    for (std::uint32_t s = lo; s < hi; ++s) {
      const double w =
          filter == ImageFilter::Nearest ? 1.0 : kernel.weight((s + 0.5 - center) / scale);
      taps.weights.push_back(static_cast<float>(w));
      total += w;
    }
    // Without this, outputs near an edge would come out darker or brighter, because part of their
    // kernel falls outside the source. A zero total cannot be divided by and leaves the weights as
    // they are.
    if (total != 0) {
      for (std::size_t k = start; k < taps.weights.size(); ++k) {
        taps.weights[k] = static_cast<float>(taps.weights[k] / total);
      }
    }
    taps.count.push_back(hi - lo);
  }
  return taps;
}

}  // namespace

errors::Result<RgbaImage> resize_fill(std::uint32_t width, std::uint32_t height,
                                      const RowSource& rows, std::uint32_t target_width,
                                      std::uint32_t target_height, ImageFilter filter) {
  if (width == 0 || height == 0) return errors::fail("the image has no pixels");
  RgbaImage out{target_width, target_height, {}};
  // An empty target is a valid result with no pixels, and no source row is read for it.
  if (target_width == 0 || target_height == 0) return out;
  // The smallest size with the source's aspect ratio that covers the target.
  const double ratio = std::max(static_cast<double>(target_width) / width,
                                static_cast<double>(target_height) / height);
  // Taking 400x300 to 100x50 gives ratio 0.25 and a scaled size of 100x75, so 12 lines are skipped
  // at the top. The maximum keeps rounding from going below the target, which would wrap the
  // unsigned subtraction for the skip.
  const auto scaled_w =
      std::max<std::uint32_t>(target_width, static_cast<std::uint32_t>(std::lround(width * ratio)));
  const auto scaled_h = std::max<std::uint32_t>(
      target_height, static_cast<std::uint32_t>(std::lround(height * ratio)));
  const Taps columns =
      taps_for(width, scaled_w, target_width, (scaled_w - target_width) / 2, filter);
  const Taps lines =
      taps_for(height, scaled_h, target_height, (scaled_h - target_height) / 2, filter);
  out.rgba.resize(std::size_t{target_width} * target_height * 4);

  std::vector<std::uint8_t> source(std::size_t{width} * 4);
  // Horizontally filtered rows still needed, from `kept_first` on.
  std::deque<std::vector<float>> kept;
  std::uint32_t kept_first = 0;
  std::uint32_t next_source = 0;
  std::vector<const float*> taps_rows;
  std::vector<float> sums(std::size_t{target_width} * 4);
  for (std::uint32_t y = 0; y < target_height; ++y) {
    const std::uint32_t lo = lines.first[y];
    const std::uint32_t hi = lo + lines.count[y];
    // Rows above this line's range are not needed by later lines either, since the ranges only
    // move down.
    while (kept_first < lo && !kept.empty()) {
      kept.pop_front();
      ++kept_first;
    }
    while (next_source < hi) {
      if (auto read = rows(source); !read) return std::unexpected(read.error());
      // A source cannot skip, so rows above the range, such as those cropped off the top, are read
      // but not filtered. Rows below the last range are never read.
      if (next_source >= lo) {
        std::vector<float> filtered(std::size_t{target_width} * 4);
        // Raw pointers: the debug build checks every container access otherwise.
        float* out_px = filtered.data();
        const std::uint8_t* row = source.data();
        const float* weights = columns.weights.data();
        for (std::uint32_t x = 0; x < target_width; ++x, out_px += 4) {
          const float* w = weights + columns.offset[x];
          const std::uint8_t* p = row + std::size_t{columns.first[x]} * 4;
          const std::uint32_t n = columns.count[x];
          // All four channels are filtered alike; the colours are not weighted by alpha.
          float r = 0, g = 0, b = 0, a = 0;
          for (std::uint32_t k = 0; k < n; ++k, p += 4) {
            r += w[k] * p[0];
            g += w[k] * p[1];
            b += w[k] * p[2];
            a += w[k] * p[3];
          }
          out_px[0] = r;
          out_px[1] = g;
          out_px[2] = b;
          out_px[3] = a;
        }
        // The range may jump over rows, so the start is set again. Nearest from 9 rows to 3 uses
        // rows 1, 4 and 7: after row 1 is dropped, rows 2 and 3 are passed over and kept restarts
        // at 4.
        if (kept.empty()) kept_first = next_source;
        kept.push_back(std::move(filtered));
      }
      ++next_source;
    }
    const float* w = &lines.weights[lines.offset[y]];
    std::uint8_t* dst = &out.rgba[std::size_t{y} * target_width * 4];
    const std::size_t n = std::size_t{target_width} * 4;
    taps_rows.clear();
    // The deque starts at row lo by now and reaches at least to hi - 1, so each index exists.
    for (std::uint32_t k = 0; k < lines.count[y]; ++k)
      taps_rows.push_back(kept[lo - kept_first + k].data());
    std::fill(sums.begin(), sums.end(), 0.0f);
    float* sum = sums.data();
    for (std::size_t k = 0; k < taps_rows.size(); ++k) {
      const float* src = taps_rows[k];
      const float weight = w[k];
      for (std::size_t i = 0; i < n; ++i) sum[i] += weight * src[i];
    }
    for (std::size_t i = 0; i < n; ++i) {
      // Adding a half makes the cast round: 127.6 becomes 128. CatmullRom and Lanczos3 have
      // negative weights, so sums can leave 0 to 255 and are clamped before the cast.
      const float v = sum[i] + 0.5f;
      dst[i] = v <= 0 ? 0 : v >= 255 ? 255 : static_cast<std::uint8_t>(v);
    }
  }
  return out;
}

}  // namespace cli::imgcat
