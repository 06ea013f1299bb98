// A process that ends while its terminals' writer threads are failing and
// logging must end cleanly: every writer thread is joined before the
// terminals go, so no thread logs into a logger torn down at exit. Run in a
// child process that calls exit() with the terminals still alive.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "logging/log.h"
#include "term/terminal/terminal.h"

namespace term {
namespace {

// Keeps every record in storage that dies at exit, unlike the process-wide
// rings, so a writer thread logging after exit would touch freed memory.
struct ExitScopedRecords {
  std::mutex mutex;
  std::vector<std::string> messages;
};

class RecordingLogger final : public logging::Logger {
 public:
  explicit RecordingLogger(ExitScopedRecords& records) : records_(records) {}
  bool enabled(logging::Level, std::string_view) const override { return true; }
  void log(const logging::Record& record) override {
    std::lock_guard lock(records_.mutex);
    records_.messages.emplace_back(record.message);
  }
  void flush() override {}

 private:
  ExitScopedRecords& records_;
};

// Fails every write after a pause, so writers are still failing at exit.
class SlowFailingSink final : public ByteSink {
 public:
  errors::Result<void> write(std::string_view) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return errors::fail("the program has gone");
  }
  errors::Result<void> flush() override { return errors::fail("the program has gone"); }
};

[[noreturn]] void exit_with_failing_terminals() {
  // Constructed before the terminals, so destroyed after them at exit.
  static ExitScopedRecords records;
  logging::set_logger(std::make_unique<RecordingLogger>(records));
  logging::set_max_level(logging::Level::Debug);
  static std::vector<std::unique_ptr<Terminal>> terminals;
  for (int i = 0; i < 8; ++i) {
    auto terminal = Terminal::create(TerminalSize{}, nullptr, "test", "0",
                                     std::make_unique<SlowFailingSink>());
    if (!terminal) std::abort();
    (*terminal)->advance_bytes("\x1b[c\x1b[6n");  // queries whose answers fail
    terminals.push_back(std::move(*terminal));
  }
  std::exit(0);
}

TEST(WriterShutdown, ProcessEndsCleanlyWhileWritersFailWithDebugLogging) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exit_with_failing_terminals(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace term
