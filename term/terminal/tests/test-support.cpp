/*
 * Builds terminals whose answers and alerts go into records shared with the test, and reads their
 * screens back as text. An answer passes through RecordingSink into a SinkRecord under its mutex,
 * and each recorded write or flush wakes a test waiting on that record. The TestTerminal returned
 * holds its own share of the records, so the test can read them while the terminal uses them.
 */
#include "term/terminal/tests/test-support.h"

#include <gtest/gtest.h>

namespace term::testing {

std::string SinkRecord::wait_for(std::size_t size) {
  std::unique_lock lock(mutex);
  // The result of the wait is ignored: after five seconds the bytes so far are returned, and the
  // caller's comparison then shows what did arrive.
  changed.wait_for(lock, std::chrono::seconds(5), [&] { return bytes.size() >= size; });
  return bytes;
}

bool SinkRecord::wait_for_flushes(int count) {
  std::unique_lock lock(mutex);
  return changed.wait_for(lock, std::chrono::seconds(5), [&] { return flushes >= count; });
}

bool SinkRecord::wait_for_flushed(std::size_t size) {
  std::unique_lock lock(mutex);
  return changed.wait_for(lock, std::chrono::seconds(5), [&] { return flushed_size >= size; });
}

errors::Result<void> RecordingSink::write(std::string_view bytes) {
  std::lock_guard lock(record_->mutex);
  // A refused write records nothing and wakes nobody.
  if (record_->fail_writes) return errors::fail("sink refuses writes");
  record_->bytes.append(bytes);
  record_->changed.notify_all();
  return {};
}

errors::Result<void> RecordingSink::flush() {
  std::lock_guard lock(record_->mutex);
  record_->flushes += 1;
  // Taken under the same lock as the writes, so it is exactly the number of bytes that came before
  // this flush.
  record_->flushed_size = record_->bytes.size();
  record_->changed.notify_all();
  return {};
}

TestTerminal make_terminal(std::size_t cols, std::size_t rows, bool with_alerts,
                           std::shared_ptr<TestConfig> config) {
  TestTerminal t;
  t.config = config ? std::move(config) : std::make_shared<TestConfig>();
  t.answers = std::make_shared<SinkRecord>();
  t.alerts = std::make_shared<std::vector<Alert>>();
  TerminalSize size;
  size.cols = cols;
  size.rows = rows;
  // Every cell counts as 10 by 20 pixels, so 80 by 24 gives 800 by 480.
  size.pixel_width = cols * 10;
  size.pixel_height = rows * 20;
  auto created = Terminal::create(size, t.config, "Corvane", "test",
                                  std::make_unique<RecordingSink>(t.answers));
  if (!created) {
    // The ASSERT macros need a function returning void, so the failure is recorded here and the
    // terminal pointer stays null.
    ADD_FAILURE() << created.error().to_string();
    return t;
  }
  t.terminal = std::move(*created);
  if (with_alerts) t.terminal->set_alert_handler(std::make_unique<RecordingAlerts>(t.alerts));
  return t;
}

std::string TestTerminal::row(VisibleRowIndex y) const {
  const Screen& screen = terminal->active_screen();
  std::string text = screen.visible_line(y).columns_as_str(0, screen.physical_cols());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string TestTerminal::cell_text(std::size_t x, VisibleRowIndex y) const {
  const auto c = terminal->active_screen().visible_line(y).get_cell(x);
  return c ? std::string(c->str()) : std::string(" ");
}

cell::CellAttributes TestTerminal::cell_attrs(std::size_t x, VisibleRowIndex y) const {
  const auto c = terminal->active_screen().visible_line(y).get_cell(x);
  return c ? c->attrs() : cell::CellAttributes();
}

// Both terminals must have had the same number of batches, since line stamps and the sequence
// number may be compared along with the text.
void expect_same_screens(TestTerminal& fast, TestTerminal& general, const std::string& context) {
  const Screen& a = fast->active_screen();
  const Screen& b = general->active_screen();
  // Stops here on a mismatch, so the loop below never asks the second screen for a line it lacks.
  ASSERT_EQ(a.line_count(), b.line_count()) << context;
  for (PhysRowIndex row = 0; row < a.line_count(); ++row) {
    ASSERT_EQ(a.line(row), b.line(row)) << context << " row " << row;
  }
  EXPECT_EQ(fast->cursor_pos(), general->cursor_pos()) << context;
  EXPECT_EQ(fast->wrap_next, general->wrap_next) << context;
  EXPECT_EQ(fast->current_seqno(), general->current_seqno()) << context;
}

}  // namespace term::testing
