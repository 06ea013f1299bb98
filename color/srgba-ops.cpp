// Colour-space operations of SrgbaTuple: linear light, HSL, CIELAB, hue
// rotation, contrast and colour difference.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "color/srgba.h"

namespace color {
namespace {

// Negative input takes the straight branch, so pow never sees a negative base.
float srgb_to_linear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// fmod keeps the sign of its first argument, hence the added turn: -30 becomes 330, and 360
// becomes 0.
double wrap_degrees(double h) {
  h = std::fmod(h, 360.0);
  if (h < 0) h += 360.0;
  return h;
}

// t is a fraction of a turn. from_hsla shifts it by at most a third either way, so one wrap is
// enough. The channel climbs from p to q in the first sixth, holds q up to one half and is back at
// p by two thirds.
double hue_to_channel(double p, double q, double t) {
  if (t < 0) t += 1.0;
  if (t > 1) t -= 1.0;
  if (t < 1.0 / 6.0) return p + (q - p) * 6.0 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
  return p;
}

float relative_luminance(const SrgbaTuple& c) {
  SrgbaTuple lin = c.to_linear();
  return 0.2126f * lin.r + 0.7152f * lin.g + 0.0722f * lin.b;
}

// Corresponding points of the HSL and RYB hue wheels.
constexpr std::array<double, 8> kHslHues = {0, 35, 60, 120, 180, 240, 300, 360};
// Both tables must rise strictly from 0 to 360 and pair up index by index: map_hue divides by the
// width of a segment, and swapping the tables must undo the mapping.
constexpr std::array<double, 8> kRybHues = {0, 60, 122, 165, 218, 275, 330, 360};

// Piecewise-linear map between the wheels; the segment is the first whose
// upper breakpoint exceeds h, else the last.
double map_hue(double h, const std::array<double, 8>& from, const std::array<double, 8>& to) {
  // Segment 6 runs from breakpoint 6 to 7, so seg + 1 stays inside the eight entries.
  std::size_t seg = 6;
  for (std::size_t i = 1; i <= 6; ++i) {
    if (h < from[i]) {
      seg = i - 1;
      break;
    }
  }
  // HSL 90 lies halfway between 60 and 120, so t is 0.5 and the RYB hue is 122 + 0.5 * 43 = 143.5.
  const double t = (h - from[seg]) / (from[seg + 1] - from[seg]);
  return to[seg] + t * (to[seg + 1] - to[seg]);
}

}  // namespace

SrgbaTuple SrgbaTuple::to_linear() const {
  return {srgb_to_linear(r), srgb_to_linear(g), srgb_to_linear(b), a};
}

Hsla SrgbaTuple::to_hsla() const {
  const double rd = r, gd = g, bd = b;
  const double max = std::max({rd, gd, bd});
  const double min = std::min({rd, gd, bd});
  const double l = (max + min) / 2.0;
  double h = 0, s = 0;
  // A grey skips this block: d would be 0, and hue and saturation stay 0.
  if (max != min) {
    const double d = max - min;
    s = l < 0.5 ? d / (max + min) : d / (2.0 - max - min);
    if (max == rd) {
      // The hue is counted in sixths of a turn from the largest channel: red at 0, green at 2,
      // blue at 4. With red largest and more blue than green it is negative, which wrap_degrees
      // corrects.
      h = (gd - bd) / d;
    } else if (max == gd) {
      h = (bd - rd) / d + 2.0;
    } else {
      h = (rd - gd) / d + 4.0;
    }
    h = wrap_degrees(h * 60.0);
  }
  return {h, s, l, static_cast<double>(a)};
}

SrgbaTuple SrgbaTuple::from_hsla(double h, double s, double l, double alpha) {
  h = wrap_degrees(h);
  s = std::clamp(s, 0.0, 1.0);
  l = std::clamp(l, 0.0, 1.0);
  double rr, gg, bb;
  if (s == 0.0) {
    rr = gg = bb = l;
  } else {
    // q is the highest channel and p the lowest, and their mean is l. With s = 1 and l = 0.5 they
    // are 1 and 0.
    const double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double p = 2.0 * l - q;
    const double t = h / 360.0;
    rr = hue_to_channel(p, q, t + 1.0 / 3.0);
    gg = hue_to_channel(p, q, t);
    bb = hue_to_channel(p, q, t - 1.0 / 3.0);
  }
  return {static_cast<float>(std::clamp(rr, 0.0, 1.0)), static_cast<float>(std::clamp(gg, 0.0, 1.0)),
          static_cast<float>(std::clamp(bb, 0.0, 1.0)),
          static_cast<float>(std::clamp(alpha, 0.0, 1.0))};
}

Laba SrgbaTuple::to_laba() const {
  const SrgbaTuple lin = to_linear();
  const float x = 0.4124108f * lin.r + 0.3575846f * lin.g + 0.1804538f * lin.b;
  const float y = 0.2126493f * lin.r + 0.7151691f * lin.g + 0.0721815f * lin.b;
  const float z = 0.0193318f * lin.r + 0.1191949f * lin.g + 0.9503900f * lin.b;
  auto f = [](float t) {
    // The straight piece replaces the cube root near zero. f(0) is 16 / 116, so black gets L = 0.
    return t > 0.008856452f ? std::cbrt(t) : (903.2963f * t + 16.0f) / 116.0f;
  };
  // The divisors are the row sums of the matrix above, to within rounding, so white gives 1 in all
  // three and ends with a and b near 0.
  const float fx = f(x / 0.9504492f);
  const float fy = f(y / 1.0f);
  const float fz = f(z / 1.0889167f);
  return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz), static_cast<double>(a)};
}

