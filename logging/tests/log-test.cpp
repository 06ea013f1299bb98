#include "logging/log.h"

#include <string>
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

}  // namespace
}  // namespace logging
