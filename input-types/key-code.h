#pragma once

// The logical key of the whole system: the window back ends produce it, key
// tables and the configuration name it, the terminal encodes it for the
// program in a pane and the multiplexer carries it. Keys that type a control
// character are Char values everywhere (Enter is Char 13, Backspace Char 8,
// Tab 9, Escape 27, Delete 127) and the keypad digits are Numpad(n).
//
// Two numberings are fixed because peers read them. The first 75 kinds, the
// keys a window back end produces, are in the order of their variant index
// (kind_from_index: Char 0, Function 46, KeyPadBegin 74). The multiplexer's
// key table (wire_index, from_wire) names Enter, the keypad digits and the
// other control keys separately; keys that only the window layer sees
// (Composed, RawCode, Physical, VoidSymbol) have no entry there.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "errors/error.h"
#include "input-types/modifiers.h"
#include "input-types/phys-key-code.h"

namespace input_types {

class KeyCode {
 public:
  enum class Kind : std::uint8_t {
    Char,      // one Unicode scalar value
    Composed,  // several characters, such as an input method's result
    RawCode,   // a platform key code with no mapping
    Physical,  // a PhysKeyCode
    Hyper,
    Super,
    Meta,
    Cancel,
    Clear,
    Shift,
    LeftShift,
    RightShift,
    Control,
    LeftControl,
    RightControl,
    Alt,
    LeftAlt,
    RightAlt,
    Pause,
    CapsLock,
    VoidSymbol,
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
    Help,
    LeftWindows,
    RightWindows,
    Applications,
    Sleep,
    Numpad,  // keypad digit 0 to 9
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
    // Keys of terminal input that no window back end produces; the last two are
    // the input parser's bracketed-paste markers.
    Menu,
    LeftMenu,
    RightMenu,
    InternalPasteStart,
    InternalPasteEnd,
  };
  static constexpr std::size_t kKindCount = 80;
  // How many kinds have a variant index: the keys of window events.
  static constexpr std::size_t kEventKindCount = 75;
  // The kind with variant index `index`, none beyond the event kinds.
  static std::optional<Kind> kind_from_index(std::uint32_t index);

  // The wire table: 90 entries, Char first, Function at 59, InternalPasteEnd
  // last. Char carries its code point and Function its number beside the index.
  static constexpr std::uint32_t kWireCount = 90;
  // The key's wire index, none for keys the wire cannot carry.
  std::optional<std::uint32_t> wire_index() const;
  // The key of wire entry `index`; `value` is the character of entry 0 and
  // the number of entry 59 and is ignored otherwise. None past the table.
  static std::optional<KeyCode> from_wire(std::uint32_t index, std::uint32_t value = 0);
  // The name of wire entry `index` ("Enter", "Numpad3"), "?" past the table.
  static std::string_view wire_name(std::uint32_t index);

  // Keys that produce control characters are Char values, not named kinds.
  static constexpr char32_t kBackspace = 8;
  static constexpr char32_t kTab = 9;
  static constexpr char32_t kEnter = 13;
  static constexpr char32_t kEscape = 27;
  static constexpr char32_t kDelete = 127;

  // A kind without payload; a kind that carries one gets a zero payload
  // (Char U+0000, empty Composed text, Physical A, number 0).
  KeyCode(Kind kind);  // NOLINT: implicit on purpose, KeyCode k = KeyCode::Kind::PageUp

  // A value that is no Unicode scalar value becomes U+FFFD.
  static KeyCode Char(char32_t c);
  static KeyCode Composed(std::string text);
  static KeyCode RawCode(std::uint32_t code);
  static KeyCode Physical(PhysKeyCode key);
  static KeyCode Numpad(std::uint8_t digit);
  static KeyCode Function(std::uint8_t number);

  // `Char` for exactly one Unicode scalar value, else `Composed` (also for
  // the empty text).
  static KeyCode from_text(std::string_view text);

  Kind kind() const { return kind_; }
  bool is(Kind kind) const { return kind_ == kind; }

  // The payload when the key is of that kind, else none.
  std::optional<char32_t> as_char() const;
  const std::string* as_composed() const;
  std::optional<std::uint32_t> as_raw_code() const;
  std::optional<PhysKeyCode> as_physical() const;
  std::optional<std::uint8_t> as_numpad() const;
  std::optional<std::uint8_t> as_function() const;

  // SHIFT folded into letters: a shifted "a" becomes "A" without SHIFT, a
  // shifted "A" loses SHIFT, anything else keeps it. Sided bits stay.
  std::pair<KeyCode, Modifiers> normalize_shift(Modifiers modifiers) const;

  // A key that only changes what other keys mean (Shift, Control, Alt,
  // Super, Hyper, Meta, the Windows keys and Caps Lock).
  bool is_modifier() const;

  // The physical key that produces this key in the US layout, if any.
  std::optional<PhysKeyCode> to_phys() const;

  // Text form for key tables: "mapped:a", "raw:12", "F5", "PageUp".
  std::string to_string() const;

  // Parses a key name of the configuration (without the "mapped:", "phys:"
  // or "raw:" prefixes, which belong to the configuration layer).
  static errors::Result<KeyCode> from_str(std::string_view text);

  // For log records: the kind and any payload except typed text, which
  // prints as "Char(<redacted>)" for Char and Composed keys alike.
  std::string debug_text() const;

  friend bool operator==(const KeyCode&, const KeyCode&) = default;

 private:
  KeyCode(Kind kind, std::uint32_t value, std::string text)
      : kind_(kind), value_(value), text_(std::move(text)) {}

  Kind kind_;
  std::uint32_t value_ = 0;  // Char, RawCode, Physical index, Numpad, Function
  std::string text_;         // Composed
};

// "Char", "PageUp", "KeyPadBegin".
std::string_view kind_name(KeyCode::Kind kind);

}  // namespace input_types

template <>
struct std::hash<input_types::KeyCode> {
  std::size_t operator()(const input_types::KeyCode& key) const noexcept;
};

template <>
struct fmt::formatter<input_types::KeyCode> : fmt::formatter<std::string_view> {
  auto format(const input_types::KeyCode& key, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(key.debug_text(), ctx);
  }
};
