#pragma once

// A terminal: the state of one pane's terminal together with a parser
// of its own, for owners that hand it bytes rather than parsed actions.
//
//   auto terminal = term::Terminal::create(size, config, "Corvane", version,
//                                          std::move(sink));
//   if (!terminal) return terminal.error();
//   (*terminal)->advance_bytes(output);
//
// An owner that runs a parser of its own (a pane's output thread, whose
// parser lives on between batches) applies it through a Batch instead:
//
//   term::Terminal::Batch batch(terminal);
//   parser.parse(bytes, batch.stream());

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "escape-parser/parser/parser.h"
#include "term/terminal/terminal-state.h"

namespace term {

class Terminal : public TerminalState {
 public:
  // Starts the answer writer's thread, which owns `writer` from then on.
  // Fails with "failed to spawn thread" when the thread cannot be created.
  static errors::Result<std::unique_ptr<Terminal>> create(const TerminalSize& size,
                                                          SharedTerminalConfiguration config,
                                                          std::string term_program,
                                                          std::string term_version,
                                                          std::unique_ptr<ByteSink> writer);

  // Parses the bytes (sequences may be split across calls) and applies the
  // resulting actions as one batch. Bytes handed over from inside a batch
  // (by an alert handler) follow as their own batch once it is done.
  void advance_bytes(std::string_view bytes);
  // Applies one batch of actions; the sequence number grows by one per call.
  void perform_actions(std::vector<escape_parser::Action> actions);

  // For differential tests: batches take the general steps, not the
  // shortcuts of printing and of the frequent CSI sequences.
  void set_reference_paths(bool on) { reference_paths_ = on; }

  escape_parser::Parser& parser() { return parser_; }

  // One batch whose calls are applied as they arrive, as advance_bytes
  // applies what its own parser recognises; it ends, printing what is still
  // pending, when the Batch goes. The sequence number grows by one per
  // batch. One at a time, by the thread that holds the terminal.
  class Batch {
   public:
    explicit Batch(Terminal& terminal);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    escape_parser::ActionStream& stream() { return *stream_; }

   private:
    struct Appliers;
    Terminal& terminal_;
    std::unique_ptr<Appliers> appliers_;
    escape_parser::ActionStream* stream_ = nullptr;
  };

 private:
  Terminal(const TerminalSize& size, SharedTerminalConfiguration config, std::string term_program,
           std::string term_version, std::unique_ptr<AnswerWriter> writer);

  void apply_batch(std::string_view bytes);

  escape_parser::Parser parser_;
  bool advancing_ = false;
  bool reference_paths_ = false;
  std::string reentered_bytes_;
};

// A sink that drops everything, for terminals whose answers nobody reads.
std::unique_ptr<ByteSink> discarding_sink();

}  // namespace term
