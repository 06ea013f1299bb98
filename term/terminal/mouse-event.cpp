/*
 * Converts mouse buttons to and from dynamic values and prints them. The three methods share one
 * name table indexed by Kind, and is_wheel decides whether the amount takes part.
 */
#include "term/terminal/mouse-event.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "dynamic-value/enumeration.h"

namespace term {

namespace {

// Must keep the order of MouseButton::Kind, since indexes are cast both ways: WheelUp is 3 in
// both.
constexpr std::array<std::string_view, 8> kButtonNames = {
    "Left", "Middle", "Right", "WheelUp", "WheelDown", "WheelLeft", "WheelRight", "None"};

}  // namespace

std::expected<MouseButton, dynamic_value::Error> MouseButton::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto variant = dynamic_value::read_enum_variant(value, "MouseButton", kButtonNames);
  if (!variant) return std::unexpected(std::move(variant.error()));
  const auto kind = static_cast<Kind>(variant->index);
  MouseButton button{kind, 0};
  if (button.is_wheel()) {
    // A bare "WheelUp" is refused rather than read as zero steps.
    if (!variant->has_payload()) {
      return std::unexpected(dynamic_value::Error::invalid_variant_for_type(
          std::string(variant->name), "MouseButton", kButtonNames));
    }
    auto amount = variant->payload_as<std::uint64_t>(options);
    if (!amount) return std::unexpected(std::move(amount.error()));
    button.amount = *amount;
  } else if (variant->has_payload()) {
    // The reverse case: a button such as "Left" must not carry a value.
    return std::unexpected(dynamic_value::Error::invalid_variant_for_type(
        std::string(variant->name), "MouseButton", kButtonNames));
  }
  return button;
}

dynamic_value::Value MouseButton::to_dynamic() const {
  const auto name = kButtonNames[static_cast<std::size_t>(kind)];
  // An amount on any other kind is left out, which operator== ignores too, so the button read back
  // still compares equal.
  if (is_wheel()) return dynamic_value::enum_variant_to_dynamic(name, dynamic_value::Value(amount));
  return dynamic_value::enum_variant_to_dynamic(name);
}

std::string MouseButton::debug_string() const {
  const auto name = kButtonNames[static_cast<std::size_t>(kind)];
  if (is_wheel()) return fmt::format("{}({})", name, amount);
  return std::string(name);
}

}  // namespace term
