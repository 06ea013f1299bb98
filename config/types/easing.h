#pragma once

// The easing of an animation (blinking text and cursor, the visual bell):
// a named curve or four numbers of a cubic Bézier polynomial. Configured as
// "Linear", "Ease", ... or {CubicBezier = {a, b, c, d}}.

#include <array>
#include <cstdint>
#include <expected>

#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace config {

class EasingFunction {
 public:
  enum class Kind : std::uint8_t {
    Linear,
    CubicBezier,
    Ease,
    EaseIn,
    EaseInOut,
    EaseOut,
    Constant
  };

  constexpr EasingFunction() = default;
  static constexpr EasingFunction of(Kind kind) { return EasingFunction(kind, {}); }
  static constexpr EasingFunction cubic_bezier(float a, float b, float c, float d) {
    return EasingFunction(Kind::CubicBezier, {a, b, c, d});
  }

  Kind kind() const { return kind_; }
  // The four control values (a, b, c, d) of the curve: the given ones for
  // CubicBezier, fixed ones for the named curves.
  std::array<float, 4> control_points() const;

  // The intensity at progress t (0 to 1):
  //   (1 − t)³·a + 3·(1 − t)²·t·b + 3·(1 − t)·t²·c + t³·d.
  // The control values are used directly, not solved against an x curve, so
  // Linear is 3t² − 2t³ and Ease starts at 0.25.
  float evaluate(float t) const;

  static std::expected<EasingFunction, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const EasingFunction&, const EasingFunction&) = default;

 private:
  constexpr EasingFunction(Kind kind, std::array<float, 4> bezier) : kind_(kind), bezier_(bezier) {}

  Kind kind_ = Kind::Linear;
  std::array<float, 4> bezier_{};  // CubicBezier only; zero otherwise
};

}  // namespace config
