// The rate limiter: burst, steady rate, amounts beyond the burst, reloads
// and a capacity of 0, on a clock the test moves.

#include <gtest/gtest.h>

#include <chrono>

#include "mux/ratelim/rate-limiter.h"

namespace mux {
namespace {

using namespace std::chrono_literals;

struct Fixture {
  LimiterConfig config;
  std::chrono::nanoseconds now{5s};
  RateLimiter limiter{[this] { return config; }, [this] { return now; }};

  explicit Fixture(std::uint32_t capacity) : config{1, capacity} {}
};

// Each step moves the clock by `advance`, then checks `amount` units.
struct Step {
  std::chrono::nanoseconds advance;
  std::uint32_t amount;
  bool admitted;
};

struct LimiterCase {
  const char* name;
  std::uint32_t capacity;
  std::vector<Step> steps;
};

std::vector<Step> repeat(int times, Step step) { return std::vector<Step>(times, step); }

std::vector<Step> join(std::vector<std::vector<Step>> parts) {
  std::vector<Step> out;
  for (auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(RateLimiterTest, BurstAndSteadyRate) {
  const LimiterCase cases[] = {
      {"ten pass in a burst, the eleventh fails, one more after 100 ms", 10,
       join({repeat(10, {0ms, 1, true}), {{0ms, 1, false}, {100ms, 1, true}, {0ms, 1, false}}})},
      {"an amount above the capacity never passes",
       10,
       {{0ms, 11, false}, {10s, 11, false}, {0ms, 10, true}}},
      {"the whole burst at once, then nothing until refilled",
       10,
       {{0ms, 10, true}, {50ms, 1, false}, {50ms, 1, true}, {1s, 10, true}}},
      {"steady rate of one per interval", 4,
       join({repeat(4, {0ms, 1, true}), repeat(6, {250ms, 1, true}), {{0ms, 1, false}}})},
      {"a refused check leaves the state unchanged",
       2,
       {{0ms, 2, true}, {0ms, 2, false}, {0ms, 1, false}, {500ms, 1, true}}},
      {"capacity one admits one per second",
       1,
       {{0ms, 1, true}, {999ms, 1, false}, {1ms, 1, true}, {0ms, 2, false}}},
      {"capacity zero refuses everything", 0, {{0ms, 1, false}, {10s, 1, false}}},
  };
  for (const LimiterCase& c : cases) {
    Fixture f(c.capacity);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      f.now += c.steps[i].advance;
      EXPECT_EQ(f.limiter.non_blocking_admittance_check(c.steps[i].amount), c.steps[i].admitted)
          << c.name << ", step " << i;
    }
  }
}

TEST(RateLimiterTest, ReloadWithANewCapacityStartsOver) {
  Fixture f(2);
  EXPECT_TRUE(f.limiter.non_blocking_admittance_check(2));
  EXPECT_FALSE(f.limiter.non_blocking_admittance_check(1));

  // A new generation with the same capacity keeps the history.
  f.config.generation = 2;
  EXPECT_FALSE(f.limiter.non_blocking_admittance_check(1));

  // Another capacity gives a fresh burst at the next check.
  f.config = {3, 5};
  EXPECT_TRUE(f.limiter.non_blocking_admittance_check(5));
  EXPECT_FALSE(f.limiter.non_blocking_admittance_check(1));

  // Reloaded to 0 refuses; back to a positive value admits again.
  f.config = {4, 0};
  EXPECT_FALSE(f.limiter.non_blocking_admittance_check(1));
  f.config = {5, 1};
  EXPECT_TRUE(f.limiter.non_blocking_admittance_check(1));
}

TEST(RateLimiterDeathTest, AmountZeroIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Fixture f(10);
  EXPECT_DEATH(f.limiter.non_blocking_admittance_check(0), "amount to be non-zero");
}

}  // namespace
}  // namespace mux
