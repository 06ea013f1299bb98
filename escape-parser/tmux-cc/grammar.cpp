/*
 * Starts a matcher on the text, picks the rule family that knows the start rule, and returns
 * either the tokens gathered or a report that to_string() turns into one readable message.
 */
#include "escape-parser/tmux-cc/grammar.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "escape-parser/tmux-cc/grammar-engine.h"

namespace escape_parser::tmux_cc {

std::string GrammarReport::to_string() const {
  if (!note.empty()) return fmt::format("{} at column {}", note, column);
  if (expected.empty()) return fmt::format("no match at column {}", column);
  if (expected.size() == 1) return fmt::format("expected {} at column {}", expected[0], column);
  return fmt::format("expected one of {} at column {}", fmt::join(expected, ", "), column);
}

std::expected<std::vector<Token>, GrammarReport> run_grammar(Rule start, std::string_view text) {
  detail::Matcher m(text);
  bool ok = false;
  // Relies on the order of the Rule enum: token rules up to window_layout, then line rules up to
  // line_entire, then layout rules.
  if (start <= Rule::window_layout) {
    ok = detail::match_token_rule(m, start);
  } else if (start <= Rule::line_entire) {
    ok = detail::match_line_rule(m, start);
  } else {
    ok = detail::match_layout_rule(m, start);
  }
  if (!ok || m.aborted()) return std::unexpected(m.report());
  return m.take_tokens();
}

}  // namespace escape_parser::tmux_cc
