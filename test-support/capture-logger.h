#pragma once

// The logger of a test binary: it lets every record through and keeps those
// of the running test, so that tests can check what was logged. It is
// installed once per process, on first use, whichever test comes first.
// Records that arrive after the last test (from a detached thread still
// winding down) are dropped: the test framework may be gone by then.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "logging/log.h"

namespace testing {
class TestInfo;
}  // namespace testing

namespace test_support {

struct LogRecord {
  logging::Level level;
  std::string target;
  std::string message;
};

class CaptureLogger final : public logging::Logger {
 public:
  // Installs the logger when this is the first call of the process.
  static CaptureLogger& instance();

  // Forgets what the running test logged so far.
  void clear();
  // What the running test logged, in order.
  std::vector<LogRecord> records() const;
  // The records of `target` and of the targets below it ("target::...").
  std::vector<LogRecord> records_for(std::string_view target) const;
  // `records()`, then `clear()`.
  std::vector<LogRecord> take();

  bool enabled(logging::Level level, std::string_view target) const override;
  void log(const logging::Record& record) override;
  void flush() override {}

 private:
  CaptureLogger() = default;
  // Drops the records of an earlier test; the caller holds the mutex.
  // False once the tests have ended.
  bool forget_other_tests() const;
  void set_tests_ended(bool ended);

  class EndOfTests;

  mutable std::mutex mutex_;
  mutable const ::testing::TestInfo* test_ = nullptr;
  mutable std::vector<LogRecord> records_;
  bool tests_ended_ = false;
};

}  // namespace test_support
