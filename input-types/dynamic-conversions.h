#pragma once

// Conversions of the key and window option types from and to the dynamic
// values that the configuration is built from:
//
//   auto mods = dynamic_value::from_dynamic<input_types::Modifiers>(value, options);
//   dynamic_value::Value v = dynamic_value::to_dynamic(input_types::Modifiers::CTRL);

#include <expected>
#include <string_view>

#include "dynamic-value/convert.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"
#include "input-types/modifiers.h"
#include "input-types/window-decoration.h"

namespace dynamic_value {

// Text forms: "SHIFT|CTRL" (see Modifiers::parse); a text that does not
// parse fails with a Message carrying the parse error.
template <>
struct FromDynamic<input_types::Modifiers> {
  static std::expected<input_types::Modifiers, Error> from_dynamic(const Value& value,
                                                                   const ConversionOptions&);
};
template <>
struct ToDynamic<input_types::Modifiers> {
  static Value to_dynamic(input_types::Modifiers mods);
};

// Text forms: "TITLE|RESIZE" (see WindowDecorationFlags::parse).
template <>
struct FromDynamic<input_types::WindowDecorationFlags> {
  static std::expected<input_types::WindowDecorationFlags, Error> from_dynamic(
      const Value& value, const ConversionOptions&);
};
template <>
struct ToDynamic<input_types::WindowDecorationFlags> {
  static Value to_dynamic(input_types::WindowDecorationFlags flags);
};

// Variant names as texts.
template <>
struct EnumNames<input_types::UIKeyCapRendering> {
  static constexpr std::string_view type_name = "UIKeyCapRendering";
  static constexpr std::string_view names[] = {"UnixLong", "Emacs", "AppleSymbols",
                                               "WindowsLong", "WindowsSymbols"};
};
template <>
struct EnumNames<input_types::IntegratedTitleButton> {
  static constexpr std::string_view type_name = "IntegratedTitleButton";
  static constexpr std::string_view names[] = {"Hide", "Maximize", "Close"};
};
template <>
struct EnumNames<input_types::IntegratedTitleButtonAlignment> {
  static constexpr std::string_view type_name = "IntegratedTitleButtonAlignment";
  static constexpr std::string_view names[] = {"Right", "Left"};
};

// Only "Windows" and "Gnome" are accepted; "MacOsNative" is written but
// refused on this platform.
template <>
struct FromDynamic<input_types::IntegratedTitleButtonStyle> {
  static std::expected<input_types::IntegratedTitleButtonStyle, Error> from_dynamic(
      const Value& value, const ConversionOptions&);
};
template <>
struct ToDynamic<input_types::IntegratedTitleButtonStyle> {
  static Value to_dynamic(input_types::IntegratedTitleButtonStyle style);
};

}  // namespace dynamic_value
