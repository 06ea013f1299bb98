#pragma once

// The bound on what a program's output can write into the log. A program
// may write any number of unknown, malformed or dropped sequences, and each
// would otherwise be a record of its own: while a thread handles one pane's
// output (with a ScopedOutputLogLimit in place), records above debug level
// pass at most once a second; the others are written at debug level, and the
// next one that passes says how many were held back.
//
//   logging::OutputLogLimit limit;                  // one per pane
//   logging::ScopedOutputLogLimit scope(limit);     // while its output is handled

#include <atomic>
#include <chrono>
#include <cstdint>

namespace logging {

class OutputLogLimit {
 public:
  using Clock = std::chrono::steady_clock;

  // Whether a record above debug level may pass at `now`; when it may,
  // `held_back` is set to the number of records held back since the last
  // one that passed. Safe to call from several threads.
  bool admit(Clock::time_point now, std::uint64_t& held_back);

 private:
  static constexpr std::int64_t kNever = INT64_MIN;
  std::atomic<std::int64_t> last_passed_ns_{kNever};
  std::atomic<std::uint64_t> held_back_{0};
};

// Makes `limit` the one of this thread's records while the object lives,
// unless one is in place already (the thread that reads a pane's output
// also applies it to the pane's terminal: one limit for both).
class ScopedOutputLogLimit {
 public:
  explicit ScopedOutputLogLimit(OutputLogLimit& limit);
  ~ScopedOutputLogLimit();
  ScopedOutputLogLimit(const ScopedOutputLogLimit&) = delete;
  ScopedOutputLogLimit& operator=(const ScopedOutputLogLimit&) = delete;

 private:
  bool installed_ = false;
};

}  // namespace logging