SrgbaTuple SrgbaTuple::lighten(double amount) const {
  auto [h, s, l, alpha] = to_hsla();
  // The amount is a fraction of the room left: up to 1 when positive, down to 0 when negative. The
  // inner max matters because channels are not clamped: a lightness above 1 would make 1 - l
  // negative and turn lightening into darkening.
  const double f = amount >= 0 ? 1.0 - l : l;
  return from_hsla(h, s, std::max(0.0, l + std::max(0.0, f) * amount), alpha);
}

SrgbaTuple SrgbaTuple::lighten_fixed(double amount) const {
  auto [h, s, l, alpha] = to_hsla();
  // The amount is added as it is; from_hsla clamps the upper end.
  return from_hsla(h, s, std::max(0.0, l + amount), alpha);
}

SrgbaTuple SrgbaTuple::saturate(double amount) const {
  auto [h, s, l, alpha] = to_hsla();
  // The same fraction-of-the-room rule as in lighten. A grey has hue 0, so saturating it tints it
  // red.
  const double f = amount >= 0 ? 1.0 - s : s;
  return from_hsla(h, std::max(0.0, s + std::max(0.0, f) * amount), l, alpha);
}

SrgbaTuple SrgbaTuple::saturate_fixed(double amount) const {
  auto [h, s, l, alpha] = to_hsla();
  return from_hsla(h, std::max(0.0, s + amount), l, alpha);
}

SrgbaTuple SrgbaTuple::adjust_hue_fixed(double degrees) const {
  auto [h, s, l, alpha] = to_hsla();
  // The way through from_hsla clamps the channels to 0..1, so out-of-range channels are not kept
  // even for a rotation by 0.
  return from_hsla(wrap_degrees(h + degrees), s, l, alpha);
}

SrgbaTuple SrgbaTuple::adjust_hue_fixed_ryb(double degrees) const {
  auto [h, s, l, alpha] = to_hsla();
  // The sum must be wrapped before it is mapped back, because map_hue extrapolates outside 0..360
  // instead of wrapping.
  const double ryb = wrap_degrees(map_hue(h, kHslHues, kRybHues) + degrees);
  return from_hsla(map_hue(ryb, kRybHues, kHslHues), s, l, alpha);
}

SrgbaTuple SrgbaTuple::complement() const { return adjust_hue_fixed(180); }
SrgbaTuple SrgbaTuple::complement_ryb() const { return adjust_hue_fixed_ryb(180); }

std::array<SrgbaTuple, 2> SrgbaTuple::triad() const {
  return {adjust_hue_fixed(120), adjust_hue_fixed(-120)};
}

std::array<SrgbaTuple, 3> SrgbaTuple::square() const {
  return {adjust_hue_fixed(90), adjust_hue_fixed(270), adjust_hue_fixed(180)};
}

float SrgbaTuple::contrast_ratio(const SrgbaTuple& other) const {
  const float y1 = relative_luminance(*this);
  const float y2 = relative_luminance(other);
  // The 0.05 terms keep the divisor above zero for black, and max over min makes the result
  // independent of the argument order. Black against white is 1.05 / 0.05 = 21.
  return (std::max(y1, y2) + 0.05f) / (std::min(y1, y2) + 0.05f);
}

