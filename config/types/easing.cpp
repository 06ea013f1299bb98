#include "config/types/easing.h"

#include <tuple>

#include "dynamic-value/enumeration.h"

namespace config {

namespace {

constexpr std::string_view kNames[] = {"Linear",    "CubicBezier", "Ease",    "EaseIn",
                                       "EaseInOut", "EaseOut",     "Constant"};
constexpr bool kHasData[] = {false, true, false, false, false, false, false};

}  // namespace

std::array<float, 4> EasingFunction::control_points() const {
  switch (kind_) {
    case Kind::Linear:
      return {0.0f, 0.0f, 1.0f, 1.0f};
    case Kind::CubicBezier:
      return bezier_;
    case Kind::Ease:
      return {0.25f, 0.1f, 0.25f, 1.0f};
    case Kind::EaseIn:
      return {0.42f, 0.0f, 1.0f, 1.0f};
    case Kind::EaseInOut:
      return {0.42f, 0.0f, 0.58f, 1.0f};
    case Kind::EaseOut:
      return {0.0f, 0.0f, 0.58f, 1.0f};
    case Kind::Constant:
      return {0.0f, 0.0f, 0.0f, 0.0f};
  }
  return {};
}

float EasingFunction::evaluate(float t) const {
  const auto [a, b, c, d] = control_points();
  const float u = 1.0f - t;
  return u * u * u * a + 3.0f * u * u * t * b + 3.0f * u * t * t * c + t * t * t * d;
}

std::expected<EasingFunction, dynamic_value::Error> EasingFunction::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto variant = dynamic_value::read_enum_variant(value, "EasingFunction", kNames, kHasData);
  if (!variant) return std::unexpected(std::move(variant.error()));
  const auto kind = static_cast<Kind>(variant->index);
  if (kind != Kind::CubicBezier) return of(kind);
  auto numbers = dynamic_value::tuple_from_array<float, float, float, float>(
      *variant->payload, "CubicBezier", options);
  if (!numbers) return std::unexpected(std::move(numbers.error()));
  const auto [a, b, c, d] = *numbers;
  return cubic_bezier(a, b, c, d);
}

dynamic_value::Value EasingFunction::to_dynamic() const {
  const std::string_view name = kNames[static_cast<std::size_t>(kind_)];
  if (kind_ != Kind::CubicBezier) return dynamic_value::enum_variant_to_dynamic(name);
  return dynamic_value::enum_variant_to_dynamic(name, dynamic_value::to_dynamic(bezier_));
}

void EasingFunction::debug(dynamic_value::DebugWriter& writer) const {
  const std::string_view name = kNames[static_cast<std::size_t>(kind_)];
  if (kind_ != Kind::CubicBezier) {
    writer.text(name);
    return;
  }
  writer.tuple(name, bezier_[0], bezier_[1], bezier_[2], bezier_[3]);
}

}  // namespace config
