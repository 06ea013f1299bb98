#pragma once

// Modifier keys, lock LEDs and held mouse buttons. The bit values travel in
// multiplexer payloads and must not change.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "errors/error.h"
#include "input-types/bit-flags.h"

namespace input_types {

// The style in which modifier key caps are shown to the user.
enum class UIKeyCapRendering : std::uint8_t {
  UnixLong,
  Emacs,
  AppleSymbols,
  WindowsLong,
  WindowsSymbols,
};

// "UnixLong", "Emacs", "AppleSymbols", "WindowsLong", "WindowsSymbols".
std::string_view variant_name(UIKeyCapRendering value);

struct ModifierTextOptions {
  std::string separator;
  bool want_none = false;  // an empty set renders as "NONE"
  std::optional<UIKeyCapRendering> key_cap_rendering;  // none: upper-case flag names
};

class Modifiers : public BitFlags<Modifiers, std::uint16_t> {
 public:
  static constexpr std::uint16_t kKnownBits = 0x1FFE;

  static const Modifiers NONE;
  static const Modifiers SHIFT;
  static const Modifiers ALT;
  static const Modifiers CTRL;
  static const Modifiers SUPER;
  static const Modifiers LEFT_ALT;
  static const Modifiers RIGHT_ALT;
  static const Modifiers LEADER;  // names the leader key in bindings; no keyboard key
  static const Modifiers LEFT_CTRL;
  static const Modifiers RIGHT_CTRL;
  static const Modifiers LEFT_SHIFT;
  static const Modifiers RIGHT_SHIFT;
  static const Modifiers ENHANCED_KEY;

  // The key caps of the set, for key-binding listings.
  std::string render(const ModifierTextOptions& options) const;

  // "SHIFT|CTRL"; "NONE" for the empty set. Sided and ENHANCED_KEY names do
  // not parse back.
  std::string to_string() const;

  // Names separated by "|", blanks around them ignored: SHIFT, ALT (also OPT,
  // META), CTRL, SUPER (also CMD, WIN), LEADER, NONE, or nothing. Fails with
  // "invalid modifier name <piece> in <input>".
  static errors::Result<Modifiers> parse(std::string_view text);

  // For log records: "SHIFT | 0x1"; "NONE" for the empty set.
  std::string debug_text() const;
};

inline constexpr Modifiers Modifiers::NONE = Modifiers::from_bits(0);
inline constexpr Modifiers Modifiers::SHIFT = Modifiers::from_bits(2);
inline constexpr Modifiers Modifiers::ALT = Modifiers::from_bits(4);
inline constexpr Modifiers Modifiers::CTRL = Modifiers::from_bits(8);
inline constexpr Modifiers Modifiers::SUPER = Modifiers::from_bits(16);
inline constexpr Modifiers Modifiers::LEFT_ALT = Modifiers::from_bits(32);
inline constexpr Modifiers Modifiers::RIGHT_ALT = Modifiers::from_bits(64);
inline constexpr Modifiers Modifiers::LEADER = Modifiers::from_bits(128);
inline constexpr Modifiers Modifiers::LEFT_CTRL = Modifiers::from_bits(256);
inline constexpr Modifiers Modifiers::RIGHT_CTRL = Modifiers::from_bits(512);
inline constexpr Modifiers Modifiers::LEFT_SHIFT = Modifiers::from_bits(1024);
inline constexpr Modifiers Modifiers::RIGHT_SHIFT = Modifiers::from_bits(2048);
inline constexpr Modifiers Modifiers::ENHANCED_KEY = Modifiers::from_bits(4096);

class KeyboardLedState : public BitFlags<KeyboardLedState, std::uint8_t> {
 public:
  static constexpr std::uint8_t kKnownBits = 0x06;

  static const KeyboardLedState CAPS_LOCK;
  static const KeyboardLedState NUM_LOCK;

  // "CAPS_LOCK", "NUM_LOCK", "CAPS_LOCK|NUM_LOCK", or "" when neither is set.
  std::string to_string() const;
  // For log records; "(empty)" for the empty set.
  std::string debug_text() const;
};

inline constexpr KeyboardLedState KeyboardLedState::CAPS_LOCK = KeyboardLedState::from_bits(2);
inline constexpr KeyboardLedState KeyboardLedState::NUM_LOCK = KeyboardLedState::from_bits(4);

// The mouse buttons held during a mouse event.
class MouseButtonSet : public BitFlags<MouseButtonSet, std::uint8_t> {
 public:
  static constexpr std::uint8_t kKnownBits = 0x1F;

  static const MouseButtonSet NONE;
  static const MouseButtonSet LEFT;
  static const MouseButtonSet RIGHT;
  static const MouseButtonSet MIDDLE;
  static const MouseButtonSet X1;
  static const MouseButtonSet X2;

  // For log records; "NONE" for the empty set.
  std::string debug_text() const;
};

inline constexpr MouseButtonSet MouseButtonSet::NONE = MouseButtonSet::from_bits(0);
inline constexpr MouseButtonSet MouseButtonSet::LEFT = MouseButtonSet::from_bits(1);
inline constexpr MouseButtonSet MouseButtonSet::RIGHT = MouseButtonSet::from_bits(2);
inline constexpr MouseButtonSet MouseButtonSet::MIDDLE = MouseButtonSet::from_bits(4);
inline constexpr MouseButtonSet MouseButtonSet::X1 = MouseButtonSet::from_bits(8);
inline constexpr MouseButtonSet MouseButtonSet::X2 = MouseButtonSet::from_bits(16);

}  // namespace input_types

// Log records show the debug texts.
template <>
struct fmt::formatter<input_types::Modifiers> : fmt::formatter<std::string_view> {
  auto format(input_types::Modifiers value, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(value.debug_text(), ctx);
  }
};
template <>
struct fmt::formatter<input_types::KeyboardLedState> : fmt::formatter<std::string_view> {
  auto format(input_types::KeyboardLedState value, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(value.debug_text(), ctx);
  }
};
template <>
struct fmt::formatter<input_types::MouseButtonSet> : fmt::formatter<std::string_view> {
  auto format(input_types::MouseButtonSet value, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(value.debug_text(), ctx);
  }
};
