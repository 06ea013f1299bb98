#pragma once

// Helpers shared by the tmux_cc tests.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "escape-parser/tmux-cc/error-support.h"
#include "escape-parser/tmux-cc/events.h"
#include "escape-parser/tmux-cc/window-layout.h"

namespace escape_parser::tmux_cc::testing {

inline std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// The error's kind name ("StringErr", "Grammar", ...) and display text.
std::string kind_of(const EscapeParserError& error);
inline std::string text_of(const EscapeParserError& error) { return display(error); }

// The display text of a Context error's source.
std::string source_text_of(const EscapeParserError& error);

// A test parameter's text as it may appear in a test name: letters, digits
// and a few signs kept, other bytes as "_" and two hex digits; long texts are
// cut and get a hash of the whole so that names stay distinct.
std::string name_safe(std::string_view text);

}  // namespace escape_parser::tmux_cc::testing

namespace escape_parser {
inline void PrintTo(const TmuxEvent& event, std::ostream* os) { *os << event.debug_text(); }
namespace tmux_cc {
inline void PrintTo(const LayoutEntry& entry, std::ostream* os) { *os << entry.debug_text(); }
inline void PrintTo(const Guarded& guarded, std::ostream* os) { *os << guarded.debug_text(); }
}  // namespace tmux_cc
}  // namespace escape_parser
