#pragma once

// One batch of a pane's output, applied to its terminal as the pane's
// output thread parses it: the parser hands what it recognises to stream(),
// and the batch ends when the object goes. Opened by Pane::begin_output;
// while it is open the pane's terminal is locked, so it is kept only for
// the length of one slice of a parse, and let go early when another thread
// waits for the terminal (contended()).
//
//   if (auto batch = pane->begin_output()) parser.parse(bytes, batch->stream());

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "escape-parser/parser/action-stream.h"
#include "escape-parser/parser/collecting-actor.h"
#include "mux/pane/terminal-mutex.h"
#include "term/terminal/terminal.h"

namespace mux {

class OutputBatch {
 public:
  virtual ~OutputBatch() = default;
  virtual escape_parser::ActionStream& stream() = 0;
  // Whether another thread waits for what the batch holds: the parser ends
  // the batch at the next slice and opens another after that thread.
  virtual bool contended() const { return false; }
};

// Gathers the batch as a list of actions and hands it to `apply` as it
// ends: the road of a pane that takes its output as lists.
class CollectedOutputBatch final : public OutputBatch, private escape_parser::ActionStream {
 public:
  explicit CollectedOutputBatch(std::function<void(std::vector<escape_parser::Action>)> apply)
      : apply_(std::move(apply)) {}
  ~CollectedOutputBatch() override;

  escape_parser::ActionStream& stream() override { return *this; }

 private:
  void text(std::string_view utf8) override { actions_.push_text(utf8); }
  void action(escape_parser::Action&& action) override { actions_.push(std::move(action)); }

  std::function<void(std::vector<escape_parser::Action>)> apply_;
  escape_parser::CollectingActor actions_;
};

// Applies the batch straight to a terminal whose lock it holds; `applied`
// runs as the batch ends, still under the lock.
class TerminalOutputBatch final : public OutputBatch {
 public:
  TerminalOutputBatch(std::unique_lock<TerminalMutex> lock, term::Terminal& terminal,
                      std::function<void()> applied = {})
      : lock_(std::move(lock)), applied_(std::move(applied)) {
    batch_.emplace(terminal);
  }
  ~TerminalOutputBatch() override;

  escape_parser::ActionStream& stream() override { return batch_->stream(); }
  bool contended() const override { return lock_.mutex()->contended(); }

 private:
  std::unique_lock<TerminalMutex> lock_;
  std::function<void()> applied_;
  std::optional<term::Terminal::Batch> batch_;
};

}  // namespace mux
