// Text a program writes (printed text, clipboard and title payloads) never
// reaches the log as text, at any level: records give sizes instead.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logging/log.h"
#include "test-support/capture-logger.h"
#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

TEST(PaneTextLogging, TraceRecordsGiveSizesNotText) {
  auto& logs = test_support::CaptureLogger::instance();
  auto t = testing::make_terminal();
  logs.clear();
  t.config->log_unknown = true;
  t.feed("hunter2\r\n\x1b]52;c;czNjcmV0\x07\x1b]2;pa55w0rd\x07\x1bPqsecretsixel\x1b\\e\xcc\x81\xcc\x81");
  t->titles.tmux_title = std::string();
  t.feed("t1tle\r");

  const std::vector<test_support::LogRecord> records = logs.take();
  ASSERT_FALSE(records.empty());
  bool saw_size = false;
  for (const auto& [level, target, record] : records) {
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
