#pragma once

// The three numberings of a screen's rows and the half-open ranges over them.
//
//   PhysRowIndex    position in the screen's line list, 0 = oldest line kept
//   VisibleRowIndex row on the screen, 0 = top visible row
//   StableRowIndex  number a line keeps while it stays in the list, even when
//                   older lines are dropped (physical index + offset)

#include <cstddef>
#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace term {

using PhysRowIndex = std::size_t;
using VisibleRowIndex = std::int64_t;
using StableRowIndex = std::int64_t;

// `start` inclusive, `end` exclusive.
template <class T>
struct HalfOpen {
  T start{};
  T end{};

  // Zero for an empty or reversed range. Computed unsigned, so the widest
  // signed range does not overflow.
  std::size_t size() const {
    return end > start ? static_cast<std::size_t>(end) - static_cast<std::size_t>(start) : 0;
  }
  bool empty() const { return !(start < end); }
  bool contains(T value) const { return start <= value && value < end; }

  friend bool operator==(const HalfOpen&, const HalfOpen&) = default;
};

using VisibleRowRange = HalfOpen<VisibleRowIndex>;
using StableRowRange = HalfOpen<StableRowIndex>;
using PhysRowRange = HalfOpen<PhysRowIndex>;
using ColumnRange = HalfOpen<std::size_t>;

}  // namespace term

// "2..5".
template <class T>
struct fmt::formatter<term::HalfOpen<T>> : fmt::formatter<std::string_view> {
  auto format(const term::HalfOpen<T>& range, fmt::format_context& ctx) const {
    return fmt::format_to(ctx.out(), "{}..{}", range.start, range.end);
  }
};
