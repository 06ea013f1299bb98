/*
 * Checks the in-memory log store, which keeps the latest entries of each level in a separate ring
 * and returns them merged into one sorted list. The tests push entries with made-up times, so
 * order and overflow don't depend on the clock, then read everything back through lines().
 */
#include "startup-env/ring-log.h"

#include <algorithm>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace startup_env {
namespace {

using logging::Level;
using std::chrono::milliseconds;
using std::chrono::system_clock;

// A tick is one millisecond, so a higher tick is a later entry and equal ticks are the same
// instant.
LogEntry entry(int tick, Level level, std::string target, std::string msg) {
  return LogEntry{.then = system_clock::time_point(milliseconds(1'000'000 + tick)),
                  .utc_offset = {},
                  .level = level,
                  .target = std::move(target),
                  .msg = std::move(msg)};
}

TEST(LogRings, TwentyErrorsKeepTheLastSixteenAmongOtherLevels) {
  LogRings rings;
  int tick = 0;
  rings.push(entry(tick++, Level::Warn, "config", "early warning"));
  for (int i = 0; i < 20; ++i) {
    rings.push(entry(tick++, Level::Error, "config", fmt::format("error {:02}", i)));
    if (i == 10) rings.push(entry(tick++, Level::Info, "mux", "middle info"));
  }
  rings.push(entry(tick++, Level::Trace, "mux", "late trace"));

  std::vector<LogEntry> lines = rings.lines();
  // Of 23 entries pushed, the four oldest errors are overwritten, leaving "error 04" to "error 19"
  // and the three entries of other levels.
  ASSERT_EQ(lines.size(), 16u + 3u);
  std::vector<std::string> errors;
  for (const auto& line : lines) {
    if (line.level == Level::Error) errors.push_back(line.msg);
  }
  ASSERT_EQ(errors.size(), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(errors[i], fmt::format("error {:02}", i + 4));

  // Older than every error, yet still there, because errors push out only errors.
  EXPECT_EQ(lines.front().msg, "early warning");
  EXPECT_EQ(lines.back().msg, "late trace");
  EXPECT_TRUE(std::ranges::is_sorted(lines));
  // Copies: the rings are unchanged.
  EXPECT_EQ(rings.lines(), lines);
}

TEST(LogRings, EntriesOfTheSameInstantOrderByLevelTargetMessage) {
  LogRings rings;
  rings.push(entry(5, Level::Trace, "a", "x"));
  rings.push(entry(5, Level::Error, "b", "y"));
  rings.push(entry(5, Level::Error, "b", "x"));
  rings.push(entry(5, Level::Error, "a", "z"));
  rings.push(entry(4, Level::Debug, "z", "z"));
  std::vector<std::string> order;
  for (const auto& line : rings.lines()) order.push_back(line.target + line.msg);
  // Time decides first, so tick 4 leads. Within tick 5 errors precede the trace entry, although
  // its target "a" would sort early.
  EXPECT_EQ(order, (std::vector<std::string>{"zz", "az", "bx", "by", "ax"}));
}

TEST(LogRings, EachLevelHasItsOwnRing) {
  LogRings rings;
  for (int i = 0; i < 40; ++i) rings.push(entry(i, Level(1 + i % 5), "t", fmt::format("{:02}", i)));
  rings.push(entry(99, Level::Off, "t", "never kept"));
  auto lines = rings.lines();
  EXPECT_EQ(lines.size(), 40u);  // 8 per level, under the limit
  // Another 32 per level overflow each ring. The last 16 of each of five levels are the last 80
  // entries, 120 to 199, so "120" is now the oldest.
  for (int i = 40; i < 200; ++i) rings.push(entry(i, Level(1 + i % 5), "t", fmt::format("{:03}", i)));
  lines = rings.lines();
  EXPECT_EQ(lines.size(), 5u * LogRings::kEntriesPerLevel);
  EXPECT_EQ(lines.front().msg, "120");
}

}  // namespace
}  // namespace startup_env
