#pragma once

// Asking a test terminal something and reading exactly its answer.

#include <memory>
#include <string>
#include <string_view>

#include "term/terminal/tests/test-support.h"

namespace term::testing {

// The test configuration with the options the reports depend on.
class ReportsConfig : public TestConfig {
 public:
  bool kitty_keyboard = false;
  bool title_reporting = false;
  bool checksum_area = false;

  bool enable_kitty_keyboard() const override { return kitty_keyboard; }
  bool enable_title_reporting() const override { return title_reporting; }
  bool enable_checksum_rectangular_area() const override { return checksum_area; }
};

struct ReportsTerminal {
  std::shared_ptr<ReportsConfig> config;
  TestTerminal t;
};

ReportsTerminal make_reports_terminal(std::size_t cols = 80, std::size_t rows = 24);

// Feeds the request and then a sentinel request; returns everything the
// terminal answered before the sentinel's answer (so an empty text
// means it answered nothing). Earlier answers are discarded first.
std::string answer_to(TestTerminal& t, std::string_view request);

// The two halves of answer_to, for requests made without bytes: forget what
// was written so far; then everything written since, up to a sentinel
// request sent behind it.
void clear_answers(TestTerminal& t);
std::string answers_since_clear(TestTerminal& t);

}  // namespace term::testing
