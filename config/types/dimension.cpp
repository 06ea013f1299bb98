#include "config/types/dimension.h"

#include <fmt/format.h>

#include "config/types/float-reader.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/number-text.h"

namespace config {

namespace {

constexpr std::string_view kUnitNames[] = {"Points", "Pixels", "Percent", "Cells"};

std::string expected_form(std::string_view got) {
  return fmt::format(
      "expected either a number or a string of the form '123px' where 'px' is a unit and can "
      "be one of 'px', '%', 'pt' or 'cell', but got {}",
      got);
}

std::string_view trim(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\n\r\f\v";
  const std::size_t start = s.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  return s.substr(start, s.find_last_not_of(kBlanks) - start + 1);
}

}  // namespace

float Dimension::evaluate_as_pixels(const DimensionContext& context) const {
  switch (unit) {
    case Unit::Points:
      return amount * context.dpi / 72.0f;
    case Unit::Pixels:
      return amount;
    case Unit::Percent:
      return amount * context.pixel_max;
    case Unit::Cells:
      return amount * context.pixel_cell;
  }
  return amount;
}

std::expected<Dimension, std::string> Dimension::parse(std::string_view text) {
  if (auto number = read_f32(text)) return pixels(*number);
  struct Suffix {
    std::string_view text;
    Unit unit;
  };
  static constexpr Suffix kSuffixes[] = {
      {"px", Unit::Pixels}, {"%", Unit::Percent}, {"pt", Unit::Points}, {"cell", Unit::Cells}};
  for (const Suffix& suffix : kSuffixes) {
    if (!text.ends_with(suffix.text)) continue;
    auto number = read_f32(trim(text.substr(0, text.size() - suffix.text.size())));
    if (!number) continue;
    if (suffix.unit == Unit::Percent) return percent(*number / 100.0f);
    return Dimension{suffix.unit, *number};
  }
  return std::unexpected(expected_form(text));
}

std::string Dimension::to_text() const {
  switch (unit) {
    case Unit::Points:
      return dynamic_value::format_decimal(amount) + "pt";
    case Unit::Pixels:
      return dynamic_value::format_decimal(amount) + "px";
    case Unit::Percent:
      return dynamic_value::format_decimal(amount * 100.0f) + "%";
    case Unit::Cells:
      return dynamic_value::format_decimal(amount) + "cell";
  }
  return {};
}

std::expected<Dimension, dynamic_value::Error> Dimension::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  using dynamic_value::Error;
  if (value.as_f64() || value.as_u64() || value.as_i64()) {
    auto number = dynamic_value::FromDynamic<float>::from_dynamic(value, options);
    if (!number) return std::unexpected(std::move(number.error()));
    return pixels(*number);
  }
  if (const std::string* text = value.as_string()) {
    auto parsed = parse(*text);
    if (!parsed) return std::unexpected(Error::message(std::move(parsed.error())));
    return *parsed;
  }
  return std::unexpected(Error::message(expected_form(value.variant_name())));
}

dynamic_value::Value Dimension::to_dynamic() const { return dynamic_value::Value(to_text()); }

void Dimension::debug(dynamic_value::DebugWriter& writer) const {
  writer.tuple(kUnitNames[static_cast<std::size_t>(unit)], amount);
}

}  // namespace config
