#pragma once

// The usage record of a recently used entry: a score that grows by one with
// every use and halves with every half-life that passes without one.
// Elapsed times count in whole milliseconds and are used in seconds.
//
//   Frecency f = Frecency::fresh(now);
//   f.register_access(now);          // f.frecency == 1.0
//   double s = f.score(later);       // 0.5 three days later

#include <chrono>
#include <cstdint>

namespace gui::recent_entries {

using Clock = std::chrono::system_clock;

struct Frecency {
  static constexpr std::chrono::seconds kHalfLife{259200};  // three days

  std::chrono::nanoseconds half_life = kHalfLife;
  Clock::time_point last_accessed;
  double frecency = 0;
  std::uint64_t num_accesses = 0;

  static Frecency fresh(Clock::time_point now) { return Frecency{kHalfLife, now, 0, 0}; }

  double score(Clock::time_point now) const;
  void register_access(Clock::time_point now);

  friend bool operator==(const Frecency&, const Frecency&) = default;
};

}  // namespace gui::recent_entries
