#pragma once

// The tools' program on a pseudo-terminal that is its controlling terminal,
// the master side feeding a headless terminal model that answers queries.
// Every byte the program wrote is kept as well, for tests that look at the
// escape itself.
//
//   auto model = ModelTerminal::start({kToolProgram, "imgcat", path}, {});
//   ASSERT_TRUE(model->wait_exit(20s));

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "errors/error.h"
#include "term/terminal/terminal.h"
#include "test-support/child-process.h"

namespace cli::testing {

struct ModelOptions {
  std::size_t rows = 24;
  std::size_t cols = 80;
  std::size_t cell_width = 10;
  std::size_t cell_height = 20;
  test_support::EnvOverrides env{};
  // Without a model nothing answers the program's queries.
  bool answer = true;
};

class ModelTerminal {
 public:
  static errors::Result<std::unique_ptr<ModelTerminal>> start(std::vector<std::string> argv,
                                                              const ModelOptions& options);
  ~ModelTerminal();

  // Applies output until `done` holds; false when time runs out or output ends first.
  bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // Reads output to its end and reaps the program: its exit status, or
  // nothing when it did not end in time.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout);
  // Writes bytes as typed keys to the program.
  bool type(std::string_view bytes) { return child_->write(bytes); }

  const std::string& output() const { return output_; }
  term::Terminal& terminal() { return *terminal_; }
  // The visible rows, each ended by a newline.
  std::string screen_text() const;

 private:
  ModelTerminal() = default;
  bool pump(std::chrono::milliseconds wait);

  bool ended_ = false;
  std::string output_;
  std::unique_ptr<term::Terminal> terminal_;
  std::unique_ptr<test_support::PtyChild> child_;
};

}  // namespace cli::testing
