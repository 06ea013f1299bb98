#pragma once

// The 16-bit flag set of a line: hyperlink bookkeeping, the size of a
// double-width or double-height row, and the bidirectional presentation.

#include <cstdint>
#include <string>

namespace surface {

struct LineBits {
  std::uint16_t value = 0;

  static constexpr std::uint16_t NONE = 0x0;
  static constexpr std::uint16_t BIDI_ENABLED = 0x1;
  static constexpr std::uint16_t HAS_HYPERLINK = 0x2;
  static constexpr std::uint16_t SCANNED_IMPLICIT_HYPERLINKS = 0x4;
  static constexpr std::uint16_t HAS_IMPLICIT_HYPERLINKS = 0x8;
  static constexpr std::uint16_t DOUBLE_WIDTH = 0x10;
  static constexpr std::uint16_t DOUBLE_HEIGHT_TOP = 0x20;
  static constexpr std::uint16_t DOUBLE_HEIGHT_BOTTOM = 0x40;
  static constexpr std::uint16_t DOUBLE_WIDTH_HEIGHT_MASK = 0x70;
  static constexpr std::uint16_t RTL = 0x80;
  static constexpr std::uint16_t AUTO_DETECT_DIRECTION = 0x100;
  static constexpr std::uint16_t KNOWN = 0x1FF;

  constexpr LineBits() = default;
  constexpr explicit LineBits(std::uint16_t bits) : value(bits) {}

  constexpr bool contains(std::uint16_t flags) const { return (value & flags) == flags; }
  constexpr bool intersects(std::uint16_t flags) const { return (value & flags) != 0; }
  constexpr void set(std::uint16_t flags) { value = static_cast<std::uint16_t>(value | flags); }
  // Clearing drops every bit that names no flag as well.
  constexpr void clear(std::uint16_t flags) {
    value = static_cast<std::uint16_t>(value & KNOWN & ~flags);
  }
  constexpr bool empty() const { return value == 0; }

  // "LineBits(HAS_HYPERLINK | SCANNED_IMPLICIT_HYPERLINKS)", "LineBits(0x0)".
  std::string to_string() const;

  friend constexpr bool operator==(LineBits, LineBits) = default;
};

}  // namespace surface
