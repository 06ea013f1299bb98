#pragma once

// A countdown clock that moves only when a test moves it, from any thread.

#include <atomic>
#include <chrono>
#include <memory>

#include "mux/connect-ui/countdown.h"

namespace mux::testing {

class FakeClock {
 public:
  CountdownClock clock() const {
    return [offset = offset_] { return kStart + std::chrono::nanoseconds(offset->load()); };
  }
  void advance(std::chrono::nanoseconds by) { offset_->fetch_add(by.count()); }

 private:
  static constexpr std::chrono::steady_clock::time_point kStart{std::chrono::hours(1)};
  std::shared_ptr<std::atomic<std::int64_t>> offset_ =
      std::make_shared<std::atomic<std::int64_t>>(0);
};

}  // namespace mux::testing
