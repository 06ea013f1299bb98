/*
 * Feeds device-control strings to a terminal and checks who deals with them: the terminal, which
 * answers margin and capability requests, or the handler that the owner installed. A recording
 * handler writes down what it receives, and the answers are compared byte for byte. Without a
 * handler the string must leave no trace on the screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "escape-parser/dcs/device-control.h"
#include "term/reports/tests/answers-test-support.h"

namespace term {
namespace {

// The terminal takes ownership of the handler, so the record is shared: the test keeps its own
// pointer to the list and can read it after feeding.
class RecordingDeviceControl : public DeviceControlHandler {
 public:
  explicit RecordingDeviceControl(std::shared_ptr<std::vector<std::string>> seen)
      : seen_(std::move(seen)) {}
  void handle_device_control(escape_parser::DeviceControlMode mode) override {
    seen_->push_back(mode.debug_string());
  }

 private:
  std::shared_ptr<std::vector<std::string>> seen_;
};

TEST(DeviceControl, LongStringsGoToTheOwnersHandler) {
  auto t = testing::make_terminal();
  auto seen = std::make_shared<std::vector<std::string>>();
  t->set_device_control_handler(std::make_unique<RecordingDeviceControl>(seen));
  t.feed("\x1bP2;3|ab\x1b\\");
  // One event for entering, one for each of the two data bytes and one for the exit.
  ASSERT_EQ(seen->size(), 4u);
  EXPECT_EQ((*seen)[0],
            "Enter(EnterDeviceControlMode(params: [2, 3, 0], intermediates: [], byte: '|' 0x7c, "
            "ignored_extra_intermediates=false))");
  EXPECT_EQ((*seen)[1], "Data('a' 0x61)");
  EXPECT_EQ((*seen)[2], "Data('b' 0x62)");
  EXPECT_EQ((*seen)[3], "Exit");
}

TEST(DeviceControl, RequestsAnsweredHereDoNotReachTheHandler) {
  auto t = testing::make_terminal();
  auto seen = std::make_shared<std::vector<std::string>>();
  t->set_device_control_handler(std::make_unique<RecordingDeviceControl>(seen));
  // Two requests in one feed give two answers in the same order. The first reports rows 1 to 24,
  // the full height of the default test screen.
  EXPECT_EQ(testing::answer_to(t, "\x1bP$qr\x1b\\\x1bP+q436f\x1b\\"),
            "\x1bP1$r1;24r\x1b\\\x1bP1+r436F=323536\x1b\\");
  EXPECT_TRUE(seen->empty());
}

TEST(DeviceControl, WithoutAHandlerLongStringsAreDropped) {
  auto t = testing::make_terminal(10, 2);
  t.config->log_unknown = true;
  EXPECT_EQ(testing::answer_to(t, "before\x1bP1;2|secret\x1b\\after"), "");
  // "before" and "after" make 11 characters on a 10-column row, so the final "r" wraps to the next
  // one. Nothing of the string between them is printed.
  EXPECT_EQ(t.row(0), "beforeafte");
}

TEST(DeviceControl, MarginRequestsFollowTheMargins) {
  auto t = testing::make_terminal(80, 24);
  // Mode 69 has to be on before the left and right margins can be set. The answers repeat the
  // one-based numbers of the requests.
  t.feed("\x1b[?69h\x1b[5;30s\x1b[3;12r");
  EXPECT_EQ(testing::answer_to(t, "\x1bP$qs\x1b\\"), "\x1bP1$r5;30s\x1b\\");
  EXPECT_EQ(testing::answer_to(t, "\x1bP$qr\x1b\\"), "\x1bP1$r3;12r\x1b\\");
}

TEST(DeviceControl, UnknownRequestsAreRefused) {
  auto t = testing::make_terminal();
  t.config->log_unknown = true;
  // A refusal is still an answer, so a program waiting for a reply is not left hanging.
  EXPECT_EQ(testing::answer_to(t, "\x1bP$q q\x1b\\"), "\x1bP0$r\x1b\\");
  EXPECT_EQ(testing::answer_to(t, "\x1bP$q\"q\x1b\\"), "\x1bP0$r\x1b\\");
}

}  // namespace
}  // namespace term
