// The rate limiter's reload check and GCRA test.

#include "mux/ratelim/rate-limiter.h"

#include <algorithm>

#include "errors/panic.h"

namespace mux {

namespace {
// Keeps one theoretical arrival time in nanoseconds instead of a token count. Each check first
// picks up a configuration change, then compares that time with the clock, and moves it forward
// only when the units are admitted.
constexpr std::int64_t kSecondNs = 1'000'000'000;
}  // namespace

RateLimiter::RateLimiter(std::function<LimiterConfig()> current, Clock clock)
    : current_(std::move(current)), clock_(std::move(clock)) {
  if (!clock_) {
    auto start = std::chrono::steady_clock::now();
    clock_ = [start] { return std::chrono::steady_clock::now() - start; };
  }
  LimiterConfig config = current_();
  generation_ = config.generation;
  start_over(config.capacity);
}

void RateLimiter::start_over(std::uint32_t capacity) {
  capacity_ = capacity;
  interval_ns_ = capacity == 0 ? 0 : kSecondNs / capacity;
  tolerance_ns_ = interval_ns_ * capacity;
  arrival_ns_.reset();
}

bool RateLimiter::non_blocking_admittance_check(std::uint32_t amount) {
  LimiterConfig config = current_();
  if (config.generation != generation_) {
    // An unchanged capacity keeps the arrival time, so a reload alone grants no new burst.
    if (config.capacity != capacity_) start_over(config.capacity);
    generation_ = config.generation;
  }
  if (amount == 0) errors::panic("amount to be non-zero");
  if (capacity_ == 0) return false;

  // At most 2^32 × 10^9 ns: no overflow in 64 bits.
  std::int64_t need = static_cast<std::int64_t>(amount) * interval_ns_;
  if (need > tolerance_ns_) return false;
  std::int64_t now = clock_().count();
  std::int64_t arrival = arrival_ns_.value_or(now + interval_ns_);
  // With capacity 10 and ten units admitted at 5 s, arrival is 6.1 s; one more needs 5.1 s on the
  // clock.
  if (arrival + need - interval_ns_ - tolerance_ns_ > now) return false;
  arrival_ns_ = std::max(arrival, now) + need;
  return true;
}

}  // namespace mux
