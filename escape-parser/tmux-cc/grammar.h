#pragma once

// Running the tmux control-mode grammar: a parsing expression grammar with
// ordered choice and greedy repetition, hand-written as recursive descent.
// `line_entire` matches one whole control line, `layout_window` the leading
// part of a window layout (without its checksum).

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "escape-parser/tmux-cc/rule.h"
#include "escape-parser/tmux-cc/token.h"

namespace escape_parser::tmux_cc {

// Why a grammar run failed: the furthest position reached and what would have
// been accepted there (rule names, quoted literals, SP for a space).
struct GrammarReport {
  std::size_t position = 0;  // byte offset into the input
  std::size_t column = 1;    // 1-based character column of `position`
  std::vector<std::string> expected;
  std::string note;  // set instead of `expected` when the run was cut short

  // "expected number at column 11", "expected one of begin, end, ... at column 1".
  std::string to_string() const;

  friend bool operator==(const GrammarReport&, const GrammarReport&) = default;
};

// Matches `text` from its start against `start`. The result lists the tokens
// the run produced (silent rules contribute their inner tokens); a prefix
// match is a success unless the rule itself demands the end of the input.
std::expected<std::vector<Token>, GrammarReport> run_grammar(Rule start, std::string_view text);

}  // namespace escape_parser::tmux_cc
