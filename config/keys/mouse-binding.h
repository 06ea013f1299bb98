#pragma once

// Mouse bindings: which press, drag or release of which button with how
// many clicks, under which modifiers and screen conditions, performs which
// action. One flat table:
//
//   {event = {Down = {streak = 2, button = "Left"}}, mods = "CTRL",
//    mouse_reporting = false, alt_screen = "Any", action = "Nop"}
//
// Keys the binding does not know are ignored whatever the caller's policy.

#include <cstdint>
#include <expected>

#include <fmt/format.h>

#include "config/actions/key-assignment.h"
#include "config/keys/input-debug.h"
#include "config/keys/mouse-button.h"
#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"
#include "input-types/modifiers.h"

namespace config {

// The screen on which a mouse binding applies. Written as true, false or
// "Any".
enum class AltScreenCondition : std::uint8_t { True, False, Any };

// The gesture: Down, Drag or Up, each with the click count and the button.
struct MouseEventTrigger {
  enum class Kind : std::uint8_t { Down, Drag, Up };

  Kind kind = Kind::Down;
  std::uint64_t streak = 1;  // 2 is a double click
  MouseButton button;

  static std::expected<MouseEventTrigger, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  // Down { streak: 1, button: Left }
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const MouseEventTrigger&, const MouseEventTrigger&) = default;
};

// The conditions besides the gesture.
struct MouseEventTriggerMods {
  input_types::Modifiers mods = input_types::Modifiers::NONE;
  bool mouse_reporting = false;  // the pane's mouse reporting must be in this state
  AltScreenCondition alt_screen = AltScreenCondition::Any;

  static std::expected<MouseEventTriggerMods, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const MouseEventTriggerMods&, const MouseEventTriggerMods&) = default;
};

struct Mouse {
  MouseEventTrigger event;
  MouseEventTriggerMods mods;
  KeyAssignment action;

  static std::expected<Mouse, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  // Mouse { event: ..., mods: MouseEventTriggerMods { ... }, action: ... }
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const Mouse&, const Mouse&) = default;
};

}  // namespace config

// Log records: the debug text with spawn environments redacted.
template <>
struct fmt::formatter<config::Mouse> : fmt::formatter<std::string_view> {
  auto format(const config::Mouse& mouse, fmt::format_context& ctx) const
      -> fmt::format_context::iterator;
};

template <>
struct dynamic_value::DebugText<config::AltScreenCondition> {
  static void write(DebugWriter& writer, config::AltScreenCondition condition);
};
