/*
 * Collects a test terminal's output by writing a sentinel behind it and waiting until the sink's
 * record holds it, which works because the writer keeps the order of writes. The record is shared
 * with the writer thread, so its fields are accessed under its mutex.
 */
#include "term/input/tests/input-test-support.h"

#include <chrono>
#include <thread>

namespace term::testing {

namespace {
constexpr std::string_view kSentinel = "\x7f<sentinel>\x7f";
}

std::string InputTerminal::take_answers() {
  (void)t->writer->write(kSentinel);
  (void)t->writer->flush();
  SinkRecord& record = *t.answers;
  std::unique_lock lock(record.mutex);
  record.changed.wait_for(lock, std::chrono::seconds(5), [&] {
    return record.bytes.find(kSentinel) != std::string::npos;
  });
  const std::size_t at = record.bytes.find(kSentinel);
  if (at == std::string::npos) return "<timed out>";
  std::string taken = record.bytes.substr(0, at);
  // The sentinel goes too, so the next call starts at fresh output.
  record.bytes.erase(0, at + kSentinel.size());
  return taken;
}

InputTerminal make_input_terminal(std::size_t cols, std::size_t rows) {
  InputTerminal terminal;
  terminal.config = std::make_shared<InputConfig>();
  terminal.t = make_terminal(cols, rows, true, terminal.config);
  return terminal;
}

bool break_writer(InputTerminal& terminal) {
  {
    std::lock_guard lock(terminal.t.answers->mutex);
    terminal.t.answers->fail_writes = true;
  }
  (void)terminal->writer->write("x");
  (void)terminal->writer->flush();
  // Waits about 5 seconds at most, 500 rounds of 10 ms.
  for (int i = 0; i < 500 && !terminal->writer->closed(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return terminal->writer->closed();
}

}  // namespace term::testing
