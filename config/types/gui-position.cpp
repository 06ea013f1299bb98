#include "config/types/gui-position.h"

#include <vector>

#include <fmt/format.h>

#include "config/types/float-reader.h"
#include "dynamic-value/enumeration.h"

namespace config {

namespace {

constexpr std::string_view kOriginNames[] = {"ScreenCoordinateSystem", "MainScreen", "ActiveScreen",
                                             "Named"};
constexpr bool kOriginHasData[] = {false, false, false, true};

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// One coordinate of the command-line form; "pt" and "cell" are not offered
// there, and nothing is trimmed.
std::expected<Dimension, std::string> coordinate(std::string_view text) {
  if (text.ends_with("px")) {
    auto number = read_f32(text.substr(0, text.size() - 2));
    if (!number) return std::unexpected(std::move(number.error()));
    return Dimension::pixels(*number);
  }
  if (text.ends_with("%")) {
    auto number = read_f32(text.substr(0, text.size() - 1));
    if (!number) return std::unexpected(std::move(number.error()));
    return Dimension::percent(*number / 100.0f);
  }
  auto number = read_f32(text);
  if (!number) return std::unexpected(std::move(number.error()));
  return Dimension::pixels(*number);
}

}  // namespace

std::expected<GeometryOrigin, dynamic_value::Error> GeometryOrigin::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto variant =
      dynamic_value::read_enum_variant(value, "GeometryOrigin", kOriginNames, kOriginHasData);
  if (!variant) return std::unexpected(std::move(variant.error()));
  const auto kind = static_cast<Kind>(variant->index);
  if (kind != Kind::Named) return GeometryOrigin{kind, {}};
  auto name = variant->payload_as<std::string>(options);
  if (!name) return std::unexpected(std::move(name.error()));
  return named(std::move(*name));
}

dynamic_value::Value GeometryOrigin::to_dynamic() const {
  const std::string_view variant = kOriginNames[static_cast<std::size_t>(kind)];
  if (kind == Kind::Named) return dynamic_value::enum_variant_to_dynamic(variant, name);
  return dynamic_value::enum_variant_to_dynamic(variant);
}

void GeometryOrigin::debug(dynamic_value::DebugWriter& writer) const {
  const std::string_view variant = kOriginNames[static_cast<std::size_t>(kind)];
  if (kind == Kind::Named) {
    writer.tuple(variant, name);
  } else {
    writer.text(variant);
  }
}

std::expected<GuiPosition, std::string> GuiPosition::from_command_line(std::string_view text) {
  const std::vector<std::string_view> pieces = split(text, ':');
  GeometryOrigin origin;
  std::string_view coordinates = pieces.front();
  if (pieces.size() == 2) {
    const std::string_view name = pieces[0];
    if (name == "screen") {
      origin.kind = GeometryOrigin::Kind::ScreenCoordinateSystem;
    } else if (name == "main") {
      origin.kind = GeometryOrigin::Kind::MainScreen;
    } else if (name == "active") {
      origin.kind = GeometryOrigin::Kind::ActiveScreen;
    } else {
      origin = GeometryOrigin::named(std::string(name));
    }
    coordinates = pieces[1];
  } else if (pieces.size() > 2) {
    return std::unexpected(fmt::format("invalid position spec {}", text));
  }

  const std::vector<std::string_view> parts = split(coordinates, ',');
  if (parts.size() != 2) return std::unexpected("expected x,y coordinates");
  auto x = coordinate(parts[0]);
  if (!x) return std::unexpected(std::move(x.error()));
  auto y = coordinate(parts[1]);
  if (!y) return std::unexpected(std::move(y.error()));
  return GuiPosition{*x, *y, std::move(origin)};
}

}  // namespace config
