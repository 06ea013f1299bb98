#pragma once

// Colour gradients: the named colour maps (the ColorBrewer schemes and the
// scientific maps), gradients through colours given as CSS texts with
// linear, B-spline or Catmull-Rom interpolation and blending in sRGB,
// linear RGB, HSV or Oklab, and the segmented form of any gradient.
// A gradient is an immutable value over positions 0 to 1; positions outside
// are clamped.
//
//   auto g = color_gradient::Gradient::custom({"#000", "orange", "white"},
//                                             Interpolation::Basis, BlendMode::Oklab);
//   color_gradient::Rgba c = g->at(0.3);

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "errors/error.h"

namespace color_gradient {

// Gamma-encoded red, green, blue and alpha, each 0 to 1.
struct Rgba {
  double r = 0;
  double g = 0;
  double b = 0;
  double a = 1;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

enum class Interpolation : std::uint8_t { Linear, Basis, CatmullRom };
enum class BlendMode : std::uint8_t { Rgb, LinearRgb, Hsv, Oklab };

// In the order of their names.
enum class Preset : std::uint8_t {
  Blues,
  BrBg,
  BuGn,
  BuPu,
  Cividis,
  Cool,
  CubeHelixDefault,
  GnBu,
  Greens,
  Greys,
  Inferno,
  Magma,
  OrRd,
  Oranges,
  PiYg,
  Plasma,
  PrGn,
  PuBu,
  PuBuGn,
  PuOr,
  PuRd,
  Purples,
  Rainbow,
  RdBu,
  RdGy,
  RdPu,
  RdYlBu,
  RdYlGn,
  Reds,
  Sinebow,
  Spectral,
  Turbo,
  Viridis,
  Warm,
  YlGn,
  YlGnBu,
  YlOrBr,
  YlOrRd,
};
inline constexpr std::size_t kPresetCount = 38;

class Gradient {
 public:
  static Gradient preset(Preset preset);
  // Colours in CSS syntax, evenly spaced; fails naming the first text that
  // is no colour, or when there is none.
  static errors::Result<Gradient> custom(std::span<const std::string> colors,
                                         Interpolation interpolation, BlendMode blend);
  static errors::Result<Gradient> from_colors(std::span<const Rgba> colors,
                                              Interpolation interpolation, BlendMode blend);

  // `segments` bands of one colour each, taken evenly from this gradient
  // (its two ends included); `smoothness` (0 to 1) is the share of each
  // band, around its edges, over which it blends into its neighbours.
  // Zero segments count as one.
  Gradient sharp(std::size_t segments, double smoothness) const;

  // The colour at `t`, clamped to 0..1 (NaN counts as 0).
  Rgba at(double t) const;

 private:
  explicit Gradient(std::function<Rgba(double)> sample) : sample_(std::move(sample)) {}
  std::function<Rgba(double)> sample_;
};

}  // namespace color_gradient
