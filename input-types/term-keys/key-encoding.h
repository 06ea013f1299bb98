#pragma once

// The terminal's key encoder: the bytes a program in a terminal expects for
// a key press, what the encoder is told about that terminal, and the
// control-character mapping it uses.

#include <cstdint>
#include <optional>
#include <string>

#include "errors/error.h"
#include "input-types/key-code.h"
#include "input-types/modifiers.h"

namespace input_types::term_keys {

// The key encoding a terminal has in force: a kind and a value (the kitty
// keyboard flags for Kitty, 0 otherwise).
struct KeyEncoding {
  enum class Kind : std::uint16_t { Xterm = 0, CsiU = 1, Win32 = 2, Kitty = 3 };

  Kind kind = Kind::Xterm;
  std::uint16_t value = 0;

  static constexpr KeyEncoding xterm() { return {Kind::Xterm, 0}; }
  static constexpr KeyEncoding csi_u() { return {Kind::CsiU, 0}; }
  static constexpr KeyEncoding win32() { return {Kind::Win32, 0}; }
  static constexpr KeyEncoding kitty(std::uint16_t flags) { return {Kind::Kitty, flags}; }

  friend constexpr bool operator==(const KeyEncoding&, const KeyEncoding&) = default;
};

struct KeyEncodingOptions {
  // Only CsiU changes what the encoder writes; Win32 and Kitty encode as Xterm
  // here (kitty keys are encoded on the window side).
  KeyEncoding encoding;
  // DECCKM: plain arrows, Home and End use SS3.
  bool application_cursor_keys = false;
  // LNM: Enter sends CR LF.
  bool newline_mode = false;
  // The xterm modifyOtherKeys level the program selected; nothing for none or 0.
  std::optional<std::int64_t> modify_other_keys;
};

// The bytes for `key` pressed with `modifiers`. Releases send nothing; an
// empty result means the key sends nothing (so do the keys only the window
// layer knows: Composed, RawCode, Physical, VoidSymbol). The only failure is
// a function key the terminal has no sequence for.
errors::Result<std::string> encode_input(const KeyCode& key, Modifiers modifiers,
                                         const KeyEncodingOptions& options, bool is_down);

// The control character that Ctrl turns a printable ASCII character into,
// or nothing for characters without one.
std::optional<char32_t> control_mapping(char32_t c);

}  // namespace input_types::term_keys
