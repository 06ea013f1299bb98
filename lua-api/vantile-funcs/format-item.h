#pragma once

// The pieces of styled text that scripts hand to corvane.format and that a
// tab title may be built from: colours, attributes, a reset and text, in the
// order they apply. Each item becomes one surface change.
//
//   { {Foreground = {AnsiColor = 'Red'}}, {Text = 'hi'}, 'ResetAttributes' }

#include <expected>
#include <string>

#include "cell/cell-attributes.h"
#include "cell/color-attribute.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"
#include "escape-parser/ansi-colors/ansi-color.h"
#include "surface/change/change.h"

namespace lua_api::vantile_funcs {

// The colour of a Foreground or Background item. Colour text is kept as
// given and parsed only when the item becomes a change.
struct FormatColor {
  enum class Kind : std::uint8_t { AnsiColor = 0, Color = 1, Default = 2 };

  Kind kind = Kind::Default;
  escape_parser::AnsiColor ansi = escape_parser::AnsiColor::Black;  // AnsiColor
  std::string text;                                                 // Color

  static FormatColor ansi_color(escape_parser::AnsiColor color) {
    return {Kind::AnsiColor, color, {}};
  }
  static FormatColor color(std::string text) {
    return {Kind::Color, escape_parser::AnsiColor::Black, std::move(text)};
  }
  static FormatColor default_color() { return {}; }

  // Colour text that does not parse gives opaque white: a typo in a status
  // bar shows, it does not fail the handler.
  cell::ColorAttribute to_color_attribute() const;

  // "Default", {AnsiColor = name} or {Color = text}.
  static std::expected<FormatColor, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);

  friend bool operator==(const FormatColor&, const FormatColor&) = default;
};

struct FormatItem {
  enum class Kind : std::uint8_t {
    Foreground = 0,
    Background = 1,
    Attribute = 2,
    ResetAttributes = 3,
    Text = 4,
  };

  Kind kind = Kind::Text;
  FormatColor color;                // Foreground, Background
  cell::AttributeChange attribute;  // Attribute
  std::string text;                 // Text

  static FormatItem foreground(FormatColor color) {
    return {Kind::Foreground, std::move(color), {}, {}};
  }
  static FormatItem background(FormatColor color) {
    return {Kind::Background, std::move(color), {}, {}};
  }
  static FormatItem attribute_change(cell::AttributeChange change) {
    return {Kind::Attribute, {}, std::move(change), {}};
  }
  static FormatItem reset_attributes() { return {Kind::ResetAttributes, {}, {}, {}}; }
  static FormatItem text_item(std::string text) { return {Kind::Text, {}, {}, std::move(text)}; }

  surface::Change to_change() const;

  // A one-key object for the items with data, the string "ResetAttributes"
  // for the reset; each only in its own form.
  static std::expected<FormatItem, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
};

}  // namespace lua_api::vantile_funcs
