/*
 * Checks the logging front end through a logger that stores what reaches it, and the output limit
 * both directly, with made-up times, and through the front end. The installed logger is shared by
 * the whole process, so the cases write to one vector. A case that reads the vector clears it and
 * sets the maximum level first, which keeps it independent of the cases before it.
 */
#include "logging/log.h"
#include "logging/output-log-limit.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace logging {
namespace {

struct Kept {
  Level level;
  std::string target;
  std::string message;
};

// Keeps records of targets starting with "kept"; the installed logger is
// process-wide, so all cases of this binary share it.
class RecordingLogger final : public Logger {
 public:
  explicit RecordingLogger(std::vector<Kept>* out) : out_(out) {}
  bool enabled(Level, std::string_view target) const override {
    return target.starts_with("kept");
  }
  void log(const Record& r) override {
    out_->push_back({r.level, std::string(r.target), std::string(r.message)});
  }
  void flush() override {}

 private:
  std::vector<Kept>* out_;
};

std::vector<Kept>& records() {
  static std::vector<Kept> kept;
  // The static initializer runs once, on the first call, so the logger is in place whichever case
  // runs first; `kept` is static too and outlives every case.
  static bool installed = [] {
    return set_logger(std::make_unique<RecordingLogger>(&kept));
  }();
  EXPECT_TRUE(installed);
  return kept;
}

TEST(Logging, MaxLevelAndLoggerFilterDecideWhatIsFormatted) {
  auto& kept = records();
  kept.clear();
  set_max_level(Level::Info);
  info("kept::a", "generation={}", 3);
  debug("kept::a", "too verbose");
  warn("other", "not enabled for this target");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].message, "generation=3");
  EXPECT_EQ(kept[0].target, "kept::a");
  EXPECT_EQ(kept[0].level, Level::Info);
  EXPECT_FALSE(enabled(Level::Debug, "kept"));
  EXPECT_TRUE(enabled(Level::Error, "kept"));
}

TEST(Logging, SecondLoggerIsRefused) {
  // Installs the shared logger first, so the refusal below holds even when this case runs alone.
  records();
  std::vector<Kept> other;
  EXPECT_FALSE(set_logger(std::make_unique<RecordingLogger>(&other)));
}

TEST(Logging, LevelNamesRoundTrip) {
  for (Level level : {Level::Off, Level::Error, Level::Warn, Level::Info, Level::Debug,
                      Level::Trace}) {
    EXPECT_EQ(parse_level(level_name(level)), level);
  }
  EXPECT_EQ(parse_level("DeBuG"), Level::Debug);
  EXPECT_EQ(parse_level("loud"), std::nullopt);
}

using namespace std::chrono_literals;

TEST(OutputLogLimit, OneRecordASecondPassesAndTheNextCountsTheOthers) {
  OutputLogLimit limit;
  const OutputLogLimit::Clock::time_point t0{std::chrono::seconds(1000)};
  // Starts at a value that admit has to overwrite for the check for 0 to hold.
  std::uint64_t held = 99;
  ASSERT_TRUE(limit.admit(t0, held));
  EXPECT_EQ(held, 0u);
  // Refusals do not move the time of the last record that passed, so t0 + 1s is a full second
  // after it and passes with a count of 3.
  for (auto at : {t0, t0 + 1ms, t0 + 999ms}) EXPECT_FALSE(limit.admit(at, held));
  ASSERT_TRUE(limit.admit(t0 + 1s, held));
  EXPECT_EQ(held, 3u);
  EXPECT_FALSE(limit.admit(t0 + 1500ms, held));
  ASSERT_TRUE(limit.admit(t0 + 10s, held));
  EXPECT_EQ(held, 1u);
}

TEST(OutputLogLimit, RecordsWhileOutputIsHandledAreHeldBackToDebug) {
  auto& kept = records();
  kept.clear();
  set_max_level(Level::Trace);

  OutputLogLimit pane;
  {
    ScopedOutputLogLimit scope(pane);
    error("kept::output", "dropped {}", 1);
    for (int i = 2; i <= 5; ++i) warn("kept::output", "dropped {}", i);
    {
      // The terminal's own limit does not take over from the pane's.
      OutputLogLimit terminal;
      ScopedOutputLogLimit inner(terminal);
      info("kept::output", "dropped 6");
    }
    trace("kept::output", "traced");
  }
  // The scope has ended, so this warning keeps its level although no second has gone by.
  warn("kept::output", "after");

  const std::vector<std::pair<Level, std::string>> expected = {
      {Level::Error, "dropped 1"}, {Level::Debug, "dropped 2"}, {Level::Debug, "dropped 3"},
      {Level::Debug, "dropped 4"}, {Level::Debug, "dropped 5"}, {Level::Debug, "dropped 6"},
      {Level::Trace, "traced"},    {Level::Warn, "after"}};
  ASSERT_EQ(kept.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(kept[i].level, expected[i].first) << i;
    EXPECT_EQ(kept[i].message, expected[i].second) << i;
  }

  // Other threads are not limited by this one's scope.
  kept.clear();
  // The limit pointer is thread-local, so the new thread starts with null despite this scope.
  ScopedOutputLogLimit scope(pane);
  std::thread([] { warn("kept::output", "elsewhere"); }).join();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].level, Level::Warn);
}

}  // namespace
}  // namespace logging
