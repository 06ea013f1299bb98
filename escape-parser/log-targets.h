#pragma once

// The log targets of the escape parser, one per area that logs.

#include <string_view>

namespace escape_parser {

inline constexpr std::string_view kParserLogTarget = "corvane_escape_parser::parser";
inline constexpr std::string_view kSixelLogTarget = "corvane_escape_parser::parser::sixel";
inline constexpr std::string_view kOscLogTarget = "corvane_escape_parser::osc";
// Kitty graphics payloads.
inline constexpr std::string_view kApcLogTarget = "corvane_escape_parser::apc";
inline constexpr std::string_view kTmuxCcLogTarget = "corvane_escape_parser::tmux_cc";

}  // namespace escape_parser
