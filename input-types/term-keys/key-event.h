#pragma once

// A key press as the terminal's input parser reports it and the multiplexer
// carries it: the key and its modifiers, without the window layer's LEDs,
// repeat count or raw event (those are input_types::KeyEvent).

#include <string>

#include <fmt/format.h>

#include "input-types/key-code.h"
#include "input-types/modifiers.h"

namespace input_types::term_keys {

struct KeyEvent {
  KeyCode key;
  Modifiers modifiers;

  // "KeyEvent { key: UpArrow, modifiers: CTRL }"; typed text is redacted.
  std::string debug_text() const;

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

}  // namespace input_types::term_keys

template <>
struct fmt::formatter<input_types::term_keys::KeyEvent> : fmt::formatter<std::string_view> {
  auto format(const input_types::term_keys::KeyEvent& event, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(event.debug_text(), ctx);
  }
};
