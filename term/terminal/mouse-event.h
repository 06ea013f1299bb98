#pragma once

// The terminal's mouse event: a cell position, pixel offsets inside the cell,
// the button and the held modifiers. Panes hand these to the terminal, which
// encodes them for the program when it asked for mouse reports.

#include <cstdint>
#include <expected>
#include <string>

#include "dynamic-value/convert.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"
#include "input-types/modifiers.h"

namespace term {

enum class MouseEventKind : std::uint8_t { Press, Release, Move };

// How mouse reports are written for the program.
enum class MouseEncoding : std::uint8_t { Default, Utf8, Sgr, SgrPixels };

struct MouseButton {
  enum class Kind : std::uint8_t {
    Left,
    Middle,
    Right,
    WheelUp,
    WheelDown,
    WheelLeft,
    WheelRight,
    None,
  };
  Kind kind = Kind::None;
  std::uint64_t amount = 0;  // wheel steps, for the wheel kinds

  static MouseButton left() { return {Kind::Left, 0}; }
  static MouseButton middle() { return {Kind::Middle, 0}; }
  static MouseButton right() { return {Kind::Right, 0}; }
  static MouseButton none() { return {Kind::None, 0}; }
  static MouseButton wheel(Kind kind, std::uint64_t amount) { return {kind, amount}; }
  bool is_wheel() const {
    return kind == Kind::WheelUp || kind == Kind::WheelDown || kind == Kind::WheelLeft ||
           kind == Kind::WheelRight;
  }

  // "Left", "Middle", "Right", "None", or {"WheelUp" = amount} and so on.
  static std::expected<MouseButton, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  std::string debug_string() const;

  friend bool operator==(const MouseButton& a, const MouseButton& b) {
    return a.kind == b.kind && (!a.is_wheel() || a.amount == b.amount);
  }
};

struct MouseEvent {
  MouseEventKind kind = MouseEventKind::Move;
  std::uint64_t x = 0;  // cell column
  std::int64_t y = 0;   // visible row
  std::int64_t x_pixel_offset = 0;
  std::int64_t y_pixel_offset = 0;
  MouseButton button;
  input_types::Modifiers modifiers;

  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

}  // namespace term
