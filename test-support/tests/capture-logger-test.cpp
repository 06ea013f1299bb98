/*
 * Logs through the `logging` functions and reads the records back from the `CaptureLogger`
 * instance. The tests share that instance, so the first three clear it before they log; the last
 * pair instead checks that one test's records are gone when the next begins.
 */
#include "test-support/capture-logger.h"

#include <gtest/gtest.h>

namespace test_support {
namespace {

std::vector<std::string> messages(const std::vector<LogRecord>& records) {
  std::vector<std::string> out;
  for (const LogRecord& r : records) out.push_back(r.message);
  return out;
}

using Messages = std::vector<std::string>;

TEST(TestSupportCaptureLogger, KeepsEveryLevelAndTarget) {
  CaptureLogger& log = CaptureLogger::instance();
  log.clear();
  logging::trace("corvane_cell::image", "t {}", 1);
  logging::error("other", "e");
  const auto records = log.records();
  // Stops the test here if a record is missing, before the indexing below.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].level, logging::Level::Trace);
  EXPECT_EQ(records[0].target, "corvane_cell::image");
  EXPECT_EQ(records[0].message, "t 1");
  EXPECT_EQ(records[1].level, logging::Level::Error);
}

TEST(TestSupportCaptureLogger, ReadsByTargetAndWhatIsBelowIt) {
  CaptureLogger& log = CaptureLogger::instance();
  log.clear();
  logging::warn("corvane_escape_parser", "root");
  logging::warn("corvane_escape_parser::tmux_cc", "child");
  // Begins with the same characters as the target but has no `::` after them, so it does not count
  // as below it; the lookup of `corvane_escape` finds nothing for the same reason.
  logging::warn("corvane_escape_parser_extra", "look-alike");
  logging::warn("corvane_cell", "other");
  EXPECT_EQ(messages(log.records_for("corvane_escape_parser")), (Messages{"root", "child"}));
  EXPECT_EQ(messages(log.records_for("corvane_escape_parser::tmux_cc")), (Messages{"child"}));
  EXPECT_EQ(messages(log.records_for("corvane_escape")), Messages{});
}

TEST(TestSupportCaptureLogger, TakeAndClearEmptyTheRecords) {
  CaptureLogger& log = CaptureLogger::instance();
  log.clear();
  logging::info("a", "one");
  EXPECT_EQ(messages(log.take()), (Messages{"one"}));
  EXPECT_TRUE(log.records().empty());
  logging::info("a", "two");
  log.clear();
  EXPECT_TRUE(log.records().empty());
}

// Run in one process, the next test sees nothing of this one.
TEST(TestSupportCaptureLogger, RecordsStayWithTheirTest1) {
  CaptureLogger::instance();
  logging::info("a", "left behind");
}

// Calls no `clear`, which would hide a record left by the test before. Run alone, it has nothing
// left behind to find.
TEST(TestSupportCaptureLogger, RecordsStayWithTheirTest2) {
  EXPECT_TRUE(CaptureLogger::instance().records().empty());
}

}  // namespace
}  // namespace test_support
