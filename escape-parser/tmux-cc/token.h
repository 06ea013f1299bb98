#pragma once

// One token of a grammar run: the rule that matched, the matched part of the
// input and the tokens of the rules it contains. Tokens view the input they
// were parsed from; they must not outlive it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "escape-parser/tmux-cc/rule.h"

namespace escape_parser::tmux_cc {

struct Token {
  Rule rule;
  std::size_t start = 0;  // byte offsets into the input
  std::size_t end = 0;
  std::string_view text;  // the matched part of the input
  std::vector<Token> inner;

  // The first inner token of the given rule, or null.
  const Token* find(Rule wanted) const;

  // Diagnostic form: rule, span, matched text and inner tokens, e.g.
  // `pane_id 8..10 "%3" [number 9..10 "3"]`.
  std::string debug_text() const;

  friend bool operator==(const Token&, const Token&) = default;
};

}  // namespace escape_parser::tmux_cc
