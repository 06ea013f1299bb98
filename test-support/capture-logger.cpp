#include "test-support/capture-logger.h"

#include <memory>

#include <gtest/gtest.h>

namespace test_support {

CaptureLogger& CaptureLogger::instance() {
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
    return raw;
  }();
  return *logger;
}

void CaptureLogger::forget_other_tests() const {
  const ::testing::TestInfo* now = ::testing::UnitTest::GetInstance()->current_test_info();
  if (now == test_) return;
  test_ = now;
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
    if (t == target || (t.starts_with(target) && t.substr(target.size()).starts_with("::"))) {
      out.push_back(std::move(r));
    }
  }
  return out;
}

std::vector<LogRecord> CaptureLogger::take() {
  std::lock_guard lock(mutex_);
  forget_other_tests();
  return std::exchange(records_, {});
}

bool CaptureLogger::enabled(logging::Level, std::string_view) const { return true; }

void CaptureLogger::log(const logging::Record& record) {
  std::lock_guard lock(mutex_);
  forget_other_tests();
  records_.push_back({record.level, std::string(record.target), std::string(record.message)});
}

}  // namespace test_support
