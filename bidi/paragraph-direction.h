#pragma once

// How the paragraph embedding level is chosen (the option `bidi_direction`).

#include <cstdint>
#include <optional>
#include <string_view>

#include <fmt/format.h>

namespace bidi {

enum class ParagraphDirectionHint : std::uint8_t {
  LeftToRight = 0,      // level 0
  RightToLeft = 1,      // level 1
  AutoLeftToRight = 2,  // first strong character; level 0 without one
  AutoRightToLeft = 3,  // first strong character; level 1 without one
};

// "LeftToRight", "RightToLeft", "AutoLeftToRight", "AutoRightToLeft".
std::string_view paragraph_direction_hint_name(ParagraphDirectionHint value);

// Exact, case-sensitive match of one of the four names.
std::optional<ParagraphDirectionHint> parse_paragraph_direction_hint(std::string_view text);

}  // namespace bidi

template <>
struct fmt::formatter<bidi::ParagraphDirectionHint> : fmt::formatter<std::string_view> {
  auto format(bidi::ParagraphDirectionHint value, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(
        bidi::paragraph_direction_hint_name(value), ctx);
  }
};
