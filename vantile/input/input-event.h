#pragma once

// What the toolkit's input decoder makes of the bytes a terminal sends.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "input-types/bit-flags.h"
#include "input-types/key-code.h"
#include "input-types/modifiers.h"
#include "input-types/term-keys/key-event.h"

namespace vantile {

// The buttons of a mouse report. Not the window layer's button set
// (input_types::MouseButtonSet): these bits also say which way a wheel turned.
class MouseButtonSet : public input_types::BitFlags<MouseButtonSet, std::uint16_t> {
 public:
  static constexpr std::uint16_t kKnownBits = 0x7E;

  static const MouseButtonSet NONE;
  static const MouseButtonSet BUTTON_LEFT;
  static const MouseButtonSet BUTTON_RIGHT;
  static const MouseButtonSet BUTTON_MIDDLE;
  static const MouseButtonSet WHEEL_VERTICAL;
  static const MouseButtonSet WHEEL_HORIZONTAL;
  // Set together with a wheel bit for the up and left directions.
  static const MouseButtonSet WHEEL_UP_OR_LEFT;

  // "BUTTON_LEFT | WHEEL_VERTICAL"; "NONE" for the empty set.
  std::string debug_text() const;
};

inline constexpr MouseButtonSet MouseButtonSet::NONE = MouseButtonSet::from_bits(0);
inline constexpr MouseButtonSet MouseButtonSet::BUTTON_LEFT = MouseButtonSet::from_bits(0x02);
inline constexpr MouseButtonSet MouseButtonSet::BUTTON_RIGHT = MouseButtonSet::from_bits(0x04);
inline constexpr MouseButtonSet MouseButtonSet::BUTTON_MIDDLE = MouseButtonSet::from_bits(0x08);
inline constexpr MouseButtonSet MouseButtonSet::WHEEL_VERTICAL = MouseButtonSet::from_bits(0x10);
inline constexpr MouseButtonSet MouseButtonSet::WHEEL_HORIZONTAL = MouseButtonSet::from_bits(0x20);
inline constexpr MouseButtonSet MouseButtonSet::WHEEL_UP_OR_LEFT = MouseButtonSet::from_bits(0x40);

struct MouseInput {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  MouseButtonSet buttons;  // empty: no button (a release or a plain move)
  input_types::Modifiers modifiers;

  friend bool operator==(const MouseInput&, const MouseInput&) = default;
};

// One decoded input event.
class InputEvent {
 public:
  enum class Kind : std::uint8_t { Key, Mouse, PixelMouse, Resize, Paste, Wakeup };

  struct Size {
    std::size_t cols = 0;
    std::size_t rows = 0;
    friend bool operator==(const Size&, const Size&) = default;
  };

  static InputEvent key(input_types::term_keys::KeyEvent event) {
    return InputEvent(Kind::Key, event);
  }
  static InputEvent key(input_types::KeyCode key,
                        input_types::Modifiers modifiers = input_types::Modifiers::NONE) {
    return InputEvent(Kind::Key, input_types::term_keys::KeyEvent{key, modifiers});
  }
  // Coordinates in cells.
  static InputEvent mouse(MouseInput input) { return InputEvent(Kind::Mouse, input); }
  // Coordinates in pixels.
  static InputEvent pixel_mouse(MouseInput input) { return InputEvent(Kind::PixelMouse, input); }
  static InputEvent resize(std::size_t cols, std::size_t rows) {
    return InputEvent(Kind::Resize, Size{cols, rows});
  }
  static InputEvent paste(std::string text) { return InputEvent(Kind::Paste, std::move(text)); }
  static InputEvent wakeup() { return InputEvent(Kind::Wakeup, std::monostate{}); }

  Kind kind() const { return kind_; }

  const input_types::term_keys::KeyEvent* as_key() const {
    return std::get_if<input_types::term_keys::KeyEvent>(&data_);
  }
  input_types::term_keys::KeyEvent* as_key() {
    return std::get_if<input_types::term_keys::KeyEvent>(&data_);
  }
  const MouseInput* as_mouse() const { return std::get_if<MouseInput>(&data_); }
  const Size* as_resize() const { return std::get_if<Size>(&data_); }
  const std::string* as_paste() const { return std::get_if<std::string>(&data_); }

  // For logs and test failures. Typed characters and pasted text are
  // redacted: a Char key shows no character and a paste only its length.
  std::string debug_text() const;

  friend bool operator==(const InputEvent&, const InputEvent&) = default;

 private:
  using Data =
      std::variant<std::monostate, input_types::term_keys::KeyEvent, MouseInput, Size, std::string>;

  InputEvent(Kind kind, Data data) : kind_(kind), data_(std::move(data)) {}

  Kind kind_;
  Data data_;
};

// The first UTF-8 character of `bytes` (at most four bytes are examined) and
// its length, when the bytes start with a complete, valid character.
std::optional<std::pair<char32_t, std::size_t>> decode_leading_char(std::string_view bytes);

// Whether the bytes can never begin a valid UTF-8 character, however many
// bytes follow (as opposed to a character that is only incomplete).
bool starts_invalid_utf8(std::string_view bytes);

}  // namespace vantile

template <>
struct fmt::formatter<vantile::InputEvent> : fmt::formatter<std::string_view> {
  auto format(const vantile::InputEvent& event, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(event.debug_text(), ctx);
  }
};
