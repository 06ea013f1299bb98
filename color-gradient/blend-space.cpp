/*
 * Converts lists of colours into the components a gradient interpolates, and single results back
 * to gamma-encoded sRGB. Both directions switch on the same BlendMode, so a result must go back
 * with the mode it came from. Alpha passes through unchanged, and nothing is clamped here. HSV
 * needs a second pass over the whole list, because a hue is only meaningful next to its
 * neighbours.
 */
#include "color-gradient/blend-space.h"

#include <algorithm>
#include <cmath>

namespace color_gradient {

double srgb_to_linear(double v) {
  const double a = std::abs(v);
  const double out = a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4);
  // The curve is applied to the magnitude and the sign put back, since pow of a negative base with
  // a fractional exponent gives NaN.
  return std::copysign(out, v);
}

double linear_to_srgb(double v) {
  const double a = std::abs(v);
  const double out = a <= 0.0031308 ? a * 12.92 : 1.055 * std::pow(a, 1 / 2.4) - 0.055;
  return std::copysign(out, v);
}

namespace {

Components to_hsv(const Rgba& c) {
  const double max = std::max({c.r, c.g, c.b});
  const double min = std::min({c.r, c.g, c.b});
  const double delta = max - min;
  double h = 0;
  if (delta > 0) {
    if (max == c.r) {
      // Negative when blue exceeds green: red 1, green 0, blue 0.5 gives -30, which the wrap below
      // turns into 330.
      h = 60 * std::fmod((c.g - c.b) / delta, 6.0);
    } else if (max == c.g) {
      h = 60 * ((c.b - c.r) / delta + 2);
    } else {
      h = 60 * ((c.r - c.g) / delta + 4);
    }
    if (h < 0) h += 360;
  }
  // Black has a maximum of 0, so the test avoids dividing by zero.
  const double s = max > 0 ? delta / max : 0;
  return {h, s, max, c.a};
}

Rgba from_hsv(const Components& hsv) {
  // Unwrapped hues may lie outside one turn: 370 becomes 10, and -20 becomes 340 after the
  // correction.
  double h = std::fmod(hsv[0], 360.0);
  if (h < 0) h += 360;
  const double s = hsv[1], v = hsv[2];
  const double c = v * s;
  const double x = c * (1 - std::abs(std::fmod(h / 60, 2.0) - 1));
  const double m = v - c;
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h / 60)) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    // Takes sector 5, and also 6, which results when a tiny negative hue is rounded up to 360.
    default:
      r = c, b = x;
      break;
  }
  return {r + m, g + m, b + m, hsv[3]};
}

// Oklab from linear sRGB and back, by the matrices of its published definition.
Components to_oklab(const Rgba& c) {
  const double r = srgb_to_linear(c.r), g = srgb_to_linear(c.g), b = srgb_to_linear(c.b);
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s, c.a};
}

Rgba from_oklab(const Components& lab) {
  const double l = lab[0] + 0.3963377774 * lab[1] + 0.2158037573 * lab[2];
  const double m = lab[0] - 0.1055613458 * lab[1] - 0.0638541728 * lab[2];
  const double s = lab[0] - 0.0894841775 * lab[1] - 1.2914855480 * lab[2];
  // Cubing undoes the cube roots taken in to_oklab.
  const double l3 = l * l * l, m3 = m * m * m, s3 = s * s * s;
  return {linear_to_srgb(4.0767416621 * l3 - 3.3077115913 * m3 + 0.2309699292 * s3),
          linear_to_srgb(-1.2684380046 * l3 + 2.6097574011 * m3 - 0.3413193965 * s3),
          linear_to_srgb(-0.0041960863 * l3 - 0.7034186147 * m3 + 1.7076147010 * s3), lab[3]};
}

}  // namespace

std::vector<Components> to_blend_space(std::span<const Rgba> colors, BlendMode blend) {
  std::vector<Components> out;
  out.reserve(colors.size());
  for (const Rgba& c : colors) {
    switch (blend) {
      case BlendMode::Rgb:
        out.push_back({c.r, c.g, c.b, c.a});
        break;
      case BlendMode::LinearRgb:
        out.push_back({srgb_to_linear(c.r), srgb_to_linear(c.g), srgb_to_linear(c.b), c.a});
        break;
      case BlendMode::Hsv:
        out.push_back(to_hsv(c));
        break;
      case BlendMode::Oklab:
        out.push_back(to_oklab(c));
        break;
    }
  }
  if (blend == BlendMode::Hsv) {
    // Runs front to back, as each hue is shifted against one already settled: 350 followed by 10
    // becomes 350 and 370, whose midpoint 360 is red rather than cyan.
    for (std::size_t i = 1; i < out.size(); ++i) {
      // A grey has no hue of its own: it takes its neighbour's.
      if (out[i][1] == 0) out[i][0] = out[i - 1][0];
      while (out[i][0] - out[i - 1][0] > 180) out[i][0] -= 360;
      while (out[i][0] - out[i - 1][0] < -180) out[i][0] += 360;
    }
    // Must follow the loop, when the second hue is final. From white to blue, blue's 240 has
    // become -120, and white takes that too, so the hue stays constant in between.
    if (out.size() > 1 && out[0][1] == 0) out[0][0] = out[1][0];
  }
  return out;
}

Rgba from_blend_space(const Components& components, BlendMode blend) {
  switch (blend) {
    case BlendMode::Rgb:
      return {components[0], components[1], components[2], components[3]};
    case BlendMode::LinearRgb:
      return {linear_to_srgb(components[0]), linear_to_srgb(components[1]),
              linear_to_srgb(components[2]), components[3]};
    case BlendMode::Hsv:
      return from_hsv(components);
    case BlendMode::Oklab:
      return from_oklab(components);
  }
  return {};
}

}  // namespace color_gradient
