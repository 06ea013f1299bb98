#pragma once

// Terminals for tests: a configuration whose options tests set, a sink that
// keeps what the terminal answered, and an alert handler that keeps alerts.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bidi/paragraph-direction.h"
#include "term/terminal/terminal.h"

namespace term::testing {

class TestConfig : public TerminalConfiguration {
 public:
  std::size_t scrollback = 100;
  std::string answerback;
  bool log_unknown = false;
  bool nfc = false;
  std::pair<bool, bidi::ParagraphDirectionHint> bidi{false, bidi::ParagraphDirectionHint::LeftToRight};
  cell::UnicodeVersion version{.version = 14, .ambiguous_are_wide = false, .cell_widths = nullptr};
  ColorPalette colors = ColorPalette::default_palette();

  std::size_t scrollback_lines() const override { return scrollback; }
  std::string enq_answerback() const override { return answerback; }
  bool log_unknown_escape_sequences() const override { return log_unknown; }
  bool normalize_output_to_unicode_nfc() const override { return nfc; }
  std::pair<bool, bidi::ParagraphDirectionHint> bidi_mode() const override { return bidi; }
  cell::UnicodeVersion unicode_version() const override { return version; }
  ColorPalette color_palette() const override { return colors; }
};

// Shared between the test and the writer thread.
struct SinkRecord {
  std::mutex mutex;
  std::condition_variable changed;
  std::string bytes;
  int flushes = 0;
  // How many bytes had been written at the latest flush.
  std::size_t flushed_size = 0;
  bool fail_writes = false;

  // Waits (up to a few seconds) until the bytes hold at least `size` bytes.
  std::string wait_for(std::size_t size);
  // Waits until `flushes` reaches `count`.
  bool wait_for_flushes(int count);
  // Waits until a flush followed the first `size` bytes. Flushes asked for
  // while the writer thread is busy may be joined into one, so this is
  // what tells that each answer was flushed.
  bool wait_for_flushed(std::size_t size);
};

class RecordingSink : public ByteSink {
 public:
  explicit RecordingSink(std::shared_ptr<SinkRecord> record) : record_(std::move(record)) {}
  errors::Result<void> write(std::string_view bytes) override;
  errors::Result<void> flush() override;

 private:
  std::shared_ptr<SinkRecord> record_;
};

class RecordingAlerts : public AlertHandler {
 public:
  explicit RecordingAlerts(std::shared_ptr<std::vector<Alert>> alerts) : alerts_(std::move(alerts)) {}
  void alert(const Alert& alert) override { alerts_->push_back(alert); }

 private:
  std::shared_ptr<std::vector<Alert>> alerts_;
};

struct TestTerminal {
  std::shared_ptr<TestConfig> config;
  std::shared_ptr<SinkRecord> answers;
  std::shared_ptr<std::vector<Alert>> alerts;
  std::unique_ptr<Terminal> terminal;

  Terminal* operator->() { return terminal.get(); }
  Terminal& operator*() { return *terminal; }
  // Feeds the bytes as one batch.
  void feed(std::string_view bytes) { terminal->advance_bytes(bytes); }
  // The text of a visible row, trailing blanks removed.
  std::string row(VisibleRowIndex y) const;
  // The cell text at a visible position (" " where the line has no cell).
  std::string cell_text(std::size_t x, VisibleRowIndex y) const;
  cell::CellAttributes cell_attrs(std::size_t x, VisibleRowIndex y) const;
};

// A terminal of `cols` by `rows` with the test configuration (Unicode 14,
// 100 lines of scrollback), its answers recorded and an alert handler
// installed when `with_alerts`.
TestTerminal make_terminal(std::size_t cols = 80, std::size_t rows = 24, bool with_alerts = true,
                           std::shared_ptr<TestConfig> config = nullptr);

// Fails the running test unless both terminals hold the same lines on their
// active screens, cursor, pending wrap and sequence number; `context` names
// the case in the message.
void expect_same_screens(TestTerminal& fast, TestTerminal& general, const std::string& context);

}  // namespace term::testing
