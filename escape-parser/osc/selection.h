#pragma once

// The clipboard targets of OSC 52.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "escape-parser/escape-parser-error.h"
#include "input-types/bit-flags.h"

namespace escape_parser::osc {

class Selection : public input_types::BitFlags<Selection, std::uint16_t> {
 public:
  static constexpr std::uint16_t kKnownBits = 0x3FFE;

  static const Selection NONE;
  static const Selection CLIPBOARD;
  static const Selection PRIMARY;
  static const Selection SELECT;
  static const Selection CUT0;
  static const Selection CUT1;
  static const Selection CUT2;
  static const Selection CUT3;
  static const Selection CUT4;
  static const Selection CUT5;
  static const Selection CUT6;
  static const Selection CUT7;
  static const Selection CUT8;
  static const Selection CUT9;

  // The letters of OSC 52: "c", "p", "s", "0" to "9"; empty means SELECT | CUT0.
  // Any other byte fails with "invalid selection [<bytes>]".
  static std::expected<Selection, EscapeParserError> try_parse(std::string_view letters);

  // One letter per set bit in the order c, p, s, 0 to 9.
  std::string to_string() const;
  // "CLIPBOARD | PRIMARY"; "0x0" when empty.
  std::string debug_text() const;
};

inline constexpr Selection Selection::NONE = Selection::from_bits(0);
inline constexpr Selection Selection::CLIPBOARD = Selection::from_bits(0x2);
inline constexpr Selection Selection::PRIMARY = Selection::from_bits(0x4);
inline constexpr Selection Selection::SELECT = Selection::from_bits(0x8);
inline constexpr Selection Selection::CUT0 = Selection::from_bits(0x10);
inline constexpr Selection Selection::CUT1 = Selection::from_bits(0x20);
inline constexpr Selection Selection::CUT2 = Selection::from_bits(0x40);
inline constexpr Selection Selection::CUT3 = Selection::from_bits(0x80);
inline constexpr Selection Selection::CUT4 = Selection::from_bits(0x100);
inline constexpr Selection Selection::CUT5 = Selection::from_bits(0x200);
inline constexpr Selection Selection::CUT6 = Selection::from_bits(0x400);
inline constexpr Selection Selection::CUT7 = Selection::from_bits(0x800);
inline constexpr Selection Selection::CUT8 = Selection::from_bits(0x1000);
inline constexpr Selection Selection::CUT9 = Selection::from_bits(0x2000);

}  // namespace escape_parser::osc
