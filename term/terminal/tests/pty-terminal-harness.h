#pragma once

// Runs a program on a pseudo-terminal whose other side is a Terminal: the
// program's output is parsed and applied, the terminal's answers go back to
// the program, and the test types keys by writing bytes as a keyboard would.
//
//   auto harness = PtyTerminalHarness::start(PtyProgram{{"vttest", "24x80.80"}, {}, {}}, size, config);
//   harness->wait_for("Enter choice number");
//   harness->type("1\r");

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "term/terminal/terminal.h"
#include "test-support/child-process.h"

namespace term::testing {

// What to run on the pseudo-terminal.
struct PtyProgram {
  // argv[0] is looked up in PATH.
  std::vector<std::string> argv;
  // "NAME=value" entries that replace or add to the inherited environment,
  // in which TERM is vt100 unless given here.
  std::vector<std::string> environment;
  // Empty: the test's own.
  std::string working_directory;
};

class PtyTerminalHarness {
 public:
  // Starts the program on a pseudo-terminal of the size's rows and columns.
  static errors::Result<std::unique_ptr<PtyTerminalHarness>> start(
      const PtyProgram& program, const TerminalSize& size, SharedTerminalConfiguration config);

  PtyTerminalHarness(const PtyTerminalHarness&) = delete;
  PtyTerminalHarness& operator=(const PtyTerminalHarness&) = delete;
  // Ends the program (hang-up, then kill) and waits for it.
  ~PtyTerminalHarness();

  // Types the text on the terminal's keyboard: each character goes through
  // the terminal's key encoder ("\r" is the Return key), so the program gets
  // what the terminal's modes make of it, in order with the answers.
  // False when the terminal could not write a key.
  bool type(std::string_view text);

  // Applies output until the program has written something, the screen
  // shows `text` and the program has then been silent for `quiet`. False when the time runs out or
  // the program ends first.
  bool wait_for(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(20),
                std::chrono::milliseconds quiet = std::chrono::milliseconds(250));

  // Applies output until `done` holds; false when the time runs out first
  // (or the program ends without `done` holding).
  bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);

  // Whether the program has ended (its output is read to the end first).
  bool wait_for_exit(std::chrono::milliseconds timeout);

  // The visible rows, trailing blanks removed, each ended by a newline. With
  // `line_sizes`, rows of double width or height start with "[dw] ",
  // "[dh-top] " or "[dh-bottom] ".
  std::string screen_text(bool line_sizes = false) const;
  bool screen_contains(std::string_view text) const;

  Terminal& terminal() { return *terminal_; }

 private:
  PtyTerminalHarness() = default;
  // Reads what is available within `wait` and applies it; false at the end
  // of the output.
  bool pump(std::chrono::milliseconds wait);

  bool ended_ = false;
  std::unique_ptr<Terminal> terminal_;
  // Declared last: the program ends before the terminal goes.
  std::unique_ptr<test_support::PtyChild> child_;
};

}  // namespace term::testing
