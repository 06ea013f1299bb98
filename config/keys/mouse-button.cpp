/*
 * Converts mouse buttons between configuration values and structs, and prints them, driven by two
 * parallel tables that are indexed by Kind and decide the name and whether an amount belongs to
 * it.
 */
#include "config/keys/mouse-button.h"

#include "dynamic-value/enumeration.h"

namespace config {
namespace {

// The order must match MouseButton::Kind, since indexes are cast to kinds and back.
constexpr std::string_view kNames[] = {"Left",      "Middle",    "Right",      "WheelUp",
                                       "WheelDown", "WheelLeft", "WheelRight", "None"};
constexpr bool kHasData[] = {false, false, false, true, true, true, true, false};

}  // namespace

// The payload table doubles as the wheel test, so a new kind that carries data would count as a
// wheel here and in operator==.
bool MouseButton::is_wheel() const { return kHasData[static_cast<std::size_t>(kind)]; }

std::expected<MouseButton, dynamic_value::Error> MouseButton::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto variant = dynamic_value::read_enum_variant(value, "MouseButton", kNames, kHasData);
  if (!variant) return std::unexpected(std::move(variant.error()));
  MouseButton out{static_cast<Kind>(variant->index), 0};
  if (variant->has_payload()) {
    auto amount = variant->payload_as<std::uint64_t>(options);
    if (!amount) return std::unexpected(std::move(amount.error()));
    out.amount = *amount;
  }
  return out;
}

dynamic_value::Value MouseButton::to_dynamic() const {
  const std::string_view name = kNames[static_cast<std::size_t>(kind)];
  // An amount on another button is dropped: {Left, 5} is written as "Left" and reads back with 0,
  // which still compares equal.
  if (!is_wheel()) return dynamic_value::enum_variant_to_dynamic(name);
  return dynamic_value::enum_variant_to_dynamic(name, dynamic_value::Value(amount));
}

void MouseButton::debug(dynamic_value::DebugWriter& writer) const {
  const std::string_view name = kNames[static_cast<std::size_t>(kind)];
  if (is_wheel()) {
    writer.tuple(name, amount);
  } else {
    writer.text(name);
  }
}

}  // namespace config
