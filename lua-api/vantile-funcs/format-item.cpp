// Format items from their dynamic forms, and as surface changes.

#include "lua-api/vantile-funcs/format-item.h"

#include <array>
#include <string_view>

#include "dynamic-value/enumeration.h"

namespace lua_api::vantile_funcs {

namespace {

// The order must match FormatColor::Kind, because from_dynamic casts the index of the matched name
// straight to that enum: "Color" is index 1 and so Kind::Color.
constexpr std::array<std::string_view, 3> kColorNames = {"AnsiColor", "Color", "Default"};
// Parallel to the names above: true marks a variant that carries a payload, false one given by its
// name alone.
constexpr std::array<bool, 3> kColorHasData = {true, true, false};

// Indexed like FormatItem::Kind, so a new item kind needs its name, its data flag and its
// enumerator at the same position.
constexpr std::array<std::string_view, 5> kItemNames = {"Foreground", "Background", "Attribute",
                                                        "ResetAttributes", "Text"};
constexpr std::array<bool, 5> kItemHasData = {true, true, true, false, true};

const color::SrgbaTuple kOpaqueWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

// Only the member that belongs to kind is read. Default leaves the switch and shares the final
// return, so the function returns a colour for any value of kind.
cell::ColorAttribute FormatColor::to_color_attribute() const {
  switch (kind) {
    case Kind::AnsiColor:
      return cell::ColorAttribute::palette(escape_parser::palette_index(ansi));
    case Kind::Color: {
      auto parsed = color::SrgbaTuple::from_str(text);
      return cell::ColorAttribute::true_color_with_default_fallback(parsed ? *parsed
                                                                           : kOpaqueWhite);
    }
    case Kind::Default:
      break;
  }
  return cell::ColorAttribute::default_color();
}

// Conversion takes two steps: the variant name selects the kind, then the payload is read as the
// type that kind needs. An error from either step is passed on unchanged.
std::expected<FormatColor, dynamic_value::Error> FormatColor::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto variant = dynamic_value::read_enum_variant(value, "FormatColor", kColorNames, kColorHasData);
  if (!variant) return std::unexpected(std::move(variant.error()));
  switch (static_cast<Kind>(variant->index)) {
    case Kind::AnsiColor: {
      auto ansi = variant->payload_as<escape_parser::AnsiColor>(options);
      if (!ansi) return std::unexpected(std::move(ansi.error()));
      return ansi_color(*ansi);
    }
    case Kind::Color: {
      auto text = variant->payload_as<std::string>(options);
      if (!text) return std::unexpected(std::move(text.error()));
      return color(std::move(*text));
    }
    case Kind::Default:
      break;
  }
  return default_color();
}

// Foreground, Background and Attribute each change one attribute, while ResetAttributes replaces
// the whole set with defaults. Text leaves the switch and is handled by the final return.
surface::Change FormatItem::to_change() const {
  switch (kind) {
    case Kind::Foreground:
      return surface::Change::Attribute{
          cell::AttributeChange::of_foreground(color.to_color_attribute())};
    case Kind::Background:
      return surface::Change::Attribute{
          cell::AttributeChange::of_background(color.to_color_attribute())};
    case Kind::Attribute:
      return surface::Change::Attribute{attribute};
    case Kind::ResetAttributes:
      return surface::Change::AllAttributes{cell::CellAttributes()};
    case Kind::Text:
      break;
  }
  return surface::Change::text(text);
}

// Works like FormatColor::from_dynamic, one level further out. For {Foreground = {AnsiColor =
// 'Red'}} the outer name gives index 0, the payload is read as a FormatColor whose own name is
// again index 0, and the result is foreground(ansi_color(Red)).
std::expected<FormatItem, dynamic_value::Error> FormatItem::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto variant = dynamic_value::read_enum_variant(value, "FormatItem", kItemNames, kItemHasData);
  if (!variant) return std::unexpected(std::move(variant.error()));
  const auto kind = static_cast<Kind>(variant->index);
  switch (kind) {
    case Kind::Foreground:
    // Both kinds carry the same payload type, so they share the conversion and differ only in the
    // factory called at the end.
    case Kind::Background: {
      auto color = variant->payload_as<FormatColor>(options);
      if (!color) return std::unexpected(std::move(color.error()));
      return kind == Kind::Foreground ? foreground(std::move(*color))
                                      : background(std::move(*color));
    }
    case Kind::Attribute: {
      auto change = variant->payload_as<cell::AttributeChange>(options);
      if (!change) return std::unexpected(std::move(change.error()));
      return attribute_change(std::move(*change));
    }
    case Kind::ResetAttributes:
      return reset_attributes();
    case Kind::Text:
      break;
  }
  // Only Text gets here, since the other cases return inside the switch.
  auto text = variant->payload_as<std::string>(options);
  if (!text) return std::unexpected(std::move(text.error()));
  return text_item(std::move(*text));
}

}  // namespace lua_api::vantile_funcs
