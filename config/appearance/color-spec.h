#pragma once

// A colour of the user interface that may follow the terminal palette: one
// of the sixteen named palette colours, a fixed colour, or the default
// colour of the place where it is used. Configured as "Default",
// {AnsiColor = "Maroon"} or {Color = "#ff0000"}; a bare colour text is not
// accepted.

#include <cstdint>
#include <expected>
#include <variant>

#include "config/appearance/rgba-color.h"
#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"
#include "escape-parser/ansi-colors/ansi-color.h"

namespace config {

class ColorSpec {
 public:
  enum class Kind : std::uint8_t { AnsiColor, Color, Default };

  ColorSpec() = default;  // Default
  static ColorSpec ansi(escape_parser::AnsiColor color) { return ColorSpec(color); }
  static ColorSpec rgba(RgbaColor color) { return ColorSpec(color); }

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  // The payload of an AnsiColor or Color value, else nullptr.
  const escape_parser::AnsiColor* ansi_color() const {
    return std::get_if<escape_parser::AnsiColor>(&value_);
  }
  const RgbaColor* color() const { return std::get_if<RgbaColor>(&value_); }

  static std::expected<ColorSpec, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  // AnsiColor(Maroon), Color(RgbaColor { ... }), Default
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const ColorSpec&, const ColorSpec&) = default;

 private:
  struct DefaultColor {
    friend bool operator==(DefaultColor, DefaultColor) = default;
  };
  explicit ColorSpec(escape_parser::AnsiColor color) : value_(color) {}
  explicit ColorSpec(RgbaColor color) : value_(color) {}

  // Alternatives in the order of Kind.
  std::variant<escape_parser::AnsiColor, RgbaColor, DefaultColor> value_ = DefaultColor{};
};

}  // namespace config
