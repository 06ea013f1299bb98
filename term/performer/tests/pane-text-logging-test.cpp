// Text a program writes (printed text, clipboard and title payloads) never
// reaches the log as text, at any level: records give sizes instead.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logging/log.h"
#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

class KeepingLogger final : public logging::Logger {
 public:
  std::atomic<bool> keeping{false};

  bool enabled(logging::Level, std::string_view) const override { return keeping; }
  void log(const logging::Record& record) override {
    std::lock_guard lock(mutex_);
    records_.emplace_back(record.message);
  }
  void flush() override {}
  std::vector<std::string> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(records_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> records_;
};

// The process's logger when this test could install it.
KeepingLogger* install_logger() {
  static KeepingLogger* const installed = [] {
    auto owned = std::make_unique<KeepingLogger>();
    KeepingLogger* raw = owned.get();
    return logging::set_logger(std::move(owned)) ? raw : nullptr;
  }();
  return installed;
}

TEST(PaneTextLogging, TraceRecordsGiveSizesNotText) {
  KeepingLogger* logger = install_logger();
  if (!logger) GTEST_SKIP() << "another logger is installed in this process";
  const logging::Level before = logging::max_level();
  logging::set_max_level(logging::Level::Trace);
  logger->keeping = true;

  auto t = testing::make_terminal();
  t.config->log_unknown = true;
  t.feed("hunter2\r\n\x1b]52;c;czNjcmV0\x07\x1b]2;pa55w0rd\x07\x1bPqsecretsixel\x1b\\e\xcc\x81\xcc\x81");
  t->tmux_title = std::string();
  t.feed("t1tle\r");

  logger->keeping = false;
  logging::set_max_level(before);
  const std::vector<std::string> records = logger->take();
  ASSERT_FALSE(records.empty());
  bool saw_size = false;
  for (const std::string& record : records) {
    EXPECT_EQ(record.find("hunter2"), std::string::npos) << record;
    EXPECT_EQ(record.find("czNjcmV0"), std::string::npos) << record;
    EXPECT_EQ(record.find("pa55w0rd"), std::string::npos) << record;
    EXPECT_EQ(record.find("secretsixel"), std::string::npos) << record;
    EXPECT_EQ(record.find("t1tle"), std::string::npos) << record;
    saw_size = saw_size || record.find("PrintString(<7 bytes>)") != std::string::npos;
  }
  EXPECT_TRUE(saw_size);
  EXPECT_EQ(t.row(0), "hunter2");
}

}  // namespace
}  // namespace term
