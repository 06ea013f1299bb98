#pragma once

// Decoding one tmux control-mode line into an event.

#include <cstdint>
#include <span>
#include <string_view>

#include "escape-parser/tmux-cc/error-support.h"
#include "escape-parser/tmux-cc/events.h"
#include "escape-parser/tmux-cc/token.h"

namespace escape_parser::tmux_cc {

inline std::string_view as_chars(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// `line` comes without its line terminator. Bytes that are not UTF-8 are
// allowed; they reach the data of %output and %extended-output unchanged.
ParseResult<TmuxEvent> parse_control_line(std::span<const std::uint8_t> line);
ParseResult<TmuxEvent> parse_control_line(std::string_view line);

// The number of a pane_id ("%3"), window_id ("@1") or session_id ("$0") token.
ParseResult<std::uint64_t> parse_pane_id(const Token& token);
ParseResult<std::uint64_t> parse_window_id(const Token& token);
ParseResult<std::uint64_t> parse_session_id(const Token& token);

}  // namespace escape_parser::tmux_cc
