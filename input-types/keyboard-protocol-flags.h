/*
 * Holds the set of enhancement flags as a 16-bit value with a named constant for each of its five
 * bits, and lets fmt print it through debug_text(), so log records and direct calls show the same
 * text.
 */
#pragma once

// The enhancement flags of the progressive (kitty) keyboard protocol that an
// application pushes for its pane.

#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "input-types/bit-flags.h"

namespace input_types {

class KeyboardProtocolFlags : public BitFlags<KeyboardProtocolFlags, std::uint16_t> {
 public:
  // The union of the flags below: 1 + 2 + 4 + 8 + 16 = 31. It has to grow with a flag that is
  // added.
  static constexpr std::uint16_t kKnownBits = 0x1F;

  // Only declared here, because the class is still incomplete inside its own body; the constexpr
  // definitions follow it.
  static const KeyboardProtocolFlags NONE;
  static const KeyboardProtocolFlags DISAMBIGUATE_ESCAPE_CODES;
  static const KeyboardProtocolFlags REPORT_EVENT_TYPES;
  static const KeyboardProtocolFlags REPORT_ALTERNATE_KEYS;
  static const KeyboardProtocolFlags REPORT_ALL_KEYS_AS_ESCAPE_CODES;
  static const KeyboardProtocolFlags REPORT_ASSOCIATED_TEXT;

  // For log records: "DISAMBIGUATE_ESCAPE_CODES | 0x20"; "NONE" when empty.
  std::string debug_text() const;
};

inline constexpr KeyboardProtocolFlags KeyboardProtocolFlags::NONE =
    KeyboardProtocolFlags::from_bits(0);
inline constexpr KeyboardProtocolFlags KeyboardProtocolFlags::DISAMBIGUATE_ESCAPE_CODES =
    KeyboardProtocolFlags::from_bits(1);
inline constexpr KeyboardProtocolFlags KeyboardProtocolFlags::REPORT_EVENT_TYPES =
    KeyboardProtocolFlags::from_bits(2);
inline constexpr KeyboardProtocolFlags KeyboardProtocolFlags::REPORT_ALTERNATE_KEYS =
    KeyboardProtocolFlags::from_bits(4);
inline constexpr KeyboardProtocolFlags KeyboardProtocolFlags::REPORT_ALL_KEYS_AS_ESCAPE_CODES =
    KeyboardProtocolFlags::from_bits(8);
inline constexpr KeyboardProtocolFlags KeyboardProtocolFlags::REPORT_ASSOCIATED_TEXT =
    KeyboardProtocolFlags::from_bits(16);

}  // namespace input_types

template <>
struct fmt::formatter<input_types::KeyboardProtocolFlags> : fmt::formatter<std::string_view> {
  auto format(input_types::KeyboardProtocolFlags value, fmt::format_context& ctx) const {
    // The temporary string lives until the full expression ends, so the view the base formatter
    // gets stays valid for the call.
    return fmt::formatter<std::string_view>::format(value.debug_text(), ctx);
  }
};
