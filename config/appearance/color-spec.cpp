#include "config/appearance/color-spec.h"

#include "dynamic-value/enumeration.h"

namespace config {

namespace {

constexpr std::string_view kNames[] = {"AnsiColor", "Color", "Default"};
constexpr bool kHasData[] = {true, true, false};

}  // namespace

std::expected<ColorSpec, dynamic_value::Error> ColorSpec::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto variant = dynamic_value::read_enum_variant(value, "ColorSpec", kNames, kHasData);
  if (!variant) return std::unexpected(std::move(variant.error()));
  switch (static_cast<Kind>(variant->index)) {
    case Kind::AnsiColor: {
      auto color = escape_parser::ansi_color_from_dynamic(*variant->payload, options);
      if (!color) return std::unexpected(std::move(color.error()));
      return ansi(*color);
    }
    case Kind::Color: {
      auto color = variant->payload_as<RgbaColor>(options);
      if (!color) return std::unexpected(std::move(color.error()));
      return rgba(*color);
    }
    case Kind::Default:
      break;
  }
  return ColorSpec();
}

dynamic_value::Value ColorSpec::to_dynamic() const {
  const std::string_view name = kNames[value_.index()];
  if (const auto* ansi = ansi_color()) {
    return dynamic_value::enum_variant_to_dynamic(name,
                                                  escape_parser::ansi_color_to_dynamic(*ansi));
  }
  if (const auto* rgba = color()) {
    return dynamic_value::enum_variant_to_dynamic(name, rgba->to_dynamic());
  }
  return dynamic_value::enum_variant_to_dynamic(name);
}

void ColorSpec::debug(dynamic_value::DebugWriter& writer) const {
  const std::string_view name = kNames[value_.index()];
  if (const auto* ansi = ansi_color()) {
    writer.tuple(name, *ansi);
  } else if (const auto* rgba = color()) {
    writer.tuple(name, *rgba);
  } else {
    writer.text(name);
  }
}

}  // namespace config
