#pragma once

// Embedding levels and run directions.

#include <cstdint>
#include <string_view>

#include <fmt/format.h>

#include "bidi/bidi-class.h"

namespace bidi {

enum class Direction : std::uint8_t { LeftToRight = 0, RightToLeft = 1 };

// "LeftToRight" or "RightToLeft".
std::string_view direction_name(Direction value);

// The deepest explicit embedding level; implicit rules can add one more.
inline constexpr int max_depth = 125;

// A signed 8-bit embedding level; -1 marks a character removed by the explicit
// rules, which has no level at all.
struct Level {
  std::int8_t value = 0;

  constexpr Level() = default;
  constexpr explicit Level(int level) : value(static_cast<std::int8_t>(level)) {}

  static constexpr Level removed() { return Level(-1); }

  constexpr bool is_removed() const { return value < 0; }
  constexpr bool is_rtl() const { return (value & 1) != 0; }
  constexpr Direction direction() const {
    return is_rtl() ? Direction::RightToLeft : Direction::LeftToRight;
  }
  // The direction written into a class slot: LeftToRight or RightToLeft.
  constexpr BidiClass direction_class() const {
    return is_rtl() ? BidiClass::RightToLeft : BidiClass::LeftToRight;
  }

  friend constexpr auto operator<=>(Level, Level) = default;
};

}  // namespace bidi

template <>
struct fmt::formatter<bidi::Direction> : fmt::formatter<std::string_view> {
  auto format(bidi::Direction value, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(bidi::direction_name(value), ctx);
  }
};

// "Level(3)".
template <>
struct fmt::formatter<bidi::Level> {
  constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
  auto format(bidi::Level level, fmt::format_context& ctx) const {
    return fmt::format_to(ctx.out(), "Level({})", static_cast<int>(level.value));
  }
};
