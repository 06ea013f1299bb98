#pragma once

// The parts of OSC handling that live in their own files; the dispatcher
// (perform_osc) calls them.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "escape-parser/osc/osc.h"
#include "term/terminal/terminal-state.h"

namespace term {

// Bounds on what a program can make the terminal keep.
inline constexpr std::size_t kMaxUserVars = 256;
inline constexpr std::size_t kMaxUserVarValueBytes = std::size_t{64} * 1024;
inline constexpr std::size_t kMaxUnicodeVersionStack = 4096;
// An OSC 8 link with a longer URI or id makes no link.
inline constexpr std::size_t kMaxHyperlinkUriBytes = std::size_t{8} * 1024;
inline constexpr std::size_t kMaxHyperlinkIdBytes = 256;

// OSC 4, 104, 10 to 19 and 110 to 119.
void change_color_number(TerminalState& state,
                         const std::vector<escape_parser::osc::ChangeColorPair>& pairs);
void reset_colors(TerminalState& state, const std::vector<std::uint8_t>& indices);
void change_dynamic_colors(TerminalState& state, escape_parser::osc::DynamicColorNumber first,
                           const std::vector<escape_parser::osc::OscColorValue>& items);
void reset_dynamic_color(TerminalState& state, escape_parser::osc::DynamicColorNumber number);

// OSC 1337.
void perform_iterm(TerminalState& state, const escape_parser::osc::ITermProprietary& command);

// To the left margin of the next row (scrolling at the bottom margin) unless
// the cursor already stands on the left margin.
void fresh_line(TerminalState& state);

// Whether the text is an absolute URL: a scheme, ":", and no blanks or
// control characters.
bool is_absolute_url(std::string_view text);

}  // namespace term
