#include "input-types/dynamic-conversions.h"

#include <array>
#include <string>

namespace dynamic_value {
namespace {

// Reads a text with the string conversion and parses it; a parse failure
// becomes a Message with the parser's text.
template <class Flags>
std::expected<Flags, Error> parse_text_value(const Value& value,
                                             const ConversionOptions& options) {
  auto text = FromDynamic<std::string>::from_dynamic(value, options);
  if (!text) return std::unexpected(std::move(text.error()));
  auto parsed = Flags::parse(*text);
  if (!parsed) return std::unexpected(Error::message(parsed.error().to_string()));
  return *parsed;
}

}  // namespace

std::expected<input_types::Modifiers, Error> FromDynamic<input_types::Modifiers>::from_dynamic(
    const Value& value, const ConversionOptions& options) {
  return parse_text_value<input_types::Modifiers>(value, options);
}

Value ToDynamic<input_types::Modifiers>::to_dynamic(input_types::Modifiers mods) {
  return Value(mods.to_string());
}

std::expected<input_types::WindowDecorationFlags, Error>
FromDynamic<input_types::WindowDecorationFlags>::from_dynamic(const Value& value,
                                                              const ConversionOptions& options) {
  return parse_text_value<input_types::WindowDecorationFlags>(value, options);
}

Value ToDynamic<input_types::WindowDecorationFlags>::to_dynamic(
    input_types::WindowDecorationFlags flags) {
  return Value(flags.to_string());
}

std::expected<input_types::IntegratedTitleButtonStyle, Error>
FromDynamic<input_types::IntegratedTitleButtonStyle>::from_dynamic(const Value& value,
                                                                   const ConversionOptions&) {
  using Style = input_types::IntegratedTitleButtonStyle;
  static constexpr std::string_view kTypeName = "integrated_title_button_style";
  static constexpr std::array<std::string_view, 3> kPossible{"Windows", "Gnome", "MacOsNative"};
  static constexpr std::array<std::string_view, 1> kString{"String"};

  const std::string* text = value.as_string();
  if (text == nullptr) {
    return std::unexpected(
        Error::invalid_variant_for_type(std::string(value.variant_name()), kTypeName, kString));
  }
  if (*text == "Windows") return Style::Windows;
  if (*text == "Gnome") return Style::Gnome;
  return std::unexpected(Error::invalid_variant_for_type(*text, kTypeName, kPossible));
}

Value ToDynamic<input_types::IntegratedTitleButtonStyle>::to_dynamic(
    input_types::IntegratedTitleButtonStyle style) {
  return Value(input_types::variant_name(style));
}

}  // namespace dynamic_value
