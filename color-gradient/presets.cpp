// The named colour maps: ColorBrewer schemes joined by straight lines in sRGB,
// the scientific maps from their tables, and the maps defined by formulas
// (the cubehelix family, the rainbow and the sinebow).

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "color-gradient/gradient.h"
#include "color-gradient/preset-data.h"

namespace color_gradient {

namespace {

std::vector<Rgba> hex_colours(std::string_view hex) {
  auto byte = [&](std::size_t at) {
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    return (digit(hex[at]) * 16 + digit(hex[at + 1])) / 255.0;
  };
  std::vector<Rgba> out;
  for (std::size_t i = 0; i + 6 <= hex.size(); i += 6) {
    out.push_back({byte(i), byte(i + 2), byte(i + 4), 1.0});
  }
  return out;
}

// A colour in the cubehelix space (hue in degrees, saturation, lightness),
// after Green's scheme for colour maps that brighten steadily.
Rgba cubehelix(double hue, double saturation, double lightness) {
  const double h = (hue + 120) * std::numbers::pi / 180;
  const double amplitude = saturation * lightness * (1 - lightness);
  const double cos_h = std::cos(h), sin_h = std::sin(h);
  return {lightness + amplitude * (-0.14861 * cos_h + 1.78277 * sin_h),
          lightness + amplitude * (-0.29227 * cos_h - 0.90649 * sin_h),
          lightness + amplitude * (1.97294 * cos_h), 1.0};
}

// Each of hue, saturation and lightness from `from` to `to` in a straight
// line (the hue without wrapping).
std::function<Rgba(double)> cubehelix_between(std::array<double, 3> from,
                                              std::array<double, 3> to) {
  return [from, to](double t) {
    return cubehelix(from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t,
                     from[2] + (to[2] - from[2]) * t);
  };
}

Rgba rainbow(double t) {
  const double ts = std::abs(t - 0.5);
  return cubehelix(360 * t - 100, 1.5 - 1.5 * ts, 0.8 - 0.9 * ts);
}

Rgba sinebow(double t) {
  const double x = (0.5 - t) * std::numbers::pi;
  auto square_sine = [](double v) { return std::sin(v) * std::sin(v); };
  return {square_sine(x), square_sine(x + std::numbers::pi / 3),
          square_sine(x + 2 * std::numbers::pi / 3), 1.0};
}

}  // namespace

Gradient Gradient::preset(Preset preset) {
  if (std::string_view scheme = brewer_scheme(preset); !scheme.empty()) {
    // Straight lines between the classes, so that the map passes through
    // the scheme's own colours.
    return *from_colors(hex_colours(scheme), Interpolation::Linear, BlendMode::Rgb);
  }
  if (std::string_view table = colour_table(preset); !table.empty()) {
    // A table is read the way its publishers sample it: position t picks
    // entry floor(t * size), the last entry for t = 1.
    return Gradient([entries = hex_colours(table)](double t) {
      const auto size = entries.size();
      const auto index = static_cast<std::size_t>(t * static_cast<double>(size));
      return entries[std::min(index, size - 1)];
    });
  }
  switch (preset) {
    case Preset::CubeHelixDefault:
      return Gradient(cubehelix_between({300, 0.5, 0.0}, {-240, 0.5, 1.0}));
    case Preset::Warm:
      return Gradient(cubehelix_between({-100, 0.75, 0.35}, {80, 1.5, 0.8}));
    case Preset::Cool:
      return Gradient(cubehelix_between({260, 0.75, 0.35}, {80, 1.5, 0.8}));
    case Preset::Rainbow:
      return Gradient(&rainbow);
    case Preset::Sinebow:
    default:
      return Gradient(&sinebow);
  }
}

}  // namespace color_gradient
