/*
 * Lets at most one record a second through per limit, using two atomics instead of a lock, and
 * ties a limit to the current thread by a thread-local pointer that the scope object sets and
 * clears.
 */
#include "logging/output-log-limit.h"

#include "logging/output-log-limit-detail.h"

namespace logging {

namespace detail {
thread_local OutputLogLimit* output_log_limit = nullptr;
}  // namespace detail

bool OutputLogLimit::admit(Clock::time_point now, std::uint64_t& held_back) {
  const std::int64_t now_ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  std::int64_t last = last_passed_ns_.load(std::memory_order_relaxed);
  constexpr std::int64_t kSecond = 1'000'000'000;
  // kNever is tested first because subtracting INT64_MIN would overflow. A failed exchange reloads
  // `last`, so the loop tests again against the winner's time.
  while (last == kNever || now_ns - last >= kSecond) {
    if (last_passed_ns_.compare_exchange_weak(last, now_ns, std::memory_order_relaxed)) {
      held_back = held_back_.exchange(0, std::memory_order_relaxed);
      return true;
    }
  }
  held_back_.fetch_add(1, std::memory_order_relaxed);
  return false;
}

ScopedOutputLogLimit::ScopedOutputLogLimit(OutputLogLimit& limit) {
  if (detail::output_log_limit != nullptr) return;
  detail::output_log_limit = &limit;
  installed_ = true;
}

ScopedOutputLogLimit::~ScopedOutputLogLimit() {
  if (installed_) detail::output_log_limit = nullptr;
}

}  // namespace logging
