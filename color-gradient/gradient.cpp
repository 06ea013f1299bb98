/*
 * Wraps each gradient as a function from a position to a colour. Colours given as text are parsed
 * and handed to from_colors, which converts them to the blend space and stores one list per
 * component; sampling interpolates the four lists and converts back. A sharp gradient instead
 * samples its source once, up front, and keeps only the resulting bands. Every public lookup goes
 * through at, which clamps on both sides.
 */
#include "color-gradient/gradient.h"

#include <algorithm>
#include <cmath>

#include "color-gradient/blend-space.h"
#include "color-gradient/interpolate.h"
#include "color/css-color.h"

namespace color_gradient {

namespace {

// NaN is tested first because clamp would hand it back unchanged.
double clamp_unit(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

Rgba clamped(const Rgba& c) {
  return {clamp_unit(c.r), clamp_unit(c.g), clamp_unit(c.b), clamp_unit(c.a)};
}

// Evenly spaced colours blended in one space; each component is
// interpolated on its own.
struct StopSampler {
  std::array<std::vector<double>, 4> channels;
  Interpolation interpolation;
  BlendMode blend;

  Rgba operator()(double t) const {
    Components c;
    for (std::size_t k = 0; k < 4; ++k) c[k] = interpolate(channels[k], interpolation, t);
    return from_blend_space(c, blend);
  }
};

}  // namespace

errors::Result<Gradient> Gradient::from_colors(std::span<const Rgba> colors,
                                               Interpolation interpolation, BlendMode blend) {
  if (colors.empty()) return errors::fail("a gradient needs at least one colour");
  StopSampler sampler{{}, interpolation, blend};
  for (const Components& c : to_blend_space(colors, blend)) {
    for (std::size_t k = 0; k < 4; ++k) sampler.channels[k].push_back(c[k]);
  }
  return Gradient(std::move(sampler));
}

errors::Result<Gradient> Gradient::custom(std::span<const std::string> colors,
                                          Interpolation interpolation, BlendMode blend) {
  std::vector<Rgba> parsed;
  parsed.reserve(colors.size());
  for (const std::string& text : colors) {
    auto rgba = color::parse_css_color(text);
    if (!rgba) return errors::failf("invalid colour `{}` in the gradient", text);
    parsed.push_back({(*rgba)[0], (*rgba)[1], (*rgba)[2], (*rgba)[3]});
  }
  return from_colors(parsed, interpolation, blend);
}

Gradient Gradient::sharp(std::size_t segments, double smoothness) const {
  const std::size_t n = std::max<std::size_t>(segments, 1);
  std::vector<Rgba> bands;
  bands.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    // A single band takes the middle colour, which also avoids dividing by n - 1 = 0.
    bands.push_back(at(n == 1 ? 0.5 : static_cast<double>(i) / static_cast<double>(n - 1)));
  }
  // Half the blend zone on each side of a border between two bands.
  const double half_zone = clamp_unit(smoothness) / static_cast<double>(n) / 2;
  return Gradient([bands = std::move(bands), half_zone](double t) {
    const std::size_t n = bands.size();
    const double x = t * static_cast<double>(n);
    // At t = 1 the product equals n, one past the last band, hence the min.
    const std::size_t band = std::min(static_cast<std::size_t>(x), n - 1);
    if (half_zone > 0) {
      // The nearest inner border and the distance to it.
      const std::size_t border = static_cast<std::size_t>(std::lround(x));
      const double distance = t - static_cast<double>(border) / static_cast<double>(n);
      // Borders 0 and n are the outer ends, with no neighbour to blend into.
      if (border > 0 && border < n && std::abs(distance) < half_zone) {
        const Rgba& before = bands[border - 1];
        const Rgba& after = bands[border];
        // Runs from 0 to 1 across the zone. With two bands and smoothness 0.5, half_zone is 0.125;
        // t = 0.5625 lies 0.0625 past the border, so u is 0.75.
        const double u = (distance + half_zone) / (2 * half_zone);
        return Rgba{before.r + (after.r - before.r) * u, before.g + (after.g - before.g) * u,
                    before.b + (after.b - before.b) * u, before.a + (after.a - before.a) * u};
      }
    }
    return bands[band];
  });
}

// The result is clamped too, since splines can overshoot and blend spaces can leave the sRGB
// range.
Rgba Gradient::at(double t) const { return clamped(sample_(clamp_unit(t))); }

}  // namespace color_gradient
