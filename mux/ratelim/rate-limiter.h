#pragma once

// Admits or refuses units of work at a configured rate without ever waiting
// (the generic cell rate algorithm). Up to `capacity` units pass at once,
// then one more every 1/capacity seconds. The capacity comes from the
// configuration: `current` answers the configuration's generation and the
// capacity it gives; when the generation changes and the capacity with it,
// the limiter starts over with a fresh burst allowance. A capacity of 0
// refuses every check.
//
//   RateLimiter limiter([] { return LimiterConfig{generation(), prefetches_per_second()}; });
//   if (limiter.non_blocking_admittance_check(1)) fetch_lines();

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace mux {

struct LimiterConfig {
  std::uint64_t generation = 0;
  std::uint32_t capacity = 0;
};

class RateLimiter {
 public:
  // Monotonic time; the default is the steady clock.
  using Clock = std::function<std::chrono::nanoseconds()>;

  explicit RateLimiter(std::function<LimiterConfig()> current, Clock clock = {});

  // True when `amount` units are admitted now. An amount of 0 is a fatal
  // programming error ("amount to be non-zero").
  bool non_blocking_admittance_check(std::uint32_t amount);

 private:
  void start_over(std::uint32_t capacity);

  std::function<LimiterConfig()> current_;
  Clock clock_;
  std::uint64_t generation_;
  std::uint32_t capacity_ = 0;
  std::int64_t interval_ns_ = 0;            // T
  std::int64_t tolerance_ns_ = 0;           // T × capacity
  std::optional<std::int64_t> arrival_ns_;  // theoretical arrival time
};

}  // namespace mux
