/*
 * Turns bytes or parsed actions into changes of the terminal state, one batch at a time.
 * advance_bytes runs the terminal's own parser, while a Batch takes calls from an outside parser
 * or from perform_actions. Both follow the same order: refresh the options, advance seqno, feed a
 * Performer, let it go so that its pending text is printed, then check for the focus alert.
 */
#include "term/terminal/terminal.h"

#include <optional>
#include <utility>

#include "logging/log.h"
#include "term/log-targets.h"
#include "term/performer/action-logger.h"
#include "term/performer/performer.h"

namespace term {

namespace {

constexpr std::string_view kPerformerTarget = kPerformerLogTarget;

// Reports success for everything, because a failed write would stop the answer writer's thread.
class DiscardingSink final : public ByteSink {
 public:
  errors::Result<void> write(std::string_view) override { return {}; }
  errors::Result<void> flush() override { return {}; }
};

Performer::Paths paths_of(bool reference) {
  return reference ? Performer::Paths::Reference : Performer::Paths::Shortcuts;
}

}  // namespace

std::unique_ptr<ByteSink> discarding_sink() { return std::make_unique<DiscardingSink>(); }

Terminal::Terminal(const TerminalSize& size, SharedTerminalConfiguration config,
                   std::string term_program, std::string term_version,
                   std::unique_ptr<AnswerWriter> writer)
    : TerminalState(size, std::move(config), std::move(term_program), std::move(term_version),
                    std::move(writer)) {}

errors::Result<std::unique_ptr<Terminal>> Terminal::create(const TerminalSize& size,
                                                           SharedTerminalConfiguration config,
                                                           std::string term_program,
                                                           std::string term_version,
                                                           std::unique_ptr<ByteSink> writer) {
  auto answer_writer = AnswerWriter::start(std::move(writer));
  if (!answer_writer) return std::unexpected(std::move(answer_writer.error()));
  // A null handle means the defaults; the state's constructor reads through the handle at once.
  if (!config) config = default_terminal_configuration();
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<Terminal>(new Terminal(size, std::move(config), std::move(term_program),
                                                std::move(term_version),
                                                std::move(*answer_writer)));
}

void Terminal::advance_bytes(std::string_view bytes) {
  if (advancing_) {
    // The parser is busy with the batch that raised the alert.
    reentered_bytes_.append(bytes);
    return;
  }
  advancing_ = true;
  apply_batch(bytes);
  // A loop, since each of these batches may raise an alert whose handler hands over yet more
  // bytes.
  while (!reentered_bytes_.empty()) {
    // The buffer is emptied before parsing, so bytes arriving meanwhile collect in it without
    // touching the text being parsed.
    const std::string more = std::exchange(reentered_bytes_, {});
    apply_batch(more);
  }
  advancing_ = false;
}

// Not through a Batch: the performer stays on the stack, a little faster
// for the many small batches of advance_bytes.
void Terminal::apply_batch(std::string_view bytes) {
  refresh_configured_options();
  seqno += 1;
  {
    // The inner scope ends the performer, and the logger before it, ahead of the alert check
    // below.
    Performer performer(*this, paths_of(reference_paths_));
    if (logging::enabled(logging::Level::Debug, kPerformerTarget)) {
      ActionLogger logged(performer);
      parser_.parse(bytes, logged);
    } else {
      parser_.parse(bytes, performer);
    }
  }
  alert_if_output_since_focus_lost();
}

// The batch ends on return, after the last action. An empty vector still counts as a batch and
// advances seqno.
void Terminal::perform_actions(std::vector<escape_parser::Action> actions) {
  Batch batch(*this);
  escape_parser::ActionStream& stream = batch.stream();
  for (escape_parser::Action& action : actions) stream.action(std::move(action));
}

// The performer, and in front of it the debug records when they are on.
struct Terminal::Batch::Appliers {
  Appliers(Terminal& terminal, bool reference) : performer(terminal, paths_of(reference)) {
    if (logging::enabled(logging::Level::Debug, kPerformerTarget)) logged.emplace(performer);
  }
  Performer performer;
  // Declared after the performer it refers to, so it is destroyed first and can still pass on its
  // last record.
  std::optional<ActionLogger> logged;
};

Terminal::Batch::Batch(Terminal& terminal) : terminal_(terminal) {
  terminal_.refresh_configured_options();
  terminal_.seqno += 1;
  appliers_ = std::make_unique<Appliers>(terminal_, terminal_.reference_paths_);
  if (appliers_->logged) {
    // Points into the heap-allocated Appliers, so the stream is valid only as long as the Batch.
    stream_ = &*appliers_->logged;
  } else {
    stream_ = &appliers_->performer;
  }
}

Terminal::Batch::~Batch() {
  // The logger's last record and the pending text go before the alert.
  appliers_.reset();
  terminal_.alert_if_output_since_focus_lost();
}

}  // namespace term
