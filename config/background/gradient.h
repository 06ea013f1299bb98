#pragma once

// A colour gradient as configured (a background layer's source, the older
// `window_background_gradient`, the Lua colour module's gradients): a named
// colour map or colours with their interpolation and blend space, an
// optional segmented form, and how the painter lays it out.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "color-gradient/gradient.h"
#include "dynamic-value/debug-text.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/record-schema.h"
#include "errors/error.h"

namespace config {

using GradientPreset = color_gradient::Preset;
using Interpolation = color_gradient::Interpolation;
using BlendMode = color_gradient::BlendMode;

}  // namespace config

template <>
struct dynamic_value::EnumNames<config::GradientPreset> {
  static constexpr std::string_view type_name = "GradientPreset";
  static constexpr std::string_view names[] = {
      "Blues",   "BrBg",    "BuGn",     "BuPu",    "Cividis", "Cool",   "CubeHelixDefault",
      "GnBu",    "Greens",  "Greys",    "Inferno", "Magma",   "OrRd",   "Oranges",
      "PiYg",    "Plasma",  "PrGn",     "PuBu",    "PuBuGn",  "PuOr",   "PuRd",
      "Purples", "Rainbow", "RdBu",     "RdGy",    "RdPu",    "RdYlBu", "RdYlGn",
      "Reds",    "Sinebow", "Spectral", "Turbo",   "Viridis", "Warm",   "YlGn",
      "YlGnBu",  "YlOrBr",  "YlOrRd"};
};
template <>
struct dynamic_value::EnumNames<config::Interpolation> {
  static constexpr std::string_view type_name = "Interpolation";
  static constexpr std::string_view names[] = {"Linear", "Basis", "CatmullRom"};
};
template <>
struct dynamic_value::EnumNames<config::BlendMode> {
  static constexpr std::string_view type_name = "BlendMode";
  static constexpr std::string_view names[] = {"Rgb", "LinearRgb", "Hsv", "Oklab"};
};

namespace config {

static_assert(std::size(dynamic_value::EnumNames<GradientPreset>::names) ==
              color_gradient::kPresetCount);

// Along a line at `angle` degrees (absent: 0).
struct LinearOrientation {
  std::optional<double> angle;
  static constexpr auto schema() {
    return dynamic_value::record("Linear",
                                 dynamic_value::field("angle", &LinearOrientation::angle));
  }
  friend bool operator==(const LinearOrientation&, const LinearOrientation&) = default;
};

// Around a centre; `cx` and `radius` are fractions of the painted width,
// `cy` of its height (each absent: 0.5).
struct RadialOrientation {
  std::optional<double> radius;
  std::optional<double> cx;
  std::optional<double> cy;
  static constexpr auto schema() {
    using dynamic_value::field;
    using R = RadialOrientation;
    return dynamic_value::record("Radial", field("radius", &R::radius), field("cx", &R::cx),
                                 field("cy", &R::cy));
  }
  friend bool operator==(const RadialOrientation&, const RadialOrientation&) = default;
};

// "Horizontal", "Vertical", {Linear = {angle = ...}} or
// {Radial = {radius = ..., cx = ..., cy = ...}}; keys inside the variant
// that it does not know are ignored.
class GradientOrientation {
 public:
  enum class Kind : std::uint8_t { Horizontal, Vertical, Linear, Radial };

  GradientOrientation() = default;  // Horizontal
  static GradientOrientation vertical();
  static GradientOrientation linear(LinearOrientation linear);
  static GradientOrientation radial(RadialOrientation radial);

  Kind kind() const { return kind_; }
  const LinearOrientation& linear_data() const { return linear_; }
  const RadialOrientation& radial_data() const { return radial_; }

  static std::expected<GradientOrientation, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  // Horizontal, Linear { angle: Some(45.0) }, ...
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const GradientOrientation&, const GradientOrientation&) = default;

 private:
  Kind kind_ = Kind::Horizontal;
  LinearOrientation linear_;
  RadialOrientation radial_;
};

struct Gradient {
  GradientOrientation orientation;
  // Colour texts in CSS syntax, in order.
  std::vector<std::string> colors;
  // When present, `colors`, `interpolation` and `blend` are not used.
  std::optional<GradientPreset> preset;
  Interpolation interpolation = Interpolation::Linear;
  BlendMode blend = BlendMode::Rgb;
  // The segmented form: both or neither.
  std::optional<std::size_t> segment_size;
  std::optional<double> segment_smoothness;
  // Dithering of the painter; absent: 16 for Radial, 64 otherwise.
  std::optional<std::size_t> noise;

  static constexpr auto schema() {
    using dynamic_value::field;
    using G = Gradient;
    return dynamic_value::record(
        "Gradient", field("orientation", &G::orientation), field("colors", &G::colors),
        field("preset", &G::preset), field("interpolation", &G::interpolation),
        field("blend", &G::blend),
        field("segment_size", &G::segment_size)
            .convert(&dynamic_value::optional_usize_from_dynamic),
        field("segment_smoothness", &G::segment_smoothness),
        field("noise", &G::noise).convert(&dynamic_value::optional_usize_from_dynamic));
  }

  friend bool operator==(const Gradient&, const Gradient&) = default;
};

// The preset, or the gradient through `colors`; then the segmented form
// when both segment fields are given. Fails with the colour parser's
// message, or "Gradient must either specify both segment_size and
// segment_smoothness, or neither" when only one is.
errors::Result<color_gradient::Gradient> build_gradient(const Gradient& gradient);

}  // namespace config
