#pragma once

// How long an animation frame is shown: whole seconds and nanoseconds.

#include <cstdint>
#include <string>

namespace cell {

struct FrameDuration {
  std::uint64_t secs = 0;
  std::uint32_t nanos = 0;  // below 1e9

  static FrameDuration from_millis(std::uint64_t millis) {
    return {millis / 1000, static_cast<std::uint32_t>(millis % 1000) * 1000000u};
  }
  static FrameDuration from_nanos(std::uint64_t nanos) {
    return {nanos / 1000000000u, static_cast<std::uint32_t>(nanos % 1000000000u)};
  }
  // Seconds as a double, rounded to the nearest nanosecond; negative, NaN and
  // too large values saturate at zero and the largest duration.
  static FrameDuration from_secs_f64(double secs);
  static FrameDuration max();

  double as_secs_f64() const { return static_cast<double>(secs) + nanos / 1e9; }
  // Whole seconds and nanoseconds each in single precision, then added.
  float as_secs_f32() const {
    return static_cast<float>(secs) + static_cast<float>(nanos) / 1e9f;
  }
  std::uint64_t as_millis_saturating() const;

  // "1.5s", "100ms", "0ns".
  std::string debug_string() const;

  friend bool operator==(const FrameDuration&, const FrameDuration&) = default;
  friend auto operator<=>(const FrameDuration&, const FrameDuration&) = default;
};

}  // namespace cell
