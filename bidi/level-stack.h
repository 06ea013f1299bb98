#pragma once

// The directional status stack of the explicit-level rules. Fixed arrays: the
// level check before every push bounds the stack at one entry for the
// paragraph plus one per level from 1 to max_depth, so it never allocates.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <fmt/format.h>

#include "bidi/level.h"

namespace bidi {

enum class OverrideStatus : std::uint8_t { Neutral = 0, LTR = 1, RTL = 2 };

// "Neutral", "LTR", "RTL".
std::string_view override_status_name(OverrideStatus value);

class DirectionalStatusStack {
 public:
  static constexpr std::size_t capacity = max_depth + 1;

  // Pushing onto a full stack is ignored; callers check levels first, so it
  // cannot happen in correct use.
  void push(Level level, OverrideStatus override_status, bool isolate);
  // Popping an empty stack is ignored.
  void pop();

  std::size_t depth() const { return count_; }
  bool empty() const { return count_ == 0; }

  // Top of the stack; only valid while not empty.
  Level last_level() const { return levels_[count_ - 1]; }
  OverrideStatus last_override_status() const { return overrides_[count_ - 1]; }
  bool last_isolate() const { return isolates_[count_ - 1]; }

 private:
  std::array<Level, capacity> levels_{};
  std::array<OverrideStatus, capacity> overrides_{};
  std::array<bool, capacity> isolates_{};
  std::size_t count_ = 0;
};

}  // namespace bidi

template <>
struct fmt::formatter<bidi::OverrideStatus> : fmt::formatter<std::string_view> {
  auto format(bidi::OverrideStatus value, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(bidi::override_status_name(value), ctx);
  }
};
