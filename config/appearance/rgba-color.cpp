/*
 * Moves a colour between text and dynamic values, where reading first obtains a string and then
 * parses it, each step with its own error, and writing uses the normalized text, so a name such as
 * "orange" is not kept.
 */
#include "config/appearance/rgba-color.h"

#include <fmt/format.h>

#include "dynamic-value/convert.h"

namespace config {

std::expected<RgbaColor, std::string> RgbaColor::parse(std::string_view text) {
  auto parsed = color::SrgbaTuple::from_str(text);
  if (!parsed) return std::unexpected(fmt::format("failed to parse {} as RgbaColor", text));
  return RgbaColor{*parsed};
}

std::expected<RgbaColor, dynamic_value::Error> RgbaColor::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto text = dynamic_value::from_dynamic<std::string>(value, options);
  if (!text) return std::unexpected(std::move(text.error()));
  auto parsed = parse(*text);
  if (!parsed) return std::unexpected(dynamic_value::Error::message(std::move(parsed.error())));
  return *parsed;
}

dynamic_value::Value RgbaColor::to_dynamic() const { return dynamic_value::Value(to_string()); }

void RgbaColor::debug(dynamic_value::DebugWriter& writer) const {
  writer.open_record("RgbaColor");
  writer.item();
  writer.text("color: ");
  // Prints the stored channels rather than to_string(), whose truncation would hide small
  // differences.
  writer.tuple("SrgbaTuple", color.r, color.g, color.b, color.a);
  writer.close();
}

}  // namespace config
