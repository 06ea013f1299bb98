/*
 * Converts gradient orientations to and from dynamic values, and turns a configured Gradient into
 * the color_gradient object that yields its colours. An orientation is a kind plus one parameter
 * record for Linear and one for Radial; the kind decides which record is read, written or printed.
 * build_gradient first creates the base gradient from a preset or from custom colours, then
 * applies the optional sharp segments.
 */
#include "config/background/gradient.h"

namespace config {

namespace {

constexpr std::string_view kOrientationType = "GradientOrientation";
// Used with Kind as the index, so the names must stay in the order of its enumerators.
constexpr std::string_view kOrientationNames[] = {"Horizontal", "Vertical", "Linear", "Radial"};
constexpr bool kOrientationHasData[] = {false, false, true, true};

}  // namespace

GradientOrientation GradientOrientation::vertical() {
  GradientOrientation out;
  out.kind_ = Kind::Vertical;
  return out;
}

GradientOrientation GradientOrientation::linear(LinearOrientation linear) {
  GradientOrientation out;
  out.kind_ = Kind::Linear;
  // Only the record that belongs to the kind is set; radial_ keeps its default value.
  out.linear_ = linear;
  return out;
}

GradientOrientation GradientOrientation::radial(RadialOrientation radial) {
  GradientOrientation out;
  out.kind_ = Kind::Radial;
  out.radial_ = radial;
  return out;
}

std::expected<GradientOrientation, dynamic_value::Error> GradientOrientation::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto variant = dynamic_value::read_enum_variant(value, kOrientationType, kOrientationNames,
                                                  kOrientationHasData);
  if (!variant) return std::unexpected(std::move(variant.error()));
  switch (static_cast<Kind>(variant->index)) {
    case Kind::Horizontal:
      return GradientOrientation();
    case Kind::Vertical:
      return vertical();
    case Kind::Linear: {
      // The payload is dereferenced directly, which relies on the true entry for Linear in
      // kOrientationHasData; Radial below does the same.
      auto linear = dynamic_value::read_variant_fields(
          dynamic_value::schema_of<LinearOrientation>(), *variant->payload, "Linear", options);
      if (!linear) return std::unexpected(std::move(linear.error()));
      // The class name is needed because the local variable `linear` hides the factory function of
      // that name.
      return GradientOrientation::linear(*linear);
    }
    case Kind::Radial: {
      auto radial = dynamic_value::read_variant_fields(
          dynamic_value::schema_of<RadialOrientation>(), *variant->payload, "Radial", options);
      if (!radial) return std::unexpected(std::move(radial.error()));
      return GradientOrientation::radial(*radial);
    }
  }
  return GradientOrientation();
}

dynamic_value::Value GradientOrientation::to_dynamic() const {
  const std::string_view name = kOrientationNames[static_cast<std::size_t>(kind_)];
  switch (kind_) {
    case Kind::Linear:
      return dynamic_value::enum_variant_to_dynamic(name, dynamic_value::to_dynamic(linear_));
    case Kind::Radial:
      return dynamic_value::enum_variant_to_dynamic(name, dynamic_value::to_dynamic(radial_));
    default:
      return dynamic_value::enum_variant_to_dynamic(name);
  }
}

void GradientOrientation::debug(dynamic_value::DebugWriter& writer) const {
  switch (kind_) {
    case Kind::Linear:
      // Prints the parameter record by itself, without a variant name around it; kinds without
      // data print just their name.
      dynamic_value::write_record_debug(dynamic_value::schema_of<LinearOrientation>(), linear_,
                                        writer);
      break;
    case Kind::Radial:
      dynamic_value::write_record_debug(dynamic_value::schema_of<RadialOrientation>(), radial_,
                                        writer);
      break;
    default:
      writer.text(kOrientationNames[static_cast<std::size_t>(kind_)]);
  }
}

errors::Result<color_gradient::Gradient> build_gradient(const Gradient& gradient) {
  std::optional<color_gradient::Gradient> built;
  // A preset takes precedence: colors, interpolation and blend are then not looked at.
  if (gradient.preset) {
    built = color_gradient::Gradient::preset(*gradient.preset);
  } else {
    auto custom =
        color_gradient::Gradient::custom(gradient.colors, gradient.interpolation, gradient.blend);
    if (!custom) return std::unexpected(std::move(custom.error()));
    built = std::move(*custom);
  }
  // True when exactly one of the two is set: a segment_size without a smoothness compares true
  // with false and fails. The check follows the build, so an error in the custom colours is
  // reported first.
  if (gradient.segment_size.has_value() != gradient.segment_smoothness.has_value()) {
    return errors::fail(
        "Gradient must either specify both segment_size and segment_smoothness, or neither");
  }
  // Testing the size alone is enough, since the check above ensures that the smoothness is present
  // with it.
  if (gradient.segment_size)
    return built->sharp(*gradient.segment_size, *gradient.segment_smoothness);
  return std::move(*built);
}

}  // namespace config
