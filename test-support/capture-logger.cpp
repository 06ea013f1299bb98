/*
 * Keeps the log records of the running test in memory and hands them out by value. One instance is
 * created on first use and given to the logging library, which then calls log(). Storing and
 * reading both take the mutex and compare the running test with the one the records belong to, so
 * old records are dropped at the next call and not when a test ends. A global test environment
 * clears the records and switches storing on and off around a run.
 */
#include "test-support/capture-logger.h"

#include <memory>

#include <gtest/gtest.h>

namespace test_support {

// Torn down at the end of the test run, before the framework's own objects
// are destroyed with the process's statics.
class CaptureLogger::EndOfTests final : public ::testing::Environment {
 public:
  explicit EndOfTests(CaptureLogger& logger) : logger_(logger) {}
  // Each repetition of the run (--gtest_repeat) begins anew.
  void SetUp() override { logger_.set_tests_ended(false); }
  void TearDown() override { logger_.set_tests_ended(true); }

 private:
  CaptureLogger& logger_;
};

CaptureLogger& CaptureLogger::instance() {
  // The logging library takes ownership, so just the raw pointer is kept here. The static
  // initializer runs once even when several threads call first.
  static CaptureLogger* const logger = [] {
    std::unique_ptr<CaptureLogger> owned(new CaptureLogger());
    CaptureLogger* raw = owned.get();
    if (!logging::set_logger(std::move(owned))) {
      // The records would go elsewhere and every log check would fail.
      ADD_FAILURE() << "another logger was installed before the test logger";
      static CaptureLogger unused;
      return &unused;
    }
    logging::set_max_level(logging::Level::Trace);
    ::testing::AddGlobalTestEnvironment(new EndOfTests(*raw));
    return raw;
  }();
  return *logger;
}

bool CaptureLogger::forget_other_tests() const {
  // Returns before the framework is asked for the current test.
  if (tests_ended_) return false;
  const ::testing::TestInfo* now = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a test the pointer is null, so records logged between tests go when the next test logs
  // or reads.
  if (now != test_) {
    test_ = now;
    records_.clear();
  }
  return true;
}

void CaptureLogger::set_tests_ended(bool ended) {
  std::lock_guard lock(mutex_);
  tests_ended_ = ended;
  // If a lone test is repeated, its TestInfo pointer may be unchanged and the comparison would not
  // notice, so the records are cleared here too.
  records_.clear();
}

void CaptureLogger::clear() {
  std::lock_guard lock(mutex_);
  forget_other_tests();
  records_.clear();
}

std::vector<LogRecord> CaptureLogger::records() const {
  std::lock_guard lock(mutex_);
  forget_other_tests();
  return records_;
}

std::vector<LogRecord> CaptureLogger::records_for(std::string_view target) const {
  std::vector<LogRecord> out;
  for (LogRecord& r : records()) {
    const std::string_view t = r.target;
    // The "::" check keeps similar names apart: "net" matches "net" and "net::tcp" but not
    // "network".
    if (t == target || (t.starts_with(target) && t.substr(target.size()).starts_with("::"))) {
      out.push_back(std::move(r));
    }
  }
  return out;
}

std::vector<LogRecord> CaptureLogger::take() {
  std::lock_guard lock(mutex_);
  forget_other_tests();
  // Copying out and emptying happen under one lock, so a record from another thread cannot fall
  // between the two and be lost.
  return std::exchange(records_, {});
}

bool CaptureLogger::enabled(logging::Level, std::string_view) const { return true; }

void CaptureLogger::log(const logging::Record& record) {
  std::lock_guard lock(mutex_);
  if (!forget_other_tests()) return;
  records_.push_back({record.level, std::string(record.target), std::string(record.message)});
}

}  // namespace test_support
