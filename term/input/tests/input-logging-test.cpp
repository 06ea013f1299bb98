// Typed keys and pasted text never reach the log as text: records give byte
// counts. Only the opt-in key debugging option logs the encoded bytes.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "logging/log.h"
#include "term/input/tests/input-test-support.h"

namespace term {
namespace {

class KeepingLogger final : public logging::Logger {
 public:
  std::atomic<bool> keeping{false};

  bool enabled(logging::Level, std::string_view) const override { return keeping; }
  void log(const logging::Record& record) override {
    std::lock_guard lock(mutex_);
    records_.push_back({record.level, std::string(record.message)});
  }
  void flush() override {}
  std::vector<std::pair<logging::Level, std::string>> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(records_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<logging::Level, std::string>> records_;
};

KeepingLogger* install_logger() {
  static KeepingLogger* const installed = [] {
    auto owned = std::make_unique<KeepingLogger>();
    KeepingLogger* raw = owned.get();
    return logging::set_logger(std::move(owned)) ? raw : nullptr;
  }();
  return installed;
}

void type(testing::InputTerminal& t, std::string_view text) {
  for (const char c : text) {
    ASSERT_TRUE(t->key_down(vantile::KeyCode::Char(static_cast<char32_t>(c)),
                            input_types::Modifiers::NONE)
                    .has_value());
  }
}

struct TraceScope {
  KeepingLogger* logger;
  logging::Level before = logging::max_level();
  explicit TraceScope(KeepingLogger* l) : logger(l) {
    logging::set_max_level(logging::Level::Trace);
    logger->keeping = true;
  }
  ~TraceScope() {
    logger->keeping = false;
    logging::set_max_level(before);
  }
};

TEST(InputLogging, KeysAndPastesAreCountedNotShown) {
  KeepingLogger* logger = install_logger();
  if (!logger) GTEST_SKIP() << "another logger is installed in this process";
  auto t = testing::make_input_terminal();
  {
    TraceScope scope(logger);
    type(t, "hunter2");
    ASSERT_TRUE(t->send_paste("pa55w0rd").has_value());
    t.feed("\x1b[?2004h");
    ASSERT_TRUE(t->send_paste("pa55w0rd\n").has_value());
  }
  EXPECT_EQ(t.take_answers(), "hunter2pa55w0rd\x1b[200~pa55w0rd\n\x1b[201~");
  const auto records = logger->take();
  int key_records = 0;
  bool paste_counted = false;
  for (const auto& [level, message] : records) {
    for (std::string_view secret : {"hunter2", "pa55w0rd", "\"h\"", "\"2\""}) {
      EXPECT_EQ(message.find(secret), std::string::npos) << message;
    }
    if (message.starts_with("key_down: sending <1 bytes>, Char(<redacted>) ")) {
      EXPECT_EQ(level, logging::Level::Trace);
      ++key_records;
    }
    paste_counted = paste_counted || message.find("8 bytes pasted") != std::string::npos;
  }
  EXPECT_EQ(key_records, 7);
  EXPECT_TRUE(paste_counted);
}

TEST(InputLogging, DebugKeyEventsLogsOneInfoRecordPerKey) {
  KeepingLogger* logger = install_logger();
  if (!logger) GTEST_SKIP() << "another logger is installed in this process";
  auto t = testing::make_input_terminal();
  t.config->debug_keys = true;
  {
    TraceScope scope(logger);
    ASSERT_TRUE(t->key_down(vantile::KeyCode::Kind::UpArrow, input_types::Modifiers::NONE)
                    .has_value());
    ASSERT_TRUE(t->key_up(vantile::KeyCode::Kind::UpArrow, input_types::Modifiers::NONE)
                    .has_value());
  }
  int info_records = 0;
  for (const auto& [level, message] : logger->take()) {
    if (level != logging::Level::Info) continue;
    ++info_records;
    EXPECT_TRUE(message.starts_with("key_down: sending \"")) << message;
    EXPECT_NE(message.find("UpArrow"), std::string::npos) << message;
  }
  EXPECT_EQ(info_records, 1);
}

}  // namespace
}  // namespace term
