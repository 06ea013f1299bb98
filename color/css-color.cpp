/*
 * Turns the text of a CSS colour into four doubles in 0..1. The entry point trims and lower-cases
 * the text, then tries a keyword, hexadecimal digits and a function call in that order. A function
 * call is cut into tokens, which become numbers with units; small helpers then check the unit and
 * scale the number for the channel it fills, and a converter brings the result to sRGB. Failure
 * travels upwards as an empty optional, so one bad token rejects the whole text. The helpers
 * compare names and units in lower case only and rely on the entry point for that.
 */
#include "color/css-color.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "color/css-named-colors.h"
#include "color/text-scan.h"

namespace color {
namespace {

using Rgba = std::array<double, 4>;

// NaN needs its own test because std::clamp would hand it back unchanged.
double clamp01(double v) {
  if (std::isnan(v)) return 0.0;
  return std::clamp(v, 0.0, 1.0);
}

bool is_unicode_white_space_ascii(char ch) {
  return is_ascii_white_space(ch) || ch == '\v';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_unicode_white_space_ascii(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_unicode_white_space_ascii(text.back())) text.remove_suffix(1);
  return text;
}

// Three or four digits are the short form, six or eight the long one; the fourth digit or pair is
// alpha, which stays 1 when absent.
std::optional<Rgba> parse_hex(std::string_view digits) {
  const std::size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  std::vector<int> vals;
  for (char ch : digits) {
    int d = hex_digit_value(ch);
    if (d < 0) return std::nullopt;
    vals.push_back(d);
  }
  Rgba out{0, 0, 0, 1};
  if (n <= 4) {
    // Multiplying by 17 doubles the digit, as in f to ff: 15 * 17 = 255. So "f80" gives 1, 136/255
    // and 0.
    for (std::size_t i = 0; i < n; ++i) out[i] = (vals[i] * 17) / 255.0;
  } else {
    for (std::size_t i = 0; i < n / 2; ++i) out[i] = (vals[2 * i] * 16 + vals[2 * i + 1]) / 255.0;
  }
  return out;
}

// A number with an optional unit suffix.
struct Arg {
  double value;
  std::string unit;  // "", "%", "deg", ...
};

// Splits from the back: trailing letters form the unit, and a percent sign is looked for only when
// there are none. "90deg" gives 90 and "deg", "50%" gives 50 and "%". Whether the unit suits the
// channel is left to the caller.
std::optional<Arg> parse_arg(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && std::isalpha(static_cast<unsigned char>(text[end - 1]))) --end;
  if (end == text.size() && end > 0 && text[end - 1] == '%') --end;
  // "1e5" style exponents end in a digit, so the suffix scan above leaves them.
  std::string unit(text.substr(end));
  if (unit == "e" || unit == "E") return std::nullopt;
  auto value = parse_double_text(text.substr(0, end));
  // Infinite values stop here, before they reach the hue and Lab arithmetic, where they could turn
  // into NaN.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return Arg{*value, unit};
}

// An rgb channel: 0..255, or a percentage.
std::optional<double> rgb_channel(const Arg& a) {
  if (a.unit == "%") return clamp01(a.value / 100.0);
  if (a.unit.empty()) return clamp01(a.value / 255.0);
  return std::nullopt;
}

// Alpha: 0..1, or a percentage.
std::optional<double> alpha_value(const Arg& a) {
  if (a.unit == "%") return clamp01(a.value / 100.0);
  if (a.unit.empty()) return clamp01(a.value);
  return std::nullopt;
}

// A hue in degrees from a bare number or an angle unit.
std::optional<double> hue_degrees(const Arg& a) {
  if (a.unit.empty() || a.unit == "deg") return a.value;
  // A full circle is 400 grad, and 400 * 0.9 = 360.
  if (a.unit == "grad") return a.value * 0.9;
  if (a.unit == "rad") return a.value * 180.0 / std::numbers::pi;
  if (a.unit == "turn") return a.value * 360.0;
  return std::nullopt;
}

// A percentage in 0..1; a bare number counts as a percentage too.
std::optional<double> percent_value(const Arg& a) {
  if (a.unit == "%" || a.unit.empty()) return clamp01(a.value / 100.0);
  return std::nullopt;
}

// std::fmod keeps the sign of its first operand, so a negative hue needs one more turn: -90 stays
// -90 and then becomes 270.
double normalize_hue(double h) {
  h = std::fmod(h, 360.0);
  if (h < 0) h += 360.0;
  return h;
}

// Evaluates one piecewise linear curve at three offsets, counted in twelfths of the hue circle.
// For h = 120, s = 1, l = 0.5 the amplitude a is 0.5; k is 4, 0 and 8 for red, green and blue,
// which gives 0, 1 and 0. Saturation and lightness must already be in 0..1.
Rgba hsl_to_rgb(double h, double s, double l, double alpha) {
  h = normalize_hue(h);
  auto f = [&](double n) {
    double k = std::fmod(n + h / 30.0, 12.0);
    double a = s * std::min(l, 1.0 - l);
    return l - a * std::max(-1.0, std::min({k - 3.0, 9.0 - k, 1.0}));
  };
  return {clamp01(f(0)), clamp01(f(8)), clamp01(f(4)), alpha};
}

// The same idea as in hsl_to_rgb, with k in sixths of the circle. For h = 60, s = 1, v = 1, k is
// 0, 4 and 2, which gives 1, 1 and 0, yellow.
Rgba hsv_to_rgb(double h, double s, double v, double alpha) {
  h = normalize_hue(h);
  auto f = [&](double n) {
    double k = std::fmod(n + h / 60.0, 6.0);
    return v - v * s * std::max(0.0, std::min({k, 4.0 - k, 1.0}));
  };
  return {clamp01(f(5)), clamp01(f(3)), clamp01(f(1)), alpha};
}

Rgba hwb_to_rgb(double h, double w, double b, double alpha) {
  // White and black that fill the whole range leave no room for the hue, so only their proportion
  // counts: 0.6 and 0.6 give the gray 0.5. The sum is at least 1 here, so the division cannot be
  // by zero.
  if (w + b >= 1.0) {
    double gray = w / (w + b);
    return {gray, gray, gray, alpha};
  }
  Rgba rgb = hsl_to_rgb(h, 1.0, 0.5, alpha);
  // Squeezes the pure hue into the range from w to 1 - b. With w = 0.2 and b = 0.3, a channel of 0
  // becomes 0.2 and a channel of 1 becomes 0.7.
  for (int i = 0; i < 3; ++i) rgb[i] = clamp01(rgb[i] * (1.0 - w - b) + w);
  return rgb;
}

// Lab colours outside the sRGB gamut arrive with negative channels. The curve is mirrored for
// them, since std::pow of a negative base with this exponent would be NaN.
double srgb_encode(double c) {
  double sign = c < 0 ? -1.0 : 1.0;
  double abs = std::fabs(c);
  if (abs > 0.0031308) return sign * (1.055 * std::pow(abs, 1.0 / 2.4) - 0.055);
  return 12.92 * c;
}

// CIE Lab (D50 white, as CSS uses) to sRGB.
Rgba lab_to_rgb(double l, double a, double b, double alpha) {
  constexpr double kappa = 24389.0 / 27.0;
  constexpr double epsilon = 216.0 / 24389.0;
  const double fy = (l + 16.0) / 116.0;
  const double fx = a / 500.0 + fy;
  const double fz = fy - b / 200.0;
  const double xr = fx * fx * fx > epsilon ? fx * fx * fx : (116.0 * fx - 16.0) / kappa;
  // kappa * epsilon is 8, the lightness at which the cube gives way to the straight line near
  // black.
  const double yr = l > kappa * epsilon ? std::pow((l + 16.0) / 116.0, 3) : l / kappa;
  const double zr = fz * fz * fz > epsilon ? fz * fz * fz : (116.0 * fz - 16.0) / kappa;
  // Scales by the D50 white, taken from its chromaticity (0.3457, 0.3585) with Y = 1. For l = 100
  // and a = b = 0 the three ratios are 1, so x, y and z are that white itself.
  const double x = xr * 0.3457 / 0.3585;
  const double y = yr;
  const double z = zr * (1.0 - 0.3457 - 0.3585) / 0.3585;
  // Bradford adaptation D50 -> D65.
  const double x65 = 0.9554734527042182 * x - 0.023098536874261423 * y + 0.0632593086610217 * z;
  const double y65 = -0.028369706963208136 * x + 1.0099954580058226 * y + 0.021041398966943008 * z;
  const double z65 = 0.012314001688319899 * x - 0.020507696433477912 * y + 1.3303659366080753 * z;
  const double lr = 3.2409699419045226 * x65 - 1.537383177570094 * y65 - 0.4986107602930034 * z65;
  const double lg = -0.9692436362808796 * x65 + 1.8759675015077202 * y65 + 0.04155505740717559 * z65;
  const double lb = 0.05563007969699366 * x65 - 0.20397695888897652 * y65 + 1.0569715142428786 * z65;
  // Colours outside the gamut are clipped channel by channel, after encoding.
  return {clamp01(srgb_encode(lr)), clamp01(srgb_encode(lg)), clamp01(srgb_encode(lb)), alpha};
}

// Commas, slashes and white space separate alike, so "255, 0, 0, 0.5" and "255 0 0 / 0.5" give the
// same four tokens. The tokens are views into inner and must not outlive it.
std::optional<Rgba> parse_function(std::string_view name, std::string_view inner) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < inner.size()) {
    while (i < inner.size() &&
           (inner[i] == ',' || inner[i] == '/' || is_unicode_white_space_ascii(inner[i]))) {
      ++i;
    }
    std::size_t start = i;
    while (i < inner.size() && inner[i] != ',' && inner[i] != '/' &&
           !is_unicode_white_space_ascii(inner[i])) {
      ++i;
    }
    if (i > start) tokens.push_back(inner.substr(start, i - start));
  }
  if (tokens.size() != 3 && tokens.size() != 4) return std::nullopt;
  std::vector<Arg> args;
  for (auto t : tokens) {
    auto a = parse_arg(t);
    if (!a) return std::nullopt;
    args.push_back(*a);
  }
  double alpha = 1.0;
  // The number of arguments decides about alpha, not the name: rgb may carry four and rgba three,
  // in which case alpha is 1.
  if (args.size() == 4) {
    auto a = alpha_value(args[3]);
    if (!a) return std::nullopt;
    alpha = *a;
  }
  if (name == "rgb" || name == "rgba") {
    auto r = rgb_channel(args[0]), g = rgb_channel(args[1]), b = rgb_channel(args[2]);
    if (!r || !g || !b) return std::nullopt;
    return Rgba{*r, *g, *b, alpha};
  }
  if (name == "hsl" || name == "hsla" || name == "hwb" || name == "hwba" || name == "hsv" ||
      name == "hsva") {
    auto h = hue_degrees(args[0]);
    auto p = percent_value(args[1]), q = percent_value(args[2]);
    if (!h || !p || !q) return std::nullopt;
    if (name.starts_with("hsl")) return hsl_to_rgb(*h, *p, *q, alpha);
    if (name.starts_with("hwb")) return hwb_to_rgb(*h, *p, *q, alpha);
    return hsv_to_rgb(*h, *p, *q, alpha);
  }
  if (name == "lab" || name == "lch") {
    const Arg& la = args[0];
    double l = 0;
    if (la.unit == "%" || la.unit.empty()) {
      l = la.value;  // 100% is 100
    } else {
      return std::nullopt;
    }
    // Lightness stays on the 0..100 scale that lab_to_rgb expects, unlike the 0..1 that
    // percent_value yields.
    l = std::clamp(l, 0.0, 100.0);
    if (name == "lab") {
      auto axis = [](const Arg& a) -> std::optional<double> {
        if (a.unit.empty()) return a.value;
        if (a.unit == "%") return a.value * 1.25;  // 100% is 125
        return std::nullopt;
      };
      auto a = axis(args[1]), b = axis(args[2]);
      if (!a || !b) return std::nullopt;
      return lab_to_rgb(l, *a, *b, alpha);
    }
    const Arg& ca = args[1];
    double c = 0;
    if (ca.unit.empty()) {
      c = ca.value;
    } else if (ca.unit == "%") {
      c = ca.value * 1.5;  // 100% is 150
    } else {
      return std::nullopt;
    }
    // A negative chroma becomes 0, a gray; left negative, it would point to the opposite hue.
    c = std::max(c, 0.0);
    auto h = hue_degrees(args[2]);
    if (!h) return std::nullopt;
    // Lch is the polar form of Lab: chroma 50 at hue 90 is a = 0, b = 50, up to rounding.
    const double rad = normalize_hue(*h) * std::numbers::pi / 180.0;
    return lab_to_rgb(l, c * std::cos(rad), c * std::sin(rad), alpha);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::array<double, 4>> parse_css_color(std::string_view text) {
  std::string lower(trim(text));
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "transparent") return Rgba{0, 0, 0, 0};
  if (const CssNamedColor* named = find_css_named_color(lower)) {
    return Rgba{named->r / 255.0, named->g / 255.0, named->b / 255.0, 1.0};
  }
  std::string_view s = lower;
  if (s.starts_with('#')) return parse_hex(s.substr(1));
  if (auto open = s.find('('); open != std::string_view::npos && s.ends_with(')')) {
    std::string_view name = trim(s.substr(0, open));
    // The text holds "(" and ends with ")", so its size is at least open + 2 and the length cannot
    // wrap below zero. For "rgb(1 2 3)", 10 - 3 - 2 = 5 characters remain.
    return parse_function(name, s.substr(open + 1, s.size() - open - 2));
  }
  // Hexadecimal digits without "#" are accepted too; other leftover text fails the length or digit
  // check there.
  return parse_hex(s);
}

}  // namespace color
