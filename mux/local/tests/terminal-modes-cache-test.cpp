/*
 * Drives the cache with invented times and readers that count their calls, so the tests need
 * neither a real pty nor a sleep. One test walks a table of steps and compares the reads before
 * and after each get; the other checks that an answer of no modes is remembered too. Time moves
 * only through the value passed to get, and output is reported by calling output_applied before
 * it.
 */
#include "mux/local/terminal-modes-cache.h"

#include <gtest/gtest.h>

namespace mux {
namespace {

using Clock = TerminalModesCache::Clock;
using std::chrono::milliseconds;

// Each step may change the pty's modes, apply output and let time pass; the
// cache must then read the pty again exactly when it said, and whenever it
// read, hand out what a read of the pty gives.
TEST(TerminalModesCacheTest, ReadsThePtyAgainAfterOutputOrOnceTheLastReadIsOld) {
  tcflag_t pty_flags = ECHO;
  int reads = 0;
  const TerminalModesCache::Reader read = [&]() -> std::optional<termios> {
    ++reads;
    termios modes{};
    modes.c_lflag = pty_flags;
    return modes;
  };
  struct Step {
    const char* what;
    tcflag_t flags;
    bool output;
    Clock::duration later;
    bool reads_again;
  };
  // The steps share one cache, so their order matters. The prompt is read at 48 ms; the next two
  // steps come 500 and 600 ms later and must not read, so a kMaxAge below 600 ms would fail here.
  const Step steps[] = {
      {"first frame", ECHO, false, {}, true},
      {"nothing changed", ECHO, false, milliseconds(16), false},
      {"echo off, no output yet", ICANON, false, milliseconds(16), false},
      {"its prompt", ICANON, true, milliseconds(16), true},
      {"frames after it", ICANON, false, milliseconds(500), false},
      {"echo on, silent", ECHO, false, milliseconds(100), false},
      {"a second after the last read", ECHO, false, TerminalModesCache::kMaxAge, true},
      {"output that changed nothing", ECHO, true, milliseconds(1), true},
  };
  TerminalModesCache cache;
  Clock::time_point now{};
  for (const Step& step : steps) {
    pty_flags = step.flags;
    if (step.output) cache.output_applied();
    now += step.later;
    const int before = reads;
    const std::optional<termios> got = cache.get(now, read);
    EXPECT_EQ(reads - before, step.reads_again ? 1 : 0) << step.what;
    ASSERT_TRUE(got) << step.what;
    // Without a read the cache may hand out older flags: in the third step the pty already has
    // ICANON while the last read saw ECHO. Only a fresh read is compared.
    if (step.reads_again) {
      EXPECT_EQ(got->c_lflag, pty_flags) << step.what;
    }
  }
}

TEST(TerminalModesCacheTest, APtyWithoutModesIsAskedAgainAfterOutput) {
  int reads = 0;
  TerminalModesCache cache;
  const auto none = [&]() -> std::optional<termios> {
    ++reads;
    return std::nullopt;
  };
  EXPECT_FALSE(cache.get(Clock::time_point{}, none));
  // The empty answer from a millisecond ago still counts, so the reader isn't called a second
  // time.
  EXPECT_FALSE(cache.get(Clock::time_point{} + milliseconds(1), none));
  EXPECT_EQ(reads, 1);
  cache.output_applied();
  EXPECT_FALSE(cache.get(Clock::time_point{} + milliseconds(2), none));
  EXPECT_EQ(reads, 2);
}

}  // namespace
}  // namespace mux
