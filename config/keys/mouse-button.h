#pragma once

// A mouse button as a mouse binding names it: "Left", "Middle", "Right",
// "None", or a wheel direction with its amount, {WheelUp = 1}. The
// terminal has a button type of its own; the configuration sits below the
// terminal and keeps this one, with the same names and order.

#include <cstdint>
#include <expected>

#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace config {

struct MouseButton {
  enum class Kind : std::uint8_t {
    Left,
    Middle,
    Right,
    WheelUp,
    WheelDown,
    WheelLeft,
    WheelRight,
    None
  };

  Kind kind = Kind::Left;
  std::uint64_t amount = 0;  // wheel kinds only

  static MouseButton wheel(Kind kind, std::uint64_t amount) { return {kind, amount}; }
  bool is_wheel() const;

  static std::expected<MouseButton, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  // Left, WheelUp(1)
  void debug(dynamic_value::DebugWriter& writer) const;

  // The amount counts for the wheel kinds only.
  friend bool operator==(const MouseButton& a, const MouseButton& b) {
    return a.kind == b.kind && (!a.is_wheel() || a.amount == b.amount);
  }
};

}  // namespace config
