#pragma once

// One colour of the configuration: the frame, text styles, backgrounds,
// palettes and schemes all hold this type. Configured as any colour text the
// colour parser accepts ("#ff8000", "rgb:ff/80/00", "orange", ...) and
// always written back in one form: "#rrggbb" when fully opaque, else
// "rgba(R% G% B% A%)".

#include <expected>
#include <string>
#include <string_view>

#include "color/srgba.h"
#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace config {

struct RgbaColor {
  color::SrgbaTuple color;

  // Fails with "failed to parse {text} as RgbaColor".
  static std::expected<RgbaColor, std::string> parse(std::string_view text);

  // Only a String; its text is parsed (a parse failure is a Message).
  static std::expected<RgbaColor, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  // A String holding to_string().
  dynamic_value::Value to_dynamic() const;
  // RgbaColor { color: SrgbaTuple(1.0, 0.5, 0.0, 1.0) }
  void debug(dynamic_value::DebugWriter& writer) const;

  // The written form: "#rrggbb" (channels truncated, not rounded) or
  // "rgba(100% 0% 0% 50%)".
  std::string to_string() const { return color.to_string(); }

  friend bool operator==(const RgbaColor&, const RgbaColor&) = default;
};

}  // namespace config
