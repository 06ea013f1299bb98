#pragma once

// Rasterizer flags a configuration adds to the ones the font stack chooses:
// a set of FreeType load flags, held in their FreeType bit values (this
// library does not use FreeType itself). Configured as flag names joined by
// "|" ("NO_HINTING | MONOCHROME"), each name trimmed and matched exactly.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace config {

class FreeTypeLoadFlags {
 public:
  static constexpr std::uint32_t kNoHinting = 0x2;
  static constexpr std::uint32_t kNoBitmap = 0x8;
  static constexpr std::uint32_t kForceAutohint = 0x20;
  static constexpr std::uint32_t kMonochrome = 0x1000;
  static constexpr std::uint32_t kNoAutohint = 0x8000;
  static constexpr std::uint32_t kSvgOnly = 0x800000;
  static constexpr std::uint32_t kNoSvg = 0x1000000;

  constexpr FreeTypeLoadFlags() = default;  // DEFAULT, the empty set
  constexpr explicit FreeTypeLoadFlags(std::uint32_t bits) : bits_(bits) {}
  constexpr std::uint32_t bits() const { return bits_; }

  // Fails with "invalid FreeTypeLoadFlags `{piece}` in `{text}`" at the
  // first piece that names no flag (an empty piece included).
  static std::expected<FreeTypeLoadFlags, std::string> parse(std::string_view text);
  // "DEFAULT", or the names of the set flags joined by "|" in the order
  // NO_HINTING, NO_BITMAP, NO_SVG, SVG_ONLY, FORCE_AUTOHINT, MONOCHROME,
  // NO_AUTOHINT. Bits without a name are left out.
  std::string to_text() const;

  // A String parsed as above; a parse failure is a Message.
  static std::expected<FreeTypeLoadFlags, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  // "DEFAULT", or the set names joined by " | " (NO_SVG before SVG_ONLY),
  // then the hexadecimal value of bits without a name ("NO_SVG | 0x4").
  void debug(dynamic_value::DebugWriter& writer) const;

  friend constexpr bool operator==(FreeTypeLoadFlags, FreeTypeLoadFlags) = default;

 private:
  std::uint32_t bits_ = 0;
};

}  // namespace config
