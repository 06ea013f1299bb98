#include <thread>

#include <gtest/gtest.h>

#include "dynamic-value/error.h"
#include "logging/log.h"
#include "test-support/capture-logger.h"

namespace dynamic_value {
namespace {

class DynWarnings : public ::testing::Test {
 protected:
  void SetUp() override { log().clear(); }
  std::vector<test_support::LogRecord> logged() { return log().take(); }
  static test_support::CaptureLogger& log() { return test_support::CaptureLogger::instance(); }
};

TEST_F(DynWarnings, WithoutCaptureTheyAreLogged) {
  report_conversion_warning("first");
  const auto records = logged();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, logging::Level::Warn);
  EXPECT_EQ(records[0].target, "corvane_dynamic::error");
  EXPECT_EQ(records[0].message, "first");
}

TEST_F(DynWarnings, CaptureCollectsInOrderAndReturnsTheResult) {
  auto [result, warnings] = capture_conversion_warnings([] {
    report_conversion_warning("one");
    report_conversion_warning("two");
    return 42;
  });
  EXPECT_EQ(result, 42);
  EXPECT_EQ(warnings, (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(logged().empty());

  // The slot is empty again afterwards.
  report_conversion_warning("after");
  EXPECT_EQ(logged().size(), 1u);
}

TEST_F(DynWarnings, FailedOperationStillClearsTheSlot) {
  auto [result, warnings] = capture_conversion_warnings([]() -> std::expected<int, Error> {
    report_conversion_warning("before failing");
    return std::unexpected(Error::message("failed"));
  });
  EXPECT_FALSE(result);
  EXPECT_EQ(warnings.size(), 1u);
  report_conversion_warning("after");
  EXPECT_EQ(logged().size(), 1u);
}

TEST_F(DynWarnings, VoidOperationGivesOnlyTheWarnings) {
  const std::vector<std::string> warnings =
      capture_conversion_warnings([] { report_conversion_warning("only"); });
  EXPECT_EQ(warnings, (std::vector<std::string>{"only"}));
}

TEST_F(DynWarnings, InnerCaptureReplacesTheOuterOne) {
  std::vector<std::string> inner_warnings;
  auto [result, outer_warnings] = capture_conversion_warnings([&] {
    report_conversion_warning("outer before");
    auto [inner_result, inner] = capture_conversion_warnings([] {
      report_conversion_warning("inner");
      return 1;
    });
    inner_warnings = inner;
    report_conversion_warning("outer after");  // the slot is empty now: logged
    return inner_result;
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(outer_warnings, (std::vector<std::string>{"outer before"}));
  EXPECT_EQ(inner_warnings, (std::vector<std::string>{"inner"}));
  const auto records = logged();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message, "outer after");
}

TEST_F(DynWarnings, OtherThreadsDoNotReachTheCapture) {
  auto [result, warnings] = capture_conversion_warnings([] {
    std::thread other([] { report_conversion_warning("elsewhere"); });
    other.join();
    report_conversion_warning("here");
    return true;
  });
  EXPECT_EQ(warnings, (std::vector<std::string>{"here"}));
  const auto records = logged();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message, "elsewhere");
}

}  // namespace
}  // namespace dynamic_value