float SrgbaTuple::delta_e(const SrgbaTuple& other) const {
  return ciede2000(to_laba(), other.to_laba());
}

float ciede2000(const Laba& lab1, const Laba& lab2) {
  const float l1 = static_cast<float>(lab1[0]), a1 = static_cast<float>(lab1[1]),
              b1 = static_cast<float>(lab1[2]);
  const float l2 = static_cast<float>(lab2[0]), a2 = static_cast<float>(lab2[1]),
              b2 = static_cast<float>(lab2[2]);
  constexpr float pi = std::numbers::pi_v<float>;
  auto deg = [&](float rad) { return rad * 180.0f / pi; };
  auto rad = [&](float d) { return d * pi / 180.0f; };

  const float c1 = std::hypot(a1, b1);
  const float c2 = std::hypot(a2, b2);
  const float c_bar = (c1 + c2) / 2.0f;
  const float c_bar7 = std::pow(c_bar, 7.0f);
  // g is close to 0.5 for near-grey pairs and falls towards 0 as the mean chroma grows, so a is
  // stretched mostly for dull colours. Chroma and hue below use the stretched values.
  const float g = 0.5f * (1.0f - std::sqrt(c_bar7 / (c_bar7 + std::pow(25.0f, 7.0f))));
  const float a1p = a1 * (1.0f + g);
  const float a2p = a2 * (1.0f + g);
  const float c1p = std::hypot(a1p, b1);
  const float c2p = std::hypot(a2p, b2);
  auto hue = [&](float bb, float ap) {
    if (bb == 0.0f && ap == 0.0f) return 0.0f;
    float h = deg(std::atan2(bb, ap));
    return h < 0 ? h + 360.0f : h;
  };
  const float h1p = hue(b1, a1p);
  const float h2p = hue(b2, a2p);

  const float dlp = l2 - l1;
  const float dcp = c2p - c1p;
  float dhp = 0.0f;
  if (c1p * c2p != 0.0f) {
    dhp = h2p - h1p;
    // Takes the short way round the circle: from 350 to 10 the raw difference is -340, which
    // becomes 20.
    if (dhp > 180.0f) {
      dhp -= 360.0f;
    } else if (dhp < -180.0f) {
      dhp += 360.0f;
    }
  }
  const float dHp = 2.0f * std::sqrt(c1p * c2p) * std::sin(rad(dhp / 2.0f));

  const float lp_bar = (l1 + l2) / 2.0f;
  const float cp_bar = (c1p + c2p) / 2.0f;
  float hp_bar = h1p + h2p;
  // When one colour is grey its hue is 0, so the undivided sum is already the other colour's hue.
  // Otherwise the mean must lie on the shorter arc: 350 and 10 give 0, not 180.
  if (c1p * c2p != 0.0f) {
    if (std::fabs(h1p - h2p) <= 180.0f) {
      hp_bar /= 2.0f;
    } else if (h1p + h2p < 360.0f) {
      hp_bar = (h1p + h2p + 360.0f) / 2.0f;
    } else {
      hp_bar = (h1p + h2p - 360.0f) / 2.0f;
    }
  }
  const float t = 1.0f - 0.17f * std::cos(rad(hp_bar - 30.0f)) + 0.24f * std::cos(rad(2.0f * hp_bar)) +
                  0.32f * std::cos(rad(3.0f * hp_bar + 6.0f)) -
                  0.20f * std::cos(rad(4.0f * hp_bar - 63.0f));
  // A bell centred on hue 275 with a peak of 30 degrees, so the chroma-hue cross term rt matters
  // only around blue.
  const float d_theta = 30.0f * std::exp(-std::pow((hp_bar - 275.0f) / 25.0f, 2.0f));
  const float cp_bar7 = std::pow(cp_bar, 7.0f);
  const float rc = 2.0f * std::sqrt(cp_bar7 / (cp_bar7 + std::pow(25.0f, 7.0f)));
  const float lsq = (lp_bar - 50.0f) * (lp_bar - 50.0f);
  const float sl = 1.0f + 0.015f * lsq / std::sqrt(20.0f + lsq);
  const float sc = 1.0f + 0.045f * cp_bar;
  const float sh = 1.0f + 0.015f * cp_bar * t;
  const float rt = -std::sin(rad(2.0f * d_theta)) * rc;
  const float tl = dlp / sl, tc = dcp / sc, th = dHp / sh;
  return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

}  // namespace color
