#pragma once

// Physical key positions of a US keyboard. The numbering travels inside
// multiplexer payloads (KeyCode::Physical) and must not change.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "errors/error.h"

namespace input_types {

class KeyCode;

class PhysKeyCode {
 public:
  // Nearly alphabetical, but not quite: keep the order, it is the wire number.
  enum Value : std::uint8_t {
    A, B, Backslash, C, CapsLock, Comma, D, Backspace, DownArrow, E, End, Equal, Escape, F, F1,
    F10, F11, F12, F13, F14, F15, F16, F17, F18, F19, F2, F20, F21, F22, F23, F24, F3, F4, F5,
    F6, F7, F8, F9, Delete, Function, G, Grave, H, Help, Home, I, Insert, J, K, K0, K1, K2, K3,
    K4, K5, K6, K7, K8, K9, Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6,
    Keypad7, Keypad8, Keypad9, KeypadClear, KeypadDecimal, KeypadDelete, KeypadDivide,
    KeypadEnter, KeypadEquals, KeypadSubtract, KeypadMultiply, KeypadAdd, L, LeftAlt, LeftArrow,
    LeftBracket, LeftControl, LeftShift, LeftWindows, M, Minus, VolumeMute, N, NumLock, O, P,
    PageDown, PageUp, Period, Q, Quote, R, Return, RightAlt, RightArrow, RightBracket,
    RightControl, RightShift, RightWindows, S, Semicolon, Slash, Space, T, Tab, U, UpArrow, V,
    VolumeDown, VolumeUp, W, X, Y, Z,
  };
  static constexpr std::size_t kCount = 120;

  constexpr PhysKeyCode(Value value) : value_(value) {}  // NOLINT: implicit on purpose
  // Allows switch statements and comparisons with the enumerators.
  constexpr operator Value() const { return value_; }

  constexpr std::uint8_t index() const { return value_; }
  // The key with wire number `index`, none beyond the last key.
  static constexpr std::optional<PhysKeyCode> from_index(std::uint32_t index) {
    if (index >= kCount) return std::nullopt;
    return PhysKeyCode(static_cast<Value>(index));
  }

  // The enumerator's own name ("K0", "F21").
  std::string_view variant_name() const;

  // The key that this position produces in the US layout without modifiers.
  KeyCode to_key_code() const;

  // The registered name of the key ("A", "0", "Return"); the variant name for
  // F21 to F24, which have no registered name.
  std::string to_string() const;

  // Exact, case-sensitive look-up in the registered names. Fails with
  // "invalid PhysKeyCode '<input>'".
  static errors::Result<PhysKeyCode> from_str(std::string_view text);

 private:
  Value value_;
};

}  // namespace input_types

template <>
struct std::hash<input_types::PhysKeyCode> {
  std::size_t operator()(input_types::PhysKeyCode key) const noexcept { return key.index(); }
};

template <>
struct fmt::formatter<input_types::PhysKeyCode> : fmt::formatter<std::string_view> {
  auto format(input_types::PhysKeyCode key, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(key.variant_name(), ctx);
  }
};
