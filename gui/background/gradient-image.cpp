/*
 * Maps each pixel to a position t along the gradient, looks its colour up in the built gradient
 * and stores it as four bytes. The orientation decides how t is measured: across, down, along an
 * angled axis or outwards from a centre. Random noise, drawn anew for each pixel, shifts that
 * position, so two renderings can differ unless the noise amount is 0.
 */
#include "gui/background/gradient-image.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace gui::background {
namespace {

// Adding 0.5 rounds to the nearest byte, and the clamp comes before the cast because converting an
// out-of-range double is undefined.
std::uint8_t channel(double c) {
  return static_cast<std::uint8_t>(std::clamp(c * 255.0 + 0.5, 0.0, 255.0));
}

}  // namespace

std::vector<std::uint8_t> render_gradient(const config::Gradient& definition,
                                          const color_gradient::Gradient& built, std::uint32_t width,
                                          std::uint32_t height) {
  using Kind = config::GradientOrientation::Kind;
  const Kind kind = definition.orientation.kind();
  const std::size_t amount = definition.noise.value_or(kind == Kind::Radial ? 16 : 64);
  std::minstd_rand random(std::random_device{}());
  // The guard keeps amount - 1 from wrapping round to a huge bound when amount is 0.
  std::uniform_int_distribution<std::size_t> pick(0, amount == 0 ? 0 : amount - 1);
  const auto noise = [&]() -> double { return amount == 0 ? 0.0 : static_cast<double>(pick(random)); };
  // The mean of the noise: for 16 it is 7.5, so radial shifts run from -7.5 to 7.5.
  const double centre_of_noise = amount == 0 ? 0.0 : static_cast<double>(amount - 1) / 2.0;

  const double w = width;
  const double h = height;
  const double dmin = 0.0;
  const double dmax = 1.0;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
  const auto& linear = definition.orientation.linear_data();
  const auto& radial = definition.orientation.radial_data();
  const double angle = linear.angle.value_or(0.0) * std::numbers::pi / 180.0;
  const double radius = radial.radius.value_or(0.5) * w;
  const double centre_x = radial.cx.value_or(0.5) * w;
  const double centre_y = radial.cy.value_or(0.5) * h;
  std::size_t at = 0;
  for (std::uint32_t yi = 0; yi < height; ++yi) {
    const double y = yi;
    for (std::uint32_t xi = 0; xi < width; ++xi) {
      const double x = xi;
      double t = 0;
      switch (kind) {
        case Kind::Horizontal:
          t = dmin + (x - noise()) * (dmax - dmin) / w;
          break;
        case Kind::Vertical:
          t = dmin + (y - noise()) * (dmax - dmin) / h;
          break;
        case Kind::Linear: {
          // Projects the offset from the image's centre onto the angled axis. Rows grow downward,
          // so with the minus sign 90 degrees runs upward. The centre gives t = 0.5, while at 45
          // degrees the top right pixel of a 64x48 image reaches about 1.11 without noise.
          const double p = (x - w / 2) * std::cos(angle) - (y - h / 2) * std::sin(angle);
          t = dmin + (p - noise() + w / 2) * (dmax - dmin) / w;
          break;
        }
        case Kind::Radial: {
          // The noise moves the distance from the centre, by as much inward
          // as outward: moving the position only away from the centre's row
          // and column shifted all but a band of 2 * noise rows and columns.
          const double dx = x - centre_x;
          const double dy = y - centre_y;
          const double d = std::sqrt(dx * dx + dy * dy) + noise() - centre_of_noise;
          // Noise near the centre can make d negative, hence the floor at 0; a zero radius gives t
          // = 0 instead of a division by zero.
          t = radius > 0 ? std::max(d, 0.0) / radius : 0.0;
          break;
        }
      }
      const color_gradient::Rgba c = built.at(t);
      out[at++] = channel(c.r);
      out[at++] = channel(c.g);
      out[at++] = channel(c.b);
      out[at++] = channel(c.a);
    }
  }
  return out;
}

}  // namespace gui::background
