#pragma once

// sRGB colour with alpha: the colour of the configuration, the palettes, the
// colour escape sequences and the Lua colour API.

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace color {

// Parsing failed; callers word their own message.
struct ParseColorError {
  friend bool operator==(const ParseColorError&, const ParseColorError&) = default;
};

// Four doubles: hue in degrees [0, 360), saturation, lightness, alpha.
using Hsla = std::array<double, 4>;
// Four doubles: CIELAB L, a, b and alpha.
using Laba = std::array<double, 4>;

struct SrgbaTuple {
  // Gamma-encoded red, green, blue and alpha; nominally 0..1 but never clamped.
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;

  friend bool operator==(const SrgbaTuple&, const SrgbaTuple&) = default;

  // Every accepted text form: "#rgb" and longer X11 hex forms, "rgb:", "rgba:",
  // "hsl:", CSS colour syntax and colour names.
  static std::expected<SrgbaTuple, ParseColorError> from_str(std::string_view text);
  // Looks the name up (ASCII case-insensitively) in the named-colour table.
  static std::optional<SrgbaTuple> from_named(std::string_view name);

  // "#rrggbb" when fully opaque, else "rgba(R% G% B% A%)".
  std::string to_string() const;
  // "rgb:rrrr/gggg/bbbb"; alpha is not shown.
  std::string to_x11_16bit_rgb_string() const;
  // "#rrggbb" whatever the alpha.
  std::string to_rgb_string() const;
  // "SrgbaTuple(1.0, 0.5, 0.0, 1.0)".
  std::string debug_string() const;

  // A String holding any accepted colour text; an unparsable one fails with
  // "unknown color name: {}".
  static std::expected<SrgbaTuple, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  // A String holding to_string().
  dynamic_value::Value to_dynamic() const;

  // Red, green and blue decoded to linear light; alpha kept.
  SrgbaTuple to_linear() const;
  Hsla to_hsla() const;
  static SrgbaTuple from_hsla(double h, double s, double l, double a);
  Laba to_laba() const;

  SrgbaTuple lighten(double amount) const;
  SrgbaTuple lighten_fixed(double amount) const;
  SrgbaTuple saturate(double amount) const;
  SrgbaTuple saturate_fixed(double amount) const;
  SrgbaTuple adjust_hue_fixed(double degrees) const;
  SrgbaTuple adjust_hue_fixed_ryb(double degrees) const;
  SrgbaTuple complement() const;
  SrgbaTuple complement_ryb() const;
  // Rotations by +120 and -120 degrees.
  std::array<SrgbaTuple, 2> triad() const;
  // Rotations by +90, +270 and +180 degrees.
  std::array<SrgbaTuple, 3> square() const;

  // WCAG contrast ratio, at least 1; alpha is ignored.
  float contrast_ratio(const SrgbaTuple& other) const;
  // CIEDE2000 difference; alpha is ignored.
  float delta_e(const SrgbaTuple& other) const;
};

// CIEDE2000 colour difference of two CIELAB values (kL = kC = kH = 1), in
// single precision; alpha is ignored.
float ciede2000(const Laba& x, const Laba& y);

// The float's shortest round-trip digits without an exponent ("50", "0.5").
std::string format_float_plain(float value);
// As format_float_plain, but whole numbers keep ".0" ("1.0").
std::string format_float_debug(float value);

}  // namespace color
