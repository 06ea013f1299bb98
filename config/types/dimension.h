#pragma once

// A length in points, pixels, a fraction of a reference length or cells:
// window padding, underline and cursor thickness, frame borders, background
// offsets. Configured as a number (pixels) or a text with a unit ("12px",
// "50%", "1.5pt", "2cell"), and written back as such a text.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace config {

// What a consumer measures a Dimension against.
struct DimensionContext {
  float dpi = 96;
  float pixel_max = 0;   // the reference length of Percent, in pixels
  float pixel_cell = 0;  // the cell size along the same axis, in pixels
};

struct Dimension {
  enum class Unit : std::uint8_t { Points, Pixels, Percent, Cells };

  Unit unit = Unit::Pixels;
  // Percent holds a fraction: 50% is 0.5.
  float amount = 0;

  static constexpr Dimension points(float amount) { return {Unit::Points, amount}; }
  static constexpr Dimension pixels(float amount) { return {Unit::Pixels, amount}; }
  static constexpr Dimension percent(float fraction) { return {Unit::Percent, fraction}; }
  static constexpr Dimension cells(float amount) { return {Unit::Cells, amount}; }

  // Points amount × dpi / 72; Pixels amount; Percent amount × pixel_max;
  // Cells amount × pixel_cell. No range check: the consumer clamps.
  float evaluate_as_pixels(const DimensionContext& context) const;

  // A number (pixels), or a number followed by "px", "%", "pt" or "cell";
  // blanks are allowed between the number and the unit only.
  static std::expected<Dimension, std::string> parse(std::string_view text);
  // "12px", "50%", "1.5pt", "2cell".
  std::string to_text() const;

  // U64, I64 and F64 are pixels; a String is parsed; anything else fails
  // with a Message naming what was given.
  static std::expected<Dimension, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  // Always the text form.
  dynamic_value::Value to_dynamic() const;
  // Points(1.5), Pixels(12.0), ...
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const Dimension&, const Dimension&) = default;
};

}  // namespace config
