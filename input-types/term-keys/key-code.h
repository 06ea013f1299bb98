#pragma once

// The terminal's key vocabulary: the keys a terminal encodes for the program
// in a pane, the input parser decodes and the multiplexer carries. The order
// of `KeyCode::Kind` is the variant index on the wire and must not change.
// This is not the window layer's key type (input_types::KeyCode): that one has
// its own wire order, carries composed text and platform codes, and types
// Enter or Tab as characters, where this one has named keys.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "errors/error.h"
#include "input-types/modifiers.h"

namespace input_types::term_keys {

struct KeyEncodingOptions;  // key-encoding.h

class KeyCode {
 public:
  enum class Kind : std::uint8_t {
    Char,  // one Unicode scalar value
    Hyper,
    Super,
    Meta,
    Cancel,
    Backspace,
    Tab,
    Clear,
    Enter,
    Shift,
    Escape,
    LeftShift,
    RightShift,
    Control,
    LeftControl,
    RightControl,
    Alt,
    LeftAlt,
    RightAlt,
    Menu,
    LeftMenu,
    RightMenu,
    Pause,
    CapsLock,
    PageUp,
    PageDown,
    End,
    Home,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Select,
    Print,
    Execute,
    PrintScreen,
    Insert,
    Delete,
    Help,
    LeftWindows,
    RightWindows,
    Applications,
    Sleep,
    Numpad0,
    Numpad1,
    Numpad2,
    Numpad3,
    Numpad4,
    Numpad5,
    Numpad6,
    Numpad7,
    Numpad8,
    Numpad9,
    Multiply,
    Add,
    Separator,
    Subtract,
    Decimal,
    Divide,
    Function,  // function key number, F1 is 1
    NumLock,
    ScrollLock,
    Copy,
    Cut,
    Paste,
    BrowserBack,
    BrowserForward,
    BrowserRefresh,
    BrowserStop,
    BrowserSearch,
    BrowserFavorites,
    BrowserHome,
    VolumeMute,
    VolumeDown,
    VolumeUp,
    MediaNextTrack,
    MediaPrevTrack,
    MediaStop,
    MediaPlayPause,
    ApplicationLeftArrow,
    ApplicationRightArrow,
    ApplicationUpArrow,
    ApplicationDownArrow,
    KeyPadHome,
    KeyPadEnd,
    KeyPadPageUp,
    KeyPadPageDown,
    KeyPadBegin,
    // Not keys a user presses: the input parser's bracketed-paste markers.
    InternalPasteStart,
    InternalPasteEnd,
  };
  static constexpr std::size_t kKindCount = 90;

  // The kind with that wire index, or nothing past the last one.
  static std::optional<Kind> kind_from_index(std::uint32_t index);

  // Implicit on purpose: KeyCode k = KeyCode::Kind::PageUp. A Char or
  // Function made this way carries 0.
  constexpr KeyCode(Kind kind) : kind_(kind) {}  // NOLINT(google-explicit-constructor)

  static constexpr KeyCode Char(char32_t c) {
    return KeyCode(Kind::Char, static_cast<std::uint32_t>(c));
  }
  static constexpr KeyCode Function(std::uint8_t number) { return KeyCode(Kind::Function, number); }

  constexpr Kind kind() const { return kind_; }
  constexpr bool is(Kind kind) const { return kind_ == kind; }
  constexpr std::uint8_t index() const { return static_cast<std::uint8_t>(kind_); }

  constexpr std::optional<char32_t> as_char() const {
    return kind_ == Kind::Char ? std::optional(static_cast<char32_t>(value_)) : std::nullopt;
  }
  constexpr std::optional<std::uint8_t> as_function() const {
    return kind_ == Kind::Function ? std::optional(static_cast<std::uint8_t>(value_))
                                   : std::nullopt;
  }

  // The bytes a program in a terminal expects for this key pressed with
  // `modifiers` (key-encoding.h). Releases send nothing; an empty result
  // means the key sends nothing. The only failure is a function key the
  // terminal has no sequence for.
  errors::Result<std::string> encode_input(Modifiers modifiers, const KeyEncodingOptions& options,
                                           bool is_down) const;

  // The variant name, with the number for Function ("Function(5)"). The
  // character of a Char key is typed text and never shown: "Char(<redacted>)".
  std::string debug_text() const;

  friend constexpr bool operator==(const KeyCode&, const KeyCode&) = default;

 private:
  constexpr KeyCode(Kind kind, std::uint32_t value) : kind_(kind), value_(value) {}

  Kind kind_;
  std::uint32_t value_ = 0;  // Char and Function
};

// "Char", "PageUp", "InternalPasteEnd".
std::string_view kind_name(KeyCode::Kind kind);

// A key press as the input parser reports it and the multiplexer carries it.
struct KeyEvent {
  KeyCode key;
  Modifiers modifiers;

  // "KeyEvent { key: UpArrow, modifiers: CTRL }"; the character of a Char key is redacted.
  std::string debug_text() const;

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

}  // namespace input_types::term_keys

template <>
struct fmt::formatter<input_types::term_keys::KeyCode> : fmt::formatter<std::string_view> {
  auto format(const input_types::term_keys::KeyCode& key, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(key.debug_text(), ctx);
  }
};

template <>
struct fmt::formatter<input_types::term_keys::KeyEvent> : fmt::formatter<std::string_view> {
  auto format(const input_types::term_keys::KeyEvent& event, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(event.debug_text(), ctx);
  }
};
