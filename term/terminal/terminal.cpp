#include "term/terminal/terminal.h"

#include <utility>

namespace term {

namespace {

class DiscardingSink final : public ByteSink {
 public:
  errors::Result<void> write(std::string_view) override { return {}; }
  errors::Result<void> flush() override { return {}; }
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
  parser_.parse(bytes, collected_);
  perform_actions(collected_.take());
}

}  // namespace term
