/*
 * Collects exactly what a terminal answers by sending a known request behind the tested one and
 * waiting for its answer to end the buffer. The buffer is read and cleared under its mutex.
 */
#include "term/reports/tests/answers-test-support.h"

#include <gtest/gtest.h>

namespace term::testing {

namespace {

// An XTGETTCAP request for the unknown name "sentinel": no test asks for it.
constexpr std::string_view kSentinelRequest = "\x1bP+q73656e74696e656c\x1b\\";
constexpr std::string_view kSentinelAnswer = "\x1bP0+r73656E74696E656C\x1b\\";

}  // namespace

ReportsTerminal make_reports_terminal(std::size_t cols, std::size_t rows) {
  ReportsTerminal r;
  // Kept by both sides, so a test can change options after the terminal is built.
  r.config = std::make_shared<ReportsConfig>();
  r.t = make_terminal(cols, rows, true, r.config);
  return r;
}

void clear_answers(TestTerminal& t) {
  std::lock_guard lock(t.answers->mutex);
  t.answers->bytes.clear();
}

std::string answer_to(TestTerminal& t, std::string_view request) {
  clear_answers(t);
  t.feed(request);
  return answers_since_clear(t);
}

std::string answers_since_clear(TestTerminal& t) {
  t.feed(kSentinelRequest);
  std::unique_lock lock(t.answers->mutex);
  // The predicate is checked before sleeping, so an answer that has already arrived is not missed.
  const bool answered = t.answers->changed.wait_for(
      lock, std::chrono::seconds(5), [&] { return t.answers->bytes.ends_with(kSentinelAnswer); });
  if (!answered) {
    ADD_FAILURE() << "no answer to the sentinel request after the request";
    // After a timeout the test is marked failed but continues with whatever arrived.
    return t.answers->bytes;
  }
  std::string bytes = t.answers->bytes;
  bytes.resize(bytes.size() - kSentinelAnswer.size());
  return bytes;
}

}  // namespace term::testing
