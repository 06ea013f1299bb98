#pragma once

// Names for the sixteen basic palette entries, so that configuration and
// scripts can select one by name; each value is its palette index.

#include <cstdint>
#include <expected>
#include <string_view>

#include "dynamic-value/enumeration.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace escape_parser {

enum class AnsiColor : std::uint8_t {
  Black = 0,
  Maroon = 1,
  Green = 2,
  Olive = 3,
  Navy = 4,
  Purple = 5,
  Teal = 6,
  Silver = 7,
  Grey = 8,
  Red = 9,
  Lime = 10,
  Yellow = 11,
  Blue = 12,
  Fuchsia = 13,
  Aqua = 14,
  White = 15,
};

constexpr std::uint8_t palette_index(AnsiColor color) { return static_cast<std::uint8_t>(color); }

std::string_view ansi_color_name(AnsiColor color);

// Only the exact (case-sensitive) name as text is accepted.
std::expected<AnsiColor, dynamic_value::Error> ansi_color_from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options = {});
// The name as text.
dynamic_value::Value ansi_color_to_dynamic(AnsiColor color);

}  // namespace escape_parser

template <>
struct dynamic_value::EnumNames<escape_parser::AnsiColor> {
  static constexpr std::string_view type_name = "AnsiColor";
  static constexpr std::string_view names[] = {
      "Black", "Maroon", "Green", "Olive",   "Navy", "Purple", "Teal", "Silver",
      "Grey",  "Red",    "Lime",  "Yellow", "Blue", "Fuchsia", "Aqua", "White",
  };
};
