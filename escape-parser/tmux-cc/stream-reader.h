#pragma once

// The reader of tmux control-mode output: assembles lines, decodes each one,
// and gathers a command's reply (%begin ... %end or %error) into one
// `Guarded` event. The escape parser owns one per terminal while control mode
// is on and drops it after any error.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "escape-parser/tmux-cc/error-support.h"
#include "escape-parser/tmux-cc/events.h"

namespace escape_parser::tmux_cc {

class Parser {
 public:
  // Nothing while a line or reply is incomplete; the event a line completed;
  // or the error that ends control mode. For a line outside the grammar the
  // error is a StringErr holding the line, so it can be shown as output.
  ParseResult<std::optional<TmuxEvent>> advance_byte(std::uint8_t byte);

  // The events the chunk completed, in order. On failure the StringErr holds
  // the error's text followed by the chunk from the failing byte on (for an
  // unrecognised line: the line, "\n" and the rest of the chunk); events
  // decoded earlier in the chunk are dropped.
  ParseResult<std::vector<TmuxEvent>> advance_bytes(std::span<const std::uint8_t> chunk);
  ParseResult<std::vector<TmuxEvent>> advance_bytes(std::string_view chunk);

  // Bytes of the current incomplete line.
  std::size_t pending_line_bytes() const { return line_.size(); }
  // Whether a command reply is being collected.
  bool collecting_reply() const { return block_.has_value(); }

 private:
  // Appends line bytes; fails when the line would outgrow its limit.
  ParseResult<void> append(std::span<const std::uint8_t> bytes);
  // Handles the line feed that ends the buffered line.
  ParseResult<std::optional<TmuxEvent>> finish_line();
  ParseResult<std::optional<TmuxEvent>> finish_idle_line();
  ParseResult<std::optional<TmuxEvent>> finish_reply_line();
  EscapeParserError overflow(std::string_view what, std::size_t limit);

  std::string line_;
  std::optional<Guarded> block_;
  int overflows_ = 0;
};

}  // namespace escape_parser::tmux_cc
