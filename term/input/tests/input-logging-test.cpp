// Typed keys and pasted text never reach the log as text: records give byte
// counts. Only the opt-in key debugging option logs the encoded bytes.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "logging/log.h"
#include "term/input/tests/input-test-support.h"
#include "test-support/capture-logger.h"

namespace term {
namespace {

// Sends one key_down per byte, so it suits ASCII text where a byte is a whole character. An ASSERT
// in a helper returns from the helper alone, so the caller goes on after a failure here.
void type(testing::InputTerminal& t, std::string_view text) {
  for (const char c : text) {
    ASSERT_TRUE(key_down(t->input_context(), input_types::KeyCode::Char(static_cast<char32_t>(c)),
                         input_types::Modifiers::NONE)
                    .has_value());
  }
}

TEST(InputLogging, KeysAndPastesAreCountedNotShown) {
  auto& logs = test_support::CaptureLogger::instance();
  auto t = testing::make_input_terminal();
  // Clearing after the terminal is built keeps records from its setup out of the checks.
  logs.clear();
  {
    type(t, "hunter2");
    ASSERT_TRUE(send_paste(t->input_context(), "pa55w0rd").has_value());
    // The second paste goes out bracketed, so both branches of send_paste are covered.
    t.feed("\x1b[?2004h");
    ASSERT_TRUE(send_paste(t->input_context(), "pa55w0rd\n").has_value());
  }
  EXPECT_EQ(t.take_answers(), "hunter2pa55w0rd\x1b[200~pa55w0rd\n\x1b[201~");
  int key_records = 0;
  bool paste_counted = false;
  for (const auto& [level, target, message] : logs.take()) {
    // Single keys are looked for in quotes, since a bare h would already match the word Char in a
    // harmless record.
    for (std::string_view secret : {"hunter2", "pa55w0rd", "\"h\"", "\"2\""}) {
      EXPECT_EQ(message.find(secret), std::string::npos) << message;
    }
    if (message.starts_with("key_down: sending <1 bytes>, Char(<redacted>) ")) {
      EXPECT_EQ(level, logging::Level::Trace);
      ++key_records;
    }
    // The first paste has 8 bytes. The second has 9 with its line feed and does not match.
    paste_counted = paste_counted || message.find("8 bytes pasted") != std::string::npos;
  }
  // One record for each character of hunter2.
  EXPECT_EQ(key_records, 7);
  EXPECT_TRUE(paste_counted);
}

TEST(InputLogging, DebugKeyEventsLogsOneInfoRecordPerKey) {
  auto& logs = test_support::CaptureLogger::instance();
  auto t = testing::make_input_terminal();
  t.config->debug_keys = true;
  logs.clear();
  {
    ASSERT_TRUE(key_down(t->input_context(), input_types::KeyCode::Kind::UpArrow,
                         input_types::Modifiers::NONE)
                    .has_value());
    ASSERT_TRUE(key_up(t->input_context(), input_types::KeyCode::Kind::UpArrow,
                       input_types::Modifiers::NONE)
                    .has_value());
  }
  int info_records = 0;
  for (const auto& [level, target, message] : logs.take()) {
    // The key_up must add no Info record, which is why two calls end in a count of one.
    if (level != logging::Level::Info) continue;
    ++info_records;
    EXPECT_TRUE(message.starts_with("key_down: sending \"")) << message;
    EXPECT_NE(message.find("UpArrow"), std::string::npos) << message;
  }
  EXPECT_EQ(info_records, 1);
}

}  // namespace
}  // namespace term
