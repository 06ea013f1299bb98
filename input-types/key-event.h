#pragma once

// The key events that the window back ends produce: the raw event before
// keyboard mapping and the cooked event after it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "input-types/key-code.h"
#include "input-types/keyboard-protocol-flags.h"
#include "input-types/modifiers.h"
#include "input-types/phys-key-code.h"

namespace input_types {

// A flag shared by every copy of one raw key event. It starts clear; once
// set it stays set. The back end checks it to skip the cooked event of a key
// that the terminal window already consumed.
class Handled {
 public:
  Handled() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
  // Copies share the flag; a move copies too, so no Handled is ever empty.
  Handled(const Handled&) = default;
  Handled& operator=(const Handled&) = default;

  bool is_handled() const { return flag_->load(); }
  void set_handled() const { flag_->store(true); }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

// The key as the keyboard delivered it, before keyboard mapping.
struct RawKeyEvent {
  KeyCode key = KeyCode::Kind::VoidSymbol;
  Modifiers modifiers;
  KeyboardLedState leds;
  std::optional<PhysKeyCode> phys_code;
  std::uint32_t raw_code = 0;  // the platform's key code
  std::uint16_t repeat_count = 1;
  bool key_is_down = true;
  Handled handled;

  // Visible through every copy of this event.
  void set_handled() const { handled.set_handled(); }

  // The kitty protocol's number for a functional key (modifier, lock, keypad,
  // media and high function keys), if this key has one.
  std::optional<std::uint32_t> kitty_functional_number() const;

  // For log records: key kind, modifiers and direction; no typed text and no
  // key codes that would tell which character was typed.
  std::string debug_text() const;
};

// The key event after keyboard mapping (dead keys, compose and input
// methods applied).
struct KeyEvent {
  KeyCode key = KeyCode::Kind::VoidSymbol;
  Modifiers modifiers;
  KeyboardLedState leds;
  std::uint16_t repeat_count = 1;
  bool key_is_down = true;
  std::optional<RawKeyEvent> raw;

  // SHIFT folded into letters as KeyCode::normalize_shift does; only `key`
  // and `modifiers` change.
  KeyEvent normalize_shift() const;

  // A generic Shift, Control or Alt key replaced by its sided key, as the raw
  // event tells; the modifiers are not touched.
  KeyEvent resolve_left_right_modifier() const;

  // The bytes to send to a pane that asked for the kitty keyboard protocol
  // with `flags`; empty when the event has no encoding there.
  std::string encode_kitty(KeyboardProtocolFlags flags) const;

  // For log records; see RawKeyEvent::debug_text.
  std::string debug_text() const;
};

}  // namespace input_types

template <>
struct fmt::formatter<input_types::RawKeyEvent> : fmt::formatter<std::string_view> {
  auto format(const input_types::RawKeyEvent& event, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(event.debug_text(), ctx);
  }
};
template <>
struct fmt::formatter<input_types::KeyEvent> : fmt::formatter<std::string_view> {
  auto format(const input_types::KeyEvent& event, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(event.debug_text(), ctx);
  }
};
