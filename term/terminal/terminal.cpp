#include "term/terminal/terminal.h"

#include <utility>

#include "logging/log.h"
#include "term/log-targets.h"
#include "term/performer/performer.h"

namespace term {

namespace {

constexpr std::string_view kPerformerTarget = kPerformerLogTarget;

class DiscardingSink final : public ByteSink {
 public:
  errors::Result<void> write(std::string_view) override { return {}; }
  errors::Result<void> flush() override { return {}; }
};

// Applies each action as the parser recognises it: the same order and the
// same batch as collecting them first, without building the list.
class PerformingStream final : public escape_parser::ActionStream {
 public:
  explicit PerformingStream(Performer& performer) : performer_(performer) {}
  void text(std::string_view utf8) override { performer_.print_text(utf8); }
  void action(escape_parser::Action&& action) override { performer_.perform(std::move(action)); }
  void csi(escape_parser::csi::CSI&& value) override { performer_.perform_csi_value(value); }
  void sgr(const escape_parser::csi::Sgr& value) override { performer_.perform_sgr(value); }
  void plain_csi(std::span<const escape_parser::CsiParam> params, std::uint8_t final_byte,
                 escape_parser::PlainCsiDecoder& general) override {
    performer_.perform_plain_csi(params, final_byte, general);
  }
  void cursor(const escape_parser::csi::Cursor& value) override {
    performer_.perform_cursor(value);
  }
  void edit(const escape_parser::csi::Edit& value) override { performer_.perform_edit(value); }
  void control(escape_parser::ControlCode code) override { performer_.perform_control(code); }

 private:
  Performer& performer_;
};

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
  if (!config) config = default_terminal_configuration();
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
  while (!reentered_bytes_.empty()) {
    const std::string more = std::exchange(reentered_bytes_, {});
    apply_batch(more);
  }
  advancing_ = false;
}

void Terminal::apply_batch(std::string_view bytes) {
  refresh_screen_options();
  if (logging::enabled(logging::Level::Debug, kPerformerTarget)) {
    // The performer's debug records name every action as the parser
    // collected it, printed text in merged runs: keep that form.
    escape_parser::CollectingActor collected;
    parser_.parse(bytes, collected);
    perform_actions(collected.take());
    return;
  }
  seqno += 1;
  {
    Performer performer(*this);
    PerformingStream stream(performer);
    parser_.parse(bytes, stream);
  }
  alert_if_output_since_focus_lost();
}

}  // namespace term
